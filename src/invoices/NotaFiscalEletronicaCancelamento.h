#pragma once

#include "invoices/OperacaoNotaFiscalEletronica.h"

// Cancels the current invoice of the data module at the city; the engine writes "CL" back.
class TNotaFiscalEletronicaCancelamento : public TOperacaoNotaFiscalEletronica
{
public:
    using TOperacaoNotaFiscalEletronica::TOperacaoNotaFiscalEletronica;

    void Cancelar();
};
