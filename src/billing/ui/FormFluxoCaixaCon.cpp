/*
 * Shows a company's cash flow over a period in four tabs, all fed by the three datasets of a
 * single data module. The constructor builds the tables and binds them to those datasets before
 * any search. AdicionarCondicoes checks the period and passes it with the chosen kind to the
 * module; after the search, AposPesquisar opens the per-account and detail datasets and has both
 * charts drawn from the open data. A double click on a detail row and the open command both end in
 * AbrirDetalhe, which hands the row's id to the module that edits it.
 */
#include "billing/ui/FormFluxoCaixaCon.h"

#include "billing/FluxoCaixaDataClient.h"
#include "billing/ui/GridChartView.h"
#include "billing/ui/GridChartViewSeriesBindingHelper.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroLimiteConsulta.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/IEntityModule.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The part after the semicolon is for negative amounts and puts the minus sign before the R$.
const QString FormatoValorFluxo = u"R$ ,0.00;-R$ ,0.00"_s;

// Editing, inserting and deleting are separate switches, so all three are turned off. The days,
// the detail rows and the per-account table go through here.
void somenteLeitura(TGridTableView* v)
{
    v->OptionsData.Editing = false;
    v->OptionsData.Inserting = false;
    v->OptionsData.Deleting = false;
}

// A read-only table of the dataset's visible fields, grouped by the field, debit and credit summed
// in the footer and in each group.
void tabelaPorConta(TGridTableView* v, const char* campoGrupo)
{
    somenteLeitura(v);
    v->OptionsView.Footer = true;
    v->OptionsView.GroupByBox = false;
    // The columns come from the view's dataset, so the caller must have set it already. The
    // lookups by field name below find nothing until this has run.
    CriarColunas(v);
    if (TGridColumn* grupo = v->GetColumnByFieldName(QString::fromLatin1(campoGrupo))) {
        // The value heads each group, so a column repeating it in every row is not needed.
        grupo->SetVisible(false);
        grupo->SetGroupIndex(0);
    }
    TGridSummary& s = v->DataController()->Summary();
    // A field without a column is skipped, so a dataset lacking one of the two still gets the
    // other's total.
    for (const char* nome : {"DEBITO", "CREDITO"})
        if (TGridColumn* c = v->GetColumnByFieldName(QString::fromLatin1(nome))) {
            s.AddFooterSummaryItem(c, skSum);
            s.AddDefaultGroupSummaryItem(c, skSum);
        }
}

} // namespace

TFormFluxoCaixaCon::TFormFluxoCaixaCon(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormFluxoCaixaCon"_s);
    setWindowTitle(u"Fluxo de Caixa"_s);
    SetStoreGrid(false);

    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    Periodo->SetDataLimite(TFinanceiroLimiteConsulta::DataLimite());
    RadioPrevisto = new QRadioButton(u"Pr&evisto"_s);
    RadioPrevisto->setObjectName(u"RadioPrevisto"_s);
    RadioPrevisto->setToolTip(u"Todos os lançamentos, incluindo não liquidados"_s);
    // AdicionarCondicoes reads RadioRealizado alone, so with this one checked the settled-only
    // flag is false. Both buttons end up under the same parent, where Qt lets just one of them be
    // checked.
    RadioPrevisto->setChecked(true);
    RadioRealizado = new QRadioButton(u"&Realizado"_s);
    RadioRealizado->setObjectName(u"RadioRealizado"_s);
    RadioRealizado->setToolTip(u"Apenas lançamentos liquidados"_s);
    QWidget* linhaFiltros = nullptr;
    // The call fills in linhaFiltros, the row's widget, which FiltrosEmDuasLinhas needs once the
    // row is complete.
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosFluxoCaixa"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(RadioPrevisto);
    linha->addWidget(RadioRealizado);
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    // The period and the kind are the whole filter.
    LayoutItemEditPesquisar->setVisible(false);
    if (LayoutItemEm)
        LayoutItemEm->setVisible(false);

    // Comes before any table is set up, since the views below are bound to this module's datasets
    // and fields.
    FFluxoCaixa = TCustomDM::Criar<TDmFluxoCaixa>(this);
    TDmFluxoCaixa& dm = *FFluxoCaixa;
    SetDataSet(dm.cdsFluxoCaixa);

    // "Total": the days, each opening into its rows grouped by account.
    somenteLeitura(GridView);
    // The day is the master key. It pairs with the DATA keys set on the detail view further down,
    // so a day opens into the rows carrying the same date.
    GridView->DataController()->SetKeyFieldNames(u"DATA"_s);
    GridView->OptionsView.Footer = true;
    GridView->OptionsCustomize.ColumnGrouping = false;
    GridView->OptionsView.GroupByBox = false;
    // With a row-number column, that one keeps place 0 and the four fields take 1 to 4; without it
    // they take 0 to 3. The position advances only for a column that exists, so a missing SALDO
    // would leave its place to DEBITO and no gap.
    int posicao = GridViewColumnNumeroLinha ? 1 : 0;
    for (const char* nome : {"DATA", "SALDO", "DEBITO", "CREDITO"})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(nome)))
            c->SetIndex(posicao++);
    // The balance gets no total: balances of 100 on one day and 150 on the next do not add up to a
    // meaningful 250, while debits and credits do sum over days.
    TGridSummary& sumario = GridView->DataController()->Summary();
    for (const char* nome : {"DEBITO", "CREDITO"})
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(nome)))
            sumario.AddFooterSummaryItem(c, skSum);
    GridLevel1->SetCaption(u"Total"_s);

    GridViewDetalhe = Grid->CreateView<TGridTableView>();
    GridViewDetalhe->setObjectName(u"GridViewDetalhe"_s);
    somenteLeitura(GridViewDetalhe);
    GridViewDetalhe->OptionsView.GroupByBox = false;
    // The master key names the field in the days, the detail key the one in the detail rows. A
    // detail row appears under a day when the two are equal.
    GridViewDetalhe->DataController()->SetMasterKeyFieldNames(u"DATA"_s);
    GridViewDetalhe->DataController()->SetDetailKeyFieldNames(u"DATA"_s);
    GridViewDetalhe->DataController()->SetDataSet(dm.cdsDetalhe);
    CriarColunas(GridViewDetalhe);
    // Within an opened day the rows are grouped by account, and each group gets the sum of its
    // VALOR_FINAL from the summary item below.
    if (TGridColumn* conta = GridViewDetalhe->GetColumnByFieldName(u"CONTA"_s))
        conta->SetGroupIndex(0);
    if (TGridColumn* valor = GridViewDetalhe->GetColumnByFieldName(u"VALOR_FINAL"_s))
        GridViewDetalhe->DataController()->Summary().AddDefaultGroupSummaryItem(valor, skSum, FormatoValorFluxo);
    // Added under GridLevel1 and not beside it, which makes the detail view open inside a day's
    // row.
    GridLevelDetalhe = GridLevel1->Add();
    GridLevelDetalhe->SetGridView(GridViewDetalhe);
    GridViewDetalhe->OnCellDblClick = [this](TGridTableView* s, const TGridRowInfo& r, TGridColumn* c, bool& h) {
        GridViewDetalheCellDblClick(s, r, c, h);
    };
    GridViewDetalhe->Styles.OnGetContentStyle = [this](TGridTableView* s, const TGridRowInfo& r, TGridColumn* c,
                                                       const TGridStyle*& st) {
        GridViewDetalheStylesGetContentStyle(s, r, c, st);
    };

    // The four tabs over the grid's place.
    Abas = new QTabWidget(LayoutControlConteudo);
    Abas->setObjectName(u"AbasFluxoCaixa"_s);
    Abas->setDocumentMode(true);
    // The tabs must take the grid's place before the grid becomes a page. addTab gives the grid a
    // new parent, which takes it out of this layout, and replaceWidget would then have nothing to
    // replace.
    LayoutConteudo->replaceWidget(Grid, Abas);
    Abas->addTab(Grid, u"Total"_s);

    GraficoSaldo = new TGridChartView;
    GraficoSaldo->setObjectName(u"GraficoSaldo"_s);
    Abas->addTab(GraficoSaldo, u"Gráfico"_s);

    GridPorConta = new TGrid;
    GridPorConta->setObjectName(u"GridPorConta"_s);
    GridViewPorConta = GridPorConta->CreateView<TGridTableView>();
    GridViewPorConta->setObjectName(u"GridViewPorConta"_s);
    GridViewPorConta->DataController()->SetDataSet(dm.cdsFluxoPorConta);
    // The account's name groups, though the field itself is not shown.
    dm.cdsFluxoPorContaDESCRICAO->setVisible(true);
    // Has to run while DESCRICAO is visible, because only visible fields get a column. With the
    // field hidden, the lookup in tabelaPorConta would return null and the table would be left
    // ungrouped.
    tabelaPorConta(GridViewPorConta, "DESCRICAO");
    dm.cdsFluxoPorContaDESCRICAO->setVisible(false);
    TGridLevel* nivelPorConta = GridPorConta->CreateLevel();
    nivelPorConta->SetCaption(u"Por Conta"_s);
    nivelPorConta->SetGridView(GridViewPorConta);
    GridPorConta->SetActiveLevel(nivelPorConta);
    GridViewPorConta->Styles.OnGetContentStyle = [this](TGridTableView* s, const TGridRowInfo& r, TGridColumn* c,
                                                        const TGridStyle*& st) {
        GridViewPorContaStylesGetContentStyle(s, r, c, st);
    };
    Abas->addTab(GridPorConta, u"Por Conta"_s);
    MenuPorConta = new QMenu(this);
    MenuPorConta->setObjectName(u"MenuPorConta"_s);
    MenuPorConta->addAction(u"Expandir Todos"_s, this, [this] { GridViewPorConta->DataController()->FullExpand(); });
    MenuPorConta->addAction(u"Recolher Todos"_s, this, [this] {
        TGridDataController* dc = GridViewPorConta->DataController();
        // Runs from the last row up, because collapsing a group removes the rows below it and
        // shifts what follows. With groups at rows 0 and 4 of 8, collapsing row 4 first leaves row
        // 0 where it was; starting at row 0 would move the second group from 4 to 1.
        for (int i = dc->RowCount() - 1; i >= 0; --i)
            if (dc->Row(i).IsGroup())
                dc->Collapse(i, true);
    });
    // With this policy Qt emits customContextMenuRequested for the widget, and the handler below
    // decides whether the menu opens.
    GridPorConta->Site()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridPorConta->Site(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (cxGridPopupMenuPopup(p))
            MenuPorConta->popup(GridPorConta->Site()->mapToGlobal(p));
    });

    // The page holds just an empty layout. Its chart is put in by montarGraficoPorConta, so the
    // tab stays blank until the first search.
    AbaGraficoPorConta = new QWidget;
    AbaGraficoPorConta->setObjectName(u"AbaGraficoPorConta"_s);
    auto* abaLayout = new QVBoxLayout(AbaGraficoPorConta);
    abaLayout->setContentsMargins(0, 0, 0, 0);
    Abas->addTab(AbaGraficoPorConta, u"Gráfico"_s);
}

TFormFluxoCaixaCon::~TFormFluxoCaixaCon() = default;

// The choice follows the current tab at the time of the call. The two chart tabs also fall to the
// base's control.
TPrintControlWrapper* TFormFluxoCaixaCon::ObterControleImpressao()
{
    if (Abas->currentWidget() != GridPorConta)
        return TFormBaseConsultaGrid::ObterControleImpressao();
    // Made on first use and reused afterwards, so the orientation is taken from ImprimirEmPaisagem
    // just that once.
    if (!FImpressaoPorConta) {
        FImpressaoPorConta = new TPrintControlWrapper(this, GridPorConta);
        FImpressaoPorConta->SetOrientation(ImprimirEmPaisagem() ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    return FImpressaoPorConta;
}

// The base fills its defaults first, so the dates set here are the ones that stand. The end is
// seven days after today: opened on the 1st, the period runs from the 1st to the 8th.
void TFormFluxoCaixaCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    const QDate hoje = QDate::currentDate();
    Periodo->SetDataInicio(hoje);
    Periodo->SetDataFim(hoje.addDays(7));
}

// Both period checks come before anything reaches the data module, so a refused period adds no
// conditions. The error for a period over a year carries the end-date editor, the field the
// message is about.
void TFormFluxoCaixaCon::AdicionarCondicoes()
{
    // The base's text search takes no part: only the period and the kind.
    Periodo->Validar(false);
    if (Periodo->ExcedeUmAno())
        throw EValidationError(u"Não é possível consultar um período superior a 1 ano."_s,
                               static_cast<QObject*>(Periodo->EditFim));
    DataSet()->setLimit(-1);
    FFluxoCaixa->AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim(), RadioRealizado->isChecked());
}

// The two datasets are opened before the charts are drawn, because AtualizarGraficos reads the
// per-account rows as well as the days.
void TFormFluxoCaixaCon::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    FFluxoCaixa->cdsFluxoPorConta->Open();
    FFluxoCaixa->cdsDetalhe->Open();
    AtualizarGraficos();
}

// Needs the days and the per-account dataset open. It walks the same dataset that the "Total" grid
// shows, so the cursor and the controls have to be put back on every way out.
void TFormFluxoCaixaCon::AtualizarGraficos()
{
    // One series, "Saldo", a point a day.
    GraficoSaldo->BeginUpdate();
    GraficoSaldo->ClearSeries();
    GraficoSaldo->ClearDataGroups();
    TGridChartView::TSerie& serie = GraficoSaldo->CreateSeries(u"Saldo"_s);
    TQueryDataSet& ds = *FFluxoCaixa->cdsFluxoCaixa;
    // Without this the grid would follow the cursor through every day of the loop.
    ds.DisableControls();
    const TBookmark posicao = ds.GetBookmark();
    try {
        // AddCategory returns the place that SetValue writes to. Days with balances of 100, 80 and
        // -20 give three points in dataset order, the last one below zero.
        for (ds.First(); !ds.Eof(); ds.Next())
            serie.SetValue(GraficoSaldo->AddCategory(FFluxoCaixa->cdsFluxoCaixaDATA->AsVariant()),
                           FFluxoCaixa->cdsFluxoCaixaSALDO->AsFloat());
    } catch (...) {
        // The same restoring steps as on the normal way out, done before the error goes on.
        // Otherwise the grid would stay cut off from its dataset and the chart would stay in its
        // update.
        if (ds.BookmarkValid(posicao))
            ds.GotoBookmark(posicao);
        ds.EnableControls();
        GraficoSaldo->EndUpdate();
        throw;
    }
    if (ds.BookmarkValid(posicao))
        ds.GotoBookmark(posicao);
    ds.EnableControls();
    GraficoSaldo->EndUpdate();
    montarGraficoPorConta();
    // The groups are opened before the widths are fitted, so the fit works on the expanded table.
    GridViewPorConta->DataController()->FullExpand();
    GridPorConta->Site()->ApplyBestFitAll();
}

// Builds a new chart for each search and does not clear the old one, so no series or category of
// an earlier period can remain.
void TFormFluxoCaixaCon::montarGraficoPorConta()
{
    // The guarded pointer is null before the first search and after the chart has been destroyed
    // by its parent. Deleting null does nothing, and a deleted widget also leaves its layout.
    delete FGraficoPorConta.data();
    auto* grafico = new TGridChartView(AbaGraficoPorConta);
    grafico->setObjectName(u"GraficoPorConta"_s);
    grafico->SetDiagrama(TGridChartView::TDiagrama::Linha);
    grafico->SetLarguraLinha(2);
    AbaGraficoPorConta->layout()->addWidget(grafico);
    FGraficoPorConta = grafico;
    // The three field names must be set before RetrieveData uses them. Each account gives a line,
    // with the date along the axis and the balance as height: two accounts over three days make
    // two lines of up to three points.
    auto* binding = new TcxGridChartViewSeriesBindingHelper(grafico, FFluxoCaixa->cdsFluxoPorConta);
    binding->SeriesFieldName = u"DESCRICAO"_s;
    binding->CategoryFieldName = u"DATA"_s;
    binding->ValueFieldName = u"SALDO"_s;
    binding->RetrieveData();
}

// Only tests the point; the handler connected in the constructor opens the menu. The viewport's
// geometry is relative to the site, so the point must be too: if the viewport starts at y 24, a
// point at y 10 is on the header and gives false.
bool TFormFluxoCaixaCon::cxGridPopupMenuPopup(const QPoint& Posicao)
{
    // The rows lie in the site's viewport; the header and the footer are outside it.
    return GridPorConta->Site()->viewport()->geometry().contains(Posicao);
}

void TFormFluxoCaixaCon::AbrirDetalhe(int RecordIndex)
{
    TGridDataController* dc = GridViewDetalhe->DataController();
    // A negative index stands for no focused record.
    if (RecordIndex < 0)
        return;
    const QString financeiro = dc->Value(RecordIndex, FFluxoCaixa->cdsDetalheFINANCEIRO_ID).toString();
    const QString venda = dc->Value(RecordIndex, FFluxoCaixa->cdsDetalheVENDA_ID).toString();
    const char* modulo = nullptr;
    QString id;
    // The financial entry wins: a row with both ids opens the entry, and the sale is used just
    // when the entry's id is empty.
    if (!financeiro.isEmpty()) {
        modulo = ModuleIDFinanceiro;
        id = financeiro;
    } else if (!venda.isEmpty()) {
        modulo = ModuleIDVendas;
        id = venda;
    } else {
        return;
    }
    auto* m = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(modulo)));
    // Null both when the module is not found and when it cannot edit entities. The message is
    // picked by comparing pointers, not text, which works because modulo was set from one of these
    // two constants above.
    if (!m)
        throw EValidationError(modulo == ModuleIDVendas ? u"O módulo de vendas não está disponível."_s
                                                        : u"O módulo de contas a pagar e receber não está disponível."_s);
    m->Editar(id);
}

void TFormFluxoCaixaCon::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    // Goes on only when the days tab is in front and the focus is inside an opened day; a focused
    // day itself opens nothing here.
    if (Abas->currentWidget() != Grid || Grid->FocusedView() != GridViewDetalhe)
        return;
    // The details of each master row have a controller of their own: the focused master's.
    TGridDataController* detalhes = Grid->Site()->DetailDataController(GridView->DataController()->FocusedRecordIndex());
    AbrirDetalhe((detalhes ? detalhes : GridViewDetalhe->DataController())->FocusedRecordIndex());
}

void TFormFluxoCaixaCon::GridViewDetalheCellDblClick(TGridTableView*, const TGridRowInfo& ARecord, TGridColumn*,
                                                     bool& AHandled)
{
    // Group rows leave AHandled as it came, so the grid's own response to the double click still
    // applies to them.
    if (!ARecord.IsData())
        return;
    AHandled = true;
    // Copies the index into the lambda, which then does not depend on ARecord still existing when
    // it runs.
    Executar([this, r = ARecord.RecordIndex] { AbrirDetalhe(r); });
}

// Only the balance cell of a day turns red, and only below zero: -0.01 is red, 0.00 is not. Cells
// left without a style go on to the base's rule.
void TFormFluxoCaixaCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                       TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData() && AItem && AItem->Field() == FFluxoCaixa->cdsFluxoCaixaSALDO &&
        TGridValores::Moeda(Sender->DataController()->Value(ARecord.RecordIndex, FFluxoCaixa->cdsFluxoCaixaSALDO)) < Currency())
        AStyle = &TDmRepositorioDx::Instance().cxStyleVermelho;
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

// The same rule as for the days, on the per-account balance. The base's rule is not called for
// this view.
void TFormFluxoCaixaCon::GridViewPorContaStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                               TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData() && AItem && AItem->Field() == FFluxoCaixa->cdsFluxoPorContaSALDO &&
        TGridValores::Moeda(Sender->DataController()->Value(ARecord.RecordIndex, FFluxoCaixa->cdsFluxoPorContaSALDO)) < Currency())
        AStyle = &TDmRepositorioDx::Instance().cxStyleVermelho;
}

// The column is ignored, so the whole row is styled. Unsettled rows are bold and negative ones
// red: an unsettled -50 is bold red, an unsettled 50 bold, a settled -50 red, and a settled 50
// keeps the style it came with.
void TFormFluxoCaixaCon::GridViewDetalheStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                              TGridColumn*, const TGridStyle*& AStyle)
{
    if (!ARecord.IsData())
        return;
    TGridDataController* dc = Sender->DataController();
    // Compared as text, so anything but "1", an empty value included, counts as unsettled.
    const bool liquidado = dc->Value(ARecord.RecordIndex, FFluxoCaixa->cdsDetalheLIQUIDADO).toString() == u"1"_s;
    const bool negativo = TGridValores::Moeda(dc->Value(ARecord.RecordIndex, FFluxoCaixa->cdsDetalheVALOR_FINAL)) < Currency();
    const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    if (!liquidado)
        AStyle = negativo ? &r.cxStyleVermelhoNegrito : &r.cxStyleNegrito;
    else if (negativo)
        AStyle = &r.cxStyleVermelho;
}
