/*
 * Drives the search screen for payables and receivables: filter controls become conditions on the
 * finance data module's query, and actions then work on the rows that come back. The constructor
 * builds the controls and actions, PreencherFiltroPadrao sets the starting filter,
 * AdicionarCondicoes translates the controls into conditions and AposPesquisar tidies the grid
 * afterwards. Most actions pass through executarSelecionados and read the data module's field
 * objects, so what they see depends on the record the data set stands on. Editing goes to the
 * entity module when there is one, otherwise to an editor form looked up by class name.
 */
#include "finance/ui/FormFinanceiroCon.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/DocumentosCobrancaIntf.h"
#include "finance/FinanceiroAlteracao.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroLimiteConsulta.h"
#include "finance/LiquidarLancamentos.h"
#include "finance/ui/FormLiquidarLancamentos.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/cxGridUtils.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "data/AppRegistry.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Key that AbrirVenda gives the module manager; the module found must also implement IEntityModule
// for the sale to open.
constexpr const char* ModuleIDVendasLista = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";

} // namespace

// The stored values are the same letters AdicionarCondicoes compares with MOVIMENTO, so they must
// change together; the captions can change freely.
void TConfiguradorComboMovimento::Configurar(TImageComboBox* Combo)
{
    // The qualifier matters: a bare Configurar(Combo) would name this same method and recurse
    // without end.
    TConfiguradorImageComboBox::Configurar(Combo);
    TConfiguradorImageComboBox::Adicionar(Combo, u"C"_s, u"Crédito"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, u"D"_s, u"Débito"_s);
}

void TConfiguradorImageComboBoxFinancerioTipo::Configurar(TImageComboBox* Combo, const QMap<int, QString>& Tipos)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    for (auto i = Tipos.cbegin(); i != Tipos.cend(); ++i)
        TConfiguradorImageComboBox::Adicionar(Combo, i.key(), i.value());
}

// QMap sorts by key, so the combo follows the numeric order of TTipoFiltro and not the order
// written here; tfTodos is 0 and comes first. A type added here also needs a case in
// AdicionarCondicoes, or choosing it filters nothing by type.
QMap<int, QString> TFormFinanceiroCon::Tipos()
{
    return {{tfTodos, u"[ Todos ]"_s},
            {tfComissoes, u"Comissões"_s},
            {tfPagar, u"Contas a pagar"_s},
            {tfReceber, u"Contas a receber"_s},
            {tfFaturasClientes, u"Faturas clientes"_s},
            {tfFaturasCartao, u"Faturas dos cartões de crédito"_s},
            {tfFaturasFornecedores, u"Faturas fornecedores"_s},
            {tfAvulsosVendas, u"Lançamentos avulsos de vendas"_s},
            {tfPagamentosVendas, u"Pagamentos de vendas"_s}};
}

TFormFinanceiroCon::TFormFinanceiroCon(QWidget* parent) : TFormBaseFinanceiroCon(parent)
{
    setWindowTitle(u"Contas a Pagar/Receber"_s);
    SetPesquisarOnShow(true);

    ComboTipo = new TImageComboBox;
    ComboTipo->setObjectName(u"ComboTipo"_s);
    // Nine is the number of entries in Tipos(), so the whole list drops down without scrolling.
    ComboTipo->setMaxVisibleItems(9);
    ComboTipo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TConfiguradorImageComboBoxFinancerioTipo::Configurar(ComboTipo, Tipos());
    ComboSituacao = new QComboBox;
    ComboSituacao->setObjectName(u"ComboSituacao"_s);
    // The item order must match TSituacaoFiltro, because the index is compared with the enum
    // directly: "Em atraso" is item 2 and sfEmAtraso is 2.
    ComboSituacao->addItems({u"[ Todas ]"_s, u"Em aberto"_s, u"Em atraso"_s, u"Liquidado"_s, u"Excluido"_s,
                             u"Boleto não emitido"_s});
    PeriodoFrame = new TPeriodoFrame;
    PeriodoFrame->setObjectName(u"PeriodoFrame"_s);
    ComboDataDe = new QComboBox;
    ComboDataDe->setObjectName(u"ComboDataDe"_s);
    // The order must match the campos array in AdicionarCondicoes, which is indexed by this combo:
    // 0 EMISSAO, 1 VENCIMENTO, 2 LIQUIDACAO.
    ComboDataDe->addItems({u"Emissão"_s, u"Vencimento"_s, u"Liquidação"_s});
    ComboDataDe->setCurrentIndex(1);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);

    auto* grupo = new QWidget(dxLayoutGroupFiltros);
    grupo->setObjectName(u"GrupoFiltrosFinanceiro"_s);
    // Wraps rather than widening the window.
    auto* linha = new TLayoutFluxo(grupo);
    linha->addWidget(ItemFiltro("LayoutItemTipo", u"Tipo:"_s, ComboTipo));
    linha->addWidget(ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao));
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, PeriodoFrame));
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    // The wrapper is kept in a field so that DoAfterShow can hide the caption and the combo
    // together.
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    FiltrosEmDuasLinhas(grupo, true);
    // DoAfterShow, PreencherFiltroPadrao and AdicionarCondicoes use the helper without a null
    // test, so it has to exist by the end of the constructor.
    FComboEmpresaHelper = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmFinanceiro::ModuleIDFinanceiro));

    // Takes the member pointer by reference, so one call both creates the action and fills the
    // field. The form is the parent and frees the actions.
    const auto acao = [this](QAction*& a, const char* nome, const QString& texto) {
        a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
    };
    acao(ActionContaPagar, "ActionContaPagar", u"Conta a Pagar"_s);
    acao(ActionContaReceber, "ActionContaReceber", u"Conta a Receber"_s);
    acao(ActionLiquidar, "ActionLiquidar", u"Liquidar"_s);
    acao(ActionGerarBoletos, "ActionGerarBoletos", u"Gerar Boleto(s)"_s);
    acao(ActionGerarCarne, "ActionGerarCarne", u"Gerar Carnê"_s);
    acao(ActionImprimirCheque, "ActionImprimirCheque", u"Imprimir Cheque"_s);
    acao(ActionReenviarRemessa, "ActionReenviarRemessa", u"Reenviar Remessa"_s);
    acao(ActionAbrirVenda, "ActionAbrirVenda", u"Abrir Venda"_s);
    auto* menuNovo = new QMenu(this);
    menuNovo->addAction(ActionContaPagar);
    menuNovo->addAction(ActionContaReceber);
    dxBarButton1->setMenu(menuNovo);
    // With MenuButtonPopup the button keeps its own click, and only the arrow beside it opens the
    // payable/receivable menu.
    dxBarButton1->setPopupMode(QToolButton::MenuButtonPopup);
    for (QAction* a : {ActionLiquidar, ActionGerarBoletos, ActionGerarCarne, ActionImprimirCheque, ActionReenviarRemessa,
                       ActionAbrirVenda})
        dxBarManagerBar1->addAction(a);
    // These are the same QAction objects as on the toolbar, only in another order, so hiding one
    // in AtualizarAcoesSelecao hides it in both places.
    for (QAction* a : {ActionGerarBoletos, ActionImprimirCheque, ActionLiquidar, ActionReenviarRemessa, ActionGerarCarne,
                       ActionAbrirVenda})
        dxBarPopupMenu->addAction(a);
    // aboutToShow fires before the menu appears, so the visibility is settled for the selection of
    // that moment.
    connect(dxBarPopupMenu, &QMenu::aboutToShow, this, [this] { AtualizarAcoesSelecao(); });

    connect(ActionContaPagar, &QAction::triggered, this, [this] { Executar([this] { NovoLancamento(true); }); });
    connect(ActionContaReceber, &QAction::triggered, this, [this] { Executar([this] { NovoLancamento(false); }); });
    connect(ActionLiquidar, &QAction::triggered, this, [this] { Executar([this] { Liquidar(); }); });
    connect(ActionGerarBoletos, &QAction::triggered, this,
            [this] { Executar([this] { GerarBoletos(TTipoImpressaoCobranca::ticBoleto); }); });
    connect(ActionGerarCarne, &QAction::triggered, this,
            [this] { Executar([this] { GerarBoletos(TTipoImpressaoCobranca::ticCarne); }); });
    connect(ActionImprimirCheque, &QAction::triggered, this, [this] { Executar([this] { ImprimirCheque(); }); });
    connect(ActionReenviarRemessa, &QAction::triggered, this, [this] { Executar([this] { ReenviarRemessa(); }); });
    connect(ActionAbrirVenda, &QAction::triggered, this, [this] { Executar([this] { AbrirVenda(); }); });
}

// The owner object made by ImprimirCheque has no Qt parent, so it must be deleted here. If no
// cheque was ever printed the pointer is null and the delete does nothing.
TFormFinanceiroCon::~TFormFinanceiroCon() { delete FImpressaoChequeObjeto; }

void TFormFinanceiroCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseFinanceiroCon::SetDataSet(Value);
    // Looked up again for each data set, so that the pointers follow its columns; a column may be
    // missing, which is why AposPesquisar tests before use.
    GridViewColumnNumero = GridView->GetColumnByFieldName(u"NUMERO"_s);
    GridViewColumnMoeda = GridView->GetColumnByFieldName(u"MOEDA"_s);
    GridViewColumnFaturaFechada = GridView->GetColumnByFieldName(u"FATURA_FECHADA"_s);
}

void TFormFinanceiroCon::DoShow()
{
    TFormBaseFinanceiroCon::DoShow();
    // Due date is only the fallback order: a grid that already has a sorted column keeps it.
    if (GridView->SortedColumns().empty())
        if (TGridColumn* vencimento = GridView->GetColumnByFieldName(u"VENCIMENTO"_s))
            vencimento->SetSortOrder(soAscending);
}

void TFormFinanceiroCon::DoAfterShow()
{
    TFormBaseFinanceiroCon::DoAfterShow();
    // With a single company there is nothing to choose and the filter is hidden, but
    // AdicionarCondicoes still applies the helper's selection.
    LayoutItemEmpresa->setVisible(FComboEmpresaHelper->QuantidadeEmpresasDisponiveis() > 1);
}

void TFormFinanceiroCon::PreencherFiltroPadrao()
{
    TFormBaseFinanceiroCon::PreencherFiltroPadrao();
    // Together with "Em aberto" and "Vencimento" below, this makes the default list the unsettled
    // entries due up to today: opened on the 10th, an entry due on the 11th stays out until the
    // user extends the period.
    PeriodoFrame->SetDataFim(QDate::currentDate());
    PeriodoFrame->SetDataLimite(TFinanceiroLimiteConsulta::DataLimite());
    ComboTipo->setValue(int(tfTodos));
    ComboSituacao->setCurrentIndex(sfEmAberto);
    ComboDataDe->setCurrentIndex(1);
    FComboEmpresaHelper->PreencherFiltroPadrao();
}

bool TFormFinanceiroCon::PossuiFiltro()
{
    return !PeriodoFrame->Vazio() || !PesquisaVazia() || ComboSituacao->currentIndex() != sfTodas ||
           ComboTipo->Value().toInt() != tfTodos;
}

void TFormFinanceiroCon::AdicionarCondicoes()
{
    // The conditions add up. For example, "Contas a receber" with "Em atraso" asks for LIQUIDACAO
    // null, VENCIMENTO before today, CANCELADO 0 and MOVIMENTO C, and then for the period, user
    // and company.
    TFormBaseFinanceiroCon::AdicionarCondicoes();
    TDmFinanceiro& f = *Financeiro();
    TQueryDataSet& ds = *f.cdsFinanceiro;
    ds.setLimit(LimiteRegistrosFinanceiro);
    // Set again before Validar, so a form left open is checked against the limit as it stands at
    // this search, not when the defaults were filled in.
    PeriodoFrame->SetDataLimite(TFinanceiroLimiteConsulta::DataLimite());
    PeriodoFrame->Validar(true);
    TField* campos[] = {f.EMISSAO, f.VENCIMENTO, f.LIQUIDACAO};
    // A combo with no selection reports -1; the clamp turns that into 0, EMISSAO, and keeps the
    // index inside the array.
    TField* campoData = campos[std::clamp(ComboDataDe->currentIndex(), 0, 2)];

    const int situacao = ComboSituacao->currentIndex();
    switch (situacao) {
    // The account permission filter joins here and under sfLiquidado; the situations that demand a
    // null LIQUIDACAO go without it.
    case sfTodas: f.AdicionarFiltroPorPermissaoNaConta(); break;
    case sfEmAberto: ds.AddCondition(f.LIQUIDACAO, qcIsNull); break;
    case sfEmAtraso:
        ds.AddCondition(f.LIQUIDACAO, qcIsNull);
        // Strictly less: an entry due today is still on time and becomes overdue tomorrow.
        ds.AddCondition(f.VENCIMENTO, qcLess, QDate::currentDate());
        break;
    case sfLiquidado:
        ds.AddCondition(f.LIQUIDACAO, qcIsNotNull);
        f.AdicionarFiltroPorPermissaoNaConta();
        break;
    case sfExcluido: ds.AddCondition(f.CANCELADO, qcEqual, u"1"_s); break;
    case sfBoletoNaoEmitido:
        // Boletos concern receivables only, so this situation fixes MOVIMENTO by itself, whatever
        // the type combo adds further down.
        ds.AddCondition(f.MOVIMENTO, qcEqual, u"C"_s);
        ds.AddCondition(f.BOLETO_EMITIDO, qcEqual, u"0"_s);
        ds.AddCondition(f.LIQUIDACAO, qcIsNull);
        break;
    default: break;
    }
    // Every other situation leaves deleted entries out. sfExcluido has already asked for CANCELADO
    // 1, and adding 0 as well would leave no row to match.
    if (situacao != sfExcluido)
        ds.AddCondition(f.CANCELADO, qcEqual, u"0"_s);

    switch (ComboTipo->Value().toInt()) {
    case tfComissoes: ds.AddCondition(f.TIPO, qcEqual, u"comissao"_s); break;
    case tfPagar: ds.AddCondition(f.MOVIMENTO, qcEqual, u"D"_s); break;
    case tfReceber: ds.AddCondition(f.MOVIMENTO, qcEqual, u"C"_s); break;
    case tfFaturasClientes: ds.AddCondition(f.TIPO, qcEqual, u"fatura_cliente"_s); break;
    case tfFaturasCartao: ds.AddCondition(f.TIPO, qcEqual, u"fatura_cartao_credito"_s); break;
    case tfFaturasFornecedores:
        // The list form accepts either type, so suppliers' standalone entries appear along with
        // their invoices.
        ds.AddCondition(f.TIPO, QStringList{u"fatura_fornecedor"_s, u"avulso_fornecedor"_s});
        break;
    case tfAvulsosVendas: ds.AddCondition(f.TIPO, qcEqual, u"avulso_venda"_s); break;
    case tfPagamentosVendas: ds.AddCondition(f.TIPO, qcEqual, u"pagamento_venda"_s); break;
    default: break;
    }

    // Each bound is added only when filled in, so a period may be open at one end; both bounds
    // include their own day.
    if (!PeriodoFrame->InicioVazio())
        ds.AddCondition(campoData, qcMajorOrEqual, PeriodoFrame->DataInicio());
    if (!PeriodoFrame->FimVazio())
        ds.AddCondition(campoData, qcLessOrEqual, PeriodoFrame->DataFim());

    // Applied whatever filters were chosen: without the permission, the user finds only entries
    // they registered.
    if (!Autorizacao()->HasPermission(QString::fromLatin1(PermissaoLancamentosOutrosUsuarios), QString()))
        ds.AddCondition(f.CADASTRADO_POR, qcEqual, GetParamManager().UserID());

    ds.AddCondition(f.EMPRESA_ID, FComboEmpresaHelper->Selecionadas());
}

void TFormFinanceiroCon::AposPesquisar()
{
    TFormBaseFinanceiroCon::AposPesquisar();
    // The grand total covers every listed entry: the currency never groups.
    if (GridViewColumnMoeda)
        GridViewColumnMoeda->SetGroupIndex(-1);
}

void TFormFinanceiroCon::executarSelecionados(const std::function<void()>& Proc)
{
    // Callers write Proc as one operation over the whole selection, scanning the data set
    // themselves with the TDataSetHelper functions, and not as a step for a single row.
    ExecutarComRegistrosSelecionados(GridView, Proc, orsSomenteSelecionados);
}

// ---- editor --------------------------------------------------------------------------------------------------

bool TFormFinanceiroCon::abrirEditor(const std::function<bool(TFormBaseEditDx&)>& Abrir)
{
    // Looking the class up by name spares this unit the editor's header. The result is false when
    // the class is not registered or is not a TFormBaseEditDx, the same value as an editor that
    // reports no change.
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(u"TFormFinanceiroMan"_s);
    if (!classe)
        return false;
    // The editor is destroyed when this method returns, so Abrir must be completely done with it
    // by then and must not keep the reference.
    std::unique_ptr<QObject> objeto(TFormBaseCore::Criar(*classe));
    auto* editor = qobject_cast<TFormBaseEditDx*>(objeto.get());
    if (!editor)
        return false;
    // Setting a parent would normally embed the widget in this form; Qt::Window keeps it a
    // separate window. The parent does not cause a double delete, since a destroyed child removes
    // itself from its parent.
    editor->setParent(this, editor->windowFlags() | Qt::Window);
    return Abrir(*editor);
}

bool TFormFinanceiroCon::NovoRegistro()
{
    TDmFinanceiro* f = Financeiro();
    // The module opens its own editor; without one, the entry editor registered by name.
    if (!f || EntityModule())
        return TFormBaseFinanceiroCon::NovoRegistro();
    // A new entry can be asked for before any search has run. The data set is then opened without
    // rows, and AposPesquisar is called by hand because no search will call it.
    if (!f->cdsFinanceiro->Active()) {
        f->cdsFinanceiro->OpenEmpty();
        AposPesquisar();
    }
    return abrirEditor([f](TFormBaseEditDx& e) { return e.NovoRegistro(static_cast<TCustomDM*>(f), true, true); });
}

bool TFormFinanceiroCon::EditarRegistro()
{
    TDmFinanceiro* f = Financeiro();
    if (!f || EntityModule())
        return TFormBaseFinanceiroCon::EditarRegistro();
    // Hands over the data module itself, so the editor works on the current record; AbrirRegistro
    // uses the overload that takes an id instead.
    return abrirEditor([f](TFormBaseEditDx& e) { return e.EditarRegistro(static_cast<TCustomDM*>(f), true); });
}

void TFormFinanceiroCon::NovoLancamento(bool Pagar)
{
    // The type has to be set before NovoRegistro, which starts the new entry.
    Financeiro()->setTipoLancamento(Pagar ? tlPagar : tlReceber);
    NovoRegistro();
}

void TFormFinanceiroCon::AbrirRegistro(QObject* Sender)
{
    TDmFinanceiro* f = Financeiro();
    if (!f || !PossuiRegistro())
        return;
    // Invoices, recurring entries and card invoices are opened by id below; other entries take the
    // base path. During a due or overdue query even those special kinds take the base path.
    if (FConsultandoDocumentosEmAtraso ||
        !(f->IsFaturaClienteFornecedor() || f->IsRecorrente() || f->IsFaturaCartao())) {
        TFormBaseFinanceiroCon::AbrirRegistro(Sender);
        return;
    }
    PreservarEstadoGrid(
        GridView,
        [&] {
            // Copied before the editor opens, so the id no longer depends on where the data set
            // stands. Capturing it by reference is fine because abrirEditor runs the lambda before
            // returning.
            const QString id = f->FINANCEIRO_ID->AsString();
            const bool alterado = abrirEditor([&id](TFormBaseEditDx& e) { return e.EditarRegistro(id); });
            // The list is reloaded only when the editor reports a change; the plain Refresh is the
            // fallback for when reopening on the selected record returns false.
            if (alterado && !f->ReOpenRestaurandoRegistroSelecionado())
                f->cdsFinanceiro->Refresh();
        },
        u"FINANCEIRO_ID"_s);
}

// ---- delete --------------------------------------------------------------------------------------------------

void TFormFinanceiroCon::Excluir()
{
    TDmFinanceiro* f = Financeiro();
    if (GridView->DataController()->SelectedRecordCount() == 0)
        throw EValidationError(u"Você precisa selecionar um ou mais registros para executar esta operação."_s);
    executarSelecionados([this, f] {
        TFinanceiroAlteracao alteracao(*f);
        // The question and the usage tracking go in as callbacks, so TFinanceiroAlteracao decides
        // when each happens while the dialog stays in the form.
        alteracao.ExcluirMultiplos([this] { return ConfirmarExclusao(); },
                                   [this](int Quantidade) { RastrearExclusao(Quantidade); });
    });
}

// ---- actions ---------------------------------------------------------------------------------------------------

void TFormFinanceiroCon::Liquidar()
{
    TDmFinanceiro& f = *Financeiro();
    const int selecionados = GridView->DataController()->SelectedRecordCount();
    executarSelecionados([&] {
        TQueryDataSet& ds = *f.cdsFinanceiro;
        // True only when no selected row lacks a sale or is a standalone sale entry. With two rows
        // from sales and one whose VENDA_ID is empty, the search finds the third and the result is
        // false.
        const bool dadosVenda = !TDataSetHelper::LocalizarPor(
            ds, [&f] { return f.VENDA_ID->IsNull() || f.VENDA_ID->AsString().isEmpty() || f.IsAvulsoVenda(); });
        TLiquidarLancamentos liquidar(f);
        // Runs before the dialog is built, and no result is tested, so only an exception can stop
        // the settlement at this point.
        liquidar.Validar();
        TFormLiquidarLancamentos dialogo(this);
        dialogo.FMoedaLiquidacao = f.MOEDA->AsString();
        dialogo.FLiquidarUsandoDadosVenda = dadosVenda;
        // Two things are tested on a common value: assigned tells whether there is one, and isNull
        // whether that value is empty. A selection mixing C and D has no common movement, so card
        // accounts are not offered.
        const TFieldValue movimento = TDataSetHelper::ValorComum(ds, *f.MOVIMENTO);
        dialogo.FMostrarContasCartao = movimento.assigned && movimento.value.toString() == u"D"_s;
        const TFieldValue conta = TDataSetHelper::ValorComum(ds, *f.CONTA_ID);
        dialogo.FContaPrevisao = conta.assigned && !conta.value.isNull() ? conta.value.toString() : QString();
        // A payment method is suggested only along with an account shared by the whole selection.
        if (!dialogo.FContaPrevisao.isEmpty()) {
            const TFieldValue forma = TDataSetHelper::ValorComum(ds, *f.FORMA_PAGAMENTO_ID);
            dialogo.FFormaPagamento = forma.assigned && !forma.value.isNull() ? forma.value.toString() : QString();
            f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.DadosPagamento()->cds});
            // Payment details belong to one entry, so they fill the dialog only when a single row
            // is selected and has some.
            if (!f.DadosPagamento()->cds->IsEmpty() && selecionados == 1)
                TLiquidarLancamentos::PreencherDadosPagamento(f, dialogo.FDadosLiquidacao);
            f.Categorias()->cds->Close();
            f.DadosPagamento()->cds->Close();
        }
        if (dialogo.ExibirModal() != mrOk)
            return;
        // Read back from the dialog and not from dadosVenda, so that a choice made there takes
        // effect.
        if (dialogo.FLiquidarUsandoDadosVenda)
            liquidar.ExecutarComFormasPagamentoVenda(dialogo.FContaPrevisao, dialogo.DataLiquidacao());
        else
            liquidar.Executar(dialogo.FDadosLiquidacao);
        GetAnalytics().TrackEvent(u"Lançamento Liquidado na Consulta Financeiro"_s, windowTitle(), ds.RecordCount(),
                                  QVariant());
    });
}

void TFormFinanceiroCon::GerarBoletos(TTipoImpressaoCobranca Tipo)
{
    TDmFinanceiro& f = *Financeiro();
    const QStringList chaves = ObterChavesSelecionadas(GridView->DataController(), true);
    if (chaves.isEmpty())
        return;
    // Owner on the stack: the billing object lives for this call only, also when an exception
    // leaves it, unlike the cheque printer, which is kept.
    QObject dono;
    ICobrancaBoletoFinanceiro* cobranca = CriarDocumentoCobranca<ICobrancaBoletoFinanceiro>(&dono);
    try {
        cobranca->Configurar(f, Tipo);
        cobranca->GerarBoletos(chaves);
        cobranca->Visualizar();
    } catch (const EValidationError& e) {
        // After the message the current record opens in the editor, so the user can correct it.
        // Other exception types pass through to the caller.
        TMensagem::Erro(e.message());
        EditarRegistro();
    }
}

void TFormFinanceiroCon::ImprimirCheque()
{
    TDmFinanceiro* f = Financeiro();
    // Created on first use and reused afterwards, so it keeps the data module it was given the
    // first time.
    if (!FImpressaoCheque) {
        auto* dono = new QObject;
        FImpressaoCheque = CriarDocumentoCobranca<IImpressaoChequeFinanceiro>(dono);
        FImpressaoChequeObjeto = dono;
        FImpressaoCheque->SetFinanceiro(f);
    }
    executarSelecionados([this] { FImpressaoCheque->ImprimirMultiplos(); });
}

void TFormFinanceiroCon::ReenviarRemessa()
{
    TDmFinanceiro& f = *Financeiro();
    executarSelecionados([&f] {
        // Asked once for the whole selection; the return leaves only the lambda, with nothing
        // changed.
        if (!TPergunta::Perguntar(
                u"Restaurar a situação dos títulos que estão aguardando retorno?\r\n\r\nUtilize esta opção somente caso "
                "não tenha enviado a remessa para o banco. Caso já tenha enviado, processe o retorno do banco."_s,
                QString(), ipPergunta, QString(), u"Alterar a situação"_s))
            return;
        f.ReenviarRemessa();
    });
}

void TFormFinanceiroCon::AbrirVenda()
{
    TDmFinanceiro& f = *Financeiro();
    if (f.VENDA_ID->IsNull())
        return;
    // dynamic_cast of a null pointer gives null, so the test below covers both a module that is
    // not found and one without IEntityModule.
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDVendasLista)));
    if (!modulo)
        throw EValidationError(u"O módulo de vendas não está disponível."_s);
    if (modulo->Editar(f.VENDA_ID->AsString()))
        f.cdsFinanceiro->Refresh();
}

void TFormFinanceiroCon::AtualizarAcoesSelecao()
{
    TDmFinanceiro* f = Financeiro();
    // The selection is examined by moving through the data set, which must not happen during an
    // edit or insert; in that case the actions keep their last visibility.
    if (!f || !f->cdsFinanceiro->Active() || f->cdsFinanceiro->State() != TDataSetState::dsBrowse)
        return;
    const int selecionados = GridView->DataController()->SelectedRecordCount();
    executarSelecionados([&] {
        TQueryDataSet& ds = *f->cdsFinanceiro;
        // Phrased as "no row that is not a receivable", so one payable among ten rows is enough to
        // hide the boleto and carnê actions.
        const bool todosReceber = !TDataSetHelper::Existe(ds, [f] { return !f->IsContaReceber(); });
        const bool aguardando = TDataSetHelper::Existe(
            ds, [f] { return f->SituacaoCobranca() == TCobrancaSituacao::csAguardandoRetorno; });
        // IsContaReceber reads just the current record, so the answer is meaningful only with
        // exactly one row selected; the sale action below has the same limit.
        ActionImprimirCheque->setVisible(selecionados == 1 && !f->IsContaReceber());
        ActionGerarBoletos->setVisible(todosReceber);
        ActionGerarCarne->setVisible(todosReceber);
        ActionAbrirVenda->setVisible(selecionados == 1 && f->IsVinculadoVenda());
        // One row awaiting the bank's return is enough, provided all are receivables: three
        // receivables with one waiting show the action. The fintech test looks at a single record,
        // so it counts only for a selection of one.
        ActionReenviarRemessa->setVisible(todosReceber && aguardando &&
                                          !(selecionados == 1 && f->IsContaCobrancaFintech()));
    });
}
