#pragma once

class TDmFinanceiro;

// A client invoice settled in part: it keeps the items the payments cover, the others leave it,
// and its values and generated category lines follow what is left.
class TSaldoPendenteFaturaCliente
{
public:
    static void Executar(TDmFinanceiro& Financeiro);

private:
    explicit TSaldoPendenteFaturaCliente(TDmFinanceiro& Financeiro) : FFinanceiro(Financeiro) {}
    void executar();
    void AjustaValorDasCategoriasGeradas();

    TDmFinanceiro& FFinanceiro;
};
