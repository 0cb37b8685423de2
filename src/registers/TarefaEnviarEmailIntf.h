#pragma once

#include "shell/DadosEmail.h"

#include <functional>

struct TDadosTarefaEnviarEmail;

// Sends the e-mail of a task's save; installed on the task data module by the editor.
class ITarefaEnviarEmail
{
public:
    static constexpr const char* IID = "{5F7ABD70-CBD8-494A-B681-5978BAA57B6F}";
    virtual ~ITarefaEnviarEmail() = default;

    virtual void Enviar(const TDadosTarefaEnviarEmail& Dados) = 0;
    // Performs the sending of Email.
    virtual std::function<void()>& OnEnviar() = 0;
    virtual const TDadosEmail& Email() const = 0;
};
