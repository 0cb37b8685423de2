/*
 * Lists the open items of a billing module in an editable grid and turns the marked ones into
 * invoices. CriarFatura has to run before the list is used, because the data set, the marks and
 * the sign option all live in the FFatura module it makes. AdicionarCondicoes turns the filters
 * into query conditions, and AposPesquisar sets up the grid the first time it runs.
 * ActionGerarFaturasExecute checks and asks, then gerar narrows the data set to the rows of the
 * grid and hands it to the module. Marks and typed amounts are never meant for the server, so the
 * change log is merged around these steps.
 */
#include "billing/ui/FormBaseFaturaCon.h"

#include "billing/BaseFaturaDataClient.h"
#include "billing/SelecaoItensFatura.h"
#include "billing/ui/ConfiguradorLookupComboBoxFornecedorFaturar.h"
#include "data/Analytics.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridSummaryItem.h"
#include "forms/GridTableView.h"
#include "forms/GridValores.h"
#include "forms/IEntityModule.h"
#include "forms/cxGridDBTableStatus.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/Pergunta.h"
#include "platform/Currency.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The company combo over the companies the screen is given.
class TComboEmpresaFatura : public TComboEmpresaHelper
{
public:
    // Only keeps the function; it is first called when the codes are loaded.
    TComboEmpresaFatura(TCheckComboBox* Combo, const QString& PermissaoID, std::function<QStringList()> Empresas)
        : TComboEmpresaHelper(Combo, PermissaoID), FEmpresas(std::move(Empresas))
    {
    }

protected:
    // Calls the function on each load, so the codes are those it returns at that moment.
    void CarregarCodigos() override { FCodigos = FEmpresas(); }

private:
    std::function<QStringList()> FEmpresas;
};

} // namespace

// Builds the filters and the toolbar but no data: ClasseFatura is pure virtual and cannot be
// called while this constructor runs, so the descendant calls CriarFatura afterwards.
TFormBaseFaturaCon::TFormBaseFaturaCon(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    Periodo = new TPeriodoFrame;
    Periodo->setObjectName(u"Periodo"_s);
    ComboPessoa = new TLookupComboBox;
    ComboPessoa->setObjectName(u"ComboPessoa"_s);
    ComboPessoa->setMinimumWidth(240);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);
    // The filters wrap rather than widen the window; the text search on the line below.
    auto* linhaFiltros = new QWidget(dxLayoutGroupFiltros);
    linhaFiltros->setObjectName(u"GrupoFiltrosFatura"_s);
    LinhaFiltros = new TLayoutFluxo(linhaFiltros);
    LinhaFiltros->setContentsMargins(0, 0, 0, 0);
    LayoutItemPeriodo = ItemFiltro("LayoutItemPeriodo", u"Período:"_s, Periodo);
    LayoutItemComboPessoa = ItemFiltro("LayoutItemComboPessoa", u"Pesquisar Combo:"_s, ComboPessoa);
    // ItemFiltro hands back only the item's widget, so the caption is found as a QLabel inside it.
    LabelComboPessoa = LayoutItemComboPessoa->findChild<QLabel*>();
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    for (QWidget* item : {LayoutItemPeriodo, LayoutItemComboPessoa, LayoutItemEmpresa})
        LinhaFiltros->addWidget(item);
    GrupoPesquisarEm->setVisible(true);
    FiltrosEmDuasLinhas(linhaFiltros, true);

    // "Selecionar" (Todos / Nenhum), the sign correction and the run.
    ActionSelecionarTodos->setText(u"Todos"_s);
    ActionSelecionarNenhum->setText(u"Nenhum"_s);
    auto* menuSelecionar = new QMenu(this);
    menuSelecionar->setObjectName(u"MenuSelecionar"_s);
    menuSelecionar->addAction(ActionSelecionarTodos);
    menuSelecionar->addAction(ActionSelecionarNenhum);
    ButtonSelecionar = new QToolButton(dxBarManagerBar1);
    ButtonSelecionar->setObjectName(u"ButtonSelecionar"_s);
    ButtonSelecionar->setText(u"Selecionar"_s);
    ButtonSelecionar->setMenu(menuSelecionar);
    ButtonSelecionar->setPopupMode(QToolButton::InstantPopup);
    ButtonSelecionar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addSeparator();
    dxBarManagerBar1->addWidget(ButtonSelecionar);
    CheckCorrigirSinal = new QCheckBox(u"Corrigir sinal ao digitar"_s, dxBarManagerBar1);
    CheckCorrigirSinal->setObjectName(u"CheckCorrigirSinal"_s);
    dxBarManagerBar1->addWidget(CheckCorrigirSinal);
    ActionGerarFaturas = new QAction(u"Gerar Faturas"_s, this);
    ActionGerarFaturas->setObjectName(u"ActionGerarFaturas"_s);
    dxBarManagerBar1->addAction(ActionGerarFaturas);
    if (auto* botao = qobject_cast<QToolButton*>(dxBarManagerBar1->widgetForAction(ActionGerarFaturas)))
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(ActionGerarFaturas, &QAction::triggered, this, [this] { Executar([this] { ActionGerarFaturasExecute(); }); });
    // The signal also fires when code changes the box, not only on a click.
    connect(CheckCorrigirSinal, &QCheckBox::toggled, this, [this] { CheckCorrigirSinalChange(); });

    SetStoreGrid(false);
    FComboFornecedorFaturar = std::make_unique<TConfiguradorLookupComboBoxFornecedorFaturar>(ComboPessoa);
}

TFormBaseFaturaCon::~TFormBaseFaturaCon() = default;

void TFormBaseFaturaCon::CriarFatura()
{
    // One module for the life of the screen; a second call would lose the first pointer.
    Q_ASSERT(!FFatura);
    QObject* o = ClasseFatura().newInstance(Q_ARG(QObject*, this));
    // The cast gives null both when newInstance could not build the object and when it built one
    // of another class. Deleting a null pointer does nothing, so both cases share the same error
    // path.
    FFatura = qobject_cast<TDmBaseFaturaClient*>(o);
    if (!FFatura) {
        delete o;
        throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
    }
    FFatura->AfterConstruction();
    FFatura->setMarcarCampoGerarPorPadrao(false);
    TQueryDataSet* ds = FFatura->DataSet();
    // The person id groups the rows, though the field is not shown.
    TField* pessoa = ds->FindField(u"PESSOA_ID"_s);
    // The field is visible just while SetDataSet runs and hidden again right after, so the order
    // of these three steps matters.
    if (pessoa)
        pessoa->setVisible(true);
    SetDataSet(ds);
    if (pessoa)
        pessoa->setVisible(false);
    FStatusKeeper = new TcxGridDBTableStatus(this);
    FStatusKeeper->SetGridView(GridView);
    SetCampoSelecao(ds->FindField(u"GERAR"_s));
    // setChecked emits nothing if the box is already checked, so the handler is also called
    // directly to make sure the new module gets the option.
    CheckCorrigirSinal->setChecked(true);
    CheckCorrigirSinalChange();
    TField* id = ds->PKField();
    FSelecionados = std::make_unique<TSelecaoItensFatura>(id, ds->FindField(u"GERAR"_s), ds->FindField(u"VALOR"_s),
                                                          ds->FindField(u"VALOR_GERAR"_s));
}

// Makes the helper on first use, so any method may call it without caring about order. The helper
// holds its own copy of the company function: replacing EmpresasDisponiveis after this first call
// no longer changes what the combo offers.
TComboEmpresaHelper* TFormBaseFaturaCon::ComboEmpresaHelper()
{
    if (!FComboEmpresaHelper) {
        if (!EmpresasDisponiveis) {
            // The id is captured by value, so the stored function does not depend on this form.
            const QString modulo = ModuloID();
            EmpresasDisponiveis = [modulo] { return TEmpresasDisponiveis::Lista(modulo); };
        }
        FComboEmpresaHelper = TCheckComboHelper::Criar<TComboEmpresaFatura>(ComboEmpresa, ModuloID(), EmpresasDisponiveis);
        FComboEmpresaHelper->PreencherFiltroPadrao();
    }
    return FComboEmpresaHelper;
}

// Accepts the null that FindField gives for an absent field, so callers test only the column.
TGridColumn* TFormBaseFaturaCon::Coluna(TField* Campo) const
{
    return Campo ? GridView->GetColumnByFieldName(Campo->FieldName()) : nullptr;
}

// The companies go back to their default before empresasAlteradas, which passes the selected ones
// on to the person combo.
void TFormBaseFaturaCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaGrid::PreencherFiltroPadrao();
    ComboEmpresaHelper()->PreencherFiltroPadrao();
    ComboPessoa->setValue(QVariant());
    empresasAlteradas();
}

void TFormBaseFaturaCon::DoAfterShow()
{
    TFormBaseConsultaGrid::DoAfterShow();
    // Has to come before the next line: it fills EmpresasDisponiveis when nobody has set it, and
    // calling an empty std::function throws.
    ComboEmpresaHelper();
    // With one company or none there is nothing to choose, so the filter shows from two up.
    LayoutItemEmpresa->setVisible(EmpresasDisponiveis().size() > 1);
    // The form may be shown more than once; without the flag each showing would add a connection
    // and one click would run empresasAlteradas several times.
    if (!FEmpresasConectadas) {
        FEmpresasConectadas = true;
        connect(ComboEmpresa, &TCheckComboBox::itemClicked, this, [this] { empresasAlteradas(); });
    }
    empresasAlteradas();
}

// Reads the selection without validating it, since the user may still be ticking companies;
// AdicionarCondicoes validates when the conditions are built.
void TFormBaseFaturaCon::empresasAlteradas()
{
    FComboFornecedorFaturar->SelecionarEmpresas(ComboEmpresaHelper()->Selecionadas(TValidarSelecionadas::vsNaoValidar));
}

// Gives null when the data set has no DATA_VENDA; AdicionarCondicoes then adds no date condition.
TField* TFormBaseFaturaCon::CampoDataPeriodo() { return FFatura->DataSet()->FindField(u"DATA_VENDA"_s); }

void TFormBaseFaturaCon::AdicionarCondicoes()
{
    TFormBaseConsultaGrid::AdicionarCondicoes();
    TQueryDataSet& ds = *FFatura->DataSet();
    TComboEmpresaHelper* empresas = ComboEmpresaHelper();
    // Validated here once, so the selection on the next line is read without a second check.
    empresas->Validar();
    ds.AddCondition(ds.FindField(u"EMPRESA_ID"_s), empresas->Selecionadas(TValidarSelecionadas::vsNaoValidar));
    // Items worth zero are left out, while negative ones stay in the list.
    ds.AddCondition(ds.FindField(u"VALOR"_s), qcNotEqual, 0);
    // A descendant that answers true replaces the date conditions entirely. Otherwise each end of
    // the period counts by itself and is inclusive: a start of 1 March with an empty end adds just
    // "from 1 March on".
    if (UsarCondicoesPeriodo()) {
        AdicionarCondicoesPeriodo();
    } else if (TField* data = CampoDataPeriodo()) {
        if (!Periodo->InicioVazio())
            ds.AddCondition(data, qcMajorOrEqual, Periodo->DataInicio());
        if (!Periodo->FimVazio())
            ds.AddCondition(data, qcLessOrEqual, Periodo->DataFim());
    }
    const QVariant pessoa = ComboPessoa->Value();
    // A null or blank value means no person was chosen, and the items of everyone are listed.
    if (!pessoa.isNull() && !pessoa.toString().isEmpty())
        ds.AddCondition(ds.FindField(u"PESSOA_ID"_s), qcEqual, pessoa);
}

// Does its work once, though AposPesquisar calls it after each search, so later searches do not
// reset the columns.
void TFormBaseFaturaCon::configurarGrid()
{
    if (FGridConfigurado)
        return;
    // Set before the work, so GridConfigurado already answers true inside ConfigurarColunas.
    FGridConfigurado = true;
    TQueryDataSet& ds = *FFatura->DataSet();
    TGridDataController* dc = GridView->DataController();
    dc->SetKeyFieldNames(ds.PKField()->FieldName());
    ConfigurarColunas();
    // Locks every column after ConfigurarColunas, and only GERAR and VALOR_GERAR are opened again
    // below. A column that a descendant opens for typing in ConfigurarColunas is closed here.
    for (int i = 0; i < GridView->ColumnCount(); ++i)
        GridView->Columns(i)->SetEditing(false);
    TField* gerar = ds.FindField(u"GERAR"_s);
    if (TGridColumn* c = Coluna(gerar)) {
        auto* caixa = new TEditItemCheckBox(true, false, c);
        caixa->SetImmediatePost(true);
        c->SetProperties(caixa);
        c->SetEditing(true);
    }
    TField* valorGerar = ds.FindField(u"VALOR_GERAR"_s);
    if (TGridColumn* c = Coluna(valorGerar))
        c->SetEditing(true);
    if (TGridColumn* c = Coluna(ds.FindField(u"PESSOA"_s)))
        c->SetVisible(false);
    // Unmarked rows count zero in the sums.
    const auto somenteMarcados = [dc, gerar](int Registro, QVariant& Valor) {
        // With rows of 100 marked, 50 unmarked and 30 marked, a sum gives 130. The mark is read
        // through the grid's controller by record index, so the data set's cursor does not move.
        if (!dc->Value(Registro, gerar).toBool())
            Valor = QVariant::fromValue(Currency());
    };
    TGridSummary& s = dc->Summary();
    for (int i = 0; i < s.FooterSummaryItemCount(); ++i)
        s.FooterSummaryItem(i)->OnGetRecordValue = somenteMarcados;
    // The group items use the same rule, so the totals by person agree with the footer.
    for (int i = 0; i < s.DefaultGroupSummaryItemCount(); ++i)
        s.DefaultGroupSummaryItem(i)->OnGetRecordValue = somenteMarcados;
    GridView->OptionsData.Editing = true;
    GridView->OptionsData.Inserting = false;
    GridView->OptionsData.Deleting = false;
}

// The columns must be ready before the base treats the result. Groups are expanded last, after
// each search, so the items start in view.
void TFormBaseFaturaCon::AposPesquisar()
{
    configurarGrid();
    TFormBaseConsultaGrid::AposPesquisar();
    ActionExpandirTodosExecute();
}

void TFormBaseFaturaCon::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // The null test comes first because the actions can be updated before CriarFatura has made the
    // module.
    const bool registros = FFatura && FFatura->DataSet()->Active() && !FFatura->DataSet()->IsEmpty();
    ButtonSelecionar->setEnabled(registros);
    ActionGerarFaturas->setEnabled(registros);
    CheckCorrigirSinal->setEnabled(registros);
}

void TFormBaseFaturaCon::CheckCorrigirSinalChange()
{
    // The box and the option are opposites: checked means the typed sign is corrected, so the
    // module is told not to keep it. There is no module yet while the screen is being built, and
    // CriarFatura repeats the call.
    if (FFatura)
        FFatura->setManterSinalValorGerar(!CheckCorrigirSinal->isChecked());
}

void TFormBaseFaturaCon::ActionGerarFaturasExecute()
{
    TQueryDataSet& ds = *FFatura->DataSet();
    // A mark or amount still being edited is posted first, so the check below and the generation
    // see it.
    if (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert)
        ds.Post();
    TField* marcado = ds.FindField(u"GERAR"_s);
    bool algum = false;
    // Stops at the first marked row: with marks no, no, yes, no the walk ends at the third, so the
    // last row cannot set algum back to false.
    TDataSetHelper::ForEach(ds, [&](bool& parar) { parar = algum = marcado->AsBoolean(); });
    if (!algum) {
        TMensagem::Alerta(u"Nada a ser gerado ou nenhum item foi selecionado."_s,
                          u"Selecione ao menos um item a ser faturado."_s);
        return;
    }
    if (!TPergunta::Perguntar(u"Faturar itens selecionados?"_s, u"Faturar"_s))
        return;
    gerar();
}

void TFormBaseFaturaCon::gerar()
{
    TQueryDataSet& ds = *FFatura->DataSet();
    TGridDataController* dc = GridView->DataController();
    TField* id = ds.PKField();
    // The rows the grid shows, whatever its own filter hides.
    dc->FullExpand();
    QStringList chaves;
    chaves.reserve(dc->PositionCount());
    for (int p = 0; p < dc->PositionCount(); ++p)
        chaves << dc->Value(dc->RecordAtPosition(p), id).toString();
    // Taken before filtering, which moves the cursor, so voltar can return to the same row.
    const QString atual = id->AsString();
    ds.MergeChangeLog();
    // Shared by the normal and the failing path. The filter goes before Locate because the row may
    // lie outside the filtered list, and Locate is skipped if the data set was closed or had no
    // current row.
    const auto voltar = [&] {
        ds.setFiltered(false);
        ds.OnFilterRecord = nullptr;
        if (ds.Active() && !atual.isEmpty())
            ds.Locate(id->FieldName(), atual);
    };
    bool gerou = false;
    // From here until voltar, the module sees just the rows whose keys were collected from the
    // grid.
    ds.FilterByList(id, chaves);
    try {
        gerou = FFatura->GerarFaturas();
    } catch (...) {
        // The filter is removed before the error goes on, or the list would stay narrowed.
        voltar();
        throw;
    }
    voltar();
    // When the module reports that nothing was generated, no event is recorded and no list opens.
    if (!gerou)
        return;
    GetAnalytics().TrackEvent(u"Faturas Geradas"_s, DescricaoEventoFaturas(), int(FFatura->FaturasGeradas().size()),
                              QVariant());
    ExibirFaturasGeradas();
}

void TFormBaseFaturaCon::ExibirFaturasGeradas()
{
    TFinanceiroModule* financeiro = TFinanceiroModule::Instancia();
    if (!financeiro)
        throw EValidationError(u"O módulo de contas a pagar e receber não está disponível."_s);
    // Held in a QPointer, which turns null by itself when the list's widget is destroyed.
    FListaFaturasGeradas = financeiro->VisualizarLancamentos(*FFatura->Financeiro());
}

// An item without a sale has no origin to open here, and false also spares the caller a refresh.
bool TFormBaseFaturaCon::AbrirOrigem()
{
    const QString venda = FFatura->DataSet()->FieldByName(u"VENDA_ID"_s).AsString();
    if (venda.isEmpty())
        return false;
    // The cast gives null when the module is absent and when it cannot edit records, so one test
    // covers both.
    auto* vendas = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas)));
    if (!vendas)
        throw EValidationError(u"O módulo de vendas não está disponível."_s);
    return vendas->Editar(venda);
}

void TFormBaseFaturaCon::AbrirRegistro(QObject* Sender)
{
    TFormBaseConsultaGrid::AbrirRegistro(Sender);
    if (!PossuiRegistro())
        return;
    TGridColumn* valorGerar = Coluna(FFatura->DataSet()->FindField(u"VALOR_GERAR"_s));
    // VALOR_GERAR is typed in the grid itself, so opening a row with the focus there must not open
    // the sale.
    if (valorGerar && GridView->FocusedColumn() == valorGerar)
        return;
    if (AbrirOrigem())
        AtualizarDadosMantendoSelecaoGrid();
}

// Saves the grid's state and the marks, reads the list again and puts both back. An item marked
// with 80 typed over a value of 100 comes back marked with 80, if it is still listed.
void TFormBaseFaturaCon::AtualizarDadosMantendoSelecaoGrid()
{
    TQueryDataSet& ds = *FFatura->DataSet();
    if (!ds.Active())
        return;
    if (ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert)
        ds.Post();
    // The marks typed are the client's own: nothing to send keeps the list from being read again.
    ds.MergeChangeLog();
    FStatusKeeper->Store();
    FSelecionados->Salvar(ds);
    ds.DisableControls();
    try {
        ds.Refresh();
        FSelecionados->Restaurar(ds);
        // Restoring the marks writes to the rows and so makes changes again, which are merged away
        // like the earlier ones.
        ds.MergeChangeLog();
    } catch (...) {
        // DisableControls has to be matched on the failing path too, or the grid would stop
        // following the data set.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    // Comes after EnableControls, once the grid follows the new rows again.
    FStatusKeeper->Restore();
}

// Merged after the base has finished, so nothing it leaves in the change log, nor the marks,
// counts as pending.
void TFormBaseFaturaCon::AtualizarItens()
{
    TFormBaseConsultaGrid::AtualizarItens();
    if (FFatura && FFatura->DataSet()->Active())
        FFatura->DataSet()->MergeChangeLog();
}

void TFormBaseFaturaCon::OrdenarPor()
{
    TFormBaseConsultaGrid::OrdenarPor();
    // Applied after the base's own sorting; a list without a DATA_VENDA column keeps just that.
    if (TGridColumn* c = Coluna(FFatura->DataSet()->FindField(u"DATA_VENDA"_s)))
        c->SetSortOrder(soAscending);
}

void TFormBaseFaturaCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                       TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (ARecord.IsData() && FFatura) {
        TGridDataController* dc = Sender->DataController();
        TQueryDataSet& ds = *FFatura->DataSet();
        // Red stands for a negative value and bold for a sale in situation "A". So -50 in "A" is
        // red and bold, 50 in "A" is bold, and 50 in another situation keeps the style it came
        // with.
        const bool negativo = TGridValores::Moeda(dc->Value(ARecord.RecordIndex, ds.FindField(u"VALOR"_s))) < Currency();
        const bool aberta = dc->Value(ARecord.RecordIndex, ds.FindField(u"VENDA_SITUACAO"_s)).toString() == u"A"_s;
        const TDmRepositorioDx& r = TDmRepositorioDx::Instance();
        if (negativo)
            AStyle = aberta ? &r.cxStyleVermelhoNegrito : &r.cxStyleVermelho;
        else if (aberta)
            AStyle = &r.cxStyleNegrito;
    }
    // The base writes to a pointer of its own, so it is known whether it chose a style; if it did,
    // that one wins over the colours above.
    const TGridStyle* base = nullptr;
    TFormBaseConsultaGrid::GridViewStylesGetContentStyle(Sender, ARecord, AItem, base);
    if (base)
        AStyle = base;
}
