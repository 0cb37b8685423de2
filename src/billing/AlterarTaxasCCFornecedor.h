#pragma once

#include "platform/Currency.h"

#include <QString>

#include <memory>

class TDmBaseVendaClient;

// The card fee of the DU or RAV fee of the current product line of a sale module: refused when
// the line has no such fee or the value is negative; the same value changes nothing; otherwise
// the line is edited and the sale saved.
class TAlterarTaxaCC
{
public:
    explicit TAlterarTaxaCC(TDmBaseVendaClient& Venda) : FVenda(Venda) {}

    void AlterarValorTaxaCCDU(const Currency& Valor);
    void AlterarValorTaxaCCRAV(const Currency& Valor);

private:
    void alterar(const char* Taxa, const QString& Sigla, const Currency& Valor);

    TDmBaseVendaClient& FVenda;
};

// The card fees of a sold product changed from a supplier item: the "Alterar taxa CC" permission
// of the supplier invoices, then the sale read into a sale module of its own and changed with
// full access (the supplier-invoice user may lack the sales' rights).
class TAlterarTaxasCCFornecedor
{
public:
    static constexpr const char* PermissaoAlterarTaxaCC = "{A9AE9E89-620B-49CE-B827-8F77F941C0E4}";

    TAlterarTaxasCCFornecedor();
    ~TAlterarTaxasCCFornecedor();

    void AlterarTaxaCCDU(const QString& VendaID, const QString& VendaProdutoID, const Currency& Valor);
    void AlterarTaxaCCRAV(const QString& VendaID, const QString& VendaProdutoID, const Currency& Valor);

    TDmBaseVendaClient& Venda() const { return *FVenda; }

private:
    void executar(const QString& VendaID, const QString& VendaProdutoID, void (TAlterarTaxaCC::*Alterar)(const Currency&),
                  const Currency& Valor);

    std::unique_ptr<TDmBaseVendaClient> FVenda;
    std::unique_ptr<TAlterarTaxaCC> FAlterarTaxaCC;
};
