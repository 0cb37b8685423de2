/*
 * Drives the finance part of the sale editor: client payments, supplier items and the sale's loose
 * payable and receivable entries, each with a toolbar and a grid. The bars are built first, then
 * ConfigurarGrades hooks the grids, whose focus and selection events decide which actions show.
 * Commands act on the focused or selected records and leave most of the work to the
 * IVendaEditorFinanceiro service; salvar then stores the sale and reads its payments again. The
 * sale's module holds the first two lists, while the entries live in FFinanceiro, created when
 * AbrirLancamentos first needs it.
 */
#include "sales/ui/FormVendaManFinanceiro.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/FinanceiroLiquidado.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"
#include "sales/ui/FormVendaMan.h"
#include "sales/ui/FormVendaManUtils.h"
#include "shell/FiltroRegistrosGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace vendamanfinanceiro {

// The "Novo" menu of the client payments: sections and their kinds, in order.
struct TItemNovo
{
    // Becomes the object name through fromLatin1, so it has to stay plain ASCII.
    const char* Acao;
    // Read as UTF-8, which the accented captions need.
    const char* Legenda;
    // Key of the action in FAcoesForma and the argument given to NovoPagamento. A kind repeated in
    // the tables would replace the earlier action in that map.
    F Forma;
};
// Offered while the client has a positive balance on an open sale that also has a product, not of
// the agency's own operation, with balance.
const TItemNovo ItensFornecedor[] = {
    {"ActionCartaoCreditoFornecedor", "Cartão de Crédito", F::fpvCartaoFornecedor},
    {"ActionChequeDiretoFornecedor", "Cheque", F::fpvChequeDiretoFornecedor},
    {"ActionCreditoFornecedor", "Crédito no Fornecedor", F::fpvCreditoFornecedor},
    {"ActionOutrosFornecedor", "Outros", F::fpvOutrosFornecedor},
};
// Offered on any positive balance of an open sale, except the last kind, which also needs an
// intermediary on the sale.
const TItemNovo ItensAgencia[] = {
    {"ActionBoleto", "Boleto", F::fpvBoleto},
    {"ActionCartaoAgencia", "Cartão de Crédito/Débito", F::fpvCartaoAgencia},
    {"ActionCheque", "Cheque", F::fpvCheque},
    {"ActionCreditoAgencia", "Crédito na Agência", F::fpvCreditoAgencia},
    {"ActionDeposito", "Depósito em Conta", F::fpvDeposito},
    {"ActionDinheiro", "Dinheiro", F::fpvDinheiro},
    {"ActionFaturar", "Faturar", F::fpvFaturar},
    {"ActionOutros", "Outros", F::fpvOutros},
    {"ActionRetidoPeloIntermediario", "Retido pelo Intermediário", F::fpvRetidoIntermediario},
};
// Offered on a negative balance of an open sale.
const TItemNovo ItensDevolucao[] = {
    {"ActionDevolucaoFaturar", "Faturar", F::fpvDevolucaoFaturar},
    {"ActionDevolucaoContaPagar", "Gerar Conta a Pagar", F::fpvDevolucaoContaPagar},
};

QAction* novaAcao(QObject* Dono, const char* Nome, const QString& Texto)
{
    auto* a = new QAction(Texto, Dono);
    a->setObjectName(QString::fromLatin1(Nome));
    return a;
}

QToolBar* novaBarra(QWidget* Pai, const char* Nome)
{
    auto* barra = new QToolBar(Pai);
    barra->setObjectName(QString::fromLatin1(Nome));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return barra;
}

// Call this after the action is on the bar: QToolBar makes the button when the action is added,
// and before that there is none to find.
void popupInstantaneo(QToolBar* Barra, QAction* Acao)
{
    if (auto* b = qobject_cast<QToolButton*>(Barra->widgetForAction(Acao)))
        b->setPopupMode(QToolButton::InstantPopup);
}

// Starts at the view itself and climbs its parents. Null when no grid holds the view, which the
// users of the result test for.
TGrid* gradeDe(TGridTableView* View)
{
    for (QObject* o = View; o; o = o->parent())
        if (auto* g = qobject_cast<TGrid*>(o))
            return g;
    return nullptr;
}

// Accepts null, so commands may call it even before ConfigurarGrades has found the grids.
void ajustarGrade(TGrid* Grid)
{
    if (Grid && Grid->Site())
        Grid->Site()->ApplyBestFitAll();
}

// A column absent from the query reads as empty text instead of raising an error, so the isEmpty
// tests of the callers take it as not filled in.
QString texto(TQueryDataSet& ds, const char* Campo)
{
    const TField* f = ds.FindField(QString::fromLatin1(Campo));
    return f ? f->AsString() : QString();
}

// Takes a record index, so the style handlers can read rows other than the focused one. Without a
// dataset or column the result is an invalid QVariant, which moeda turns into zero and verdadeiro
// into false.
QVariant valorRegistro(TGridTableView* View, int Registro, const char* Campo)
{
    TClientDataSet* ds = View->DataController()->DataSet();
    const TField* f = ds ? ds->FindField(QString::fromLatin1(Campo)) : nullptr;
    return f ? View->DataController()->Value(Registro, f) : QVariant();
}

Currency moeda(const QVariant& v)
{
    // canConvert is also true for types that merely convert to Currency, so the exact type is
    // checked before the value is taken as it is.
    if (v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (!v.isValid() || v.isNull())
        return {};
    // Text that does not parse counts as zero, the same as null.
    return Currency::parse(v.toString()).value_or(Currency());
}

bool verdadeiro(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    // Flags arrive as numbers, booleans or letters, so they are compared as text: " S " becomes
    // "s" and is true, a boolean true becomes "true", while "0", "n" and "2" are false.
    const QString t = v.toString().trimmed().toLower();
    return t == u"1"_s || t == u"true"_s || t == u"t"_s || t == u"s"_s;
}

} // namespace vendamanfinanceiro

using namespace vendamanfinanceiro;

TVendaManFinanceiro::TVendaManFinanceiro(TFormVendaMan& Form) : QObject(&Form), FForm(Form) {}

TVendaManFinanceiro::~TVendaManFinanceiro()
{
    // The views may outlive this object while the form goes: nothing of it stays in them, and the
    // entries grid lets go of the entries before they are freed.
    // The form frees this before its grids: the filter still reaches its view.
    delete FFiltroLancamentosExcluidos.data();
    for (const QPointer<TGridTableView>& v : FViews)
        if (v) {
            v->OnFocusedRecordChanged = nullptr;
            v->OnSelectionChanged = nullptr;
            v->OnCellDblClick = nullptr;
            v->Styles.OnGetContentStyle = nullptr;
            // Only the entries grid is bound to a dataset owned here; the other two show datasets
            // of the sale and keep them.
            if (FFinanceiro && v->DataController()->DataSet() == FFinanceiro->cdsFinanceiro)
                v->DataController()->SetDataSet(nullptr);
        }
}

std::shared_ptr<IVendaEditorFinanceiro> TVendaManFinanceiro::servico() const
{
    // Commands such as NovoLancamentoAvulso ask for the service before touching data, so its
    // absence stops them with nothing changed. The shared pointer keeps it alive for the length of
    // the command.
    auto s = TAppRegistry::Instance().TryGet<IVendaEditorFinanceiro>();
    if (!s)
        throw EValidationError(MensagemIndisponivel);
    return s;
}

// Event handlers enter commands here. Commands calling one another do not pass through again, so
// an exception in an inner one ends the whole chain and is handled once.
bool TVendaManFinanceiro::executar(const std::function<void()>& Acao) { return ExecutarTratandoExcecao(&FForm, Acao); }

bool TVendaManFinanceiro::permissao(const char* PermissaoID) const
{
    TDmBaseVendaClient* v = FForm.Venda();
    // Without a sale or an authorization object nothing is restricted. Otherwise the permission is
    // asked for the company of the sale, not for the user in general.
    if (!v || !v->Autorizacao())
        return true;
    return v->Autorizacao()->HasPermission(QString::fromLatin1(PermissaoID), v->EMPRESA_ID->AsString());
}

QString TVendaManFinanceiro::LegendaLado(const QString& ClienteFornecedor)
{
    // Only "F" means the supplier; other values, an empty one included, read as the agency.
    return ClienteFornecedor == u"F"_s ? u"Pagamento para o Fornecedor"_s : u"Pagamento para a Agência"_s;
}

// Each operation saves the whole sale at once and reads its finance again.
void TVendaManFinanceiro::salvar()
{
    // Saving comes first, otherwise the reading below would bring back the state from before the
    // operation.
    FForm.SalvarEContinuar();
    FForm.AtualizarPagamentos();
}

// ---- building -------------------------------------------------------------------------------------------

void TVendaManFinanceiro::CriarBarraCliente(QToolBar* Barra)
{
    // The first action already on the bar. Each new one is inserted before this same action, so
    // they keep the order of the code and stand ahead of the old ones. On an empty bar it is null
    // and Qt appends.
    QAction* antes = Barra->actions().value(0);
    FMenu = new QMenu(u"Novo"_s, &FForm);
    FMenu->setObjectName(u"MenuAdicionarPagamento"_s);
    // addSection adds a separator that carries the title; AtualizarAcoesPagamento relies on this
    // to find where each section begins and ends.
    const auto secao = [&](const char* Titulo, const auto& Itens) {
        FMenu->addSection(QString::fromUtf8(Titulo));
        for (const TItemNovo& i : Itens) {
            QAction* a = novaAcao(this, i.Acao, QString::fromUtf8(i.Legenda));
            a->setData(int(i.Forma));
            FMenu->addAction(a);
            FAcoesForma[int(i.Forma)] = a;
            const F forma = i.Forma;
            connect(a, &QAction::triggered, this, [this, forma] { executar([this, forma] { NovoPagamento(forma); }); });
        }
    };
    secao("Pagamento para o Fornecedor:", ItensFornecedor);
    secao("Pagamento para a Agência:", ItensAgencia);
    secao("Devolução", ItensDevolucao);
    FMenuNovo = FMenu->menuAction();
    FMenuNovo->setObjectName(u"MenuAdicionarPagamento"_s);
    FActionEditar = novaAcao(this, "ActionEditarPagamento", u"Editar"_s);
    FActionGerarLancamento = novaAcao(this, "ActionGerarLancamento", u"Gerar Lançamento"_s);
    FActionEnviado = novaAcao(this, "ActionEnviadoAoFornecedor", u"Enviado ao Fornecedor"_s);
    FActionExcluir = novaAcao(this, "ActionExcluirPagamento", u"Excluir"_s);
    FActionRestaurar = novaAcao(this, "ActionRestaurarPagamento", u"Restaurar"_s);
    Barra->insertAction(antes, FMenuNovo);
    for (QAction* a : {FActionEditar, FActionGerarLancamento, FActionEnviado, FActionExcluir, FActionRestaurar})
        Barra->insertAction(antes, a);
    popupInstantaneo(Barra, FMenuNovo);
    // Not placed on the bar: ConfigurarGrades adds it to the context menu of the client grid.
    FActionEditarMovimentacao = novaAcao(this, "ActionEditarMovimentacao", u"Editar Movimentação"_s);
    // The box is looked up by name among the children of the bar and may be missing;
    // FActionRestaurar then stays hidden.
    FCheckMostrarPagamentos = Barra->findChild<QCheckBox*>(u"CheckBoxMostrarPagamentosExcluidos"_s);

    connect(FActionEditar, &QAction::triggered, this, [this] { executar([this] { EditarPagamento(); }); });
    connect(FActionGerarLancamento, &QAction::triggered, this, [this] { executar([this] { GerarLancamento(); }); });
    connect(FActionEnviado, &QAction::triggered, this, [this] { executar([this] { EnviadoAoFornecedor(); }); });
    connect(FActionExcluir, &QAction::triggered, this, [this] { executar([this] { ExcluirPagamentos(); }); });
    connect(FActionRestaurar, &QAction::triggered, this, [this] { executar([this] { RestaurarPagamentos(); }); });
    connect(FActionEditarMovimentacao, &QAction::triggered, this, [this] { executar([this] { EditarMovimentacao(); }); });
    if (FCheckMostrarPagamentos)
        connect(FCheckMostrarPagamentos, &QCheckBox::toggled, this, [this](bool marcado) {
            // The form's own link is made before the box exists: the filter follows it here.
            if (TFiltroRegistrosGrid* filtro = FForm.FFiltroPagamentosExcluidos)
                marcado ? filtro->Mostrar() : filtro->Ocultar();
            // Hiding records can leave the focus on a group row, where there is no payment to act
            // on. The -1 means no earlier group, so the search starts from the focused row.
            executar([this] {
                AtualizarAcoesPagamentoCliente();
                if (LinhaFocadaEhGrupo(FForm.GridViewCliente()))
                    moverFocoDeGruposEExcluidos(-1);
            });
        });
}

void TVendaManFinanceiro::CriarBarraFornecedor(QVBoxLayout* Grupo)
{
    FBarFornecedor = novaBarra(Grupo->parentWidget(), "BarFornecedor");
    FActionAvulso = novaAcao(this, "ActionGerarPagamentoAvulsoSinal", u"Gerar Pagamento Avulso ou Sinal"_s);
    FActionEditarFornecedor = novaAcao(this, "ActionEditarItemFornecedor", u"Editar"_s);
    FActionExcluirFornecedor = novaAcao(this, "ActionExcluirItemFornecedor", u"Excluir"_s);
    FActionAbrirFatura = novaAcao(this, "ActionAbrirFaturaFornecedor", u"Abrir Fatura"_s);
    for (QAction* a : {FActionAvulso, FActionEditarFornecedor, FActionExcluirFornecedor, FActionAbrirFatura})
        FBarFornecedor->addAction(a);
    // An existing invoice is opened through Editar, which passes on to AbrirFaturaFornecedor when
    // the item has a FINANCEIRO_ID.
    FActionAbrirFatura->setVisible(false);
    Grupo->insertWidget(0, FBarFornecedor);
    // The button asks for the balance and names no product; SinalFornecedor uses the same method
    // with ogSinal and the current product.
    connect(FActionAvulso, &QAction::triggered, this, [this] {
        executar([this] { GerarPagamentoAvulso(int(TOpcaoPagamentoAvulso::ogSaldo), {}); });
    });
    connect(FActionEditarFornecedor, &QAction::triggered, this, [this] { executar([this] { EditarItemFornecedor(); }); });
    connect(FActionExcluirFornecedor, &QAction::triggered, this, [this] { executar([this] { ExcluirItemFornecedor(); }); });
    connect(FActionAbrirFatura, &QAction::triggered, this, [this] { executar([this] { AbrirFaturaFornecedor(); }); });
}

void TVendaManFinanceiro::CriarBarraLancamentos(QVBoxLayout* Grupo)
{
    FBarLancamentos = novaBarra(Grupo->parentWidget(), "BarraLancamentos");
    auto* novo = new QMenu(u"Novo"_s, &FForm);
    novo->setObjectName(u"dxBarSubItemNovoLancamento"_s);
    FActionContaAPagar = novaAcao(this, "ActionContaAPagar", u"Conta a Pagar"_s);
    FActionContaAReceber = novaAcao(this, "ActionContaAReceber", u"Conta a Receber"_s);
    novo->addAction(FActionContaAPagar);
    novo->addAction(FActionContaAReceber);
    FActionEditarLancamento = novaAcao(this, "ActionEditarLancamento", u"Editar"_s);
    FActionExcluirLancamento = novaAcao(this, "ActionExcluirLancamento", u"Excluir"_s);
    FBarLancamentos->addAction(novo->menuAction());
    popupInstantaneo(FBarLancamentos, novo->menuAction());
    FBarLancamentos->addAction(FActionEditarLancamento);
    FBarLancamentos->addAction(FActionExcluirLancamento);
    FCheckMostrarLancamentos = MostrarExcluidosNaBarra(FBarLancamentos, "CheckBoxMostrarLancamentosAvulsosExcluidos");
    Grupo->insertWidget(0, FBarLancamentos);
    // "D" marks a payable and "C" a receivable. The letter is stored in MOVIMENTO and later
    // decides the sign in the footer and the colour of the row.
    connect(FActionContaAPagar, &QAction::triggered, this, [this] { executar([this] { NovoLancamentoAvulso(u"D"_s); }); });
    connect(FActionContaAReceber, &QAction::triggered, this,
            [this] { executar([this] { NovoLancamentoAvulso(u"C"_s); }); });
    connect(FActionEditarLancamento, &QAction::triggered, this, [this] { executar([this] { EditarLancamentoAvulso(); }); });
    connect(FActionExcluirLancamento, &QAction::triggered, this, [this] { executar([this] { ExcluirLancamentoAvulso(); }); });
    // The filter is created only when the entries are opened. A box toggled before that just keeps
    // its state, which configurarGradeLancamentos reads.
    connect(FCheckMostrarLancamentos, &QCheckBox::toggled, this, [this](bool marcado) {
        if (FFiltroLancamentosExcluidos)
            marcado ? FFiltroLancamentosExcluidos->Mostrar() : FFiltroLancamentosExcluidos->Ocultar();
        executar([this] { AtualizarAcoesLancamentos(); });
    });
}

void TVendaManFinanceiro::ConfigurarGrades()
{
    // A second run would add another group sum on VALOR.
    if (FGradesConfiguradas)
        return;
    FGradesConfiguradas = true;
    TGridTableView* cliente = FForm.GridViewCliente();
    TGridTableView* fornecedor = FForm.GridViewFornecedor();
    FGridCliente = gradeDe(cliente);
    FGridFornecedor = gradeDe(fornecedor);
    FGridLancamentos = gradeDe(FForm.GridViewFinanceiro());
    // Held as QPointer, so a grid destroyed earlier reads as null in ExpandirGrupos and in the
    // destructor.
    FViews = {cliente, fornecedor, FForm.GridViewFinanceiro()};

    // Changes only the text shown; the field keeps its code.
    if (TGridColumn* lado = cliente->GetColumnByFieldName(u"cliente_fornecedor"_s))
        lado->OnGetDisplayText = [](TGridColumn*, int, QString& t) { t = LegendaLado(t); };
    if (FGridCliente) {
        FGridCliente->setContextMenuPolicy(Qt::ActionsContextMenu);
        FGridCliente->addAction(FActionEditarMovimentacao);
    }
    // Focus events also arrive while the dataset is closed or being reopened, hence the test.
    // Moving the focus changes the current payment, on which the movement action depends, so more
    // is refreshed than on a change of selection.
    cliente->OnFocusedRecordChanged = [this](TGridTableView*, int, int) {
        TDmBaseVendaClient* v = FForm.Venda();
        if (v && v->PagamentosCliente()->cds->Active())
            executar([this] {
                FForm.AtualizarAcoesPagamento();
                AtualizarEditarMovimentacao();
            });
    };
    cliente->OnSelectionChanged = [this](TGridTableView*) {
        TDmBaseVendaClient* v = FForm.Venda();
        if (v && v->PagamentosCliente()->cds->Active())
            executar([this] { AtualizarAcoesPagamentoCliente(); });
    };
    // Group rows are left unhandled, so a double click there keeps the grid's own behaviour.
    cliente->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { DuploCliqueCliente(); });
    };
    estiloCliente();

    // Shows the PESSOA of the same record in place of the column's value. When the name is empty
    // the original text stays.
    if (TGridColumn* grupo = fornecedor->GetColumnByFieldName(u"PESSOA_MOEDA"_s))
        grupo->OnGetDisplayText = [fornecedor](TGridColumn*, int Registro, QString& t) {
            const QVariant nome = valorRegistro(fornecedor, Registro, "PESSOA");
            if (nome.isValid() && !nome.toString().isEmpty())
                t = nome.toString();
        };
    if (TGridColumn* valor = fornecedor->GetColumnByFieldName(u"VALOR"_s))
        AdicionarSumarioGrupo(fornecedor, valor, {}, skSum);
    if (TGridColumn* descricao = fornecedor->GetColumnByFieldName(u"DESCRICAO"_s)) {
        fornecedor->Preview.Visible = true;
        fornecedor->Preview.Column = descricao;
    }
    fornecedor->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { executar([this] { AtualizarAcoesFornecedor(); }); };
    fornecedor->OnSelectionChanged = [this](TGridTableView*) { executar([this] { AtualizarAcoesFornecedor(); }); };
    fornecedor->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { EditarItemFornecedor(); });
    };
    estiloFornecedor();

    TGridTableView* lancamentos = FForm.GridViewFinanceiro();
    // Several entries can be selected, but editing is offered for exactly one and
    // ExcluirLancamentoAvulso refuses more.
    lancamentos->OptionsSelection.MultiSelect = true;
    // The totals for this footer are added in configurarGradeLancamentos, once there are columns
    // to sum.
    lancamentos->OptionsView.Footer = true;
    lancamentos->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { executar([this] { AtualizarAcoesLancamentos(); }); };
    lancamentos->OnSelectionChanged = [this](TGridTableView*) { executar([this] { AtualizarAcoesLancamentos(); }); };
    lancamentos->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { EditarLancamentoAvulso(); });
    };
    estiloLancamentos();
    // Until the entries are open this hides the edit and delete actions.
    AtualizarAcoesLancamentos();
    ExpandirGrupos();
}

void TVendaManFinanceiro::ExpandirGrupos()
{
    // A view may still have no dataset, as the entries one until AbrirLancamentos, and is then
    // skipped.
    for (const QPointer<TGridTableView>& v : FViews)
        if (v && v->DataController()->DataSet())
            v->DataController()->FullExpand();
}

void TVendaManFinanceiro::estiloCliente()
{
    FForm.GridViewCliente()->Styles.OnGetContentStyle = [](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                            const TGridStyle*& s) {
        if (!r.IsData())
            return;
        TDmRepositorioDx& repositorio = TDmRepositorioDx::Instance();
        // Tested first, so a cancelled payment is grey whatever its value and even when focused.
        if (verdadeiro(valorRegistro(v, r.RecordIndex, "cancelado"))) {
            s = &repositorio.cxStyleCinza;
            return;
        }
        // With at most one row selected, the focused row keeps the grid's own focus look. With
        // several selected, it is styled like the others.
        if (v->DataController()->SelectedRecordCount() <= 1 && r.RecordIndex == v->DataController()->FocusedRecordIndex())
            return;
        const Currency valor = moeda(valorRegistro(v, r.RecordIndex, "valor"));
        const bool liquidado = verdadeiro(valorRegistro(v, r.RecordIndex, "liquidado"));
        const bool comLancamento = !valorRegistro(v, r.RecordIndex, "financeiro_id").toString().isEmpty();
        const bool naoConvertido = verdadeiro(valorRegistro(v, r.RecordIndex, "pagamento_nao_convertido"));
        // Bold marks what is still open. A value of -50 not settled is bold red and turns plain
        // red once settled; 200 with an entry not settled, or not yet converted, is bold black;
        // 200 settled and converted keeps the default style.
        if (valor < Currency())
            s = liquidado ? &repositorio.cxStyleVermelho : &repositorio.cxStyleVermelhoNegrito;
        else if ((comLancamento && !liquidado) || naoConvertido)
            s = &repositorio.cxStyleNegrito;
    };
}

void TVendaManFinanceiro::estiloFornecedor()
{
    FForm.GridViewFornecedor()->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r,
                                                                   TGridColumn*, const TGridStyle*& s) {
        TDmBaseVendaClient* venda = FForm.Venda();
        if (!r.IsData() || !venda)
            return;
        const Currency valor = moeda(valorRegistro(v, r.RecordIndex, "VALOR"));
        // Pending means no invoice and no client payment covers the item yet. Nothing counts as
        // pending when supplier invoices are generated automatically, nor when the value is zero.
        const bool pendente = !venda->FaturaFornecedorAutomaticaHabilitada() && !valor.isZero() &&
                              valorRegistro(v, r.RecordIndex, "FINANCEIRO_ID").toString().isEmpty() &&
                              valorRegistro(v, r.RecordIndex, "FINANCEIRO_ITEM_PAGAMENTO_ID").toString().isEmpty();
        TDmRepositorioDx& repositorio = TDmRepositorioDx::Instance();
        // With neither id filled, 300 is bold and -300 bold red; with an invoice, 300 keeps the
        // default style and -300 is plain red.
        if (valor >= Currency() && pendente)
            s = &repositorio.cxStyleNegrito;
        else if (valor < Currency())
            s = pendente ? &repositorio.cxStyleVermelhoNegrito : &repositorio.cxStyleVermelho;
    };
}

void TVendaManFinanceiro::estiloLancamentos()
{
    FForm.GridViewFinanceiro()->Styles.OnGetContentStyle = [](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                               const TGridStyle*& s) {
        if (!r.IsData())
            return;
        TDmRepositorioDx& repositorio = TDmRepositorioDx::Instance();
        // Cancelled wins over the red of payables; receivables keep the default style.
        if (verdadeiro(valorRegistro(v, r.RecordIndex, "CANCELADO")))
            s = &repositorio.cxStyleCinza;
        else if (valorRegistro(v, r.RecordIndex, "MOVIMENTO").toString() == u"D"_s)
            s = &repositorio.cxStyleVermelho;
    };
}

// ---- visibility ---------------------------------------------------------------------------------------------

void TVendaManFinanceiro::AtualizarAcoesPagamento()
{
    TDmBaseVendaClient* v = FForm.Venda();
    // The form may ask for a refresh before the menu is built or the products are open; the
    // actions then stay as they are.
    if (!v || !FMenu || !v->cdsVendasProdutos->Active())
        return;
    // Has to remain a named local: it covers both grids until the method returns, including the
    // balance checks below.
    TGradesEmAtualizacao grades{FForm.GridViewProdutos(), FForm.GridViewCliente()};
    // The two flags drive the whole menu: Positivo opens the payment kinds and Negativo the refund
    // kinds. When neither is set, or the sale is not open, all kinds are hidden and the menu with
    // them.
    const TSaldoCliente saldo = v->ExisteSaldoCliente();
    const bool aberta = v->Aberta();
    const bool agencia = saldo.Positivo && aberta;
    const bool fornecedor = agencia && v->ExisteProdutoDiferenteOperacaoPropriaComSaldo();
    const bool devolucao = saldo.Negativo && aberta;
    for (const TItemNovo& i : ItensAgencia)
        Acao(i.Forma)->setVisible(agencia);
    // Comes after the loop, which has just given this kind the same visibility as the rest of its
    // table.
    Acao(F::fpvRetidoIntermediario)
        ->setVisible(agencia && !v->cdsVendas->FieldByName(u"INTERMEDIARIO_ID"_s).AsString().isEmpty());
    for (const TItemNovo& i : ItensFornecedor)
        Acao(i.Forma)->setVisible(fornecedor);
    for (const TItemNovo& i : ItensDevolucao)
        Acao(i.Forma)->setVisible(devolucao);
    // The section titles follow their items.
    const QList<QAction*> itens = FMenu->actions();
    // A title shows only if some action between it and the next separator does. On a negative
    // balance the two payment titles disappear and "Devolução" stays.
    for (int i = 0; i < itens.size(); ++i) {
        if (!itens[i]->isSeparator())
            continue;
        bool algum = false;
        for (int j = i + 1; j < itens.size() && !itens[j]->isSeparator(); ++j)
            algum = algum || itens[j]->isVisible();
        itens[i]->setVisible(algum);
    }
    FMenuNovo->setVisible(agencia || devolucao || Acao(F::fpvFaturar)->isVisible());
    AtualizarAcoesPagamentoCliente();
}

void TVendaManFinanceiro::AtualizarAcoesPagamentoCliente()
{
    TDmBaseVendaClient* v = FForm.Venda();
    // The action is null until CriarBarraCliente has run.
    if (!v || !FActionEditar)
        return;
    TGridTableView* g = FForm.GridViewCliente();
    TGridDataController* dc = g->DataController();
    TQueryDataSet& ds = *v->PagamentosCliente()->cds;
    const bool um = dc->SelectedRecordCount() == 1;
    // RowCount includes group rows and is enough for deleting and restoring, which work on the
    // selection. The other test needs a data row under the focus, because the dataset's current
    // record is read.
    const bool linhas = dc->RowCount() > 0;
    const bool dados = ds.Active() && dc->RecordCount() > 0 && !LinhaFocadaEhGrupo(g);
    // The order matters: the field is read only after dados has confirmed an open dataset with a
    // payment under the focus.
    const bool gerar = um && dados && v->Aberta() && verdadeiro(ds.FieldByName(u"pagamento_nao_convertido"_s).Value());
    FActionGerarLancamento->setVisible(gerar);
    // The stored id is lowered before comparing, so FormaPagamentoCheque has to be written in
    // lower case.
    FActionEnviado->setVisible(gerar &&
                               texto(ds, "forma_pagamento_id").toLower() == QLatin1String(FormaPagamentoCheque));
    // Editing gives way to generating the entry: the two are not shown together, and
    // DuploCliqueCliente chooses its path by that.
    FActionEditar->setVisible(ds.Active() && dc->RecordCount() > 0 && !gerar);
    FActionExcluir->setVisible(linhas);
    // Deleted payments can be selected only while they are shown, so restoring depends on the box.
    FActionRestaurar->setVisible(linhas && FCheckMostrarPagamentos && FCheckMostrarPagamentos->isChecked());
}

void TVendaManFinanceiro::AtualizarEditarMovimentacao()
{
    TDmBaseVendaClient* v = FForm.Venda();
    if (!v || !FActionEditarMovimentacao)
        return;
    TQueryDataSet& ds = *v->PagamentosCliente()->cds;
    // Needs a bank or cash movement on the current payment and both permissions, since the edit
    // reaches a settled entry.
    FActionEditarMovimentacao->setVisible(ds.Active() && !ds.IsEmpty() && !texto(ds, "conta_movimento_id").isEmpty() &&
                                          permissao(PermissaoEditarFinanceiro) && permissao(PermissaoEditarLiquidado));
}

void TVendaManFinanceiro::AtualizarAcoesFornecedor()
{
    TDmBaseVendaClient* v = FForm.Venda();
    if (!v || !FActionAvulso)
        return;
    TQueryDataSet& ds = *v->FinanceiroFornecedorVenda()->cds;
    // With the dataset closed the actions keep their last state instead of being judged on missing
    // data.
    if (!ds.Active())
        return;
    TGridTableView* g = FForm.GridViewFornecedor();
    const bool um = g->DataController()->SelectedRecordCount() == 1 && !LinhaFocadaEhGrupo(g) && !ds.IsEmpty();
    const QString pessoa = ds.IsEmpty() ? QString() : texto(ds, "PESSOA_ID");
    // Both the loose payment and the down payment need an item of this supplier still without
    // invoice. An empty person ends the test before the query.
    const bool pendente = !pessoa.isEmpty() && v->ItensFornecedor()->ExisteItemPendenteGeracaoFaturaFornecedor(pessoa);
    FActionAvulso->setEnabled(pendente);
    // This action belongs to the form and may not exist.
    if (QAction* sinal = FForm.ActionSinalFornecedor())
        sinal->setEnabled(pendente);
    FActionEditarFornecedor->setVisible(um);
    // um comes first, so PermiteExcluir is asked only with a single supplier item under the focus.
    FActionExcluirFornecedor->setVisible(um && v->FinanceiroFornecedorVenda()->PermiteExcluir());
    FActionAbrirFatura->setVisible(false);
}

void TVendaManFinanceiro::AtualizarAcoesLancamentos()
{
    if (!FActionEditarLancamento)
        return;
    // Tested before reading CANCELADO, which belongs to a record that may not be there.
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active()) {
        FActionEditarLancamento->setVisible(false);
        FActionExcluirLancamento->setVisible(false);
        return;
    }
    const bool um = FForm.GridViewFinanceiro()->DataController()->SelectedRecordCount() == 1;
    FActionEditarLancamento->setVisible(um);
    // A cancelled entry can still be opened but no longer offers deletion.
    FActionExcluirLancamento->setVisible(um && !verdadeiro(FFinanceiro->CANCELADO->Value()));
}

// ---- client payments ----------------------------------------------------------------------------------------

void TVendaManFinanceiro::NovoPagamento(TFormaPagamentoVenda Forma, const QString& ProdutoID)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    // Both checks come before the service adds anything.
    FForm.ValidarPaganteSelecionado();
    FForm.ValidarCamposObrigatorios(&FForm);
    // Fits the columns on the way out whatever the outcome: added, given up or ended by an
    // exception.
    const auto ajustar = qScopeGuard([this] { ajustarGrade(FGridCliente); });
    const TPagamentoAdicionado r = s->NovoPagamento(v, Forma, ProdutoID);
    if (!r.OK)
        return;
    salvar();
    // Reported only once the sale is saved, and with the kind in the result rather than the one
    // asked for, since the service returns its own.
    s->PagamentoAdicionado(v, r.Forma, r.PaganteID);
}

void TVendaManFinanceiro::EditarPagamento()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TDmVendaFinanceiroCliente& p = *v.PagamentosCliente();
    if (!p.cds->Active() || p.cds->IsEmpty())
        return;
    const auto s = servico();
    FForm.ValidarCamposObrigatorios(&FForm);
    FForm.ValidarPaganteSelecionado();
    const QString financeiro = p.financeiro_id->AsString();
    // Without an entry, the payment itself is edited and the sale saved only if something was
    // confirmed. With one, the edit goes to the entry and EditarLancamento does the saving.
    if (financeiro.isEmpty()) {
        if (s->EditarPagamento(v))
            salvar();
        return;
    }
    // Asked before the entry is opened, and only on this path, where an invoice is going to be
    // seen.
    v.VerificarPermissaoVerFatura();
    EditarLancamento(false, financeiro,
                     p.IsReembolso() ? TTipoEventoPagamento::epReembolso : TTipoEventoPagamento::epPagamento);
}

void TVendaManFinanceiro::DuploCliqueCliente()
{
    // Decides by what the toolbar shows, so the double click follows the rules of
    // AtualizarAcoesPagamentoCliente without repeating them.
    if (FActionEditar->isVisible()) {
        EditarPagamento();
        return;
    }
    if (!FActionGerarLancamento->isVisible())
        return;
    TPerguntaComandos p;
    p.Titulo = u"Pagamento sem lançamento gerado"_s;
    p.Texto = u"Para editar este pagamento é necessário gerar o lançamento."_s;
    p.Opcao1 = u"Gerar lançamento"_s;
    p.Opcao1Hint = u"Gerar a conta a receber para este pagamento."_s;
    // The second option appears only for an unconverted cheque, the case in which its action is
    // visible.
    if (FActionEnviado->isVisible()) {
        p.Opcao2 = u"Enviado ao fornecedor"_s;
        p.Opcao2Hint = p.Opcao1Hint;
    }
    // Any other answer, such as closing the question, leaves the payment alone.
    switch (TPergunta::perguntar(p)) {
    case oc1: GerarLancamento(); break;
    case oc2: EnviadoAoFornecedor(); break;
    default: break;
    }
}

TResultadoEdicao TVendaManFinanceiro::EditarLancamento(bool Fornecedor, const QString& FinanceiroID,
                                                        TTipoEventoPagamento Tipo)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    // A handler set in OnEditarLancamento takes the place of the entry form; otherwise the
    // standard one is used.
    IVendaEditorFinanceiro::TEditarLancamento editar = OnEditarLancamento;
    if (!editar)
        editar = [](TDmFinanceiro& Financeiro) {
            const std::unique_ptr<TFormFinanceiroMan> form(TFormBaseCore::Criar<TFormFinanceiroMan>());
            // The record is supplied by the service and outlives this form, so the form must not
            // close its detail datasets.
            form->SetCloseDetails(false);
            return form->EditarRegistro(static_cast<TCustomDM*>(&Financeiro), false);
        };
    // Qt stacks override cursors, so each one set needs its own restore. The count records those
    // still standing: if the service sets two, restores one and then throws, the guard removes the
    // last.
    int cursores = 0;
    const auto restaurarCursor = qScopeGuard([&] {
        for (; cursores > 0; --cursores)
            QApplication::restoreOverrideCursor();
    });
    const TResultadoEdicao r = s->EditarLancamento(
        v, Fornecedor, FinanceiroID, editar,
        [&] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++cursores;
        },
        [&] {
            // Ignores a restore without its pair, which would otherwise take away a cursor set by
            // a caller, such as the one in AbrirFaturaFornecedor.
            if (cursores > 0) {
                QApplication::restoreOverrideCursor();
                --cursores;
            }
        });
    // Deleting or restoring from inside the entry form is reported to the service before the sale
    // is saved and its payments are read again.
    if (r == TResultadoEdicao::reExcluido)
        s->PagamentoExcluido(v, Tipo);
    else if (r == TResultadoEdicao::reRestaurado)
        s->PagamentoRestaurado(v, Tipo);
    // A cancelled edit or a failed write leaves the sale unsaved. The remaining results, deletion
    // and restoration included, save it.
    if (r != TResultadoEdicao::reEdicaoCancelada && r != TResultadoEdicao::reErroAoGravar)
        salvar();
    return r;
}

void TVendaManFinanceiro::GerarLancamento()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const QString id = servico()->GerarLancamentoPagamento(v);
    // Runs even when no id came back, so the grid shows what the service did, and before the new
    // entry is opened.
    FForm.AtualizarPagamentos();
    if (!id.isEmpty())
        EditarLancamento(false, id, TTipoEventoPagamento::epPagamento);
}

void TVendaManFinanceiro::EnviadoAoFornecedor()
{
    servico()->MarcarPagamentoComoEnviadoAoFornecedor(*FForm.Venda());
    // Only the payments are read again; the sale itself is not saved here.
    FForm.AtualizarPagamentos();
}

void TVendaManFinanceiro::moverFocoDeGruposEExcluidos(int GrupoAnterior)
{
    TGridTableView* g = FForm.GridViewCliente();
    TGridDataController* dc = g->DataController();
    const int n = dc->RowCount();
    if (n == 0)
        return;
    int linha = dc->FocusedRowIndex();
    // The group may have vanished along with its last payment. An index out of range, or a group
    // without a row, leaves the search at the focused row.
    if (GrupoAnterior >= 0 && GrupoAnterior < dc->GroupCount())
        if (const int r = dc->GetRowIndexByGroup(GrupoAnterior); r >= 0)
            linha = r;
    if (linha < 0)
        linha = 0;
    // Stopping at n - 1 keeps the index valid, so when only groups remain the last row is taken
    // even though it is a group.
    while (linha < n - 1 && dc->Row(linha).IsGroup())
        ++linha;
    // Steps past a cancelled payment to the next data row. With rows group, cancelled, group,
    // payment and previous group 0, the focus goes from 0 to 1, on to 2 and ends on 3.
    if (dc->Row(linha).IsData() && verdadeiro(valorRegistro(g, dc->Row(linha).RecordIndex, "cancelado")) && linha < n - 1) {
        ++linha;
        while (linha < n - 1 && dc->Row(linha).IsGroup())
            ++linha;
    }
    dc->SetFocusedRowIndex(linha);
    // The old selection is dropped so that exactly one row is selected, which is what the actions
    // count.
    dc->ClearSelection();
    dc->ChangeRowSelection(linha, true);
}

void TVendaManFinanceiro::ExcluirPagamentos()
{
    if (!FForm.ValidarVendaAberta())
        return;
    TGridDataController* dc = FForm.GridViewCliente()->DataController();
    // Taken before the deletion, because the reload renumbers the rows. The value -1 means that no
    // row had the focus.
    const int grupo = dc->FocusedRowIndex() >= 0 ? dc->GroupOfRow(dc->FocusedRowIndex()) : -1;
    if (!ExcluirPagamentosSelecionados())
        return;
    FForm.AtualizarPagamentos();
    moverFocoDeGruposEExcluidos(grupo);
    ajustarGrade(FGridCliente);
    // Last, because the actions depend on the row that has just received the focus.
    FForm.AtualizarAcoesPagamento();
}

void TVendaManFinanceiro::RestaurarPagamentos()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    if (!FForm.ValidarVendaAberta())
        return;
    TGridTableView* g = FForm.GridViewCliente();
    QStringList ids;
    // The ids are gathered up front, so the service works from a fixed list even if the grid
    // changes under it.
    for (int r : g->DataController()->SelectedRecordIndexes())
        ids << valorRegistro(g, r, "id").toString();
    if (ids.isEmpty())
        return;
    FForm.ExecutarMantendoGrids([&] { s->RestaurarPagamentos(v, ids); });
    FForm.AtualizarPagamentos();
    ajustarGrade(FGridCliente);
}

void TVendaManFinanceiro::EditarMovimentacao()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TQueryDataSet& ds = *v.PagamentosCliente()->cds;
    // The client payments are refreshed by the callback, when the service calls it. It holds the
    // sale by reference, so it must not be kept beyond the life of the sale's module.
    servico()->EditarMovimentacao(texto(ds, "financeiro_id"), texto(ds, "conta_movimento_id"),
                                  [&v] { v.AtualizarFinanceiroCliente(); });
}

void TVendaManFinanceiro::AdicionarReembolso(bool Fornecedor, QObject* Sender)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    QAction* item = Fornecedor ? FForm.ActionReembolsoFornecedor() : FForm.ActionReembolsoCliente();
    // The access is reported before anything is added, so it counts even if the user gives up.
    // Without a sender the action itself stands in.
    s->ReembolsoAcessado(v, Sender ? Sender : item, Fornecedor ? u"Fornecedor"_s : u"Cliente"_s, item);
    const TReembolsoAdicionado r = s->AdicionarReembolso(v, Fornecedor);
    if (!r.OK)
        return;
    // For a supplier the sign decides: 100 is a refund to receive, while -100, like zero, falls
    // under paying.
    const TTipoReembolso tipo = !Fornecedor                ? TTipoReembolso::trCliente
                                : r.Valor > Currency() ? TTipoReembolso::trFornecedorReceber
                                                       : TTipoReembolso::trFornecedorPagar;
    s->ReembolsoAdicionado(v, tipo, !r.FinanceiroID.isEmpty());
    // Comes before the entry is opened, so the refund is kept even if that edit is then cancelled.
    salvar();
    if (r.FinanceiroID.isEmpty())
        return;
    if (Fornecedor) {
        EditarLancamento(true, r.FinanceiroID, TTipoEventoPagamento::epReembolso);
        return;
    }
    TDmVendaFinanceiroCliente& p = *v.PagamentosCliente();
    // Saving has read the payments again and may have moved the current record, so the refund just
    // added is located before its entry is edited.
    TDataSetHelper::LocalizarPor(*p.cds, [&] { return p.financeiro_id->AsString() == r.FinanceiroID; });
    EditarLancamento(false, r.FinanceiroID, TTipoEventoPagamento::epReembolso);
}

// ---- supplier items ------------------------------------------------------------------------------------------

void TVendaManFinanceiro::GerarPagamentoAvulso(int Opcao, const QString& ProdutoID)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    FForm.ValidarCamposObrigatorios(&FForm);
    TQueryDataSet& ds = *v.FinanceiroFornecedorVenda()->cds;
    // The supplier comes from the focused item; with no items it goes empty and the service has to
    // do without it.
    const QString fornecedor = ds.Active() && !ds.IsEmpty() ? texto(ds, "PESSOA_ID") : QString();
    const QString id = s->GerarPagamentoAvulso(v, TOpcaoPagamentoAvulso(Opcao), ProdutoID, fornecedor,
                                               u"Gerar Pagamento Avulso ou Sinal"_s);
    if (id.isEmpty())
        return;
    // The new invoice is read into the grids before it is opened, so cancelling its edit still
    // leaves it visible.
    v.AtualizarFinanceiro();
    EditarLancamento(true, id);
    AtualizarAcoesFornecedor();
}

void TVendaManFinanceiro::SinalFornecedor(QObject* Sender)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    s->SinalAcessado(v, Sender ? Sender : FForm.ActionSinalFornecedor(), FForm.ActionSinalFornecedor());
    FForm.ValidarCamposObrigatorios(&FForm);
    // The down payment is tied to the current product of the sale, unlike the toolbar button,
    // which sends none.
    GerarPagamentoAvulso(int(TOpcaoPagamentoAvulso::ogSinal), v.VP_VENDAS_PRODUTOS_ID->AsString());
}

void TVendaManFinanceiro::EditarItemFornecedor()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TQueryDataSet& ds = *v.FinanceiroFornecedorVenda()->cds;
    if (!ds.Active() || ds.IsEmpty() || LinhaFocadaEhGrupo(FForm.GridViewFornecedor()))
        return;
    const auto s = servico();
    const QString financeiro = texto(ds, "FINANCEIRO_ID");
    const QString pagamento = texto(ds, "FINANCEIRO_ITEM_PAGAMENTO_ID");
    // Three cases, in this order: an item with an invoice opens the invoice, an item with neither
    // id is edited by itself, and an item born from a client payment is edited through that
    // payment.
    if (!financeiro.isEmpty()) {
        AbrirFaturaFornecedor();
        return;
    }
    if (pagamento.isEmpty()) {
        if (s->EditarItemFinanceiro(texto(ds, "FINANCEIRO_ITEM_ID")))
            salvar();
        return;
    }
    TDmVendaFinanceiroCliente& p = *v.PagamentosCliente();
    // The service edits the current client payment, so the matching one has to be found first. If
    // it is not in the list, nothing is opened or saved.
    if (TDataSetHelper::LocalizarPor(*p.cds, [&] { return p.financeiro_item_pagamento_id->AsString() == pagamento; }) &&
        s->EditarPagamento(v))
        salvar();
}

bool TVendaManFinanceiro::AguardarFaturaFornecedor()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TQueryDataSet& ds = *v.FinanceiroFornecedorVenda()->cds;
    // Remembered because each reading loses the position, and the test must look at the same item
    // every round.
    const QString item = texto(ds, "FINANCEIRO_ITEM_ID");
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        // The first round looks at once and only the later ones wait: with 3 rounds there would be
        // 2 waits of IntervaloMs, plus the time of the readings.
        if (rodada > 0) {
            // A timer, not a sleep: the window keeps painting while the server works.
            QEventLoop espera;
            QTimer::singleShot(IntervaloMs, &espera, &QEventLoop::quit);
            // Leaving out user input keeps a click or a key from starting another command in the
            // middle of the wait.
            espera.exec(QEventLoop::ExcludeUserInputEvents);
        }
        v.AtualizarFinanceiroFornecedor();
        ds.Locate(u"FINANCEIRO_ITEM_ID"_s, item);
        if (!texto(ds, "FINANCEIRO_ID").isEmpty())
            return true;
    }
    return false;
}

void TVendaManFinanceiro::AbrirFaturaFornecedor()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TQueryDataSet& ds = *v.FinanceiroFornecedorVenda()->cds;
    // An item that came from a client payment has no supplier invoice to open.
    if (!ds.Active() || ds.IsEmpty() || !texto(ds, "FINANCEIRO_ITEM_PAGAMENTO_ID").isEmpty())
        return;
    const QString item = texto(ds, "FINANCEIRO_ITEM_ID");
    // The invoice may have been generated since the grid was loaded, so the item is read again and
    // found by its id before deciding whether to wait.
    v.AtualizarFinanceiroFornecedor();
    ds.Locate(u"FINANCEIRO_ITEM_ID"_s, item);
    // Waiting makes sense only when invoices are generated automatically. An imported item is
    // refused at once, as its invoice depends on the closing of the statement and not on time.
    if (texto(ds, "FINANCEIRO_ID").isEmpty() && v.FaturaFornecedorAutomaticaHabilitada()) {
        if (verdadeiro(ds.FieldByName(u"IMPORTADO_CVC"_s).Value()))
            throw EValidationAlert(u"A fatura fornecedor só estará disponível após o fechamento do extrato CVC."_s);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor even when the alert below is thrown, and in the good case before the
        // invoice form opens, since the block ends first.
        const auto restaurar = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        if (!AguardarFaturaFornecedor())
            throw EValidationAlert(u"Esta fatura ainda está sendo processada, tente novamente em alguns segundos."_s);
    }
    const QString financeiro = texto(ds, "FINANCEIRO_ID");
    // Without automatic generation the item may still have no invoice; nothing opens then.
    if (!financeiro.isEmpty())
        EditarLancamento(true, financeiro);
}

void TVendaManFinanceiro::ExcluirItemFornecedor()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    TDmVendaFinanceiroFornecedor& f = *v.FinanceiroFornecedorVenda();
    if (!f.cds->Active() || f.cds->IsEmpty())
        return;
    const auto s = servico();
    // Read before the deletion, since afterwards the item is no longer there to tell a refund from
    // an invoice.
    const bool reembolso = f.IsReembolso();
    s->ExcluirItemFornecedor(v, f.FINANCEIRO_ITEM_ID->AsString());
    salvar();
    s->ItemFornecedorExcluido(v, reembolso ? TTipoEventoFornecedor::efReembolso : TTipoEventoFornecedor::efFatura);
}

// ---- ad-hoc entries ------------------------------------------------------------------------------------------

void TVendaManFinanceiro::AbrirLancamentos()
{
    TDmBaseVendaClient& v = *FForm.Venda();
    // Created once and kept, so later openings reuse the same module, which the grid and its
    // handlers refer to.
    if (!FFinanceiro) {
        FFinanceiro.reset(TCustomDM::Criar<TDmFinanceiro>());
        // The sale's own entries: deleted from here, not refused as entries of a sale.
        FFinanceiro->SetEditandoPelaVenda(true);
    }
    // Entries already open are kept with their position and are not read again.
    if (FFinanceiro->cdsFinanceiro->Active())
        return;
    servico()->AbrirFinanceiroAvulso(v, *FFinanceiro);
    configurarGradeLancamentos();
    AtualizarAcoesLancamentos();
}

void TVendaManFinanceiro::configurarGradeLancamentos()
{
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& ds = *f.cdsFinanceiro;
    // Some of these fields may be null and are skipped. They are hidden before CriarColunas builds
    // the columns.
    for (TField* oculto : {f.OBSERVACOES, f.VENDA_NUMERO, f.VENDEDOR_NOME, f.BOLETO_NOSSO_NUMERO, f.COBRANCA_SITUACAO})
        if (oculto)
            oculto->setVisible(false);
    // The old view goes first, because the name is used again and this method runs at each
    // opening.
    ds.RemoveViewByName(u"Padrão"_s);
    ds.CreateView(u"Padrão"_s, {f.PESSOA_NOME, f.DESCRICAO, f.DOCUMENTO, f.VENCIMENTO, f.LIQUIDACAO, f.VALOR, f.VALOR_FINAL},
                  true);
    TGridTableView* g = FForm.GridViewFinanceiro();
    // Dataset, key, columns and totals change together; the grid waits for EndUpdate and does not
    // draw the steps between.
    g->BeginUpdate();
    g->DataController()->SetDataSet(&ds);
    g->DataController()->SetKeyFieldNames(f.FINANCEIRO_ID->FieldName());
    CriarColunas(g);
    // The columns have just been rebuilt. Without clearing, a new opening would add the sums again
    // beside the old ones.
    g->DataController()->Summary().ClearFooterSummaryItems();
    for (TField* campo : {f.VALOR, f.VALOR_FINAL}) {
        TGridColumn* col = g->GetColumnByFieldName(campo->FieldName());
        if (!col)
            continue;
        TGridSummaryItem* item = g->DataController()->Summary().AddFooterSummaryItem(col, skSum);
        // Payables count against the receivables.
        item->OnGetRecordValue = [g](int Registro, QVariant& Valor) {
            // Only the summed value is negated; the cell still shows a positive number. A
            // receivable of 500 and a payable of 200 give 300, and a payable of 700 instead gives
            // -200, which the footer shows in red.
            if (valorRegistro(g, Registro, "MOVIMENTO").toString() == u"D"_s)
                Valor = QVariant::fromValue(-moeda(Valor));
        };
        item->OnGetFooterStyle = [](const QVariant& Valor, const TGridStyle*& Estilo) {
            if (moeda(Valor) < Currency())
                Estilo = &TDmRepositorioDx::Instance().cxStyleVermelho;
        };
    }
    g->EndUpdate();
    // Created once, when the CANCELADO column first exists, and kept for later openings.
    if (!FFiltroLancamentosExcluidos)
        if (TGridColumn* cancelado = g->GetColumnByFieldName(f.CANCELADO->FieldName())) {
            // CANCELADO is the entry's "0"/"1".
            FFiltroLancamentosExcluidos = new TFiltroRegistrosGrid(this, g, cancelado, u"0"_s, foEqual);
            FFiltroLancamentosExcluidos->OnStatusDoFiltro = [this] { return FCheckMostrarLancamentos->isChecked(); };
        }
    // Brings the filter in line with the box, which may have been toggled before there was a
    // filter.
    if (FFiltroLancamentosExcluidos)
        FCheckMostrarLancamentos->isChecked() ? FFiltroLancamentosExcluidos->Mostrar() : FFiltroLancamentosExcluidos->Ocultar();
    ajustarGrade(FGridLancamentos);
}

void TVendaManFinanceiro::NovoLancamentoAvulso(const QString& Movimento)
{
    TDmBaseVendaClient& v = *FForm.Venda();
    // Anything but a receivable or a payable is ignored without a message, before the entries are
    // opened.
    if (Movimento != u"C"_s && Movimento != u"D"_s)
        return;
    const auto s = servico();
    // Refuses a sale without products before a record is appended.
    v.ValidarVendaComProdutoAdicionado();
    AbrirLancamentos();
    TDmFinanceiro& f = *FFinanceiro;
    // Runs whether the form is confirmed, cancelled or throws, so the details do not stay open
    // behind the grid.
    const auto fechar = qScopeGuard([&f, this] {
        f.cdsFinanceiro->CloseDetails();
        AtualizarAcoesLancamentos();
    });
    // The sale, its company and the kind are filled in before the form opens, which ties the entry
    // to this sale without the user choosing it.
    f.cdsFinanceiro->Append();
    f.VENDA_ID->setAsString(v.ID->AsString());
    f.VENDA_NUMERO->setAsString(v.NUMERO->AsString());
    f.EMPRESA_ID->setAsString(v.EMPRESA_ID->AsString());
    f.TIPO->setAsString(u"avulso_venda"_s);
    f.MOVIMENTO->setAsString(Movimento);
    if (TFormBaseEditDx::Novo<TFormFinanceiroMan>(static_cast<TCustomDM*>(&f), true))
        s->LancamentoAvulso(v, TAcaoLancamentoAvulso::laAdicionado, Movimento);
}

void TVendaManFinanceiro::EditarLancamentoAvulso()
{
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active() || FFinanceiro->cdsFinanceiro->IsEmpty())
        return;
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    TDmFinanceiro& f = *FFinanceiro;
    // Read before the edit, so the report carries the movement the entry had when it was opened.
    const QString movimento = f.MOVIMENTO->AsString();
    TFinanceiroModule* modulo = TFinanceiroModule::Instancia();
    // The finance module does the edit when there is one; otherwise the form is opened directly on
    // the same record.
    const bool ok = modulo ? modulo->Editar(static_cast<TCustomDM*>(&f), true)
                           : TFormBaseEditDx::Editar<TFormFinanceiroMan>(static_cast<TCustomDM*>(&f), true);
    if (ok)
        s->LancamentoAvulso(v, TAcaoLancamentoAvulso::laEditado, movimento);
    AtualizarAcoesLancamentos();
}

void TVendaManFinanceiro::ExcluirLancamentoAvulso()
{
    if (!FFinanceiro || !FFinanceiro->cdsFinanceiro->Active())
        return;
    TDmFinanceiro& f = *FFinanceiro;
    // The deletion works on the current record only, so a larger selection is refused rather than
    // partly honoured.
    if (FForm.GridViewFinanceiro()->DataController()->SelectedRecordCount() > 1)
        throw EValidationError(u"Selecione apenas uma conta a pagar/receber para excluir."_s);
    if (f.cdsFinanceiro->IsEmpty())
        return;
    TDmBaseVendaClient& v = *FForm.Venda();
    const auto s = servico();
    // A filled LIQUIDACAO means the entry is settled: the question then warns that the settlement
    // goes too, and its default button is No.
    const bool sim = f.LIQUIDACAO->IsNull()
                         ? TPergunta::Perguntar(u"Tem certeza que deseja excluir a conta a pagar/receber selecionada?"_s,
                                                {}, ipPergunta)
                         : TPergunta::Perguntar(u"Essa conta já está liquidada.\r\n\r\nDeseja remover a liquidação e excluir?"_s,
                                                u"Remover liquidação e excluir"_s, u"Cancelar"_s, ipPergunta, bpNao);
    if (!sim)
        return;
    // Kept for the report below, since the record is gone by then.
    const QString movimento = f.MOVIMENTO->AsString();
    // Categories and movements are loaded before ExcluirRegistro receives the entry, and the guard
    // closes them on each way out.
    f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.Movimentacoes()->cds});
    const auto fechar = qScopeGuard([&f] { f.cdsFinanceiro->CloseDetails(); });
    if (!TFinanceiroLiquidado::ExcluirRegistro(f, true))
        return;
    s->LancamentoAvulso(v, TAcaoLancamentoAvulso::laExcluido, movimento);
    AtualizarAcoesLancamentos();
}

bool TVendaManFinanceiro::ExcluirPagamentosSelecionados()
{
    TGridTableView* g = FForm.GridViewCliente();
    FForm.ValidarCamposObrigatorios(&FForm);
    QStringList ids;
    bool liquidado = false;
    // Everything needed is read in one pass before asking, so a single settled payment in the
    // selection is enough to change what follows.
    for (int r : g->DataController()->SelectedRecordIndexes()) {
        ids << valorRegistro(g, r, "id").toString();
        liquidado = liquidado || verdadeiro(valorRegistro(g, r, "liquidado"));
    }
    if (ids.isEmpty())
        return false;
    // Asks only when a settled payment is selected, with No as the default; otherwise the deletion
    // goes ahead without a question. Returning false tells ExcluirPagamentos to skip the reload.
    if (liquidado &&
        !TPergunta::Perguntar(u"A seleção possui um ou mais pagamentos liquidados.\r\n\r\nDeseja remover as liquidações e excluir?"_s,
                              u"Remover liquidação e excluir"_s, u"Cancelar"_s, ipPergunta, bpNao))
        return false;
    servico()->ExcluirPagamentos(*FForm.Venda(), ids);
    return true;
}

// ---- keys ----------------------------------------------------------------------------------------------------

bool TVendaManFinanceiro::TeclaDelete(QWidget* Foco)
{
    // The focus is often on an editor or another child of the grid, so descendants count too. A
    // grid not yet found is null and never matches.
    const auto em = [Foco](TGrid* g) { return g && Foco && (g == Foco || g->isAncestorOf(Foco)); };
    if (em(FGridCliente)) {
        executar([this] { ExcluirPagamentos(); });
        return true;
    }
    // With the action hidden the key is not taken and the method returns false, unlike the other
    // two grids, whose commands decide for themselves.
    if (em(FGridFornecedor) && FActionExcluirFornecedor->isVisible()) {
        executar([this] { ExcluirItemFornecedor(); });
        return true;
    }
    if (em(FGridLancamentos)) {
        // Whether the action shows or not: a deleted entry still asks.
        executar([this] { ExcluirLancamentoAvulso(); });
        return true;
    }
    return false;
}
