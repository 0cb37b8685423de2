#pragma once

#include "platform/Currency.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class TDmBaseVendaClient;

// Receives the debit note's sale copy, prepared, to show or add to a print.
using TVisualizarNotaDebitoProc = std::function<void(TDmBaseVendaClient& Venda)>;

// The debit note of a sale: a copy of the sale of its own, the amount to invoice of each product
// line from the open invoice payments, the product lines reduced to those and the totals
// recomputed. Nothing of the copy is saved.
class TBaseNotaDebito
{
public:
    TBaseNotaDebito(const QString& VendaID, TVisualizarNotaDebitoProc Proc);
    ~TBaseNotaDebito();
    TBaseNotaDebito(const TBaseNotaDebito&) = delete;
    TBaseNotaDebito& operator=(const TBaseNotaDebito&) = delete;

    // "Nenhum produto a faturar encontrado." when no open invoice payment covers a product.
    void Imprimir();
    static void Imprimir(const QString& VendaID, TVisualizarNotaDebitoProc Proc);

    TDmBaseVendaClient& Venda() const { return *FVenda; }
    const QHash<QString, Currency>& Produtos() const { return FProdutos; }

private:
    std::unique_ptr<TDmBaseVendaClient> FVenda;
    QHash<QString, Currency> FProdutos;
    TVisualizarNotaDebitoProc FProc;
};
