/*
 * Edits a whole sale: header, product lines, client and supplier payments, commissions and
 * attachments, held by one TDmBaseVendaClient. The constructor builds the widgets without data,
 * SetDataModule connects the module, and doShow, run on the first show, opens the details and
 * configures the grids. Commands such as editing a line or closing the sale run through executar,
 * change the module, and then call the Atualizar methods, which derive visibility, labels and
 * totals from the module again. Data for the commissions and attachments tabs is opened when the
 * tab is chosen.
 */
#include "sales/ui/FormVendaMan.h"

#include "data/Ajuda.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/cxGridDBTableStatus.h"
#include "forms/ui/DataBinding.h"
#include "forms/DataSource.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidadorDataMinima.h"
#include "forms/ui/cxGridUtils.h"
#include "finance/ContaDataClient.h"
#include "finance/ui/ConfiguradorLookupComboBoxProduto.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmailUtils.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"
#include "registers/ui/FrameAnexoS3.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/DmAnexo.h"
#include "platform/IniFile.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "sales/PessoaPassageiro.h"
#include "sales/ProdutosComSaldoDivergente.h"
#include "sales/ValidacaoPaganteVenda.h"
#include "sales/VendaConsts.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormCancelarProduto.h"
#include "sales/ui/FormVendaManComissoes.h"
#include "sales/ui/FormVendaManFinanceiro.h"
#include "sales/ui/FormVendaManUtils.h"
#include "sales/ui/ProdutoVendaHelper.h"
#include "shell/FiltroRegistrosGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The text can be selected with the mouse, so a number or a total can be copied from the screen.
QLabel* rotulo(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Returns the view and hands the grid back through the reference parameter. The grid starts as
// display only: editing, inserting and deleting in the cells are off, so a line changes through
// the form's commands and the module.
TGridTableView* novaGrade(QWidget* pai, const char* nomeGrid, const char* nomeView, TGrid*& grid)
{
    grid = new TGrid(pai);
    grid->setObjectName(QString::fromLatin1(nomeGrid));
    auto* v = grid->CreateView<TGridTableView>();
    v->setObjectName(QString::fromLatin1(nomeView));
    grid->CreateLevel()->SetGridView(v);
    v->OptionsData.Editing = false;
    v->OptionsData.Inserting = false;
    v->OptionsData.Deleting = false;
    v->OptionsView.GroupByBox = false;
    return v;
}

QCheckBox* mostrarExcluidos(QToolBar* Barra, const char* Nome) { return MostrarExcluidosNaBarra(Barra, Nome); }

void melhorAjuste(TGrid* grid)
{
    if (grid && grid->Site())
        grid->Site()->ApplyBestFitAll();
}

// Totals in display order, as field name and caption. The name is used three times: as the label's
// object name, as its key in FTotais, and to find the field in AtualizarTotaisVenda, where a name
// the sale does not have leaves its label without a value.
const char* const CamposTotais[][2] = {{"TOTAL_PRODUTOS", "Produtos:"}, {"TOTAL_TAXAS", "Taxas:"},
                                       {"TOTAL_DESCONTO", "Descontos:"}, {"RECEITAS", "Receitas:"},
                                       {"VALOR_FINAL", "Venda:"},        {"PAGAMENTOS", "Total:"},
                                       {"SALDO", "Saldo:"}};

// doShow reads the splitter position from this section and salvarLayouts writes it there, so both
// have to use the same name.
QString nomeSecaoLayout() { return u"FormVendaMan"_s; }

} // namespace

TFormVendaMan::TFormVendaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormVendaMan"_s);
    setWindowTitle(u"Venda"_s);
    FVendaRepositorio = new TDmVendaRepositorio(this);
    FValidacaoPagante = new TValidacaoPaganteVenda;
    // This has to come before the lookups and criarAbas: it creates the two combos that own the
    // copies below, and FFinanceiroUi, which criarAbas uses to build the supplier and entries
    // bars.
    criarDetalhes();
    // The copies the combos list go with their combos. Active salespeople only; the sale's own
    // is added on show even when inactive.
    FVendedoresAtivosLookup = GetLookup().Copiar<TDmVendedor>(FComboVendedor);
    FVendedoresAtivosLookup->FiltrarSituacao(TSituacaoVendedor::svAtivo);
    FProdutosAtivos = GetLookup().Copiar<TDmProduto>(FComboProduto);
    FProdutosAtivos->FiltrarProdutosAtivos();
    TConfiguradorLookupComboBox::Executar(FComboProduto, FProdutosAtivos->cdsProduto, ocComboListaFixa);
    criarAbas();
    criarRodape();
    resize(Escalar(980), Escalar(650));
}

TFormVendaMan::~TFormVendaMan()
{
    // The module's callbacks capture this form, so they are cleared before the objects they work
    // with are deleted.
    desligarEventos();
    // They reach their views when they go: before the grids do.
    delete FFinanceiroUi;
    delete FComissoesUi;
    delete FFiltroProdutosExcluidos;
    delete FFiltroPagamentosExcluidos;
    delete FStatusKeeperCliente;
    delete FStatusKeeperFornecedor;
    delete FValidacaoPagante;
}

// Exceptions must not escape from a slot into Qt's event loop. Running the action here lets the
// methods below stop by throwing, for instance with EAbort when a question is answered with no.
bool TFormVendaMan::executar(const std::function<void()>& Acao) { return ExecutarTratandoExcecao(this, Acao); }

// With no sale, or a sale without an authorization object, the answer is true. Otherwise the
// permission is asked for the sale's own company, so the same user can get another answer after
// EMPRESA_ID changes.
bool TFormVendaMan::permissao(const char* PermissaoID) const
{
    if (!FVenda || !FVenda->Autorizacao())
        return true;
    return FVenda->Autorizacao()->HasPermission(QString::fromLatin1(PermissaoID), FVenda->EMPRESA_ID->AsString());
}

// ---- layout -----------------------------------------------------------------------------------------

void TFormVendaMan::criarDetalhes()
{
    QWidget* area = dxLayoutControlDetalhes();
    auto* linha = new QWidget(area);
    linha->setObjectName(u"LayoutGroupDetalhes"_s);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);

    // Left column: the header of the sale and its totals.
    auto* esquerda = new QWidget(linha);
    esquerda->setObjectName(u"LayoutGroupDadosVenda"_s);
    esquerda->setMinimumWidth(Escalar(330));
    esquerda->setMaximumWidth(Escalar(360));
    auto* vEsq = new QVBoxLayout(esquerda);
    vEsq->setContentsMargins(0, 0, 0, 0);
    FLayoutDados = new QFormLayout;
    FLayoutDados->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FLabelNumero = rotulo(esquerda, "LabelNumero");
    QFont negrito = FLabelNumero->font();
    negrito.setBold(true);
    FLabelNumero->setFont(negrito);
    FComboEmpresa = new TLookupComboBox(esquerda);
    FComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    FLabelEmpresa = rotulo(esquerda, "LabelEmpresa");
    FComboVendedor = new TDisplayEmptyLookupComboBox(esquerda);
    FComboVendedor->setObjectName(u"ComboVendedor"_s);
    FLabelSituacao = rotulo(esquerda, "LabelSituacao");
    FEditDataVenda = new TDateEditNulo(esquerda);
    FEditDataVenda->setObjectName(u"EditDataVenda"_s);
    FLabelPeriodo = rotulo(esquerda, "LabelPeriodo");
    FLabelRecibo = rotulo(esquerda, "LabelRecibo");
    const auto frame = [&](const char* nome) {
        auto* f = new TFrameSelecaoCliente(esquerda);
        f->setObjectName(QString::fromLatin1(nome));
        f->show();
        return f;
    };
    FFramePagante = frame("FramePagante");
    FFrameIntermediario = frame("FrameIntermediario");
    FFrameSolicitante = frame("FrameSolicitante");
    FFrameAprovador = frame("FrameAprovadorPromotor");
    FFrameSolicitante->SetTipoPessoa(tpFisica);
    // A payer is checked as soon as it is chosen, and ValidarEntradas repeats the check on save. A
    // new intermediary only refreshes the payment actions.
    FFramePagante->OnPessoaIDChanged = [this] { executar([this] { ValidarPaganteSelecionado(); }); };
    FFrameIntermediario->OnPessoaIDChanged = [this] { executar([this] { AtualizarAcoesPagamento(); }); };

    FLayoutDados->addRow(u"Número:"_s, FLabelNumero);
    FLayoutDados->addRow(u"Empresa:"_s, FComboEmpresa);
    // Two rows share this caption: the combo for a company the user can pick and the label for one
    // the user cannot. configurarEmpresa decides between them and may hide both.
    FLayoutDados->addRow(u"Empresa:"_s, FLabelEmpresa);
    FLayoutDados->addRow(u"Vendedor:"_s, FComboVendedor);
    FLayoutDados->addRow(u"Situação:"_s, FLabelSituacao);
    FLayoutDados->addRow(u"Data:"_s, FEditDataVenda);
    FLayoutDados->addRow(u"Período:"_s, FLabelPeriodo);
    FLayoutDados->addRow(u"Recibo:"_s, FLabelRecibo);
    FLayoutDados->addRow(u"Pagante:"_s, FFramePagante);
    FLayoutDados->addRow(u"Intermediário:"_s, FFrameIntermediario);
    FLayoutDados->addRow(u"Solicitante:"_s, FFrameSolicitante);
    FLayoutDados->addRow(u"Aprovador:"_s, FFrameAprovador);
    FLayoutDados->setRowVisible(FLabelEmpresa, false);
    vEsq->addLayout(FLayoutDados);

    FGroupOperacaoPropria = new QGroupBox(u"Operação Própria:"_s, esquerda);
    FGroupOperacaoPropria->setObjectName(u"LayoutGroupOperacaoPropria"_s);
    auto* vOp = new QVBoxLayout(FGroupOperacaoPropria);
    FComboOperacaoPropria = new TLookupComboBox(FGroupOperacaoPropria);
    FComboOperacaoPropria->setObjectName(u"ComboOperacaoPropria"_s);
    FLabelOperacaoPropria = rotulo(FGroupOperacaoPropria, "LabelOperacaoPropria");
    vOp->addWidget(FComboOperacaoPropria);
    vOp->addWidget(FLabelOperacaoPropria);
    // Stays hidden until atualizarItensOperacaoPropria asks the sale whether an own operation can
    // be selected.
    FGroupOperacaoPropria->hide();
    vEsq->addWidget(FGroupOperacaoPropria);

    auto* cadastro = new QHBoxLayout;
    FLabelCadastradoPor = rotulo(esquerda, "LabelCadastradoPor");
    FLabelCadastradoEm = rotulo(esquerda, "LabelCadastradoEm");
    FLabelCadastradoEmTitulo = new QLabel(u"em:"_s, esquerda);
    cadastro->addWidget(new QLabel(u"Cadastrado por:"_s, esquerda));
    cadastro->addWidget(FLabelCadastradoPor, 1);
    cadastro->addWidget(FLabelCadastradoEmTitulo);
    cadastro->addWidget(FLabelCadastradoEm);
    vEsq->addLayout(cadastro);

    FGroupTotais = new QGroupBox(u"Totais:"_s, esquerda);
    FGroupTotais->setObjectName(u"LayoutGroupValoresVenda"_s);
    FLayoutTotais = new QFormLayout(FGroupTotais);
    for (const auto& [campo, legenda] : CamposTotais) {
        QLabel* valor = rotulo(FGroupTotais, campo);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // QByteArrayView compares the characters; comparing the two pointers would compare
        // addresses. The line is added before the row of VALOR_FINAL, so it stands between the
        // parts and the sale's total.
        if (QByteArrayView(campo) == "VALOR_FINAL") {
            auto* separador = new QFrame(FGroupTotais);
            separador->setFrameShape(QFrame::HLine);
            FLayoutTotais->addRow(separador);
            valor->setFont(negrito);
        }
        if (QByteArrayView(campo) == "SALDO")
            valor->setFont(negrito);
        FLayoutTotais->addRow(QString::fromUtf8(legenda), valor);
        FTotais.insert(QString::fromLatin1(campo), valor);
    }
    FImagemReceitaDesatualizada = new QLabel(FGroupTotais);
    FImagemReceitaDesatualizada->setObjectName(u"ImagemReceitaDesatualizada"_s);
    FImagemReceitaDesatualizada->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Escalar(16)));
    FImagemReceitaDesatualizada->setToolTip(u"Os valores da venda estão sendo recalculados."_s);
    FLayoutTotais->addRow(FImagemReceitaDesatualizada);
    FLayoutTotais->setRowVisible(FImagemReceitaDesatualizada, false);
    vEsq->addWidget(FGroupTotais);
    vEsq->addStretch(1);
    h->addWidget(esquerda);

    // Right column: products over client payments.
    FSplitter = new QSplitter(Qt::Vertical, linha);
    FSplitter->setObjectName(u"LayoutSplitterItemProdutosPagamentos"_s);
    auto* grupoProdutos = new QGroupBox(u"Produtos"_s, FSplitter);
    grupoProdutos->setObjectName(u"LayoutGroupProdutos"_s);
    auto* vProd = new QVBoxLayout(grupoProdutos);
    criarBarraProdutos(grupoProdutos);
    // Both bar rows tight, so the grid keeps its rows at the default split.
    vProd->setSpacing(0);
    for (QToolBar* barra : {FBarProduto, FBarProdutoAcoes}) {
        barra->setStyleSheet(u"QToolBar { padding: 0px; spacing: 2px; }"_s);
        vProd->addWidget(barra);
    }
    FGridViewProdutos = novaGrade(grupoProdutos, "cxGridProdutos", "GridViewProdutos", FGridProdutos);
    FGridViewProdutos->OptionsSelection.MultiSelect = true;
    FGridViewProdutos->OptionsCustomize.ColumnGrouping = false;
    FGridViewProdutos->OptionsCustomize.ColumnFiltering = false;
    FGridViewProdutos->OptionsView.Footer = true;
    vProd->addWidget(FGridProdutos, 1);
    criarPopupMenuProduto();

    auto* grupoPagamentos = new QGroupBox(u"Pagamentos"_s, FSplitter);
    grupoPagamentos->setObjectName(u"LayoutGroupFinanceiroCliente"_s);
    auto* vPag = new QVBoxLayout(grupoPagamentos);
    auto* barCliente = new QToolBar(grupoPagamentos);
    barCliente->setObjectName(u"BarCliente"_s);
    barCliente->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FCheckMostrarPagamentosExcluidos = mostrarExcluidos(barCliente, "CheckBoxMostrarPagamentosExcluidos");
    // Made here because the client bar needs it first. It gets the form by reference and is
    // deleted by hand in the destructor, ahead of the grids.
    FFinanceiroUi = new TVendaManFinanceiro(*this);
    FFinanceiroUi->CriarBarraCliente(barCliente);
    criarNovidades(barCliente);
    vPag->addWidget(barCliente);
    FGridViewCliente = novaGrade(grupoPagamentos, "GridCliente", "GridViewCliente", FGridCliente);
    FGridViewCliente->OptionsSelection.MultiSelect = true;
    vPag->addWidget(FGridCliente, 1);
    // The same 36 to 64 split that doShow falls back to when no position was saved. The stretch
    // factors then share out extra height when the window grows.
    FSplitter->setStretchFactor(0, 36);
    FSplitter->setStretchFactor(1, 64);
    h->addWidget(FSplitter, 1);

    LayoutDetalhes()->addRow(linha);

    // A group row has no record to edit, so a double click on it returns with tratado untouched.
    // On a data row the click is marked as handled before the editor opens.
    FGridViewProdutos->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        executar([this] { EditarProduto(); });
    };
    FGridViewProdutos->OnFocusedRecordChanged = [this](TGridTableView*, int, int) {
        if (FVenda && FVenda->cdsVendasProdutos->Active())
            executar([this] { AtualizarAcoesProduto(); });
    };
    // Selection needs a handler besides focus: adding a second line to the selection can leave the
    // focus where it is, yet the line actions have to disappear, since they are for exactly one
    // line. The Active() test keeps both handlers quiet while the lines are closed.
    FGridViewProdutos->OnSelectionChanged = [this](TGridTableView*) {
        if (FVenda && FVenda->cdsVendasProdutos->Active())
            executar([this] { AtualizarAcoesProduto(); });
    };
    // Cancelled lines grey, deleted ones struck through.
    FGridViewProdutos->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*,
                                                        const TGridStyle*& s) {
        if (!r.IsData() || !FVenda)
            return;
        // A focused line with at most one line selected keeps its normal style, so the status
        // colour does not cover the look of the selection. With two or more selected, the focused
        // line is styled by its status too.
        if (v->DataController()->SelectedRecordCount() <= 1 && r.RecordIndex == v->DataController()->FocusedRecordIndex())
            return;
        // The status is read by the row's record index, because painting goes through many rows
        // while the data set stands on one current record.
        const int status = v->DataController()->Value(r.RecordIndex, FVenda->VP_STATUS).toInt();
        TDmRepositorioDx& repositorio = TDmRepositorioDx::Instance();
        if (status == VendaConsts::StatusProdutoCancelado)
            s = &repositorio.cxStyleCinza;
        else if (status == VendaConsts::StatusProdutoExcluido)
            s = &repositorio.cxStyleCinzaRiscado;
    };
}

void TFormVendaMan::criarBarraProdutos(QWidget* Pai)
{
    FBarProduto = new QToolBar(Pai);
    FBarProduto->setObjectName(u"BarProduto"_s);
    FBarProduto->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FBarProduto->addWidget(new QLabel(u" Novo: "_s, FBarProduto));
    FComboProduto = new TLookupComboBox(FBarProduto);
    FComboProduto->setObjectName(u"ComboProduto"_s);
    FComboProduto->setFixedWidth(Escalar(240));
    FBarProduto->addWidget(FComboProduto);
    // The combo works as a command: picking a product adds it to the sale at once, and the combo
    // is emptied again afterwards.
    connect(FComboProduto, &TLookupComboBox::valueChanged, this, [this] { produtoEscolhido(); });

    FButtonImportar = new QToolButton(FBarProduto);
    FButtonImportar->setObjectName(u"ButtonImportar"_s);
    FButtonImportar->setText(u"Importar"_s);
    FButtonImportar->setPopupMode(QToolButton::InstantPopup);
    FMenuIntegracao = new QMenu(FButtonImportar);
    FMenuIntegracao->setObjectName(u"PopupMenuIntegracao"_s);
    // A disabled entry gives the button something to show when there are no integrations to list.
    QAction* nenhuma = FMenuIntegracao->addAction(u"(Nenhuma integração cadastrada)"_s);
    nenhuma->setEnabled(false);
    FButtonImportar->setMenu(FMenuIntegracao);
    FBarProduto->addWidget(FButtonImportar);

    const auto acao = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        if (!dica.isEmpty())
            a->setToolTip(dica);
        return a;
    };
    FActionEditarProduto = acao("ActionEditarProduto", u"Editar"_s, {});
    FActionExcluirProduto = acao("ActionExcluirProduto", u"Excluir"_s,
                                 u"Produto foi cadastrado de forma incorreta. Poderá ser restaurado posteriormente."_s);
    FActionRestaurarProduto = acao("ActionRestaurarProduto", u"Restaurar"_s, {});
    FActionCancelarProduto = acao("ActionCancelarProduto", u"Cancelar"_s,
                                  u"Cliente solicitou cancelamento. Esta opção permite cadastrar reembolso."_s);
    FActionEditarCancelamento =
        acao("ActionEditarCancelamento", u"Editar Cancelamento"_s, u"Editar dados de reembolso ou reativar."_s);
    FActionReembolsoCliente = acao("ActionReembolsoCliente", u"Reembolso Cliente"_s, {});
    FActionReembolsoFornecedor = acao("ActionReembolsoFornecedor", u"Reembolso Fornecedor"_s, {});
    // This action is not put on either bar; criarPopupMenuProduto offers it in the grid's mouse
    // menu.
    FActionSinalFornecedor = acao("ActionSinalFornecedor", u"Sinal Fornecedor"_s, {});
    // The line's actions on a row of their own under "Novo:": at 980 px one row holds only half.
    FBarProdutoAcoes = new QToolBar(Pai);
    FBarProdutoAcoes->setObjectName(u"BarProdutoAcoes"_s);
    FBarProdutoAcoes->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FBarProdutoAcoes->addAction(FActionEditarProduto);
    FBarProdutoAcoes->addAction(FActionExcluirProduto);
    FBarProdutoAcoes->addAction(FActionRestaurarProduto);

    auto* subMenu = new QMenu(u"Cancelamento/Reembolso"_s, this);
    subMenu->setObjectName(u"SubItemCancelamentoReembolso"_s);
    subMenu->addAction(FActionCancelarProduto);
    subMenu->addAction(FActionEditarCancelamento);
    subMenu->addAction(FActionReembolsoCliente);
    subMenu->addAction(FActionReembolsoFornecedor);
    // A submenu stands on a bar through its menuAction, so AtualizarAcoesProduto can hide the
    // whole entry by hiding this one action. InstantPopup makes a click on the button open the
    // list, as the entry has no command of its own.
    FSubItemCancelamento = subMenu->menuAction();
    FSubItemCancelamento->setObjectName(u"SubItemCancelamentoReembolso"_s);
    FBarProdutoAcoes->addAction(FSubItemCancelamento);
    if (auto* b = qobject_cast<QToolButton*>(FBarProdutoAcoes->widgetForAction(FSubItemCancelamento)))
        b->setPopupMode(QToolButton::InstantPopup);
    // The row keeps its height while no line is chosen, so the grid does not jump.
    FBarProdutoAcoes->setMinimumHeight(FBarProdutoAcoes->sizeHint().height());

    FCheckMostrarProdutosExcluidos = mostrarExcluidos(FBarProduto, "CheckBoxMostrarProdutosExcluidos");

    connect(FActionEditarProduto, &QAction::triggered, this, [this] { executar([this] { EditarProduto(); }); });
    connect(FActionExcluirProduto, &QAction::triggered, this, [this] { executar([this] { ExcluirProduto(); }); });
    connect(FActionRestaurarProduto, &QAction::triggered, this, [this] { executar([this] { RestaurarProduto(); }); });
    // Cancelling a line and editing its cancellation lead to the same form, so the two actions
    // share one handler. The analytics service is optional: when none is registered, the
    // cancellation goes on without the event.
    for (QAction* a : {FActionCancelarProduto, FActionEditarCancelamento})
        connect(a, &QAction::triggered, this, [this] {
            executar([this] {
                if (auto analytics = TAppRegistry::Instance().TryGet<IAnalyticsVenda>(); analytics && FVenda)
                    analytics->CancelamentoAcessado(*FVenda, u"MenuItemCancelarProduto"_s);
                ExecutarCancelamento();
            });
        });
    // Refunds and the supplier's down payment go through the payment screens.
    connect(FActionReembolsoCliente, &QAction::triggered, this,
            [this] { executar([this] { FFinanceiroUi->AdicionarReembolso(false, sender()); }); });
    // The flag picks the side: false is the client's refund, true the supplier's. sender() is the
    // triggered action and holds only while the slot runs, so it is read here and passed on.
    connect(FActionReembolsoFornecedor, &QAction::triggered, this,
            [this] { executar([this] { FFinanceiroUi->AdicionarReembolso(true, sender()); }); });
    connect(FActionSinalFornecedor, &QAction::triggered, this,
            [this] { executar([this] { FFinanceiroUi->SinalFornecedor(sender()); }); });
    // The filter object does not exist until configurarGridProdutos creates it, so an earlier
    // change of the check box does nothing.
    connect(FCheckMostrarProdutosExcluidos, &QCheckBox::toggled, this, [this](bool marcado) {
        if (FFiltroProdutosExcluidos)
            marcado ? FFiltroProdutosExcluidos->Mostrar() : FFiltroProdutosExcluidos->Ocultar();
    });
}

// The link to what changed in the sales screens, shown for a week after the news date.
void TFormVendaMan::criarNovidades(QToolBar* Barra)
{
    FActionNovidades = new QAction(u"O que mudou?"_s, this);
    FActionNovidades->setObjectName(u"ActionNovidades"_s);
    connect(FActionNovidades, &QAction::triggered, this,
            [this] { executar([] { TAjuda::Abrir(u"vendas-desktop-novidades-nfv.html"_s); }); });
    FBarItemNovidades = new QToolButton(Barra);
    FBarItemNovidades->setObjectName(u"BarItemNovidades"_s);
    FBarItemNovidades->setDefaultAction(FActionNovidades);
    FBarItemNovidades->setAutoRaise(true);
    FBarItemNovidades->setCursor(Qt::PointingHandCursor);
    FBarItemNovidades->setStyleSheet(u"QToolButton { color: palette(link); text-decoration: underline; }"_s);
    // A widget on a tool bar is shown and hidden through the action addWidget returns; the bar
    // manages the widget itself, so hiding the button directly is not the way.
    QAction* item = Barra->addWidget(FBarItemNovidades);
    // Without the parameter the value stays an empty variant, which NovidadesRecentes turns into
    // false, and the link stays hidden.
    const QVariant data = GetParamManager().HasParam(u"DataAtualizacaoNFV"_s)
                              ? GetParamManager().GetParamValue(u"DataAtualizacaoNFV"_s)
                              : QVariant();
    item->setVisible(NovidadesRecentes(data, QDateTime::currentDateTime()));
}

bool TFormVendaMan::NovidadesRecentes(const QVariant& Data, const QDateTime& Agora)
{
    QDateTime quando;
    if (Data.metaType().id() == QMetaType::QString) {
        // Settings come back as text, in the Brazilian form or ISO.
        const QString texto = Data.toString().trimmed();
        // The longer form is tried first. A text with only a day fails it, matches the second and
        // means midnight of that day; ISO comes last. A text none of them can read leaves the date
        // invalid, and the answer is false.
        for (const QString& formato : {u"dd/MM/yyyy HH:mm:ss"_s, u"dd/MM/yyyy"_s})
            if (!quando.isValid())
                quando = QDateTime::fromString(texto, formato);
        if (!quando.isValid())
            quando = QDateTime::fromString(texto, Qt::ISODate);
    } else {
        quando = Data.toDateTime();
    }
    // 168 hours are seven days, compared strictly. If now is the 10th at noon, news of the 3rd at
    // 12:01 still shows and news of the 3rd at 12:00 does not. A date in the future also counts as
    // recent.
    return quando.isValid() && quando > Agora.addSecs(-168 * 3600);
}

// The line's cancellation, refunds and the supplier's down payment at the mouse: hidden actions
// leave no item, and the separators around them fold away.
void TFormVendaMan::criarPopupMenuProduto()
{
    FPopupMenuProduto = new QMenu(this);
    FPopupMenuProduto->setObjectName(u"PopupMenuProduto"_s);
    FPopupMenuProduto->addAction(FActionCancelarProduto);
    FPopupMenuProduto->addAction(FActionEditarCancelamento);
    FPopupMenuProduto->addSeparator();
    FPopupMenuProduto->addAction(FActionReembolsoCliente);
    FPopupMenuProduto->addAction(FActionReembolsoFornecedor);
    FPopupMenuProduto->addSeparator();
    FPopupMenuProduto->addAction(FActionSinalFornecedor);
    // The scroll area answers its viewport's context-menu events; the point is the viewport's.
    TGridSite* site = FGridProdutos->Site();
    site->setContextMenuPolicy(Qt::CustomContextMenu);
    // The order counts: the line under the mouse is selected first, the actions are then
    // recomputed for that line, and only after that are the visible items looked at.
    connect(site, &QWidget::customContextMenuRequested, this, [this, site](const QPoint& p) {
        selecionarLinhaProdutoEm(p);
        executar([this] { AtualizarAcoesProduto(); });
        // Separators are passed over, because they would count as visible even with every command
        // hidden. With no command left the menu is not opened at all.
        const QList<QAction*> itens = FPopupMenuProduto->actions();
        if (std::any_of(itens.begin(), itens.end(), [](QAction* a) { return !a->isSeparator() && a->isVisible(); }))
            FPopupMenuProduto->popup(site->viewport()->mapToGlobal(p));
    });
}

// A right click on a line outside the selection makes it the only one selected, as a left click
// would; inside the selection it keeps the selection.
void TFormVendaMan::selecionarLinhaProdutoEm(const QPoint& Ponto)
{
    TGridDataController* dc = FGridViewProdutos->DataController();
    const int primeira = FGridViewProdutos->TopRowIndex();
    // The search starts at the top row on screen and goes a little past the visible count, to
    // reach a row that is partly shown, but not past the last row. With top row 10, 8 visible and
    // 15 rows in all, it ends at min(14, 19) = 14.
    const int ultima = std::min(dc->RowCount() - 1, primeira + FGridProdutos->Site()->VisibleRowCount() + 1);
    for (int i = primeira; i <= ultima; ++i) {
        if (!FGridProdutos->Site()->RowRect(i).contains(Ponto))
            continue;
        // The focus moves first, then the selection is cleared and the row selected, so the result
        // is one selected line whatever the focus change did to the selection. Group rows are left
        // alone, and a click below the last row changes nothing.
        if (!dc->Row(i).IsGroup() && !dc->IsRowSelected(i)) {
            dc->SetFocusedRowIndex(i);
            dc->ClearSelection();
            dc->ChangeRowSelection(i, true);
        }
        return;
    }
}

void TFormVendaMan::criarAbas()
{
    QTabWidget* paginas = cxPageControl();
    paginas->setTabText(paginas->indexOf(cxTabSheetDetalhes()), u"Detalhes"_s);
    // Counting on from the details tab keeps the new tabs in the order they are listed here and
    // pushes the tabs that stood after it to the right.
    int pos = paginas->indexOf(cxTabSheetDetalhes()) + 1;
    const auto aba = [&](QWidget*& w, const char* nome, const QString& titulo) {
        w = new QWidget(paginas);
        w->setObjectName(QString::fromLatin1(nome));
        paginas->insertTab(pos++, w, titulo);
    };
    aba(FTabObservacoes, "TabObservacoes", u"Observações"_s);
    aba(FTabFinanceiro, "TabFinanceiro", u"Financeiro"_s);
    aba(FTabComissoes, "cxTabSheetComissoes", u"Comissões"_s);
    aba(FTabAnexos, "TabAnexos", u"Anexos"_s);

    auto* vObs = new QVBoxLayout(FTabObservacoes);
    FMemoObservacoes = new QPlainTextEdit(FTabObservacoes);
    FMemoObservacoes->setObjectName(u"MemoObservacoes"_s);
    vObs->addWidget(FMemoObservacoes);

    auto* vFin = new QVBoxLayout(FTabFinanceiro);
    vFin->addWidget(new QLabel(u"Observações:"_s, FTabFinanceiro));
    FMemoObservacoesFinanceiro = new QPlainTextEdit(FTabFinanceiro);
    FMemoObservacoesFinanceiro->setObjectName(u"cxDBMemoObservacoesFinanceiro"_s);
    FMemoObservacoesFinanceiro->setFixedHeight(Escalar(60));
    vFin->addWidget(FMemoObservacoesFinanceiro);
    auto* grupoFornecedor = new QGroupBox(u"Fornecedor"_s, FTabFinanceiro);
    auto* vForn = new QVBoxLayout(grupoFornecedor);
    FGridViewFornecedor = novaGrade(grupoFornecedor, "GridFornecedor", "GridViewFornecedor", FGridFornecedor);
    FGridViewFornecedor->OptionsSelection.MultiSelect = true;
    FGridViewFornecedor->OptionsBehavior.IncSearch = true;
    vForn->addWidget(FGridFornecedor);
    // Needs FFinanceiroUi, which criarDetalhes has made by now.
    FFinanceiroUi->CriarBarraFornecedor(vForn);
    vFin->addWidget(grupoFornecedor, 1);
    auto* grupoFinanceiro = new QGroupBox(u"Financeiro"_s, FTabFinanceiro);
    auto* vLanc = new QVBoxLayout(grupoFinanceiro);
    FGridViewFinanceiro = novaGrade(grupoFinanceiro, "GridLancamentos", "GridViewFinanceiro", FGridLancamentos);
    vLanc->addWidget(FGridLancamentos);
    FFinanceiroUi->CriarBarraLancamentos(vLanc);
    vFin->addWidget(grupoFinanceiro, 1);

    auto* vCom = new QVBoxLayout(FTabComissoes);
    FGridViewComissoes = novaGrade(FTabComissoes, "GridComissoes", "GridViewComissoes", FGridComissoes);
    FGridViewComissoes->OptionsView.Footer = true;
    vCom->addWidget(FGridComissoes);
    FComissoesUi = new TVendaManComissoes(*this);
    FComissoesUi->CriarBarra(vCom);

    auto* vAnexos = new QVBoxLayout(FTabAnexos);
    FAnexoFrame = new TFrameAnexoS3(FTabAnexos);
    FAnexoFrame->setObjectName(u"AnexoFrame"_s);
    vAnexos->addWidget(FAnexoFrame, 1);
    // The recipients are built when the frame asks for them, so they follow the payer the sale has
    // at that moment. PAGANTE_EMAIL may hold several addresses: each one SepararEmails finds
    // becomes a recipient of its own, under the payer's name.
    FAnexoFrame->OnDestinatarioEmail = [this] {
        QList<TDestinatarioEmail> destinatarios;
        if (FVenda)
            for (const QString& e : SepararEmails(FVenda->cdsVendas->FieldByName(u"PAGANTE_EMAIL"_s).AsString()))
                destinatarios << TDestinatarioEmail{FVenda->cdsVendas->FieldByName(u"PAGANTE_NOME"_s).AsString(), e};
        return destinatarios;
    };
    FAnexoFrame->ConfiguraVisibilidadeBarManager(true);

    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) { executar([this, i] { paginaAlterada(i); }); });
}

void TFormVendaMan::criarRodape()
{
    QHBoxLayout* rodape = LayoutGroupFooter();
    // The buttons take the place of OK and push it to the right. As pos grows with each one, the
    // row reads Fechar, Imprimir, Reabrir, OK.
    int pos = rodape->indexOf(ButtonOk());
    FButtonFecharVenda = new QPushButton(u"Fechar"_s, this);
    FButtonFecharVenda->setObjectName(u"ButtonFecharVenda"_s);
    FButtonReabrirVenda = new QPushButton(u"Reabrir"_s, this);
    FButtonReabrirVenda->setObjectName(u"ButtonReabrirVenda"_s);
    FButtonImprimir = new QToolButton(this);
    FButtonImprimir->setObjectName(u"ButtonImprimir"_s);
    FButtonImprimir->setText(u"Imprimir"_s);
    FButtonImprimir->setPopupMode(QToolButton::InstantPopup);
    FButtonImprimir->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FMenuImpressao = new QMenu(FButtonImprimir);
    FMenuImpressao->setObjectName(u"PopupMenuImpressao"_s);
    const std::pair<const char*, TTipoImpressaoVenda> itens[] = {
        {"Autorização de Débito", TTipoImpressaoVenda::tiAutorizacaoDebito},
        {"Autorização de Débito CVC", TTipoImpressaoVenda::tiAutorizacaoDebitoCVC},
        {"Boleto", TTipoImpressaoVenda::tiBoleto},
        {"Carnê", TTipoImpressaoVenda::tiCarne},
        {"Nota de Débito", TTipoImpressaoVenda::tiNotaDebito},
        {"Recibo", TTipoImpressaoVenda::tiRecibo},
        {"Recibo com Contrato", TTipoImpressaoVenda::tiReciboComContrato},
        {"Venda", TTipoImpressaoVenda::tiVenda},
        {"Venda Detalhada", TTipoImpressaoVenda::tiVendaDetalhada},
        {"Voucher", TTipoImpressaoVenda::tiVoucher},
        {"Impressão Múltipla", TTipoImpressaoVenda::tiTodas}};
    for (const auto& [texto, tipo] : itens) {
        if (tipo == TTipoImpressaoVenda::tiTodas)
            FMenuImpressao->addSeparator();
        QAction* a = FMenuImpressao->addAction(QString::fromUtf8(texto));
        // The type travels in the action's data as an int. AtualizarAcoesPagamento casts it back
        // to decide which entries apply to the sale's payments.
        a->setData(int(tipo));
        // t is a copy for each action, so every entry prints its own type after the loop has
        // ended.
        connect(a, &QAction::triggered, this, [this, t = tipo] { executar([this, t] { ImprimirMantendoGrids(t); }); });
    }
    FButtonImprimir->setMenu(FMenuImpressao);
    for (QWidget* w : {static_cast<QWidget*>(FButtonFecharVenda), static_cast<QWidget*>(FButtonImprimir),
                       static_cast<QWidget*>(FButtonReabrirVenda)})
        rodape->insertWidget(pos++, w);
    // Both start hidden; AtualizarBotoesRodape shows a button once the sale's situation and the
    // user's permission are known.
    FButtonFecharVenda->hide();
    FButtonReabrirVenda->hide();
    connect(FButtonFecharVenda, &QPushButton::clicked, this, [this] { executar([this] { FecharVenda(); }); });
    connect(FButtonReabrirVenda, &QPushButton::clicked, this, [this] { executar([this] { ReabrirVenda(); }); });
}

// ---- binding and showing ---------------------------------------------------------------------------

void TFormVendaMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    auto* venda = qobject_cast<TDmBaseVendaClient*>(ADataModule);
    Q_ASSERT_X(venda, "TFormVendaMan", "the sale data module");
    // The assertion works in debug builds only, so a module of another class also has to be turned
    // away here. Receiving the same module again returns too, otherwise the helper would be
    // created and the signal connected a second time.
    if (!venda || venda == FVenda)
        return;
    FVenda = venda;
    FVendaRepositorio->SetVenda(venda);
    FProdutoHelper = new TProdutoVendaHelper(this, venda);
    // The grid gets its data set and key here, though the lines may still be closed; its columns
    // wait for configurarGridProdutos.
    FGridViewProdutos->DataController()->SetDataSet(venda->cdsVendasProdutos);
    FGridViewProdutos->DataController()->SetKeyFieldNames(u"VENDAS_PRODUTOS_ID"_s);
    // The module keeps these functions, and they capture this form. desligarEventos takes them
    // back on close and in the destructor, so the module cannot call a form that is gone.
    venda->OnErroValidacaoAoExcluir = [this] { AtualizarPagamentos(); };
    venda->OnPeriodoAtualizado = [this] { AtualizarPeriodo(); };
    ligarVinculoZinvoAPI();
    FAnexoFrame->PermissaoAdicaoAnexoID = QString::fromLatin1(PermissaoAdicionarAnexos);
    FAnexoFrame->PermissaoRestaurarAnexoID = QString::fromLatin1(PermissaoRestaurarAnexos);
    FAnexoFrame->PermissaoExclusaoAnexoID = QString::fromLatin1(PermissaoExcluirAnexos);
    FAnexoFrame->PermissaoExclusaoDefinitivaAnexoID = QString::fromLatin1(PermissaoExcluirAnexosDefinitivamente);

    // Each editor is bound once: when another module arrives, a binding that is already there
    // stays, as it hangs on DataSource().
    for (const auto& [editor, campo] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {FEditDataVenda, "DATA_VENDA"},
             {FMemoObservacoes, "OBSERVACOES"},
             {FMemoObservacoesFinanceiro, "OBS_FINANCEIRO"}})
        if (!TDataBinding::De(editor))
            new TDataBinding(editor, DataSource(), QString::fromLatin1(campo));
    // A change in the sale's data refreshes the period and, through AtualizarPeriodo, the totals
    // and the other header labels as well.
    connect(DataSource(), &TDataSource::DataChanged, this, [this] { AtualizarPeriodo(); });
}

void TFormVendaMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; they and later shows must not configure the form again.
    if (event->spontaneous() || FMostrado || !FVenda)
        return;
    // Set before doShow runs, so a show event raised meanwhile does not start it twice, and a
    // failure in it is not repeated on the next show. From here on paginaAlterada,
    // ConfigurarEdicao and salvarLayouts also treat the form as shown.
    FMostrado = true;
    executar([this] { doShow(); });
}

bool TFormVendaMan::AbaVisivel(QWidget* Aba) const { return cxPageControl()->isTabVisible(cxPageControl()->indexOf(Aba)); }

bool TFormVendaMan::ItemEmpresaVisivel() const { return FLayoutDados->isRowVisible(FComboEmpresa); }

bool TFormVendaMan::LabelEmpresaVisivel() const { return FLayoutDados->isRowVisible(FLabelEmpresa); }

bool TFormVendaMan::TotalReceitasVisivel() const { return FLayoutTotais->isRowVisible(FTotais.value(u"RECEITAS"_s)); }

// The steps depend on each other: the details are opened first because the grids take their
// columns from the data sets, the payments are loaded into configured grids, and a line is
// selected before the actions are worked out from the selection.
void TFormVendaMan::doShow()
{
    TDmBaseVendaClient& v = *FVenda;
    // Person frames.
    TQueryDataSet& c = *v.cdsVendas;
    FFramePagante->Configurar(v.PAGANTE_ID, c.FindField(u"PAGANTE_NOME"_s), nullptr, c.FindField(u"PAGANTE_EMAIL"_s));
    FFrameSolicitante->Configurar(v.SOLICITANTE_ID, c.FindField(u"SOLICITANTE"_s));
    FFrameIntermediario->Configurar(&c.FieldByName(u"INTERMEDIARIO_ID"_s), c.FindField(u"INTERMEDIARIO"_s));
    FFrameAprovador->Configurar(&c.FieldByName(u"APROVADOR_ID"_s), c.FindField(u"APROVADOR"_s));

    cxPageControl()->setTabVisible(cxPageControl()->indexOf(FTabFinanceiro), permissao(PermissaoVerAbaFinanceiro));

    // The sale's details.
    // The lines' own details (passengers, suppliers...) too, as AbrirVenda does: the line editor
    // reads the passengers from them.
    if (c.State() != TDataSetState::dsInsert && !c.IsEmpty() && !v.cdsVendasProdutos->Active()) {
        // This runs for an existing sale whose lines are still closed, so lines that were opened
        // beforehand are not fetched again. The sale's details come first, then the details of its
        // lines.
        c.FetchAllDetails(true);
        v.cdsVendasProdutos->FetchAllDetails(true);
    }
    // A sale started from the list's Novo finds its details closed when the list never opened
    // them: they start empty, each line showing only its own passengers and segments.
    if (c.State() == TDataSetState::dsInsert)
        for (TQueryDataSet* mestre : {&c, v.cdsVendasProdutos}) {
            // Remembers whether this pass opened anything. Detail filtering is switched on only
            // for a master whose details were opened empty here; one whose details were all open
            // already keeps its own setting.
            bool abertos = false;
            for (TQueryDataSet* d : mestre->Details())
                if (!d->Active()) {
                    d->OpenEmpty();
                    abertos = true;
                }
            if (abertos)
                mestre->setFilterDetails(true);
        }
    // The payment sets are opened empty so that the grids can be set up on open data sets;
    // AtualizarPagamentos brings the rows further down.
    for (TQueryDataSet* ds : {v.PagamentosCliente()->cds, v.FinanceiroFornecedorVenda()->cds})
        if (!ds->Active())
            ds->OpenEmpty();

    configurarGridProdutos();
    configurarGridCliente();
    configurarGridFornecedor();
    FFinanceiroUi->ConfigurarGrades();
    // The payments come before the two best fits, because widths are measured on the rows the grid
    // holds.
    AtualizarPagamentos();
    melhorAjuste(FGridCliente);
    melhorAjuste(FGridFornecedor);

    configurarEmpresa();
    configurarVendedor();
    // The first line is selected before the actions are refreshed: with no selected line they
    // would all be hidden.
    SelecionarPrimeiraLinha(FGridViewProdutos);
    SelecionarPrimeiraLinha(FGridViewCliente);
    AtualizarAcoesProduto();
    AtualizarAcoesPagamento();

    // The revenue total and the commissions tab each have a permission of their own, so a user may
    // see one without the other.
    FLayoutTotais->setRowVisible(FTotais.value(u"RECEITAS"_s), permissao(TDmBaseVendaClient::PermissaoVisualizarComissoes));
    cxPageControl()->setTabVisible(cxPageControl()->indexOf(FTabComissoes), permissao(PermissaoVerAbaComissoes));

    configurarOperacaoPropria();
    AtualizarBotoesRodape();
    AtualizarPeriodo();
    if (FFramePagante->isEnabled())
        FFramePagante->setFocus();
    FLayoutTotais->setRowVisible(FImagemReceitaDesatualizada,
                                 c.FieldByName(u"PROCESSANDO_VALORES"_s).AsBoolean());
    const bool temCadastro = !v.CADASTRADO_EM->IsNull();
    FLabelCadastradoEm->setVisible(temCadastro);
    FLabelCadastradoEmTitulo->setVisible(temCadastro);

    // The products' share of the column, in percent.
    const int produtos = std::clamp(GetIni().ReadInteger(nomeSecaoLayout(), u"SplitterProdutos"_s, 36), 10, 90);
    // The saved percentage is held between 10 and 90, so neither pane can be squeezed away: 0
    // becomes 10 and 100 becomes 90. Qt scales the sizes to the real height, so only their ratio
    // counts: 36 gives 360 and 640.
    FSplitter->setSizes({produtos * 10, (100 - produtos) * 10});
    AdicionarValidador<TValidadorDataMinima>(QList<QDateEdit*>{FEditDataVenda});
}

void TFormVendaMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    if (FVenda)
        CarregarIntegracoes();
}

void TFormVendaMan::configurarGridProdutos()
{
    TGridTableView* g = FGridViewProdutos;
    g->BeginUpdate();
    CriarColunas(g);
    // The column is hidden rather than removed, because the filter created below works on it.
    // Taking it out of the customization list keeps the user from bringing it back by hand.
    if (TGridColumn* status = g->GetColumnByFieldName(u"STATUS"_s)) {
        status->SetCaption(u"Cancelado"_s);
        status->SetVisible(false);
        status->SetVisibleForCustomization(false);
    }
    TQueryDataSet& p = *FVenda->cdsVendasProdutos;
    std::vector<TField*> somas;
    // A field the lines do not have is skipped, so the footer sums those that exist and the setup
    // does not fail.
    for (const char* campo : {"VALOR_TOTAL", "DESCONTO", "TAXA_SERVICO"})
        if (TField* f = p.FindField(QString::fromLatin1(campo)))
            somas.push_back(f);
    // Cleared before adding, so that configuring the grid again would not show each sum twice.
    g->DataController()->Summary().ClearFooterSummaryItems();
    AdicionarSumarioRodape(g, somas, skSum);
    try {
        // The saved layout is applied after the columns are created, since it arranges columns
        // that must already exist. Catching the failure here also lets EndUpdate run; otherwise
        // the grid would stay locked in its update.
        RestoreFromIniFile(g);
    } catch (const Exception&) {
        // A layout that cannot be read leaves the columns as the fields give them.
    }
    g->EndUpdate();
    if (!FFiltroProdutosExcluidos)
        if (TGridColumn* status = g->GetColumnByFieldName(u"STATUS"_s)) {
            // The filter keeps the rows whose status is not the deleted one, so cancelled lines
            // stay in view. It is created once, and only when the view has the status column. The
            // check box tells the filter whether deleted lines are wanted.
            FFiltroProdutosExcluidos = new TFiltroRegistrosGrid(this, g, status, VendaConsts::StatusProdutoExcluido, foNotEqual);
            FFiltroProdutosExcluidos->OnStatusDoFiltro = [this] { return FCheckMostrarProdutosExcluidos->isChecked(); };
        }
    // Unchecking a box that is already unchecked emits no toggled signal, so the deleted lines
    // have to be hidden by the explicit call that follows.
    FCheckMostrarProdutosExcluidos->setChecked(false);
    if (FFiltroProdutosExcluidos)
        FFiltroProdutosExcluidos->Ocultar();
    melhorAjuste(FGridProdutos);
}

void TFormVendaMan::configurarGridCliente()
{
    TGridTableView* g = FGridViewCliente;
    TQueryDataSet* ds = FVenda->PagamentosCliente()->cds;
    g->BeginUpdate();
    g->DataController()->SetDataSet(ds);
    CriarColunas(g);
    // The key is taken from the data set's own primary key field. ExecutarMantendoGrids later
    // reads the same key names from the view to bring the selected payments back.
    if (ds->PKField())
        g->DataController()->SetKeyFieldNames(ds->PKField()->FieldName());
    // Hidden columns stay in the view and can still be found by field name, as the filter on
    // "cancelado" does further down.
    for (const char* oculta : {"cancelado", "MOEDA", "financeiro_id", "pagamento_nao_convertido", "liquidado"})
        if (TGridColumn* col = g->GetColumnByFieldName(QString::fromLatin1(oculta)))
            col->SetVisible(false);
    if (TGridColumn* valor = g->GetColumnByFieldName(u"valor"_s))
        valor->SetCaption(u"Valor"_s);
    // The rows are grouped by this column, so showing it as well would repeat the group's text on
    // each row.
    if (TGridColumn* grupo = g->GetColumnByFieldName(u"cliente_fornecedor"_s)) {
        grupo->SetVisible(false);
        grupo->SetGroupIndex(0);
        // The side's caption says it all; the column's own caption would lead the header.
        g->OptionsView.GroupRowCaption = false;
    }
    if (TGridColumn* venc = g->GetColumnByFieldName(u"vencimento"_s))
        venc->SetSortOrder(soAscending);
    // Only the displayed text changes: the cell keeps the account's key as its value. The value is
    // read by the record index given, since the grid asks for rows other than the current record.
    if (TGridColumn* conta = g->GetColumnByFieldName(u"conta_id"_s))
        conta->OnGetDisplayText = [this, g](TGridColumn* c, int registro, QString& texto) {
            texto = nomeConta(g->DataController()->Value(registro, c->Field()).toString());
        };
    g->EndUpdate();
    // Created once and kept for the life of the form. AtualizarPagamentos stores the grid's state
    // through it before a reload and puts it back afterwards.
    if (!FStatusKeeperCliente) {
        FStatusKeeperCliente = new TcxGridDBTableStatus(this);
        FStatusKeeperCliente->SetGridView(g);
    }
    if (!FFiltroPagamentosExcluidos)
        if (TGridColumn* cancelado = g->GetColumnByFieldName(u"cancelado"_s)) {
            // The rule is the reverse of the product filter: rows whose "cancelado" equals false
            // are kept, so cancelled payments disappear until the check box asks for them.
            FFiltroPagamentosExcluidos = new TFiltroRegistrosGrid(this, g, cancelado, false, foEqual);
            FFiltroPagamentosExcluidos->OnStatusDoFiltro = [this] { return FCheckMostrarPagamentosExcluidos->isChecked(); };
        }
    FCheckMostrarPagamentosExcluidos->setChecked(false);
    if (FFiltroPagamentosExcluidos)
        FFiltroPagamentosExcluidos->Ocultar();
}

QString TFormVendaMan::nomeConta(const QString& ContaID)
{
    if (ContaID.isEmpty())
        return {};
    // The clone is made on first use and belongs to the form. If the accounts class is not
    // registered there is no clone, the text stays empty, and the next call tries again.
    if (!FContaLookup && GetLookup().ClassesRegistradas().contains(&TDmConta::staticMetaObject))
        FContaLookup = TDmConta::Clonar(this);
    TQueryDataSet* contas = FContaLookup ? FContaLookup->cdsContaLookup() : nullptr;
    // An account the lookup does not hold shows nothing rather than its key.
    if (!contas || !contas->Active() || !contas->LocateRecordByPk(ContaID))
        return {};
    return FContaLookup->Descricao(ContaID);
}

void TFormVendaMan::configurarGridFornecedor()
{
    TGridTableView* g = FGridViewFornecedor;
    g->BeginUpdate();
    g->DataController()->SetDataSet(FVenda->FinanceiroFornecedorVenda()->cds);
    CriarColunas(g);
    // The supplier grid names its key directly, where the client grid asks its data set for it.
    g->DataController()->SetKeyFieldNames(u"FINANCEIRO_ITEM_ID"_s);
    if (TGridColumn* grupo = g->GetColumnByFieldName(u"PESSOA_MOEDA"_s)) {
        grupo->SetVisible(false);
        grupo->SetGroupIndex(0);
        // The side's caption says it all; the column's own caption would lead the header.
        g->OptionsView.GroupRowCaption = false;
    }
    g->EndUpdate();
    if (!FStatusKeeperFornecedor) {
        FStatusKeeperFornecedor = new TcxGridDBTableStatus(this);
        FStatusKeeperFornecedor->SetGridView(g);
    }
}

// Brings balances, payment rows, print entries, payment actions and totals up to date after
// something that can change money, such as deleting or cancelling a line. While it runs the grids'
// state is stored, because the rows may be replaced underneath them.
void TFormVendaMan::AtualizarPagamentos()
{
    if (!FVenda)
        return;
    // Holds the three grids in update until the method ends, also when an exception leaves it, so
    // they do not repaint halfway through the reload.
    TGradesEmAtualizacao grades{FGridViewProdutos, FGridViewCliente, FGridViewFornecedor};
    if (FStatusKeeperCliente)
        FStatusKeeperCliente->Store();
    if (FStatusKeeperFornecedor)
        FStatusKeeperFornecedor->Store();
    // One function for both ways out: the normal one and the catch below, which restores and then
    // rethrows the same exception. Without it a failed reload would leave the grids without the
    // state just stored.
    const auto restaurar = [this] {
        if (FStatusKeeperCliente)
            FStatusKeeperCliente->Restore();
        if (FStatusKeeperFornecedor)
            FStatusKeeperFornecedor->Restore();
    };
    try {
        // Items not saved yet are not fetched over: their balances are summed as they are.
        bool pendente = false;
        for (TQueryDataSet* ds : {FVenda->cdsVendasProdutos, FVenda->ItensCliente()->cds, FVenda->ItensFornecedor()->cds})
            pendente = pendente || (ds->Active() && ds->ChangeCount() > 0);
        // One unsaved change in the lines, the client items or the supplier items is enough to
        // take the first path; with none, the financial data is brought up to date by
        // AtualizarFinanceiro.
        if (pendente)
            FVenda->AtualizarSaldoPagamentos();
        else
            FVenda->AtualizarFinanceiro();
        // Both values are rebuilt from nothing on each pass, so a payment that has gone no longer
        // counts. AtualizarAcoesPagamento reads them for the print menu, which is why it is called
        // after this loop.
        FBoletos.clear();
        FExistePagamentoFaturar = false;
        TQueryDataSet& pagamentos = *FVenda->PagamentosCliente()->cds;
        TField* tipo = pagamentos.FindField(u"tipo"_s);
        TField* boleto = pagamentos.FindField(u"boleto_id"_s);
        // The rows are read by index, which leaves the current record where it is. When the set
        // has neither field the condition ends the loop at once.
        for (int i = 0, n = pagamentos.RecordCount(); i < n && (tipo || boleto); ++i) {
            if (tipo && pagamentos.valueAt(i, *tipo).toString() == u"FAT"_s)
                FExistePagamentoFaturar = true;
            // Keeps each slip once and skips payments without one: ids 7, 7, empty and 9 leave 7
            // and 9.
            if (boleto)
                if (const QString id = pagamentos.valueAt(i, *boleto).toString(); !id.isEmpty() && !FBoletos.contains(id))
                    FBoletos << id;
        }
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    AtualizarAcoesPagamento();
    FFinanceiroUi->ExpandirGrupos();
    FFinanceiroUi->AtualizarAcoesFornecedor();
    // The payer's column is shown only while the sale reports more than one payer; with a single
    // one it would repeat the same name.
    if (TGridColumn* pagante = FGridViewCliente->GetColumnByFieldName(u"pagante"_s))
        pagante->SetVisible(FVenda->MultiplosPagantes());
    AtualizarTotaisVenda();
}

void TFormVendaMan::AtualizarAcoesPagamento()
{
    if (!FVenda)
        return;
    // The print items that need a card payment, bank slips or an invoiced payment.
    const bool cartao = FVenda->ExistePagamentoCartao();
    for (QAction* a : FMenuImpressao->actions()) {
        // A separator carries no type: its empty data would turn into 0 and be compared with the
        // print types.
        if (a->isSeparator())
            continue;
        switch (TTipoImpressaoVenda(a->data().toInt())) {
        case TTipoImpressaoVenda::tiAutorizacaoDebito:
        case TTipoImpressaoVenda::tiAutorizacaoDebitoCVC: a->setVisible(cartao); break;
        case TTipoImpressaoVenda::tiBoleto:
        case TTipoImpressaoVenda::tiCarne: a->setVisible(!FBoletos.isEmpty()); break;
        // A debit note needs a payment of type "FAT", found by the loop in AtualizarPagamentos.
        // Types not named in this switch fall to the default and keep the visibility they have.
        case TTipoImpressaoVenda::tiNotaDebito: a->setVisible(FExistePagamentoFaturar); break;
        default: break;
        }
    }
    FFinanceiroUi->AtualizarAcoesPagamento();
}

// ---- header ----------------------------------------------------------------------------------------------

void TFormVendaMan::AtualizarTotaisVenda()
{
    if (!FVenda || !FVenda->cdsVendas->Active())
        return;
    TQueryDataSet& c = *FVenda->cdsVendas;
    const TFormatoNumero moeda = TFormatoNumero::Moeda();
    // The map's key is the field name, so a new total needs only a row in CamposTotais. A field
    // the sale does not have is skipped.
    for (auto it = FTotais.cbegin(); it != FTotais.cend(); ++it)
        if (TField* f = c.FindField(it.key()))
            it.value()->setText(moeda.Formatar(f->AsCurrency()));
    // A sale without a number yet shows an empty label.
    FLabelNumero->setText(FVenda->NUMERO->IsNull() ? QString() : FVenda->NUMERO->AsString());
    FLabelSituacao->setText(FVenda->SITUACAO->DisplayText());
    FLabelRecibo->setText(FVenda->RECIBO_IMPRESSO->AsBoolean() ? u"Impresso"_s : u"Não impresso"_s);
    FLabelCadastradoPor->setText(FVenda->CADASTRADO_POR_NOME->AsString());
    FLabelCadastradoEm->setText(FVenda->CADASTRADO_EM->DisplayText());
    FLabelOperacaoPropria->setText(FVenda->OPERACAO_PROPRIA_NOME->AsString());
    if (!FLayoutDados->isRowVisible(FComboEmpresa))
        FLabelEmpresa->setText(FVenda->LOJA_NOME->AsString());
}

// The departure is required: a return date alone gives an empty text. With both, the return
// follows the departure after a space and a hyphen, each in the short format of the user's locale.
QString TFormVendaMan::TextoPeriodo(const QDate& Embarque, const QDate& Retorno)
{
    if (!Embarque.isValid())
        return {};
    const QLocale local;
    const QString retorno = Retorno.isValid() ? u"-"_s + local.toString(Retorno, QLocale::ShortFormat) : QString();
    return u"%1 %2"_s.arg(local.toString(Embarque, QLocale::ShortFormat), retorno);
}

void TFormVendaMan::AtualizarPeriodo()
{
    if (!FVenda || !FVenda->cdsVendas->Active())
        return;
    TQueryDataSet& c = *FVenda->cdsVendas;
    FLabelPeriodo->setText(TextoPeriodo(c.FieldByName(u"DATA_EMBARQUE"_s).AsDate(), c.FieldByName(u"DATA_RETORNO"_s).AsDate()));
    AtualizarTotaisVenda();
}

void TFormVendaMan::configurarEmpresa()
{
    TDmBaseVendaClient& v = *FVenda;
    const QString modulo = QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas);
    // When EmpresasComPermissao is set its answer is used in place of the register's list for the
    // sales module.
    const QStringList empresas = EmpresasComPermissao ? EmpresasComPermissao(modulo) : TEmpresasDisponiveis::Lista(modulo);
    const QString empresa = v.EMPRESA_ID->AsString();
    // A sale with no company yet counts as available, so that one can be picked for it.
    const bool disponivel = empresa.isEmpty() || empresas.contains(empresa);
    // Filling the list and reading the field both change the combo. The flag makes empresaAlterada
    // ignore those changes, which are not the user's choice.
    FAtualizandoEmpresa = true;
    if (disponivel) {
        TConfiguradorLookupComboBoxEmpresa::Executar(FComboEmpresa, empresas, ocComboListaFixa);
        // Binding and connection are made once. The handler is connected after the binding is
        // made, because it compares the combo with the field the binding writes.
        if (!TDataBinding::De(FComboEmpresa)) {
            new TDataBinding(FComboEmpresa, DataSource(), u"EMPRESA_ID"_s);
            connect(FComboEmpresa, &TLookupComboBox::valueChanged, this, [this] { executar([this] { empresaAlterada(); }); });
        }
        if (TDataBinding* b = TDataBinding::De(FComboEmpresa))
            b->Ler();
    }
    FAtualizandoEmpresa = false;
    // A company the user may not pick shows its name only.
    FLayoutDados->setRowVisible(FComboEmpresa, disponivel && empresas.size() > 1);
    // Three cases follow: an available company among two or more shows the combo, an available one
    // that is the only choice shows neither row, and one outside the list shows the label.
    FLayoutDados->setRowVisible(FLabelEmpresa, !disponivel);
    FLabelEmpresa->setText(v.LOJA_NOME->AsString());
    // The attachment frame gets the company as a dynamic property, which does not follow the sale
    // by itself; empresaAlterada sets it again after a change.
    FAnexoFrame->setProperty("EmpresaID", empresa);
}

void TFormVendaMan::empresaAlterada()
{
    if (!FVenda || FAtualizandoEmpresa)
        return;
    if (FComboEmpresa->Value().toString() != FVenda->EMPRESA_ID->AsString()) {
        // The sale refused the company: the combo shows the field again.
        FAtualizandoEmpresa = true;
        // Ler() sets the combo and so can raise valueChanged again. The flag ends that second call
        // at the top of this method.
        if (TDataBinding* b = TDataBinding::De(FComboEmpresa))
            b->Ler();
        FAtualizandoEmpresa = false;
        return;
    }
    // Reached once field and combo agree, so the integrations are loaded for the company the sale
    // really has.
    CarregarIntegracoes();
    FAnexoFrame->setProperty("EmpresaID", FVenda->EMPRESA_ID->AsString());
}

void TFormVendaMan::configurarVendedor()
{
    TDmBaseVendaClient& v = *FVenda;
    if (!FVendedoresAtivosLookup->cds->Active())
        FVendedoresAtivosLookup->OpenLookups();
    // An old sale keeps showing a salesperson who left, also one no longer in the salespeople
    // register (by the name the sale read): the field stays as it is and the sale saves.
    if (!v.VENDEDOR_ID->AsString().isEmpty()) {
        // Two additions are tried: first as an inactive salesperson, then, when the sale has a
        // name for it, as one outside the register. If the second one adds a row, the id is
        // remembered in FVendedorForaDoCadastro, which AtualizarVendedorPagante checks before it
        // touches the payer.
        FVendedoresAtivosLookup->AdicionarVendedorInativo(v.VENDEDOR_ID->AsString());
        const QString nome = v.cdsVendas->FieldByName(u"VENDEDOR_NOME"_s).AsString();
        if (!nome.isEmpty() && FVendedoresAtivosLookup->AdicionarVendedorExcluido(v.VENDEDOR_ID->AsString(), nome))
            FVendedorForaDoCadastro = v.VENDEDOR_ID->AsString();
    }
    // The list is set up after the extra rows are added, so the sale's salesperson is among them.
    TConfiguradorLookupComboBox::Executar(FComboVendedor, FVendedoresAtivosLookup->cds, ocComboListaFixa);
    // The sale's seller is a value to pick, not the filters' "[ Todos ]".
    FComboVendedor->setDisplayEmptyValue(QString());
    if (!TDataBinding::De(FComboVendedor))
        new TDataBinding(FComboVendedor, DataSource(), u"VENDEDOR_ID"_s);
    // The combo reloads its rows first and then reads the field; the other way round the value
    // could be looked up in a list that does not hold it yet.
    FComboVendedor->Recarregar();
    if (TDataBinding* b = TDataBinding::De(FComboVendedor))
        b->Ler();
}

void TFormVendaMan::configurarOperacaoPropria()
{
    // The first call sets up the list, the binding and the handler. Later calls, such as the one
    // after a line is restored, only read the field again, so the handler is not connected twice.
    if (!TDataBinding::De(FComboOperacaoPropria)) {
        TConfiguradorLookupComboBoxProduto::ConfigurarCampoOperacaoPropria(FComboOperacaoPropria, FVenda->OPERACAO_PROPRIA_ID);
        new TDataBinding(FComboOperacaoPropria, DataSource(), u"OPERACAO_PROPRIA_ID"_s);
        connect(FComboOperacaoPropria, &TLookupComboBox::valueChanged, this,
                [this] { executar([this] { operacaoPropriaAlterada(); }); });
    } else if (TDataBinding* b = TDataBinding::De(FComboOperacaoPropria)) {
        b->Ler();
    }
    atualizarItensOperacaoPropria();
}

void TFormVendaMan::atualizarItensOperacaoPropria()
{
    if (!FVenda)
        return;
    FGroupOperacaoPropria->setVisible(FVenda->PermiteSelecionarOperacaoPropria());
    // The label lies inside the group, so its text is seen only when the sale both allows an own
    // operation to be selected and already is one.
    FLabelOperacaoPropria->setVisible(FVenda->IsVendaOperacaoPropria());
    FLabelOperacaoPropria->setText(FVenda->OPERACAO_PROPRIA_NOME->AsString());
}

void TFormVendaMan::operacaoPropriaAlterada()
{
    if (!FVenda)
        return;
    // A difference means the sale did not keep the chosen value, so the combo goes back to the
    // field. No flag is needed here: if Ler() raises valueChanged again, the nested call finds the
    // two equal and does not read once more.
    if (FComboOperacaoPropria->Value().toString() != FVenda->OPERACAO_PROPRIA_ID->AsString())
        if (TDataBinding* b = TDataBinding::De(FComboOperacaoPropria))
            b->Ler();
    atualizarItensOperacaoPropria();
}

void TFormVendaMan::paginaAlterada(int Indice)
{
    // Page changes before the first show are ignored, as the grids and details are not ready yet.
    // Afterwards each page brings its own data or actions up to date when it is entered.
    if (!FVenda || !FMostrado)
        return;
    QWidget* pagina = cxPageControl()->widget(Indice);
    if (pagina == cxTabSheetDetalhes()) {
        SelecionarPrimeiraLinha(FGridViewProdutos);
        SelecionarPrimeiraLinha(FGridViewCliente);
        AtualizarAcoesProduto();
        AtualizarAcoesPagamento();
    } else if (pagina == FTabFinanceiro) {
        SelecionarPrimeiraLinha(FGridViewFornecedor);
        FFinanceiroUi->AbrirLancamentos();
        FFinanceiroUi->AtualizarAcoesFornecedor();
    } else if (pagina == FTabComissoes) {
        FVenda->AbrirComissoes();
        TGridTableView* g = FGridViewComissoes;
        // The grid is connected only if it shows another data set, so coming back to this page
        // does not build the columns and the balance sum again.
        if (g->DataController()->DataSet() != FVenda->Comissao()->cdsVendasComissao) {
            g->BeginUpdate();
            g->DataController()->SetDataSet(FVenda->Comissao()->cdsVendasComissao);
            CriarColunas(g);
            if (TField* saldo = FVenda->Comissao()->cdsVendasComissao->FindField(u"SALDO"_s))
                AdicionarSumarioRodape(g, {saldo}, skSum);
            g->EndUpdate();
        }
        FComissoesUi->ConfigurarGrade();
    } else if (pagina == FTabAnexos) {
        // Attachments are opened on the first visit, or when the frame holds another set. On later
        // visits they stay as they are and are not loaded again.
        if (!FVenda->Anexos()->cds->Active() || FAnexoFrame->Anexos() != FVenda->Anexos()) {
            FVenda->AbrirAnexos();
            // The edit permission is handed over before the attachments, so the frame already has
            // it when it receives them.
            FAnexoFrame->PermissaoDeEdicaoID = FVenda->cdsVendas->PermissaoEdicaoID;
            FAnexoFrame->SetAnexos(FVenda->Anexos());
        }
    }
}

void TFormVendaMan::ValidarPaganteSelecionado()
{
    if (!FVenda || FVenda->PAGANTE_ID->AsString().isEmpty())
        return;
    // The check is switched by a parameter: when it is absent or false, any payer is accepted
    // here.
    if (GetParamManager().HasParam(u"ValidarPagante"_s) && GetParamManager().GetParamValue(u"ValidarPagante"_s).toBool())
        FValidacaoPagante->Validar(FVenda->PAGANTE_ID->AsString());
}

// ---- saving ------------------------------------------------------------------------------------------

void TFormVendaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // Runs on every save as well, whether or not the payer was changed in the frame since the sale
    // was opened.
    ValidarPaganteSelecionado();
}

void TFormVendaMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    TQueryDataSet& produtos = *FVenda->cdsVendasProdutos;
    // Settles a line that is still being edited, so the test for an empty sale sees the lines as
    // they will be saved. The exception carries the products grid to point the user to the place.
    produtos.CheckBrowseMode();
    if (produtos.IsEmpty())
        throw EValidationError(u"Adicione ao menos um produto."_s, FGridProdutos);
    // Comes after the product check, so a sale that is refused does not prepare a change to the
    // payer.
    AtualizarVendedorPagante();
}

// The payer's salesperson goes in the sale's own save, so a save that fails or is cancelled
// leaves the person as it was.
void TFormVendaMan::AtualizarVendedorPagante()
{
    const QString pagante = FVenda->PAGANTE_ID->AsString();
    if (pagante.isEmpty())
        return;
    // The salesperson kept only by name is not in the register, so it must not be handed on to the
    // payer. As soon as the sale gets another salesperson this test fails and the payer is
    // updated.
    if (!FVendedorForaDoCadastro.isEmpty() && FVenda->VENDEDOR_ID->AsString() == FVendedorForaDoCadastro)
        return;
    TPessoaPassageiro::DefinirVendedor(*FVenda->cdsVendaPessoaVendedor, pagante, FVenda->VENDEDOR_ID->AsString());
}

// ApplyUpdates returns how many errors it met, so zero is success.
bool TFormVendaMan::AplicarAlteracoes() { return FVenda->ApplyUpdates() == 0; }

void TFormVendaMan::Cancelar()
{
    TFormBaseEditDx::Cancelar();
    // The base ends the current edit first; the module then drops the changes of the sale that are
    // still waiting to be saved.
    FVenda->CancelUpdates();
}

void TFormVendaMan::ConfigurarEdicao()
{
    TFormBaseEditDx::ConfigurarEdicao();
    // Before the first show the payments are left alone, because doShow configures their grids and
    // then loads them itself.
    if (FMostrado)
        AtualizarPagamentos();
}

void TFormVendaMan::MarcarComoAtivo()
{
    TFormBaseEditDx::MarcarComoAtivo();
    // The change is saved at once, so the payments and the footer buttons that follow are worked
    // out from the stored sale.
    SalvarEContinuar();
    AtualizarPagamentos();
    AtualizarBotoesRodape();
}

// ---- products ----------------------------------------------------------------------------------------

int TFormVendaMan::linhasSelecionadas() const { return FGridViewProdutos->DataController()->SelectedRecordCount(); }

void TFormVendaMan::AtualizarAcoesProduto()
{
    if (!FVenda)
        return;
    TDmBaseVendaClient& v = *FVenda;
    const bool aberto = v.cdsVendasProdutos->Active() && !v.cdsVendasProdutos->IsEmpty();
    // Every action below needs exactly one selected line; with none or with two the whole row
    // empties. Refunds and cancellation also need a line and a sale that are not deleted.
    const bool umProduto = aberto && linhasSelecionadas() == 1;
    const bool reembolsavel = umProduto && !v.IsProdutoExcluido() && !v.Excluida();
    FActionEditarProduto->setVisible(umProduto);
    FActionExcluirProduto->setVisible(umProduto && v.ExibirBotaoExcluirProduto());
    FActionRestaurarProduto->setVisible(umProduto && v.ExibirBotaoRestaurarProduto());
    FActionReembolsoCliente->setVisible(reembolsavel);
    FSubItemCancelamento->setVisible(reembolsavel);
    // Refund and down payment on the supplier's side are left out for a line of the agency's own
    // operation, while the client's refund stays available.
    const bool fornecedor = reembolsavel && !v.IsProdutoAtualOperacaoPropria();
    FActionReembolsoFornecedor->setVisible(fornecedor);
    FActionSinalFornecedor->setVisible(fornecedor);
    // Both are hidden first, so a user without the permission sees neither. With it, exactly one
    // appears: a line that is cancelled, or has a cancelled passenger, offers to edit the
    // cancellation, and any other offers to cancel.
    FActionCancelarProduto->setVisible(false);
    FActionEditarCancelamento->setVisible(false);
    if (permissao(TDmBaseVendaClient::PermissaoCancelarProduto) && umProduto && !v.IsProdutoExcluido()) {
        const bool cancelado = v.IsProdutoCancelado() || v.ExistePassageiroCancelado();
        FActionEditarCancelamento->setVisible(cancelado);
        FActionCancelarProduto->setVisible(!cancelado);
    }
}

// True means the sale was open or has just been reopened with the user's consent. On false the
// callers stop without a message, since the user has already answered the question.
bool TFormVendaMan::ValidarVendaAberta()
{
    if (!FVenda->Fechada())
        return true;
    TInfoPergunta info;
    info.Titulo = u"A venda está fechada"_s;
    info.Texto = u"Para realizar esta operação é preciso que esteja aberta."_s;
    info.BotaoSim = u"Reabrir"_s;
    info.Icone = ipAviso;
    if (!TPergunta::Perguntar(info))
        return false;
    FVenda->Reabrir();
    AtualizarBotoesRodape();
    return true;
}

void TFormVendaMan::produtoEscolhido()
{
    // An empty combo is not a choice, so clearing it must not try to add a product.
    if (FComboProduto->Value().isNull() || FComboProduto->Value().toString().isEmpty())
        return;
    executar([this] {
        AdicionarProdutoSelecionado();
        melhorAjuste(FGridProdutos);
    });
    // The combo is emptied even when adding failed, as executar has dealt with the exception by
    // then. Left filled, it would not report a change if the user picked the same product again;
    // the blocker keeps the clearing itself from coming back here.
    const QSignalBlocker bloqueio(FComboProduto);
    FComboProduto->setValue(QVariant());
}

void TFormVendaMan::AdicionarProdutoSelecionado()
{
    const QString produto = FComboProduto->Value().toString();
    if (produto.isEmpty() || !FVenda)
        return;
    // The payer and the required fields are checked before the line is added, so a failed check
    // leaves no half-made line in the sale.
    FFramePagante->Validar();
    ValidarCamposObrigatorios(this);
    FVenda->AdicionarProduto(produto);
    {
        // Cleared already before the line editor opens, so the combo does not keep the product
        // while the editor is up. produtoEscolhido clears it again for the ways out that end
        // before this point.
        const QSignalBlocker bloqueio(FComboProduto);
        FComboProduto->setValue(QVariant());
    }
    // Confirming the line editor saves the whole sale and keeps it open. When the editor is
    // cancelled nothing is saved, and the actions below are refreshed just the same.
    if (FProdutoHelper->EditarProduto())
        SalvarEContinuar();
    AtualizarAcoesProduto();
    atualizarItensOperacaoPropria();
}

void TFormVendaMan::EditarProduto()
{
    if (!FVenda || FVenda->cdsVendasProdutos->IsEmpty())
        return;
    // The same required-field check as for a new line: confirming the line saves the sale too, so
    // its header has to be complete by now.
    ValidarCamposObrigatorios(this);
    FVenda->FetchDetailsLookupProduto();
    if (FProdutoHelper->EditarProduto())
        SalvarEContinuar();
    AtualizarAcoesProduto();
}

void TFormVendaMan::ExcluirProduto()
{
    // The closed sale is dealt with before the question, so the user is not asked to confirm a
    // deletion that cannot take place.
    if (!ValidarVendaAberta())
        return;
    TInfoPergunta info;
    info.Titulo = u"Confirma a exclusão deste produto?"_s;
    info.Texto = u"Ele poderá ser restaurado caso necessário."_s;
    info.BotaoSim = u"Excluir"_s;
    info.Icone = ipAviso;
    if (!TPergunta::Perguntar(info))
        return;
    {
        // The block ends the grid's update before the refreshes below, which read the grid's
        // selection. The line is only marked as deleted, so it can be restored and the check box
        // can still show it.
        TGradesEmAtualizacao grade{FGridViewProdutos};
        FVenda->MarcarProdutoComoExcluido();
    }
    AtualizarAcoesProduto();
    AtualizarPagamentos();
    atualizarItensOperacaoPropria();
}

void TFormVendaMan::RestaurarProduto()
{
    if (!ValidarVendaAberta())
        return;
    {
        TGradesEmAtualizacao grade{FGridViewProdutos};
        FVenda->RestaurarProduto();
    }
    AtualizarAcoesProduto();
    AtualizarAcoesPagamento();
    // The deletion refreshes only the visibility; here the combo is also read again from the
    // sale's field.
    configurarOperacaoPropria();
}

void TFormVendaMan::ExecutarCancelamento()
{
    bool cancelou = false;
    {
        TGradesEmAtualizacao grade{FGridViewProdutos};
        // The form gets ValidarVendaAberta as a function, so it can ask for a closed sale to be
        // reopened at the moment it needs to. If it reports no cancellation, nothing is refreshed.
        cancelou = TFormCancelarProduto::Executar(*FVenda, [this] { return ValidarVendaAberta(); }, this);
    }
    if (!cancelou)
        return;
    AtualizarAcoesProduto();
    AtualizarPagamentos();
    atualizarItensOperacaoPropria();
}

void TFormVendaMan::keyPressEvent(QKeyEvent* event)
{
    // The key follows the button: it deletes a product only when the focus is inside the products
    // grid and the delete action is visible, so the permission and single-line rules hold for the
    // keyboard too.
    if (event->key() == Qt::Key_Delete && FGridProdutos->isAncestorOf(focusWidget()) && FActionExcluirProduto->isVisible()) {
        executar([this] { ExcluirProduto(); });
        return;
    }
    // Outside that case the payment screens may take the key. What they do not use goes to the
    // base form.
    if (event->key() == Qt::Key_Delete && FFinanceiroUi->TeclaDelete(focusWidget()))
        return;
    TFormBaseEditDx::keyPressEvent(event);
}

// ---- footer -------------------------------------------------------------------------------------------

void TFormVendaMan::AtualizarBotoesRodape()
{
    if (!FVenda)
        return;
    // A button needs both the right situation of the sale and the permission for its company.
    // Printing depends only on the sale not being deleted.
    FButtonFecharVenda->setVisible(FVenda->Aberta() && permissao(TDmBaseVendaClient::PermissaoFecharVenda));
    FButtonReabrirVenda->setVisible(FVenda->Fechada() && permissao(TDmBaseVendaClient::PermissaoReabrirVenda));
    FButtonImprimir->setVisible(!FVenda->Excluida());
    AtualizarTotaisVenda();
}

void TFormVendaMan::ConfirmarProdutosSemReceita()
{
    const QStringList produtos = FVenda->ProdutosSemReceita();
    if (produtos.isEmpty())
        return;
    TInfoPergunta info;
    info.Titulo = u"Existem produtos com receita zero"_s;
    info.Texto = u"%1\r\n\r\nFechar a venda mesmo assim?"_s.arg(produtos.join(u"\r\n"_s));
    info.BotaoSim = u"Fechar Venda"_s;
    info.Icone = ipAviso;
    // Refusing throws before FecharVenda has touched the sale, so nothing has to be undone. Sales
    // in which each product has revenue are closed without this question.
    if (!TPergunta::Perguntar(info))
        throw EAbort(QString());
}

void TFormVendaMan::FecharVenda()
{
    ConfirmarProdutosSemReceita();
    bool passou = true;
    try {
        // Declared inside the try, so the grids leave their update before any catch below runs,
        // and the message appears over grids that can repaint.
        TGradesEmAtualizacao grades{FGridViewProdutos, FGridViewCliente, FGridViewFornecedor};
        FVenda->Fechar();
    } catch (const EProdutosComSaldoDivergente& e) {
        // The lines are the module's own text: escaped, so a product name is never markup.
        const auto html = [](const QString& texto) { return texto.toHtmlEscaped().replace(u"\r\n"_s, u"<br>"_s); };
        TInfoTela info;
        info.Titulo = u"Não é possível fechar a venda"_s;
        // Each text part is escaped on its own and joined around the link, whose tag has to reach
        // the message intact. The address is escaped too, because it stands inside an attribute.
        info.Mensagem = html(u"Os produtos listados abaixo possuem divergências no vínculo com os pagamentos.\r\n"
                             u"É necessário ajustar para fechar a venda. "_s) +
                        u"<A href=\"%1\">Clique aqui</A>"_s.arg(TAjuda::GerarURL(u"erro-produto-saldo-divergente"_s).toHtmlEscaped()) +
                        html(u" para saber mais.\r\n\r\n"_s + e.message());
        info.Icone = tdiError;
        info.UtilizaHiperLinkNaMensagem = true;
        TMensagem::Exibir(info);
    } catch (...) {
        passou = false;
        // Closing may have ended the edit, so the form goes back to editing before the exception
        // travels on to executar.
        IniciarEdicao();
        throw;
    }
    // Reached after a successful close and also after the divergence message. The refreshes ask
    // the sale for its situation, so the buttons come out right in both cases.
    IniciarEdicao();
    if (!passou)
        return;
    AtualizarBotoesRodape();
    AtualizarAcoesProduto();
    AtualizarAcoesPagamento();
}

void TFormVendaMan::ReabrirVenda()
{
    {
        TGradesEmAtualizacao grades{FGridViewProdutos, FGridViewCliente, FGridViewFornecedor};
        // The guard's block ends before editing resumes, so the buttons and actions are refreshed
        // on grids that are out of their update.
        FVenda->Reabrir();
    }
    IniciarEdicao();
    AtualizarBotoesRodape();
    AtualizarAcoesProduto();
    AtualizarAcoesPagamento();
}

void TFormVendaMan::ImprimirMantendoGrids(TTipoImpressaoVenda Tipo)
{
    auto impressao = TAppRegistry::Instance().TryGet<IVendaImpressao>();
    // Printing is a registered service. Without one the user gets a validation message, and
    // nothing is saved or checked first.
    if (!impressao)
        throw EValidationError(MensagemImpressaoIndisponivel());
    // The debit note is the one type that saves the sale first, so pending changes are stored
    // before it is printed.
    if (Tipo == TTipoImpressaoVenda::tiNotaDebito)
        SalvarEContinuar();
    // Both kinds of receipt have to pass the sale's own check, which can stop the printing by
    // throwing.
    if (Tipo == TTipoImpressaoVenda::tiRecibo || Tipo == TTipoImpressaoVenda::tiReciboComContrato)
        FVenda->ValidarImpressaoRecibo();
    ExecutarMantendoGrids([&] { impressao->Imprimir(*FVenda, Tipo, this); });
}

// The key lists go by position: the first belongs to the client grid and the second to the
// products grid, so the two lists must keep the same order.
void TFormVendaMan::ExecutarMantendoGrids(const std::function<void()>& Proc)
{
    // The selected rows come back by their keys, which the preserving sets for Proc's time.
    PreservarEstadoGrids({FGridViewCliente, FGridViewProdutos}, Proc,
                         {FGridViewCliente->DataController()->KeyFieldNames(), u"VENDAS_PRODUTOS_ID"_s});
}

// ---- closing ---------------------------------------------------------------------------------------------

void TFormVendaMan::salvarLayouts()
{
    // Before the first show the saved layout has not been read, and storing now would replace it
    // with the defaults.
    if (!FMostrado)
        return;
    try {
        if (FGridViewProdutos->ColumnCount() > 0)
            StoreToIniFile(FGridViewProdutos);
        const QList<int> partes = FSplitter->sizes();
        const int total = partes.value(0) + partes.value(1);
        // The two sizes add up to zero when the splitter has not been laid out; the test avoids
        // the division and keeps the old value. With heights of 216 and 384 the result is 100 *
        // 216 / 600 = 36, the percentage doShow reads back.
        if (total > 0) {
            GetIni().WriteInteger(nomeSecaoLayout(), u"SplitterProdutos"_s, qRound(100.0 * partes.value(0) / total));
            GetIni().UpdateFile();
        }
    } catch (const Exception&) {
        // A layout that cannot be written is no reason to keep the editor.
    }
}

void TFormVendaMan::desligarEventos()
{
    // Can be called more than once: closing and destroying the form both come here, and clearing
    // an empty callback does nothing.
    if (!FVenda)
        return;
    FVenda->OnPeriodoAtualizado = nullptr;
    FVenda->OnErroValidacaoAoExcluir = nullptr;
}

void TFormVendaMan::closeEvent(QCloseEvent* event)
{
    // The layout is written before the base decides about closing, so it is kept even if the user
    // then chooses to stay.
    salvarLayouts();
    TFormBaseEditDx::closeEvent(event);
    // A refused close leaves the form in use, so the callbacks and the details must stay
    // connected.
    if (!event->isAccepted() || !FVenda)
        return;
    // Attachments and commissions are taken off the sale's list of details once the form closes.
    // The test on Master() skips a set that is not attached to this sale, for instance because its
    // page was not opened.
    if (CloseDetails()) {
        TQueryDataSet* c = FVenda->cdsVendas;
        for (TQueryDataSet* d : {FVenda->Anexos()->cds, FVenda->Comissao()->cdsVendasComissao})
            if (d->Master() == c)
                c->RemoveDetail(d);
    }
    desligarEventos();
}
