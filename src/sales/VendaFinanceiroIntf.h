#pragma once

class TDmBaseVendaClient;

// What the sale asks of the payments subsystem, which sits above it: the finance entries follow
// the sale's company and payer, and a deleted sale loses its client payments. Registered in the
// service registry by the payments library; without it a sale has no entries to move.
class IVendaFinanceiro
{
public:
    static constexpr const char* IID = "{B2BEE77B-2E9E-4575-B8C9-522D52C7FEAE}";
    virtual ~IVendaFinanceiro() = default;

    // The client and supplier entries of the sale move to its new company.
    virtual void AtualizarEmpresaFinanceiro(TDmBaseVendaClient& Venda) = 0;
    // The client entries of the sale take its new payer.
    virtual void AtualizarPaganteFinanceiro(TDmBaseVendaClient& Venda) = 0;
    // The client payments of a sale being deleted are removed.
    virtual void RemoverPagamentosCliente(TDmBaseVendaClient& Venda) = 0;
};
