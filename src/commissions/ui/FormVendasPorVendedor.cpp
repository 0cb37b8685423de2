/*
 * Shows sales totals per salesperson and per company, each as a grid with charts in tabs beside
 * it. The shared base class owns the period and the charts; a derived constructor adds its
 * filters, binds its dataset and only then calls ConfigurarTotais, which needs the grid columns to
 * exist. A search passes through AdicionarCondicoes to fill in the filters, and AposPesquisar then
 * redraws the charts from the same dataset as the grid. The salesperson form sends its dates and
 * states as query parameters, while the company form leaves its dates to the data module.
 */
#include "commissions/ui/FormVendasPorVendedor.h"

#include "commissions/ui/GraficoVendas.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Field.h"
#include "platform/Params.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <QChartView>
#include <QComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the footer sums; the second section puts the minus sign before the currency symbol.
const QString FormatoTotais = u"R$ ,0.00;-R$ ,0.00"_s;

// Builds a combo whose items carry the filter value as user data. An item given an empty QVariant
// has no data, so currentData() is invalid for it, and AdicionarCondicoes reads that as "no
// filter".
QComboBox* vtCombo(const char* nome, std::initializer_list<std::pair<QString, QVariant>> itens)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(nome));
    for (const auto& [texto, valor] : itens)
        combo->addItem(texto, valor);
    return combo;
}

} // namespace

// The period is only created here; each derived constructor places it in its own filter row.
TFormBaseVendasTotais::TFormBaseVendasTotais(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    Periodo->SetDataInicio(QDate::currentDate());
    Periodo->SetDataFim(QDate::currentDate());
}

// Defined in this file because destroying the charts held by unique_ptr needs the complete
// TGraficoVendas type.
TFormBaseVendasTotais::~TFormBaseVendasTotais() = default;

// Takes ownership of the charts and moves the grid into a tab control with them. Call it once, at
// the end of a derived constructor and after SetDataSet, since it looks columns up by field name.
void TFormBaseVendasTotais::ConfigurarTotais(std::vector<std::pair<QString, std::unique_ptr<TGraficoVendas>>> Abas)
{
    GridView->OptionsBehavior.HintHidePause = 0;
    const std::pair<const char*, QString> dicas[] = {
        {"VALOR_TOTAL_VENDAS", TDmVendasPorProduto::HintValorTotal()},
        {"RECEITAS", TVendaCamposReceitaDesconto::HintReceitas()},
        {"FATURAMENTO", TDmVendasPorProduto::HintFaturamento()},
        {"TOTAL_TAXAS", TDmVendasPorProduto::HintTotalTaxas()},
    };
    // One list serves both forms: a field without a column in the current grid is skipped.
    for (const auto& [campo, dica] : dicas)
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->SetHeaderHint(dica);
    std::vector<std::pair<QString, QWidget*>> graficos;
    for (auto& [titulo, grafico] : Abas) {
        // The name uses the count before the chart is stored, so the first is Grafico1 and the
        // second Grafico2.
        grafico->View()->setObjectName(u"Grafico%1"_s.arg(Graficos.size() + 1));
        graficos.emplace_back(titulo, grafico->View());
        // Moving the unique_ptr does not move the chart itself, so the view pointer collected just
        // above stays valid.
        Graficos.push_back(std::move(grafico));
    }
    // The grid has to leave the layout before it becomes a tab; the tab control then takes its
    // place and the spare room.
    LayoutConteudo->removeWidget(Grid);
    PageControl = TGraficoVendas::Abas(LayoutControlConteudo, Grid, graficos);
    LayoutConteudo->addWidget(PageControl, 1);
}

void TFormBaseVendasTotais::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // Sets the dates again because the user may have changed them since the constructor, so a
    // reset returns to today alone.
    Periodo->SetDataInicio(QDate::currentDate());
    Periodo->SetDataFim(QDate::currentDate());
}

void TFormBaseVendasTotais::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // Every chart is refreshed, whichever tab is showing, so switching tabs needs no new search.
    for (const auto& g : Graficos)
        g->Atualizar(DataSet());
}

TFormVendasPorVendedor::TFormVendasPorVendedor(QWidget* parent) : TFormBaseVendasTotais(parent)
{
    setObjectName(u"FormVendasPorVendedor"_s);
    setWindowTitle(u"Vendas Por Vendedor"_s);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);
    ComboSituacaoVenda = vtCombo("ComboSituacaoVenda", {{u"[ Todas ]"_s, QVariant()},
                                                        {u"Aberta"_s, u"A"_s},
                                                        {u"Fechada"_s, u"F"_s}});
    ComboSituacaoProduto = vtCombo("ComboSituacaoProduto", {{u"[ Todas ]"_s, QVariant()},
                                                            {u"Ativo"_s, 0},
                                                            {u"Cancelado"_s, 1}});
    auto* filtros = new QWidget(dxLayoutGroupFiltros);
    filtros->setObjectName(u"GrupoFiltrosVendasPorVendedor"_s);
    auto* linha = new TLayoutFluxo(filtros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha->addWidget(ItemFiltro("LayoutItemSituacaoVenda", u"Situação Venda:"_s, ComboSituacaoVenda));
    linha->addWidget(ItemFiltro("LayoutItemSituacaoProduto", u"Situação Produto:"_s, ComboSituacaoProduto));
    FiltrosEmDuasLinhas(filtros, true);

    FDm = TCustomDM::Criar<TDmVendasPorVendedor>(this);
    TQueryDataSet& ds = *FDm->cdsVendasPorVendedor;
    // The dataset's views are replaced by a single one before SetDataSet binds it to the grid.
    ds.ClearViews();
    ds.CreateView(u"Padrão"_s, {FDm->VENDEDOR_NOME, FDm->VALOR_TOTAL_VENDAS, FDm->FATURAMENTO, FDm->RECEITAS}, true);
    SetDataSet(&ds);
    // The key pairs salesperson and company, so one salesperson can have a row for each company
    // without two rows sharing a key.
    GridView->DataController()->SetKeyFieldNames(u"VENDEDOR_ID;EMPRESA_ID"_s);
    GridView->OptionsView.Footer = true;
    TGridSummary& sumario = GridView->DataController()->Summary();
    for (const char* campo : {"VALOR_TOTAL_VENDAS", "RECEITAS", "FATURAMENTO"})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            sumario.AddFooterSummaryItem(c, skSum, FormatoTotais);
    if (TGridColumn* nome = GridView->GetColumnByFieldName(u"VENDEDOR_NOME"_s))
        sumario.AddDefaultGroupSummaryItem(nome, skCount, u"0"_s);
    std::vector<std::pair<QString, std::unique_ptr<TGraficoVendas>>> abas;
    // Both tabs plot the same series by salesperson name and differ only in the kind of chart.
    const std::vector<TGraficoVendas::TSerie> total = {{u"VALOR_TOTAL_VENDAS"_s, u"Valor Total Vendas"_s}};
    abas.emplace_back(u"Gráfico - Pizza"_s,
                      std::make_unique<TGraficoVendas>(TGraficoVendas::gvPizza, u"VENDEDOR_NOME"_s, u"Vendedor"_s, total));
    abas.emplace_back(u"Gráfico - Colunas"_s,
                      std::make_unique<TGraficoVendas>(TGraficoVendas::gvColunas, u"VENDEDOR_NOME"_s, u"Vendedor"_s, total));
    ConfigurarTotais(std::move(abas));
}

void TFormVendasPorVendedor::PreencherFiltroPadrao()
{
    TFormBaseVendasTotais::PreencherFiltroPadrao();
    // Frees the previous helper before another is created for the same combo; deleting null on the
    // first call is harmless.
    delete FComboEmpresaHelper;
    FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmVendasPorVendedor::ModuleIDVendasPorVendedor));
    ComboSituacaoVenda->setCurrentIndex(0);
    // Index 1 is "Ativo", so by default cancelled products are left out, while the sale state
    // starts at "[ Todas ]".
    ComboSituacaoProduto->setCurrentIndex(1);
}

void TFormVendasPorVendedor::DoAfterShow()
{
    TFormBaseVendasTotais::DoAfterShow();
    // The company filter appears from two available companies upwards. While it is hidden, its
    // selection still goes into the search.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper && FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

void TFormVendasPorVendedor::AdicionarCondicoes()
{
    // Comes first because both dates are then copied into the parameters with no test for a blank
    // end, unlike the optional ends in the payment form search.
    Periodo->Validar(false);
    TQueryDataSet& ds = *FDm->cdsVendasPorVendedor;
    ds.Params().ParamByName(u"DATA_INICIO"_s).Value = Periodo->DataInicio();
    ds.Params().ParamByName(u"DATA_FIM"_s).Value = Periodo->DataFim();
    // "[ Todas ]" leaves the parameter null: every state.
    if (const QVariant v = ComboSituacaoVenda->currentData(); v.isValid())
        ds.Params().ParamByName(u"SITUACAO_VENDA"_s).Value = v;
    // Tests isValid() and not the value itself: "Ativo" carries 0, which is valid and reaches the
    // parameter.
    if (const QVariant v = ComboSituacaoProduto->currentData(); v.isValid())
        ds.Params().ParamByName(u"STATUS_PRODUTO"_s).Value = v;
    // The helper may not exist yet if a search comes before PreencherFiltroPadrao.
    if (!FComboEmpresaHelper)
        FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmVendasPorVendedor::ModuleIDVendasPorVendedor));
    // The company is a condition added to the query, whereas the dates and states above are
    // parameters that the query already declares.
    ds.AddCondition(FDm->EMPRESA_ID, FComboEmpresaHelper->Selecionadas(TValidarSelecionadas::vsValidar));
    TFormBaseVendasTotais::AdicionarCondicoes();
}

// Sets the order before calling the base class, which refreshes the charts. A sort already present
// on any column is left alone.
void TFormVendasPorVendedor::AposPesquisar()
{
    // Without a sort of the user's, the largest total first.
    if (GridView->SortedColumns().empty())
        if (TGridColumn* c = GridView->GetColumnByFieldName(u"VALOR_TOTAL_VENDAS"_s))
            c->SetSortOrder(soDescending);
    TFormBaseVendasTotais::AposPesquisar();
}

// The period is the only filter placed here. ConfigurarTotais adds hints and tabs but no sums, so
// no footer totals are set up for this grid.
TFormVendasPorEmpresa::TFormVendasPorEmpresa(QWidget* parent) : TFormBaseVendasTotais(parent)
{
    setObjectName(u"FormVendasPorEmpresa"_s);
    setWindowTitle(u"Vendas Por Empresa"_s);
    auto* filtros = new QWidget(dxLayoutGroupFiltros);
    filtros->setObjectName(u"GrupoFiltrosVendasPorEmpresa"_s);
    auto* linha = new TLayoutFluxo(filtros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    FiltrosEmDuasLinhas(filtros, true);
    FDm = TCustomDM::Criar<TDmVendasPorEmpresa>(this);
    SetDataSet(FDm->cdsVendasPorEmpresa);
    GridView->DataController()->SetKeyFieldNames(u"EMPRESA_ID"_s);
    std::vector<std::pair<QString, std::unique_ptr<TGraficoVendas>>> abas;
    // The series vector is spelled out because make_unique cannot deduce a type from a bare braced
    // list. This one chart carries three series, where each salesperson chart has one.
    abas.emplace_back(u"Gráfico"_s, std::make_unique<TGraficoVendas>(
                                         TGraficoVendas::gvPizza, u"EMPRESA"_s, u"Empresa"_s,
                                         std::vector<TGraficoVendas::TSerie>{{u"VALOR_TOTAL_VENDAS"_s, u"Valor Total Vendas"_s},
                                                                             {u"FATURAMENTO"_s, u"Faturamento"_s},
                                                                             {u"RECEITAS"_s, u"Receita"_s}}));
    ConfigurarTotais(std::move(abas));
}

// The base conditions go in first, then the period is validated before its dates are read and
// handed to the data module, which applies them to the query.
void TFormVendasPorEmpresa::AdicionarCondicoes()
{
    TFormBaseVendasTotais::AdicionarCondicoes();
    Periodo->Validar(false);
    FDm->AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim());
}
