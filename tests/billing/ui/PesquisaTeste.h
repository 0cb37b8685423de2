#pragma once

#include "data/ValidationError.h"

#include <QString>

// The message a list's search refused with; empty when it searched.
template <class TLista> QString recusaDaPesquisa(TLista& Lista)
{
    try {
        Lista.ActionPesquisarExecute();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}
