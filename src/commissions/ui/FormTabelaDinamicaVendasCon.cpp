/*
 * Feeds a pivot grid with sales data and offers eight ready arrangements of its fields. The
 * constructor creates the filters, the pivot fields, the menu entries and the selection helpers,
 * in that order, and finally applies the default arrangement. AplicarVisualizacao is the centre:
 * it sends every field back to the filter area and then places those the chosen arrangement needs,
 * with the year depending on the period. It remembers the choice in FVisualizacao, which restoring
 * uses. The revenue percentage is calculated for each cell by calcularPercentual from the sums of
 * that cell.
 */
#include "commissions/ui/FormTabelaDinamicaVendasCon.h"

#include "commissions/TabelaDinamicaVendasDataClient.h"
#include "commissions/ui/FiltrosRelatoriosVendas.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ItemFiltro.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PivotGrid.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoProduto.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString SelecioneSituacaoPivot = u"Selecione uma situação."_s;
const QString FormatoMoedaPivot = u"R$ ,0.00;-R$ ,0.00"_s;

// Indexed by TVisualizacao, so the texts must keep the order of the enumerators. The constructor
// reads them from vVendasPorProduto on; the default entry is an action that already exists in the
// base class.
const char* const NomesVisualizacaoVendas[] = {
    "Padrão",
    "Vendas por produto",
    "Vendas por vendedor",
    "Vendas por fornecedor",
    "Receitas por produto",
    "Receitas por vendedor",
    "Receitas por fornecedor",
    "Receitas de produtos por vendedor",
};

TPivotGridField* campoPivotVendas(TPivotGrid* Grid, const char* Nome, const char* Campo, const QString& Legenda)
{
    return Grid->CreateField(QString::fromLatin1(Nome), QString::fromLatin1(Campo), Legenda);
}

// Wraps campoPivotVendas for money fields, so that they share one format, right alignment and a
// width of 110.
TPivotGridField* campoMoedaVendas(TPivotGrid* Grid, const char* Nome, const char* Campo, const QString& Legenda)
{
    TPivotGridField* f = campoPivotVendas(Grid, Nome, Campo, Legenda);
    f->SetDisplayFormat(FormatoMoedaPivot);
    f->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->SetWidth(110);
    return f;
}

Currency moedaDe(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

} // namespace

TFormTabelaDinamicaVendasCon::TFormTabelaDinamicaVendasCon(QWidget* parent) : TFormBaseConsultaPivot(parent)
{
    setObjectName(u"FormTabelaDinamicaVendasCon"_s);
    setWindowTitle(u"Tabela Dinâmica de Vendas"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboSituacaoVenda = FiltrosRelatoriosVendas::ComboMarcavel("ComboSituacaoVenda", 150);
    ComboSituacaoProduto = FiltrosRelatoriosVendas::ComboMarcavel("ComboSituacaoProduto", 130);
    ComboEmpresa = FiltrosRelatoriosVendas::ComboMarcavel("ComboEmpresa", 160);
    std::vector<TLayoutFluxo*> linhas;
    QWidget* filtros = FiltrosRelatoriosVendas::Linhas(dxLayoutGroupFiltros, "GrupoFiltrosTabelaDinamica", linhas, 1);
    linhas[0]->addWidget(NovoItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linhas[0]->addWidget(NovoItemFiltro("LayoutItemSituacaoVenda", u"Situação Venda:"_s, ComboSituacaoVenda));
    linhas[0]->addWidget(NovoItemFiltro("LayoutItemSituacaoProduto", u"Situação Produto:"_s, ComboSituacaoProduto));
    LayoutItemEmpresa = NovoItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linhas[0]->addWidget(LayoutItemEmpresa);
    LayoutGrupoFiltros->insertWidget(0, filtros, 1);

    FDm = TCustomDM::Criar<TDmTabelaDinamicaVendasDataClient>(this);
    TPivotGrid* g = PivotGrid;
    PivotGridFieldValor = campoMoedaVendas(g, "PivotGridFieldValor", "VALOR_TOTAL", u"Valor Total"_s);
    PivotGridFieldEmpresa = campoPivotVendas(g, "PivotGridFieldEmpresa", "EMPRESA", u"Empresa"_s);
    // Month and year are two pivot fields over the same DATA_VENDA, told apart only by their group
    // interval. That allows them to be placed independently of each other.
    PivotGridFieldMes = campoPivotVendas(g, "PivotGridFieldMes", "DATA_VENDA", u"Mês"_s);
    PivotGridFieldMes->SetGroupInterval(giDateMonth);
    PivotGridFieldAno = campoPivotVendas(g, "PivotGridFieldAno", "DATA_VENDA", u"Ano"_s);
    PivotGridFieldAno->SetGroupInterval(giDateYear);
    PivotGridFieldVendedor = campoPivotVendas(g, "PivotGridFieldVendedor", "VENDEDOR", u"Vendedor"_s);
    PivotGridFieldVendedor->SetWidth(160);
    PivotGridFieldFornecedor = campoPivotVendas(g, "PivotGridFieldFornecedor", "FORNECEDOR", u"Fornecedor"_s);
    PivotGridFieldRepresentante = campoPivotVendas(g, "PivotGridFieldRepresentante", "REPRESENTANTE", u"Representante"_s);
    PivotGridFieldProduto = campoPivotVendas(g, "PivotGridFieldProduto", "PRODUTO", u"Produto"_s);
    PivotGridFieldProduto->SetWidth(160);
    PivotGridFieldFaturamento = campoMoedaVendas(g, "PivotGridFieldFaturamento", "FATURAMENTO", u"Faturamento"_s);
    PivotGridFieldReceitas = campoMoedaVendas(g, "PivotGridFieldReceitas", "RECEITAS", u"Receitas"_s);
    PivotGridFieldFornecedorRepresentante = campoPivotVendas(g, "PivotGridFieldFornecedorRepresentante",
                                                             "FORNECEDOR_REPRESENTANTE", u"Fornecedor/Representante"_s);
    PivotGridFieldTotalProdutos =
        campoMoedaVendas(g, "PivotGridFieldTotalProdutos", "TOTAL_PRODUTOS", u"Total Produtos"_s);
    PivotGridFieldTotalDesconto =
        campoMoedaVendas(g, "PivotGridFieldTotalDesconto", "TOTAL_DESCONTO", u"Total Desconto"_s);
    PivotGridFieldNavio = campoPivotVendas(g, "PivotGridFieldNavio", "NOME_NAVIO", u"Navio"_s);
    PivotGridFieldDestinoNavio = campoPivotVendas(g, "PivotGridFieldDestinoNavio", "DESTINO_NAVIO", u"Destino Navio"_s);
    PivotGridFieldPacote = campoPivotVendas(g, "PivotGridFieldPacote", "NOME_PACOTE", u"Pacote"_s);
    PivotGridFieldDestino = campoPivotVendas(g, "PivotGridFieldDestino", "DESTINO", u"Destino"_s);
    PivotGridFieldPagante = campoPivotVendas(g, "PivotGridFieldPagante", "PAGANTE", u"Pagante"_s);
    PivotGridFieldDiarias = campoPivotVendas(g, "PivotGridFieldDiarias", "DIARIAS", u"Diárias"_s);
    // Its cells come from the custom summary; the grid takes part only fields it can read, so it
    // rides on the revenue column.
    PivotGridFieldPercentualReceitas =
        campoPivotVendas(g, "PivotGridFieldPercentualReceitas", "RECEITAS", u"Receitas (%)"_s);
    PivotGridFieldPercentualReceitas->SetSummaryType(stCustom);
    PivotGridFieldPercentualReceitas->SetDisplayFormat(u"0.00%;-0.00%"_s);
    PivotGridFieldPercentualReceitas->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A calculated percentage can be shown as data or set aside in the filter area, but rows and
    // columns cannot be grouped by it.
    PivotGridFieldPercentualReceitas->SetAllowedAreas({faData, faFilter});
    PivotGridFieldPercentualReceitas->OnCalculateCustomSummary = [this](TPivotGridField*, TPivotGridCustomSummary& s) {
        calcularPercentual(s);
    };
    SetDataSet(FDm->cds);

    // The arrangements: the default one the base made, then the others.
    QActionGroup* grupo = ItemVisualizacaoPadrao->actionGroup();
    ItensVisualizacao.push_back(ItemVisualizacaoPadrao);
    for (int i = vVendasPorProduto; i <= vReceitasProdutosPorVendedor; ++i) {
        QAction* a = MenuVisualizacao->addAction(QString::fromUtf8(NomesVisualizacaoVendas[i]));
        a->setObjectName(u"ItemVisualizacao%1"_s.arg(i));
        a->setCheckable(true);
        grupo->addAction(a);
        ItensVisualizacao.push_back(a);
    }
    // The position in ItensVisualizacao is cast straight to TVisualizacao, which holds because the
    // entries were appended in enumerator order after the default one. The index is captured by
    // value, as the loop variable is gone by the time an action fires.
    for (int i = 0; i < int(ItensVisualizacao.size()); ++i)
        connect(ItensVisualizacao[size_t(i)], &QAction::triggered, this,
                [this, i] { Executar([this, i] { AplicarVisualizacao(TVisualizacao(i)); }); });
    dxBarListVisualizacao->setVisible(true);
    ActionRestaurarConfiguracaoPadraoGrid->setVisible(true);

    FSituacaoVenda = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoVenda>(ComboSituacaoVenda);
    FSituacaoProduto = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoProduto>(ComboSituacaoProduto);
    FEmpresas = TComboEmpresaHelper::Criar(
        ComboEmpresa, QString::fromLatin1(TDmTabelaDinamicaVendasDataClient::ModuleIDTabelaDinamicaVendas));
    // Needs FEmpresas from just above, and must run before AplicarVisualizacao, which asks the
    // company field whether it is hidden.
    configurarEmpresa();
    // As designed: the default arrangement with the year as a column.
    AplicarVisualizacao(vPadrao);
    // AplicarVisualizacao places the year only for a long enough period, so it is set here
    // explicitly for the initial layout.
    PivotGrid->MoverCampo(PivotGridFieldAno, faColumn, 1);
}

TFormTabelaDinamicaVendasCon::~TFormTabelaDinamicaVendasCon() = default;

// With a single company both the filter item and the pivot field are pointless, so both disappear.
// The field is also moved out of the rows and columns, where it could still be sitting from an
// earlier layout. With several companies the field is only released, not placed; that is left to
// AplicarVisualizacao.
void TFormTabelaDinamicaVendasCon::configurarEmpresa()
{
    const bool varias = FEmpresas->QuantidadeEmpresasDisponiveis() > 1;
    LayoutItemEmpresa->setVisible(varias);
    PivotGridFieldEmpresa->SetHidden(!varias);
    if (!varias) {
        PivotGridFieldEmpresa->SetArea(faFilter);
        PivotGridFieldEmpresa->SetVisible(false);
    }
}

// Repeated here so that the filter item and the company field match the companies available at the
// time the form is shown.
void TFormTabelaDinamicaVendasCon::DoAfterShow()
{
    configurarEmpresa();
    TFormBaseConsultaPivot::DoAfterShow();
}

void TFormTabelaDinamicaVendasCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaPivot::PreencherFiltroPadrao();
    FEmpresas->PreencherFiltroPadrao();
    FSituacaoVenda->PreencherFiltroPadrao();
    FSituacaoProduto->PreencherFiltroPadrao();
}

// Checks that both situation filters have something ticked before any of this form's own
// conditions is added. An empty selection is an error here and does not mean "all".
void TFormTabelaDinamicaVendasCon::AdicionarCondicoes()
{
    TFormBaseConsultaPivot::AdicionarCondicoes();
    Periodo->Validar(false);
    // The helper is told not to validate, so that the message is this form's own and the error
    // carries the combo it concerns.
    if (FSituacaoVenda->Selecionadas(TValidarSelecionadas::vsNaoValidar).isEmpty())
        throw EValidationError(SelecioneSituacaoPivot, ComboSituacaoVenda);
    if (FSituacaoProduto->Selecionadas(TValidarSelecionadas::vsNaoValidar).isEmpty())
        throw EValidationError(SelecioneSituacaoPivot, ComboSituacaoProduto);
    TDmTabelaDinamicaVendasDataClient& d = *FDm;
    TQueryDataSet& ds = *d.cds;
    FSituacaoVenda->AdicionarCondicoes(ds, d.SITUACAO->FieldName());
    // Both limits are inclusive. The dates are read only after Validar has accepted the period.
    ds.AddCondition(d.DATA_VENDA, qcMajorOrEqual, Periodo->DataInicio());
    ds.AddCondition(d.DATA_VENDA, qcLessOrEqual, Periodo->DataFim());
    ds.AddCondition(d.EMPRESA_ID, FEmpresas->Selecionadas(TValidarSelecionadas::vsValidar));
    FSituacaoProduto->AdicionarCondicoes(ds, d.STATUS);
}

// Compares four times the distance in days with 1461, which is 4 × 365.25. A distance of 365 days
// gives 1460 and is not enough, while 366 gives 1464 and is. The distance excludes the starting
// day, so 1 January to 31 December of a common year counts as 364. An invalid date on either side
// yields false.
bool TFormTabelaDinamicaVendasCon::PeriodoComAnoInteiro(const QDate& Inicio, const QDate& Fim)
{
    if (!Inicio.isValid() || !Fim.isValid())
        return false;
    // 365.25 days, in quarters of a day to stay exact.
    return Inicio.daysTo(Fim) * 4 >= 1461;
}

// Returns an empty value, not 0%, when either amount is null or zero, which also rules out a
// division by zero. Revenue of 150.00 on billing of 1200.00 gives 12.50. Amounts of opposite sign
// give a negative percentage.
QVariant TFormTabelaDinamicaVendasCon::PercentualReceitas(const QVariant& Receitas, const QVariant& Faturamento)
{
    if (Receitas.isNull() || Faturamento.isNull() || !Receitas.isValid() || !Faturamento.isValid())
        return {};
    const Currency receitas = moedaDe(Receitas);
    const Currency faturamento = moedaDe(Faturamento);
    if (receitas.raw() == 0 || faturamento.raw() == 0)
        return {};
    // Hundredths of a percent: 100 × 100 × revenue ÷ billing.
    const int64_t centesimos = divRoundHalfAway(__int128(receitas.raw()) * 10000, __int128(faturamento.raw()));
    return QVariant::fromValue(Currency::fromCents(centesimos));
}

// The percentage is taken from the sums of the cell and not averaged over its rows. Rows of 100 on
// 1000 and 100 on 200 give 200 on 1200, so 16.67%, where the mean of 10% and 50% would be 30%.
// This keeps subtotals and totals consistent with the amounts beside them. A cell without rows
// keeps the value it came with.
void TFormTabelaDinamicaVendasCon::calcularPercentual(TPivotGridCustomSummary& Resumo) const
{
    if (!Resumo.DataSet || Resumo.DataSet->IsEmpty())
        return;
    Resumo.Value = PercentualReceitas(Resumo.Sum(u"RECEITAS"_s), Resumo.Sum(u"FATURAMENTO"_s));
}

// Rebuilds the layout from scratch, so fields the user has dragged elsewhere lose their place. The
// choice is stored first, because RestaurarConfiguracaoPadrao repeats it later.
void TFormTabelaDinamicaVendasCon::AplicarVisualizacao(TVisualizacao Visualizacao)
{
    FVisualizacao = Visualizacao;
    if (size_t(Visualizacao) < ItensVisualizacao.size()) {
        // setChecked() does not emit triggered(), the signal the menu entries are connected to, so
        // this does not call the method again.
        ItensVisualizacao[size_t(Visualizacao)]->setChecked(true);
        dxBarListVisualizacao->setText(ItensVisualizacao[size_t(Visualizacao)]->text());
    }
    TPivotGrid* g = PivotGrid;
    // Holds the grid's updates until EndUpdate, as the layout passes through many intermediate
    // states in between.
    g->BeginUpdate();
    // Clears the layout: each field goes to the filter area in creation order, so nothing from the
    // previous arrangement remains in rows, columns or data.
    for (int i = 0; i < g->FieldCount(); ++i) {
        TPivotGridField* f = g->Fields(i);
        f->SetArea(faFilter);
        f->SetAreaIndex(i);
    }
    // In the default arrangement and in revenue of products by seller, another field leads the
    // columns, so the year comes second. In the other six the year leads and the month follows it.
    const bool anoNoInicio = Visualizacao != vPadrao && Visualizacao != vReceitasProdutosPorVendedor;
    // For shorter periods the year stays in the filter area, where the loop above put it.
    if (PeriodoComAnoInteiro(Periodo->DataInicio(), Periodo->DataFim()))
        g->MoverCampo(PivotGridFieldAno, faColumn, anoNoInicio ? 0 : 1);
    // Skips hidden fields. This matters for the company, which configurarEmpresa hides when there
    // is only one; moving it would bring it back into the columns.
    const auto coluna = [g](TPivotGridField* f, int posicao) {
        if (!f->Hidden())
            g->MoverCampo(f, faColumn, posicao);
    };
    // Revenue is the preset, so the revenue cases below name only their row field. The row has no
    // preset: a new arrangement must set linha, or null reaches MoverCampo.
    TPivotGridField* dado = PivotGridFieldReceitas;
    TPivotGridField* linha = nullptr;
    switch (Visualizacao) {
    case vPadrao:
        coluna(PivotGridFieldEmpresa, 0);
        coluna(PivotGridFieldMes, 2);
        dado = PivotGridFieldValor;
        linha = PivotGridFieldVendedor;
        break;
    case vVendasPorProduto: dado = PivotGridFieldFaturamento; linha = PivotGridFieldProduto; break;
    case vVendasPorVendedor: dado = PivotGridFieldFaturamento; linha = PivotGridFieldVendedor; break;
    case vVendasPorFornecedor: dado = PivotGridFieldFaturamento; linha = PivotGridFieldFornecedor; break;
    case vReceitasPorProduto: linha = PivotGridFieldProduto; break;
    case vReceitasPorVendedor: linha = PivotGridFieldVendedor; break;
    case vReceitasPorFornecedor: linha = PivotGridFieldFornecedor; break;
    case vReceitasProdutosPorVendedor:
        coluna(PivotGridFieldVendedor, 0);
        coluna(PivotGridFieldMes, 2);
        linha = PivotGridFieldProduto;
        break;
    }
    // Those two arrangements have already placed the month at position 2, behind their leading
    // field and the year. Here it goes to position 1, right after the year.
    if (Visualizacao != vPadrao && Visualizacao != vReceitasProdutosPorVendedor)
        coluna(PivotGridFieldMes, 1);
    g->MoverCampo(dado, faData, 0);
    g->MoverCampo(linha, faRow, 0);
    // Puts the fields most likely to be swapped in at the front of the filter area, in this order,
    // at positions 0 to 4; the others follow behind.
    if (Visualizacao == vPadrao) {
        int i = 0;
        for (TPivotGridField* f : {PivotGridFieldFornecedor, PivotGridFieldRepresentante, PivotGridFieldProduto,
                                   PivotGridFieldFaturamento, PivotGridFieldReceitas})
            g->MoverCampo(f, faFilter, i++);
    }
    g->EndUpdate();
}

// Goes back to the arrangement chosen last, not to vPadrao. The year is decided again from the
// current period, so the result can differ from when that arrangement was first applied.
void TFormTabelaDinamicaVendasCon::RestaurarConfiguracaoPadrao() { AplicarVisualizacao(FVisualizacao); }

void TFormTabelaDinamicaVendasCon::TituloPadraoRelatorio(QString& Titulo)
{
    Titulo = u"Tabela Dinâmica de Vendas "_s + Periodo->PeriodoPorExtenso();
}
