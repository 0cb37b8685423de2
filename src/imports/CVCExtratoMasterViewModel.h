#pragma once

#include <functional>

class TDmExtratoCVC;
class TDmNotaFiscal;

// The master list's generation: the franchisees' service invoices of the lines the statement
// dataset shows, saved with the lines' invoice ids in one call.
class TCVCExtratoMasterViewModel
{
public:
    explicit TCVCExtratoMasterViewModel(TDmExtratoCVC& Extrato) : FExtrato(Extrato) {}

    // Nothing is saved when a line fails or the server refuses the call.
    void GerarNFs();

    // Called after the save with the invoice module holding the new invoices.
    std::function<void(TDmNotaFiscal& NF)> OnNFsEmitidas;

private:
    TDmExtratoCVC& FExtrato;
};
