#pragma once

#include "reports/CustomReportData.h"

#include <QString>

using namespace Qt::StringLiterals;

// The sample report of the tests and screenshots: sales grouped by seller in two columns, each
// seller from a new column, the items of each sale below it, "Página x de y" in the footer.
class TDmVendasPorVendedorReport : public TCustomDmReport
{
public:
    explicit TDmVendasPorVendedorReport(QObject* owner = nullptr) : TCustomDmReport(owner)
    {
        frxVenda = AdicionarDataSetRelatorio(u"Venda"_s);
        frxItem = AdicionarDataSetRelatorio(u"Item"_s);
    }

    TDataSet* Vendas = nullptr;
    TDataSet* Itens = nullptr;
    TRelatorioDataSet* frxVenda;
    TRelatorioDataSet* frxItem;

    void ConfigurarDados() override
    {
        frxVenda->setDataSet(Vendas);
        frxItem->setDataSet(Itens);
    }
    QString ObterNomeDocumento() override { return u"Vendas por vendedor"_s; }
    QVariant ObterDetalheDocumento() override { return u"Mensal"_s; }

protected:
    QString LayoutPadrao() const override { return u":/relatorios-teste/VendasPorVendedor.json"_s; }
};
