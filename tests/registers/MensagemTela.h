#pragma once

#include "forms/ui/TratamentoExcecao.h"
#include "platform/Exception.h"

#include <QString>

#include <functional>

// Runs an action of a screen and gives the message of the error it showed (or threw), empty when none.
inline QString mensagemMostrada(const std::function<void()>& Acao)
{
    QString mensagem;
    SetTratadorExcecaoTela([&mensagem](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& ex) {
            mensagem = ex.message();
        }
    });
    try {
        Acao();
    } catch (const Exception& ex) {
        mensagem = ex.message();
    }
    SetTratadorExcecaoTela(nullptr);
    return mensagem;
}
