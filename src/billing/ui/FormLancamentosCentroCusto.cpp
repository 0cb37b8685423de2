/*
 * Shows financial entries split by cost centre in a grid with filters for period, date type,
 * situation, centre and company. The constructor builds the filters, binds the dataset of
 * FLancamentos to the grid and sets up grouping, sums and columns, in that order, because the
 * column set-up looks columns up by field name. For a search, AdicionarCondicoes turns the filter
 * values into conditions on that dataset and AposPesquisar opens the resulting groups. The date
 * type combo drives both the situation filter and the movement columns. Opening a row edits the
 * entry behind it and re-reads the rows when something was saved.
 */
#include "billing/ui/FormLancamentosCentroCusto.h"

#include "billing/LancamentosCentroCustoDataClient.h"
#include "billing/ui/ConsultaCategoriaHelper.h"
#include "billing/ui/GridListaFinanceira.h"
#include "data/QueryDataSet.h"
#include "finance/DmCentroCusto.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/IEntityModule.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolBar>

using namespace Qt::StringLiterals;

TFormLancamentosCentroCusto::TFormLancamentosCentroCusto(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    setObjectName(u"FormLancamentosCentroCusto"_s);
    setWindowTitle(u"Lançamentos por Centro de Custo"_s);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboDataDe = TConsultaCategoriaHelper::NovoComboDataDe(true);
    ComboSituacao = TConsultaCategoriaHelper::NovoComboSituacao();
    ComboCentroCusto = new TLookupComboBox;
    ComboCentroCusto->setObjectName(u"ComboCentroCusto"_s);
    ComboCentroCusto->setMinimumWidth(180);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    QWidget* linhaFiltros = nullptr;
    QHBoxLayout* linha = GridListaFinanceira::NovaLinhaFiltros(dxLayoutGroupFiltros, u"GrupoFiltrosCentroCusto"_s, linhaFiltros);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    LayoutItemSituacao = ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao);
    linha->addWidget(LayoutItemSituacao);
    linha->addWidget(ItemFiltro("LayoutItemCentroCusto", u"Centro de Custo:"_s, ComboCentroCusto));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha->addStretch(1);
    FiltrosEmDuasLinhas(linhaFiltros, true);
    // Runs when the combo's index changes, so setting the value it already has does nothing. The
    // movement date and value columns are shown for MOVIMENTACAO and hidden for other date types;
    // a column missing from the grid is skipped, which also covers a change made before the
    // dataset is bound.
    connect(ComboDataDe, &QComboBox::currentIndexChanged, this, [this] {
        TConsultaCategoriaHelper::ConfigurarVisibilidadeFiltrosData(ComboDataDe, ComboSituacao, LayoutItemSituacao);
        const bool movimentacao = ComboDataDe->Value().toString() == u"MOVIMENTACAO"_s;
        for (const char* nome : {"DATA_MOVIMENTACAO", "VALOR_MOVIMENTACAO"})
            if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(nome)))
                c->SetVisible(movimentacao);
    });

    FLancamentos = TCustomDM::Criar<TDmLancamentosCentroDeCustoClient>(this);
    TDmLancamentosCentroDeCustoClient& l = *FLancamentos;
    // The centre groups the rows and the movement columns come with the movement date.
    SetDataSet(l.cds);
    GridView->OptionsView.Footer = true;
    // Needs the columns that SetDataSet has just bound. AplicarVisao repeats this grouping after a
    // view is applied, so a change here has to be made there too.
    if (TGridColumn* centro = GridView->GetColumnByFieldName(u"CENTRO_CUSTO_DESCRICAO"_s))
        centro->SetGroupIndex(0);
    // MOVIMENTO decides the sign of each share in the sums: a credit share of 100.00 and a debit
    // share of 30.00 in one centre give R$ 70.00.
    GridListaFinanceira::SomarComDebitoNegativo(GridView, "VALOR_CENTRO_CUSTO", "MOVIMENTO", u"R$ ,0.00;-R$ ,0.00"_s);
    // Adds the number of rows to each group's summary, tied to the person column.
    if (TGridColumn* pessoa = GridView->GetColumnByFieldName(u"PESSOA_NOME"_s))
        GridView->DataController()->Summary().AddDefaultGroupSummaryItem(pessoa, skCount);
    GridListaFinanceira::Larguras(GridView, {{"EMPRESA", 140}, {"PESSOA_NOME", 200}, {"FINANCEIRO_DESCRICAO", 240},
                                             {"FINANCEIRO_VALOR", 120}, {"PERCENTUAL_CENTRO_CUSTO", 100},
                                             {"VALOR_CENTRO_CUSTO", 130}, {"CONTA", 160}});

    GridListaFinanceira::FormatarColuna(GridView, "PERCENTUAL_CENTRO_CUSTO", u"0.00"_s);
    GridListaFinanceira::FormatarColuna(GridView, "VALOR_MOVIMENTACAO", QString(), true);
    GridListaFinanceira::OferecerColunas(GridView, {"EMPRESA", "FINANCEIRO_EMISSAO", "FINANCEIRO_VENCIMENTO",
                                                    "FINANCEIRO_LIQUIDACAO", "PESSOA_NOME", "FINANCEIRO_DESCRICAO",
                                                    "CENTRO_CUSTO_DESCRICAO", "FINANCEIRO_VALOR", "PERCENTUAL_CENTRO_CUSTO",
                                                    "VALOR_CENTRO_CUSTO", "MOVIMENTO", "CONTA"});
    ActionEditar = new QAction(u"Editar"_s, this);
    ActionEditar->setObjectName(u"ActionEditar"_s);
    dxBarManagerBar1->addAction(ActionEditar);
    // The toolbar action takes the same path as opening a row, with the action itself as the
    // sender.
    connect(ActionEditar, &QAction::triggered, this, [this] { Executar([this] { AbrirRegistro(ActionEditar); }); });

    TConfiguradorLookupComboBox::Executar(ComboCentroCusto, TDmCentroCusto::staticMetaObject, ocComboListaFixa);
    // The companies on offer depend on this form's module id; the helper is asked again for the
    // checked ones at each search.
    FEmpresas = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmLancamentosCentroDeCustoClient::ModuleIDLancamentosCentroCusto));
    // With a single available company there is nothing to choose, so the filter is hidden. The
    // search still takes its companies from the helper, so hiding the combo does not drop that
    // condition.
    LayoutItemEmpresa->setVisible(FEmpresas->QuantidadeEmpresasDisponiveis() > 1);
}

TFormLancamentosCentroCusto::~TFormLancamentosCentroCusto() = default;

// Starts with the date type TODAS, an empty situation and the helper's default companies. Changing
// the date type here also fires the combo's handler, which updates the situation filter and the
// movement columns.
void TFormLancamentosCentroCusto::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    ComboDataDe->setValue(u"TODAS"_s);
    ComboSituacao->setValue(QString());
    FEmpresas->PreencherFiltroPadrao();
}

void TFormLancamentosCentroCusto::LimparFiltros()
{
    TFormBaseConsultaGrid::LimparFiltros();
    // Set after the base has cleared the filters, so the date type goes back to TODAS rather than
    // staying empty.
    ComboDataDe->setValue(u"TODAS"_s);
}

// Period, search text and cost centre count as filters. Date type, situation and companies do not:
// with only a situation chosen the result is false.
bool TFormLancamentosCentroCusto::PossuiFiltro()
{
    return !Periodo->Vazio() || !PesquisaVazia() || !ComboCentroCusto->Value().toString().isEmpty();
}

// The period and the combination of date type and situation are checked before this method adds
// its own conditions. The same dataDe value is used for the check and for the date conditions, so
// both refer to the same choice.
void TFormLancamentosCentroCusto::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    Periodo->Validar(true);
    const QString dataDe = ComboDataDe->Value().toString();
    const QString situacao = ComboSituacao->Value().toString();
    TConsultaCategoriaHelper::ValidarSituacao(dataDe, situacao, ComboSituacao);
    TDmLancamentosCentroDeCustoClient& l = *FLancamentos;
    l.AdicionarCondicaoSituacao(situacao);
    l.AdicionarCondicoesData(dataDe, Periodo->DataInicio(), Periodo->DataFim());
    l.AdicionarCondicaoEmpresas(FEmpresas->Selecionadas());
    // Added at each search whatever the filters hold, so the user's account permissions limit the
    // rows even when no filter is filled in.
    l.AdicionarCondicoesPorPermissaoNaConta();
    // An empty combo means all centres, so no condition is added; comparing with an empty id would
    // not mean the same.
    if (const QString centro = ComboCentroCusto->Value().toString(); !centro.isEmpty())
        l.cds->AddCondition(l.CENTRO_CUSTO_ID, qcEqual, centro);
}

void TFormLancamentosCentroCusto::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // The rows sit inside centre groups, so the groups are opened after a search to show the
    // entries at once.
    GridView->DataController()->FullExpand();
}

void TFormLancamentosCentroCusto::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    if (!PossuiRegistro())
        return;
    // Editing goes by the entry's id, not by the row: two rows of one entry under different
    // centres open the same entry. The refresh runs only when the editor reports a save, since a
    // change to the entry can alter more than the current row.
    if (GridListaFinanceira::EditarLancamento(FLancamentos->FINANCEIRO_ID->AsString()))
        FLancamentos->cds->Refresh();
}

// A view may bring its own grouping, so the base applies it first and the result is corrected
// afterwards. A view grouped by CONTA and then by centre ends up grouped by centre alone: index -1
// takes CONTA out of the grouping and the centre moves to level 0. In the reverse order the view
// would override the correction.
void TFormLancamentosCentroCusto::AplicarVisao(int Indice)
{
    TFormBaseConsultaGrid::AplicarVisao(Indice);
    for (TGridColumn* c : GridView->GroupedColumns())
        if (c->FieldName() != u"CENTRO_CUSTO_DESCRICAO"_s)
            c->SetGroupIndex(-1);
    if (TGridColumn* centro = GridView->GetColumnByFieldName(u"CENTRO_CUSTO_DESCRICAO"_s))
        centro->SetGroupIndex(0);
}

void TFormLancamentosCentroCusto::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // The action is created near the end of the constructor, after the dataset is bound; until
    // then the pointer is null and an update must skip it.
    if (ActionEditar)
        ActionEditar->setEnabled(PossuiRegistro());
}

// Colour tells the direction and bold tells that the entry is open, meaning it has no valid
// settlement date. An open debit is bold red, a settled debit plain red and an open credit bold. A
// settled credit gets no style here.
void TFormLancamentosCentroCusto::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                                TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData()) {
        TGridDataController* dc = Sender->DataController();
        const bool debito = dc->Value(ARecord.RecordIndex, FLancamentos->MOVIMENTO).toString() == u"D"_s;
        const bool aberto = !dc->Value(ARecord.RecordIndex, FLancamentos->FINANCEIRO_LIQUIDACAO).toDate().isValid();
        const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
        if (debito)
            AStyle = aberto ? &r.cxStyleVermelhoNegrito : &r.cxStyleVermelho;
        else if (aberto)
            AStyle = &r.cxStyleNegrito;
    }
    // The base chooses the style when nothing is set so far, as for settled credits and for rows
    // that hold no data, unless the caller passed a style in. Calling it without this test could
    // replace the colours chosen above.
    if (!AStyle)
        TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}
