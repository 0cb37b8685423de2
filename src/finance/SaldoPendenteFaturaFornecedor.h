#pragma once

#include <QString>

class TDmFinanceiro;
class TDmFinanceiroItemFornecedor;

// A supplier invoice settled in part: the unpaid part becomes an open supplier item referring to
// the invoice ("Saldo pagamento parcial da Fatura Nº …"), added to on a later partial payment.
class TSaldoPendenteFaturaFornecedor
{
public:
    static void Executar(TDmFinanceiro& Financeiro);
    // Opens Itens on the open balance items of the invoice; true when there is one.
    static bool ExisteSaldoPendente(TDmFinanceiroItemFornecedor& Itens, const QString& FinanceiroID);

private:
    TSaldoPendenteFaturaFornecedor(TDmFinanceiro& Financeiro, TDmFinanceiroItemFornecedor& ItemSaldo)
        : FFinanceiro(Financeiro), FItemSaldo(ItemSaldo)
    {
    }
    void executar();

    TDmFinanceiro& FFinanceiro;
    TDmFinanceiroItemFornecedor& FItemSaldo;
};
