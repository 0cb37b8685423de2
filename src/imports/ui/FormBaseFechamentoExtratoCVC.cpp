/*
 * Builds and runs a two-level closing screen: a grid of days over the data module's main set, a
 * grid of the current day's lines over its detail set, and a foot with the total and the closing
 * button. A search hands the period to the data module, then refreshes the period validator, the
 * warning and the total. The sum of the days is kept in FSaldo, and closing passes that same value
 * to the view model. Opening a line's receipt or sale goes through another module, and when its
 * Editar returns true both levels are fetched again.
 */
#include "imports/ui/FormBaseFechamentoExtratoCVC.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "finance/ui/FinanceiroModule.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorColunaValido.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/cxGridUtils.h"
#include "imports/CVCFechamentoExtratoValidadorPeriodo.h"
#include "imports/CVCFechamentoExtratoViewModel.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmFechamentoExtratoCVCDetalhes.h"
#include "imports/ui/CVCExtratoModule.h"
#include "platform/Field.h"
#include "sales/ui/BaseVendaModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A variant that already holds a Currency is taken as it is, so exact amounts never pass through a
// double. Null becomes zero: an empty cell adds nothing to a sum and does not count as negative.
Currency valorMoedaFechamento(const QVariant& v)
{
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

} // namespace

// The order of the steps matters. criarTela makes the grids and labels that the later steps fill;
// the data module follows, because the validator, the view model and the columns are all taken
// from it. The handlers set in criarTela read FCVCFechamentoExtrato only when they run, so they
// can be set while it is still null.
TFormBaseFechamentoExtratoCVC::TFormBaseFechamentoExtratoCVC(QWidget* parent, bool SomenteRepasse)
    : TFormBaseConsultaGrid(parent), FSomenteRepasse(SomenteRepasse)
{
    criarTela();

    // Opens the earliest-open-date query: an unusable start setting keeps the screen from opening.
    FCVCFechamentoExtrato = TDmCVCFechamentoExtratoClient::Criar(this, FSomenteRepasse);
    // Borrowed from the data module, so the pointer is good only while that module lives.
    FValidadorPeriodo = &FCVCFechamentoExtrato->ValidadorPeriodo();
    FViewModel = std::make_unique<TCVCFechamentoExtratoViewModel>(*FCVCFechamentoExtrato);
    // CodigoTipoMovimento moves this set's cursor while it searches, so the screen works on a
    // clone rather than on the shared lookup.
    FTipoMovimentoLookup = GetLookup().Clonar<TDmCVCTipoMovimento>(this);
    // The master's views of days and lines, before the days' grid takes its columns from them.
    if (FSomenteRepasse)
        FCVCFechamentoExtrato->ConfigurarVizualizacaoMasterFraqueado();
    SetDataSet(FCVCFechamentoExtrato->cds);
    GridView->OptionsView.Footer = true;
    GridViewColumnSaldo = GridView->GetColumnByFieldName(FCVCFechamentoExtrato->SALDO->FieldName());
    if (GridViewColumnSaldo) {
        GridViewColumnSaldo->setObjectName(u"GridViewColumnSaldo"_s);
        GridView->DataController()->Summary().AddFooterSummaryItem(GridViewColumnSaldo, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
    }
    // Keeps FSaldo and the total label in step with the grid between the explicit calls to
    // atualizarSaldo.
    connect(GridView->DataController(), &TGridDataController::changed, this, [this] { atualizarSaldo(); });

    TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    GridViewDetalhes->DataController()->SetDataSet(d.cds);
    GridViewDetalhes->DataController()->SetKeyFieldNames(d.CVC_EXTRATO_ID->FieldName());
    criarColunasDetalhes();
}

TFormBaseFechamentoExtratoCVC::~TFormBaseFechamentoExtratoCVC() = default;

void TFormBaseFechamentoExtratoCVC::criarTela()
{
    // The base's text search is hidden: the period is what this screen searches by.
    LayoutItemEditPesquisar->setVisible(false);
    LayoutItemEm->setVisible(false);
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    LabelAviso = new QLabel;
    LabelAviso->setObjectName(u"LabelAviso"_s);
    LabelAviso->setStyleSheet(u"color: red; font-weight: bold;"_s);
    LayoutItemAviso = new QWidget;
    LayoutItemAviso->setObjectName(u"LayoutItemAviso"_s);
    auto* aviso = new QHBoxLayout(LayoutItemAviso);
    aviso->setContentsMargins(12, 0, 0, 0);
    aviso->addWidget(LabelAviso);
    // Hidden until a search has been made; from then on AtualizarAviso decides.
    LayoutItemAviso->setVisible(false);
    auto* filtros = new QWidget(dxLayoutGroupFiltros);
    filtros->setObjectName(u"GrupoFiltrosFechamentoExtrato"_s);
    auto* linha = new TLayoutFluxo(filtros);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo));
    linha->addWidget(LayoutItemAviso);
    FiltrosEmDuasLinhas(filtros, true);

    ActionFecharExtrato = new QAction(QIcon::fromTheme(u"document-save"_s), u"Fechar"_s, this);
    ActionFecharExtrato->setObjectName(u"ActionFecharExtrato"_s);
    ActionAbrirVenda = new QAction(u"Abrir Venda"_s, this);
    ActionAbrirVenda->setObjectName(u"ActionAbrirVenda"_s);
    ActionAbrirRecibo = new QAction(u"Abrir Recibo"_s, this);
    ActionAbrirRecibo->setObjectName(u"ActionAbrirRecibo"_s);
    connect(ActionFecharExtrato, &QAction::triggered, this, [this] { Executar([this] { ActionFecharExtratoExecute(); }); });
    connect(ActionAbrirVenda, &QAction::triggered, this, [this] { Executar([this] { ActionAbrirVendaExecute(); }); });
    connect(ActionAbrirRecibo, &QAction::triggered, this, [this] { Executar([this] { ActionAbrirReciboExecute(); }); });

    // The days above, the current day's lines below, the total and "Fechar" at the foot.
    GridViewDetalhes = CriarGradeDetalhes(GridDetalhes, 2, 3);
    GridViewDetalhes->OptionsData.Inserting = false;
    GridViewDetalhes->OptionsData.Deleting = false;
    GridViewDetalhes->OptionsSelection.MultiSelect = true;
    GridViewDetalhes->OptionsSelection.CellMultiSelect = true;
    GridViewDetalhes->OptionsView.Footer = true;
    GridViewDetalhes->OptionsView.GroupByBox = false;
    GridViewDetalhes->OptionsBehavior.CellHints = true;

    auto* rodape = new QWidget;
    rodape->setObjectName(u"LayoutRodape"_s);
    auto* linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->setContentsMargins(6, 4, 6, 4);
    LabelValorTotal = new QLabel;
    LabelValorTotal->setObjectName(u"LabelValorTotal"_s);
    QFont negrito = LabelValorTotal->font();
    negrito.setBold(true);
    LabelValorTotal->setFont(negrito);
    ButtonFechar = new QToolButton;
    ButtonFechar->setObjectName(u"ButtonFechar"_s);
    // The button takes its text, icon and enabled state from the action, so ActionListUpdate has
    // only the action to set.
    ButtonFechar->setDefaultAction(ActionFecharExtrato);
    ButtonFechar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    linhaRodape->addWidget(LabelValorTotal);
    linhaRodape->addStretch(1);
    linhaRodape->addWidget(ButtonFechar);
    LayoutConteudo->addWidget(rodape);

    PopupMenuDetalhes = new QMenu(this);
    PopupMenuDetalhes->setObjectName(u"PopupMenuDetalhes"_s);
    PopupMenuDetalhes->addAction(ActionAbrirRecibo);
    PopupMenuDetalhes->addAction(ActionAbrirVenda);
    // The menu is asked for on the viewport, so the point arrives in the viewport's coordinates
    // and must be mapped to the screen by the same widget.
    QWidget* area = GridDetalhes->Site()->viewport();
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(area, &QWidget::customContextMenuRequested, this, [this, area](const QPoint& p) {
        // Visibility is worked out just before it is tested; with both actions hidden no empty
        // menu pops up.
        ActionListUpdate();
        if (ActionAbrirRecibo->isVisible() || ActionAbrirVenda->isVisible())
            PopupMenuDetalhes->popup(area->mapToGlobal(p));
    });
    GridViewDetalhes->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn* c, bool& h) {
        // A check box flips with the click; it does not open the line.
        if (!r.IsData() || (c && c == GridViewDetalhesColumnConferido))
            return;
        h = true;
        Executar([this] { AbrirLinha(); });
    };
    // The number of selected lines decides which of the menu's actions are shown, so a new
    // selection calls for an update.
    GridViewDetalhes->OnSelectionChanged = [this](TGridTableView*) { AgendarAtualizacaoAcoes(); };
    GridViewDetalhes->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                        const TGridStyle*& s) {
        if (!r.IsData())
            return;
        const TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
        TGridDataController* dc = v->DataController();
        // The situation is trimmed here because EstiloLinha compares it exactly. The style is
        // replaced only when there is one to give; on null the one already chosen stays.
        if (const TGridStyle* e = EstiloLinha(dc->Value(r.RecordIndex, d.SITUACAO).toString().trimmed(),
                                              dc->Value(r.RecordIndex, d.SALDO)))
            s = e;
    };
}

// Hides every column and then brings back, in reading order, those named in the list. The position
// advances only for a column that was found, so a missing one leaves no gap: without a VALIDO
// column, CONFERIDO would take index 2 instead of 3.
void TFormBaseFechamentoExtratoCVC::criarColunasDetalhes()
{
    TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    TGridTableView* v = GridViewDetalhes;
    CriarColunas(v);
    // The order the clerk reads a line in; SITUACAO only rules the row's look.
    const std::vector<TField*> ordem{d.SITUACAO,          d.SALDO,          d.VALIDO,
                                     d.CONFERIDO,         d.DATA_MOVIMENTACAO, d.NUMERO_RECIBO,
                                     d.VENDA_NUMERO,      d.TIPO_MOVIMENTO, d.TOTAL_LANCAMENTOS,
                                     d.TOTAL_TAXAS,       d.TOTAL_DESCONTOS, d.TOTAL_ABATIMENTOS,
                                     d.COMISSAO_CALCULADA, d.COMISSAO_RETIDA, d.DEPOSITO,
                                     d.OPFAX,             d.SALDO_OPFAX,    d.SALDO_PENDENTE};
    v->BeginUpdate();
    // All columns start hidden and read-only, so a field that is not in the list above stays out
    // of view and cannot be edited.
    for (int i = 0; i < v->ColumnCount(); ++i) {
        v->Columns(i)->SetVisible(false);
        v->Columns(i)->SetEditing(false);
    }
    int posicao = 0;
    for (TField* f : ordem) {
        TGridColumn* c = v->GetColumnByFieldName(f->FieldName());
        if (!c)
            continue;
        c->SetIndex(posicao++);
        // SALDO_OPFAX gets its place but starts hidden. It can still be added by customizing the
        // grid, which is what the hint of a valid line with an OPFAX balance tells the clerk to
        // do.
        c->SetVisible(f != d.SITUACAO && f != d.SALDO_OPFAX);
    }
    v->EndUpdate();
    if (TGridColumn* s = v->GetColumnByFieldName(d.SITUACAO->FieldName()))
        s->SetVisibleForCustomization(false);
    // VALIDO and CONFERIDO must have a column, as both are used straight away; the SITUACAO and
    // SALDO columns are optional and tested first.
    GridViewDetalhesColumnValido = v->GetColumnByFieldName(d.VALIDO->FieldName());
    GridViewDetalhesColumnValido->setObjectName(u"GridViewDetalhesColumnValido"_s);
    TConfiguradorColunaValido::Configurar(GridViewDetalhesColumnValido);
    GridViewDetalhesColumnValido->SetVisibleForCustomization(false);
    // The text is made only when a hint is asked for, so it follows the line's current values.
    // Rows that are not data have no record to read and get an empty text.
    GridViewDetalhesColumnValido->OnGetCellHint = [this](TGridColumn*, const TGridRowInfo& r, QString& Texto) {
        Texto = r.IsData() ? hintDaLinha(r.RecordIndex) : QString();
    };
    GridViewDetalhesColumnConferido = v->GetColumnByFieldName(d.CONFERIDO->FieldName());
    GridViewDetalhesColumnConferido->setObjectName(u"GridViewDetalhesColumnConferido"_s);
    GridViewDetalhesColumnConferido->SetProperties(TDmRepositorioDx::Instance().cxEditRepositoryCheckBoxItem);
    // Editing is switched on for the view as a whole, but the loop above switched it off for each
    // column, so only the conferred mark is opened again.
    v->OptionsData.Editing = true;
    PermitirEdicaoColunas(v, {GridViewDetalhesColumnConferido}, isebNever);
    if (TGridColumn* saldo = v->GetColumnByFieldName(d.SALDO->FieldName()))
        v->DataController()->Summary().AddFooterSummaryItem(saldo, skSum, u"R$ ,0.00;-R$ ,0.00"_s);
}

// ---- the days --------------------------------------------------------------------------------------

void TFormBaseFechamentoExtratoCVC::atualizarSaldo()
{
    // Every day's balance, whatever rows are selected (the footer follows the selection).
    TGridDataController* dc = GridView->DataController();
    // Starts from zero, so a closed or absent set shows a total of zero rather than the last
    // period's.
    Currency saldo;
    if (DataSet() && DataSet()->Active())
        for (int i = 0; i < dc->RecordCount(); ++i)
            saldo += valorMoedaFechamento(dc->Value(i, FCVCFechamentoExtrato->SALDO));
    // Kept as well as shown: ActionFecharExtratoExecute passes this value on.
    FSaldo = saldo;
    LabelValorTotal->setText(TStringHelperEx::Format(MensagemValorTotal, FSaldo));
    LabelValorTotal->setStyleSheet(FSaldo < Currency() ? u"color: red;"_s : QString());
}

void TFormBaseFechamentoExtratoCVC::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    // The first week that still has an open line.
    const QDate inicio = FValidadorPeriodo->DataInicioProximoPeriodo();
    Periodo->SetDataInicio(inicio);
    Periodo->SetDataFim(inicio.addDays(6));
}

void TFormBaseFechamentoExtratoCVC::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    Periodo->Validar(false);
    // The start is remembered as searched. The clerk may change the period afterwards without
    // searching, and the warning must go on judging the rows that are on the screen.
    FInicioPesquisado = Periodo->DataInicio();
    FCVCFechamentoExtrato->AdicionarCondicoes(Periodo->DataInicio(), Periodo->DataFim());
}

void TFormBaseFechamentoExtratoCVC::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // Refreshed before the warning is written, because AtualizarAviso reads both the validity and
    // the earliest open date from the validator.
    FValidadorPeriodo->Atualizar();
    AtualizarAviso();
    atualizarSaldo();
}

// Before the first search the remembered start is invalid and no warning shows. The inner Format
// puts the date into the sentence and the outer one puts that sentence after the prefix, giving
// "Importante: Existem períodos anteriores em aberto desde 03/03/2025." for an open period that
// starts on that day.
void TFormBaseFechamentoExtratoCVC::AtualizarAviso()
{
    const bool aviso = FInicioPesquisado.isValid() && !FValidadorPeriodo->Valido(FInicioPesquisado);
    const QString desde = FValidadorPeriodo->DataInicioProximoPeriodo().toString(u"dd/MM/yyyy"_s);
    LabelAviso->setText(TStringHelperEx::Format(MensagemImportante, TStringHelperEx::Format(MensagemPeriodosEmAberto, desde)));
    LayoutItemAviso->setVisible(aviso);
}

void TFormBaseFechamentoExtratoCVC::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // Null while criarTela is running, so an update in that span ends here.
    if (!FCVCFechamentoExtrato)
        return;
    ActionFecharExtrato->setEnabled(DataSet() && DataSet()->Active());
    const TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    // The actions work on the detail set's current row, while the grid allows many lines to be
    // selected; they are offered only when exactly one is, so that there is no doubt about which
    // line is meant.
    const bool uma = d.cds->Active() && !d.cds->IsEmpty() && GridViewDetalhes->DataController()->SelectedRecordCount() == 1;
    ActionAbrirRecibo->setVisible(uma);
    // A line without a sale offers its receipt only.
    ActionAbrirVenda->setVisible(uma && !d.VENDA_ID->AsString().trimmed().isEmpty());
}

void TFormBaseFechamentoExtratoCVC::ActionFecharExtratoExecute()
{
    QString id;
    // The call fills id, the key of the invoice to open below. The total and the warning are
    // renewed whether or not it comes back empty.
    FViewModel->FecharExtrato(id, FSaldo);
    atualizarSaldo();
    AtualizarAviso();
    if (id.isEmpty())
        return;
    TFinanceiroModule* financeiro = TFinanceiroModule::Instancia();
    // The closing call has already returned by this point, so this error concerns only the opening
    // of the invoice.
    if (!financeiro)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    financeiro->Editar(id);
}

// ---- the lines --------------------------------------------------------------------------------------

QString TFormBaseFechamentoExtratoCVC::linhaAtual(TField* Campo) const { return Campo->AsString().trimmed(); }

void TFormBaseFechamentoExtratoCVC::atualizarMantendoPosicao()
{
    TQueryDataSet& dias = *DataSet();
    TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    // The day and the line are noted before Close, while the fields still have a current row to
    // read from.
    const QVariant dia = FCVCFechamentoExtrato->DATA_MOVIMENTACAO->Value();
    const QString linha = linhaAtual(d.CVC_EXTRATO_ID);
    // Both levels again: the lines' validity depends on every line of the period.
    dias.Close();
    dias.Open();
    // The day is found first, because the detail set holds only the current day's lines. When the
    // day is null or gone, the line is not looked for and the cursor stays where the fetch left
    // it.
    if (!dia.isNull() && dias.Locate(FCVCFechamentoExtrato->DATA_MOVIMENTACAO->FieldName(), dia) && !linha.isEmpty())
        d.cds->Locate(d.CVC_EXTRATO_ID->FieldName(), linha);
    atualizarSaldo();
}

void TFormBaseFechamentoExtratoCVC::ActionAbrirReciboExecute()
{
    TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    if (!d.cds->Active() || d.cds->IsEmpty())
        return;
    auto* modulo = ModuleManager().GetModule<TBaseCVCExtratoModule>();
    if (!modulo)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    // Fetched again only when Editar returns true; otherwise the rows and the position are left
    // alone.
    if (modulo->Editar(linhaAtual(d.CVC_EXTRATO_ID)))
        atualizarMantendoPosicao();
}

void TFormBaseFechamentoExtratoCVC::ActionAbrirVendaExecute()
{
    TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    // Tested here as well as in ActionListUpdate, because the method is public and can be reached
    // without the menu.
    if (!d.cds->Active() || d.cds->IsEmpty() || linhaAtual(d.VENDA_ID).isEmpty())
        return;
    auto* modulo = ModuleManager().GetModule<TBaseVendaModule>();
    if (!modulo)
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    if (modulo->Editar(linhaAtual(d.VENDA_ID)))
        atualizarMantendoPosicao();
}

// Goes by the detail set's current row, not by the selection, so it works even when several lines
// are selected.
void TFormBaseFechamentoExtratoCVC::AbrirLinha()
{
    TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    if (!d.cds->Active() || d.cds->IsEmpty())
        return;
    if (linhaAtual(d.VENDA_ID).isEmpty())
        ActionAbrirReciboExecute();
    else
        ActionAbrirVendaExecute();
}

// Walks the lookup from its first row and compares both descriptions trimmed, with upper and lower
// case told apart. The first match wins and the cursor stays on it. A closed lookup gives the same
// empty result as an unknown description.
std::optional<int> TFormBaseFechamentoExtratoCVC::CodigoTipoMovimento(const QString& Descricao) const
{
    TQueryDataSet& tipos = *FTipoMovimentoLookup->cdsCVCTipoMovimento;
    if (!tipos.Active())
        return std::nullopt;
    for (tipos.First(); !tipos.Eof(); tipos.Next())
        if (FTipoMovimentoLookup->DESCRICAO->AsString().trimmed() == Descricao.trimmed())
            return FTipoMovimentoLookup->CVC_TIPO_MOVIMENTO_ID->AsInteger();
    return std::nullopt;
}

// Reads the cells through the grid by record number instead of through the data set, so pointing
// at a line does not change the current one.
QString TFormBaseFechamentoExtratoCVC::hintDaLinha(int Registro) const
{
    const TDmFechamentoExtratoCVCDetalhes& d = *FCVCFechamentoExtrato->Detalhes();
    TGridDataController* dc = GridViewDetalhes->DataController();
    const bool valido = dc->Value(Registro, d.VALIDO).toBool();
    // HintValido uses the code only for an invalid line, so a valid one is spared the walk through
    // the lookup.
    const std::optional<int> codigo =
        valido ? std::nullopt : CodigoTipoMovimento(dc->Value(Registro, d.TIPO_MOVIMENTO).toString());
    return HintValido(valido, codigo, valorMoedaFechamento(dc->Value(Registro, d.SALDO_OPFAX)));
}

QString TFormBaseFechamentoExtratoCVC::HintValido(bool Valido, std::optional<int> CodigoTipoMovimento, Currency SaldoOPFAX)
{
    const QString estornos = u"Em casos de estornos, verifique se o produto foi cancelado e os saldos foram removidos."_s;
    const QString excluir = u"Se a venda não estiver ligada a outra fatura, você pode excluí-la."_s;
    // A valid line needs no hint unless its OPFAX balance is other than zero; a null balance
    // reaches this point as zero.
    if (Valido) {
        if (SaldoOPFAX == Currency())
            return {};
        return u"Saldo da venda está diferente do saldo da OPFAX."_s + u"\r\n"_s
               + u"Adicione o campo Saldo OPFAX na consulta para conferir o valor com o saldo da venda."_s;
    }
    // An unknown type becomes -1, which no case names, so it falls to the general advice. Code 13
    // gives the reversal and deletion texts on two lines; code 5, also unnamed, gives the four
    // lines of the default.
    switch (CodigoTipoMovimento.value_or(-1)) {
    case 1:
    case 2:
        return u"Para OPFAX sem baixa ou estorno a venda deve estar aberta e o seu produto ativo"_s;
    case 12:
    case 13:
    case 14:
        return estornos + u"\r\n"_s + excluir;
    case 17:
        return u"O produto da venda vinculada com a recuperação de comissão precisa estar cancelado e o saldo da venda "
               "precisa ser 0."_s;
    default:
        return QStringList{u"Saldo da venda está diferente do saldo do extrato."_s,
                           u"Verifique se a venda está fechada e se as formas de pagamento estão corretas."_s, estornos,
                           excluir}
            .join(u"\r\n"_s);
    }
}

// The situation is tested before the balance. "C" is grey even with a negative balance; "A" is
// bold, and bold red at -10.00; any other situation is red when negative and null from zero up.
// The styles belong to the shared repository, so the caller must not free them.
const TGridStyle* TFormBaseFechamentoExtratoCVC::EstiloLinha(const QString& Situacao, const QVariant& Saldo)
{
    TDmRepositorioDx& r = TDmRepositorioDx::Instance();
    const bool negativo = valorMoedaFechamento(Saldo) < Currency();
    if (Situacao == u"C"_s)
        return &r.cxStyleCinza;
    if (Situacao == u"A"_s)
        return negativo ? &r.cxStyleVermelhoNegrito : &r.cxStyleNegrito;
    return negativo ? &r.cxStyleVermelho : nullptr;
}
