#pragma once

#include <QString>

struct TDadosUsuario
{
    QString ID;
    QString Nome;
    QString Email;
};

// The logged-in user's identity, registered in the service registry.
class IUsuarioAtual
{
public:
    static constexpr const char* IID = "{977457A2-1488-4282-BA4B-98A2480FCBAC}";
    virtual ~IUsuarioAtual() = default;
    virtual TDadosUsuario Dados() = 0;
};
