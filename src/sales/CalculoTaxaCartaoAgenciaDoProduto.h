#pragma once

class TDmBaseVendaClient;

// The agency's own card fee on the current line: the fees of its client items not cancelled.
// The sale's revenue follows; the header is left in edit for the line close.
class TCalculoTaxaCartaoAgenciaDoProduto
{
public:
    static void Executar(TDmBaseVendaClient& Venda);

private:
    explicit TCalculoTaxaCartaoAgenciaDoProduto(TDmBaseVendaClient& Venda) : FVenda(Venda) {}
    void CalcularTaxaCartaoAgencia();
    void CalcularTaxaCartaoAgenciaProduto();

    TDmBaseVendaClient& FVenda;
};
