#pragma once

class TDmFinanceiro;

// Hand changes a stored credit-card invoice refuses: deleting or restoring it, its due date, its
// company, and its final value unless the entry module itself carries the invoice's balance.
class TValidadorFaturaCartaoCredito
{
public:
    static void Validar(TDmFinanceiro& Financeiro);

private:
    explicit TValidadorFaturaCartaoCredito(TDmFinanceiro& Financeiro) : FFinanceiro(Financeiro) {}
    void validar();

    TDmFinanceiro& FFinanceiro;
};
