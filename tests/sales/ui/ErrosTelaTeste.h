/*
 * Gathers the messages of exceptions that reach the screens' handler into a list tests can
 * compare.
 */
#pragma once

#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"

#include <QStringList>

// What the screens would show, kept in Erros (aborts are silent).
inline void ColetarErrosTela(QStringList& Erros)
{
    // Holds the caller's list by reference, so the list must outlive the handler.
    SetTratadorExcecaoTela([&Erros](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const EAbort&) {
        } catch (const Exception& x) {
            Erros << x.message();
        }
    });
}

struct TErrosColetados
{
    TErrosColetados() { ColetarErrosTela(erros); }
    // Runs before erros is destroyed, so the handler's reference never dangles; an earlier handler
    // is not restored.
    ~TErrosColetados() { SetTratadorExcecaoTela({}); }
    TErrosColetados(const TErrosColetados&) = delete;
    TErrosColetados& operator=(const TErrosColetados&) = delete;
    QStringList erros;
};
