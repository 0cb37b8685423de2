#pragma once

#include <QString>

class QObject;
class TGridColumn;
class TQueryDataSet;

// What the product form asks of the service invoices: the valid invoices issued for one product
// line and their editor. Registered in the service registry by the invoices' library; without it
// the product form shows no invoices.
class INotasFiscaisProdutoVenda
{
public:
    static constexpr const char* IID = "{3F0C2B7A-6E41-4D8B-9A5C-71D2E8F4B6A3}";
    virtual ~INotasFiscaisProdutoVenda() = default;
    // The line's valid invoices (SITUACAO, NUMERO, SERIE, DATA_EMISSAO, NOME_RAZAO_SOCIAL,
    // VALOR_LIQUIDO), open, in a dataset owned by Owner.
    virtual TQueryDataSet* AbrirNotas(QObject* Owner, const QString& VendasProdutosID) = 0;
    // The invoice editor on the current row of Notas; true when confirmed.
    virtual bool Editar(TQueryDataSet& Notas) = 0;
    // The invoice situations as the column's images and texts.
    virtual void ConfigurarColunaSituacao(TGridColumn* Coluna) = 0;
};
