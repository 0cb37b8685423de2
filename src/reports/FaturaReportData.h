#pragma once

#include "reports/BaseFaturaClienteReportData.h"
#include "reports/RetencaoFaturaProdutos.h"

// The standard client invoice: the products by sale, each with the page of its type (air,
// lodging, package, cruise, car rental, others, without passengers), the retention table when
// the invoice has retentions, the totals block and the instructions. Report datasets besides the
// shared ones: "TipoProdutos" (one row per product in sale-number order; the product is its
// detail). Function "MostrarRetencoes".
class TDmFaturaReport : public TDmBaseFaturaClienteReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaReport(QObject* owner = nullptr);
    ~TDmFaturaReport() override;

    void ExecutarFuncao(const QString& MethodName, const QVariantList& Params, QVariant& Result) override;
    // "Fatura sem itens." when the invoice has no product row.
    void ConfigurarDados() override;
    void FinalizarDados() override;
    QVariant ObterDetalheDocumento() override;

    bool ExibirRetencoes() const;
    const TTotalRetencaoFaturaProdutos& TotalRetencao() const { return FTotalRetencao; }

    TRelatorioDataSet* frxTipoProdutos;
    TQueryDataSet* cdsTipoProdutos;

protected:
    QString LayoutPadrao() const override;
    const TTotalRetencaoFaturaProdutos& TotalRetencaoImpressa() override { return FTotalRetencao; }

private:
    void CalcularRetencao();
    void OcultarLeiKandir();
    void PreencherCDSTipoProdutos();
    void DesligarProdutos();

    TTotalRetencaoFaturaProdutos FTotalRetencao;
    // The products the last action linked below cdsTipoProdutos.
    TQueryDataSet* FProdutosLigados = nullptr;
};
