#pragma once

#include "shell/ui/BaseConsultaPivot.h"

#include <QDate>
#include <QStringList>

class QAction;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorCheckComboSituacaoProduto;
class TConfiguradorCheckComboSituacaoVenda;
class TDmTabelaDinamicaVendasDataClient;
class TPeriodoFrame;
class TPivotGridField;
struct TPivotGridCustomSummary;

// "Tabela Dinâmica de Vendas": the sold product lines of a period in a pivot grid, with the
// ready-made arrangements of the "Visualização" list.
class TFormTabelaDinamicaVendasCon : public TFormBaseConsultaPivot
{
    Q_OBJECT

public:
    // The arrangements, in the order of the list.
    enum TVisualizacao : int {
        vPadrao = 0,
        vVendasPorProduto,
        vVendasPorVendedor,
        vVendasPorFornecedor,
        vReceitasPorProduto,
        vReceitasPorVendedor,
        vReceitasPorFornecedor,
        vReceitasProdutosPorVendedor,
    };

    Q_INVOKABLE explicit TFormTabelaDinamicaVendasCon(QWidget* parent = nullptr);
    ~TFormTabelaDinamicaVendasCon() override;

    TDmTabelaDinamicaVendasDataClient* TabelaDinamica() const { return FDm; }
    TComboEmpresaHelper* Empresas() const { return FEmpresas; }

    TPeriodoFrame* Periodo = nullptr;
    TCheckComboBox* ComboSituacaoVenda = nullptr;
    TCheckComboBox* ComboSituacaoProduto = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    std::vector<QAction*> ItensVisualizacao;

    TPivotGridField *PivotGridFieldValor, *PivotGridFieldEmpresa, *PivotGridFieldMes, *PivotGridFieldAno,
        *PivotGridFieldVendedor, *PivotGridFieldFornecedor, *PivotGridFieldRepresentante, *PivotGridFieldProduto,
        *PivotGridFieldFaturamento, *PivotGridFieldReceitas, *PivotGridFieldFornecedorRepresentante,
        *PivotGridFieldTotalProdutos, *PivotGridFieldTotalDesconto, *PivotGridFieldNavio, *PivotGridFieldDestinoNavio,
        *PivotGridFieldPacote, *PivotGridFieldDestino, *PivotGridFieldPagante, *PivotGridFieldDiarias,
        *PivotGridFieldPercentualReceitas;

    void AplicarVisualizacao(TVisualizacao Visualizacao);
    TVisualizacao VisualizacaoAtual() const { return FVisualizacao; }

    // At least one whole year of 365.25 days between the dates: the year gets its own column.
    static bool PeriodoComAnoInteiro(const QDate& Inicio, const QDate& Fim);
    // 100 × revenue ÷ billing rounded to hundredths, half away from zero; null when either is 0.
    static QVariant PercentualReceitas(const QVariant& Receitas, const QVariant& Faturamento);

    void AdicionarCondicoes() override;
    void PreencherFiltroPadrao() override;
    void RestaurarConfiguracaoPadrao() override;
    void TituloPadraoRelatorio(QString& Titulo) override;

protected:
    void DoAfterShow() override;

private:
    void configurarEmpresa();
    void calcularPercentual(TPivotGridCustomSummary& Resumo) const;

    TDmTabelaDinamicaVendasDataClient* FDm = nullptr;
    TComboEmpresaHelper* FEmpresas = nullptr;
    TConfiguradorCheckComboSituacaoVenda* FSituacaoVenda = nullptr;
    TConfiguradorCheckComboSituacaoProduto* FSituacaoProduto = nullptr;
    TVisualizacao FVisualizacao = vPadrao;
};
