#pragma once

#include "sales/NotasFiscaisProdutoVendaIntf.h"

// The product form's "Notas Fiscais" tab: a line's invoices that still stand (not cancelled nor
// awaiting the cancellation's answer), opened in the invoice editor.
class TNotasFiscaisProdutoVenda : public INotasFiscaisProdutoVenda
{
public:
    TQueryDataSet* AbrirNotas(QObject* Owner, const QString& VendasProdutosID) override;
    bool Editar(TQueryDataSet& Notas) override;
    void ConfigurarColunaSituacao(TGridColumn* Coluna) override;

    static void Registrar();
};
