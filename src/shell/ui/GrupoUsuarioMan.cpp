/*
 * Edits one user group: its name, its members by company, its module rights as a tree with check
 * boxes, and the accounts it may use. The constructor makes the controls, SetDataModule binds the
 * name, the full-access box and the members, and the first show fills the tree and the accounts
 * grid. Members and accounts are changed straight in their detail datasets, while the tree is only
 * a picture of the rights until BeforePost turns its checked nodes into rows. With full access on,
 * the tree and the accounts combo answer with a message instead of changing.
 */
#include "shell/ui/GrupoUsuarioMan.h"

#include "data/DataSetHelper.h"
#include "forms/BaseEditViewModel.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/EditItem.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ZinvoLibTela.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "shell/ContaGrupoUsuarioDataClient.h"
#include "shell/ContasLookupIntf.h"
#include "shell/DireitoDataClient.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/LookupPorNome.h"
#include "shell/ModuleManager.h"
#include "shell/ServicosCadastro.h"
#include "shell/UsuarioPorGrupoDataClient.h"
#include "shell/ui/ArvoreDireitos.h"
#include "shell/ui/UsuarioEmpresaSelecao.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The registered company service is asked first; the company lookup is the fallback when it gives
// an empty name.
QString gumNomeEmpresa(const QString& id)
{
    const QString nome = TServicosCadastro::NomeEmpresa(id);
    return !nome.isEmpty() ? nome
                           : TLookupPorNome::Valor(u"TDmEmpresaLookupClient"_s, u"EMPRESA_ID"_s, id, u"NOME"_s);
}

QString gumNomeUsuario(const QString& id)
{
    return TLookupPorNome::Valor(TFormUsuarioEmpresaSelecao::NomeClasseUsuarios(), u"USUARIO_ID"_s, id, u"NOME"_s);
}

} // namespace

TFormGrupoUsuarioMan::TFormGrupoUsuarioMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"GrupoUsuarioMan"_s);
    setWindowTitle(u"Manutenção de Grupo"_s);
    SetDataModuleClass(&TDmGrupoUsuario::staticMetaObject);
    criarControles();
}

TFormGrupoUsuarioMan::~TFormGrupoUsuarioMan() = default;

// Null while there is no data module or when it is of another class, which is why the callers that
// can run early test the result.
TDmGrupoUsuario* TFormGrupoUsuarioMan::Grupo() const { return qobject_cast<TDmGrupoUsuario*>(DataModule()); }

void TFormGrupoUsuarioMan::criarControles()
{
    QWidget* area = dxLayoutControlDetalhes();
    FEditNome = new QLineEdit(area);
    FEditNome->setObjectName(u"EditNome"_s);
    FEditNome->setMaxLength(50);
    FCheckBoxAcessoTotal = new QCheckBox(u"Acesso Total"_s, area);
    FCheckBoxAcessoTotal->setObjectName(u"CheckBoxAcessoTotal"_s);
    LayoutDetalhes()->addRow(u"Nome:"_s, FEditNome);
    LayoutDetalhes()->addRow(QString(), FCheckBoxAcessoTotal);

    auto* grupos = new QWidget(area);
    auto* lado = new QHBoxLayout(grupos);
    lado->setContentsMargins(0, 0, 0, 0);

    // Members, grouped by company.
    FGroupUsuarios = new QGroupBox(u"Usuários"_s, grupos);
    FGroupUsuarios->setObjectName(u"LayoutGroupUsuarios"_s);
    auto* usuarios = new QVBoxLayout(FGroupUsuarios);
    FBarraUsuarios = new QToolBar(FGroupUsuarios);
    FBarraUsuarios->setObjectName(u"BarraUsuarios"_s);
    FBarraUsuarios->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FActionAdicionar = FBarraUsuarios->addAction(u"Adicionar"_s);
    FActionAdicionar->setObjectName(u"ActionAdicionar"_s);
    FActionRemover = FBarraUsuarios->addAction(u"Remover"_s);
    FActionRemover->setObjectName(u"ActionRemover"_s);
    usuarios->addWidget(FBarraUsuarios);
    FGridUsuarios = new TGrid(FGroupUsuarios);
    FGridUsuarios->setObjectName(u"GridUsuarios"_s);
    FGridViewUsuarios = FGridUsuarios->CreateView<TGridTableView>();
    FGridViewUsuarios->setObjectName(u"cxGridView"_s);
    FGridUsuarios->CreateLevel()->SetGridView(FGridViewUsuarios);
    FGridViewUsuarios->OptionsData.Editing = false;
    FGridViewUsuarios->OptionsView.GroupByBox = false;
    FGridViewUsuarios->OptionsView.ColumnAutoWidth = true;
    FGridViewUsuarios->OptionsView.Header = false;
    FColumnUsuario = FGridViewUsuarios->CreateColumn();
    FColumnUsuario->setObjectName(u"cxGridViewColumnUsuario"_s);
    FColumnUsuario->SetFieldName(u"USUARIO_ID"_s);
    FColumnUsuario->SetCaption(u"Usuário"_s);
    // The text arrives holding the user id and leaves holding the name.
    FColumnUsuario->OnGetDisplayText = [](TGridColumn*, int, QString& texto) { texto = gumNomeUsuario(texto); };
    // Sorts by the name shown; the field itself holds only the id.
    FColumnUsuario->SetSortByDisplayText(true);
    FColumnUsuario->SetSortOrder(soAscending);
    FColumnEmpresa = FGridViewUsuarios->CreateColumn();
    FColumnEmpresa->setObjectName(u"cxGridViewColumnEmpresa"_s);
    FColumnEmpresa->SetFieldName(u"EMPRESA_ID"_s);
    FColumnEmpresa->SetCaption(u"Empresa"_s);
    // Not shown as a column because it serves as the grouping level set below, where its text
    // heads the members of a company.
    FColumnEmpresa->SetVisible(false);
    FColumnEmpresa->SetSortByDisplayText(true);
    FColumnEmpresa->OnGetDisplayText = [](TGridColumn*, int, QString& texto) { texto = gumNomeEmpresa(texto); };
    FColumnEmpresa->SetGroupIndex(0);
    usuarios->addWidget(FGridUsuarios);
    lado->addWidget(FGroupUsuarios, 1);

    // Rights: the modules' permissions, and the accounts.
    FGroupDireitos = new QGroupBox(u"Direitos"_s, grupos);
    FGroupDireitos->setObjectName(u"LayoutGroupDireitos"_s);
    auto* direitos = new QVBoxLayout(FGroupDireitos);
    FPageDireitos = new QTabWidget(FGroupDireitos);
    FPageDireitos->setObjectName(u"PageControlDireitos"_s);
    FTabGerais = new QWidget(FPageDireitos);
    FTabGerais->setObjectName(u"TabGerais"_s);
    auto* gerais = new QVBoxLayout(FTabGerais);
    FTreeViewDireitos = new QTreeWidget(FTabGerais);
    FTreeViewDireitos->setObjectName(u"TreeViewDireitos"_s);
    FTreeViewDireitos->setHeaderHidden(true);
    FTreeViewDireitos->setRootIsDecorated(true);
    FTreeViewDireitos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events reach the viewport and key events the tree itself, so the filter goes on both.
    // From here on eventFilter can run while the accounts grid does not exist yet.
    FTreeViewDireitos->viewport()->installEventFilter(this);
    FTreeViewDireitos->installEventFilter(this);
    gerais->addWidget(FTreeViewDireitos);
    FPageDireitos->addTab(FTabGerais, u"Gerais"_s);

    FTabContas = new QWidget(FPageDireitos);
    FTabContas->setObjectName(u"TabContas"_s);
    auto* contas = new QVBoxLayout(FTabContas);
    auto* linhaConta = new QFormLayout();
    FComboConta = new TLookupComboBox(FTabContas);
    FComboConta->setObjectName(u"ComboConta"_s);
    linhaConta->addRow(u"Conta"_s, FComboConta);
    contas->addLayout(linhaConta);
    auto* rotulo = new QLabel(u"Liberar o acesso somente as seguintes contas:"_s, FTabContas);
    rotulo->setObjectName(u"LabelContas"_s);
    contas->addWidget(rotulo);
    FGridContas = new TGrid(FTabContas);
    FGridContas->setObjectName(u"GridContas"_s);
    FGridViewContas = FGridContas->CreateView<TGridTableView>();
    FGridViewContas->setObjectName(u"GridViewContas"_s);
    FGridContas->CreateLevel()->SetGridView(FGridViewContas);
    FGridViewContas->OptionsData.Editing = false;
    FGridViewContas->OptionsData.Deleting = true;
    FGridContas->Site()->installEventFilter(this);
    FGridViewContas->OptionsView.GroupByBox = false;
    FGridViewContas->OptionsView.ColumnAutoWidth = true;
    contas->addWidget(FGridContas);
    FPageDireitos->addTab(FTabContas, u"Contas"_s);
    direitos->addWidget(FPageDireitos);
    lado->addWidget(FGroupDireitos, 1);
    LayoutDetalhes()->addRow(grupos);

    // The doubled ampersand shows as a single one instead of marking a shortcut letter.
    FActionOkCopia = new QAction(u"OK && Cópia"_s, this);
    FActionOkCopia->setObjectName(u"ActionOkCopia"_s);
    auto* botaoCopia = new QPushButton(FActionOkCopia->text(), this);
    botaoCopia->setObjectName(u"ButtonOkCopia"_s);
    connect(botaoCopia, &QPushButton::clicked, FActionOkCopia, &QAction::trigger);
    // Placed right after the OK button, wherever that stands: with OK at position 0 this one goes
    // to 1.
    LayoutGroupFooter()->insertWidget(LayoutGroupFooter()->indexOf(ButtonOk()) + 1, botaoCopia);

    connect(FActionAdicionar, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionAdicionarExecute(); }); });
    connect(FActionRemover, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionRemoverExecute(); }); });
    connect(FActionOkCopia, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionOkCopiaExecute(); }); });
    // The clicked signal comes only from the user, so loading a record or calling setChecked does
    // not run the validation.
    connect(FCheckBoxAcessoTotal, &QCheckBox::clicked, this, [this] { CheckBoxAcessoTotalClick(); });
    // The toggled signal also comes when the binding or the code changes the box, so the tree gets
    // all its marks however full access was turned on. It is emitted before clicked.
    connect(FCheckBoxAcessoTotal, &QCheckBox::toggled, this, [this] {
        if (acessoTotalMarcado())
            TArvoreDireitos::MarcarTodosDireitos(*FTreeViewDireitos);
    });
    connect(FComboConta, &TLookupComboBox::valueChanged, this,
            [this] { ExecutarTratandoExcecao(FComboConta, [this] { ComboContaEscolhida(); }); });
    FGridViewUsuarios->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { AtualizarAcoes(); };
    setMinimumSize(Escalar(880), Escalar(540));
}

void TFormGrupoUsuarioMan::SetDataModule(TCustomDM* ADataModule)
{
    // The base goes first, as Grupo and DataSource below read the module it has just been given.
    TFormBaseEditDx::SetDataModule(ADataModule);
    TDmGrupoUsuario* grupo = Grupo();
    // The binding on the name stands for the whole set: once it exists, a later call does not bind
    // the controls a second time.
    if (!grupo || TDataBinding::De(FEditNome))
        return;
    new TDataBinding(FEditNome, DataSource(), u"NOME"_s);
    new TDataBinding(FCheckBoxAcessoTotal, DataSource(), u"ACESSO_TOTAL"_s);
    FGridViewUsuarios->DataController()->SetDataSet(grupo->UsuarioGrupo()->cdsUsuarioPorGrupo);
    FGridViewUsuarios->DataController()->SetKeyFieldNames(u"USUARIO_POR_GRUPO_ID"_s);
}

// Loads the details of the current group unless one of them holds edits not yet sent. A single
// changed row in one open detail is enough to skip the fetch for all of them.
void TFormGrupoUsuarioMan::BuscarDetalhes()
{
    TQueryDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    bool alterados = false;
    for (int i = 0; i < ds->DetailsCount(); ++i) {
        TQueryDataSet* d = ds->GetDetail(i);
        alterados = alterados || (d->Active() && d->ChangeCount() > 0);
    }
    if (!alterados)
        ds->FetchDetails();
}

void TFormGrupoUsuarioMan::IniciarEdicao()
{
    BuscarDetalhes();
    TFormBaseEditDx::IniciarEdicao();
    // Before the first show the tree has no nodes to mark; prepararTela builds and marks it then.
    // Later calls mark the existing nodes for the group now being edited.
    if (FPreparada)
        TArvoreDireitos::MarcarDireitos(*FTreeViewDireitos, acessoTotalMarcado(),
                                        [this](const QString& id) { return Grupo()->Direitos()->Localizar(id); });
    AtualizarAcoes();
}

// Leaves the marks of the tree alone, unlike IniciarEdicao. ActionOkCopiaExecute depends on this
// to carry the rights over to the new group.
void TFormGrupoUsuarioMan::IniciarInclusao()
{
    BuscarDetalhes();
    TFormBaseEditDx::IniciarInclusao();
    AtualizarAcoes();
}

void TFormGrupoUsuarioMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not start the preparation.
    if (!event->spontaneous() && !FPreparada)
        ExecutarTratandoExcecao(this, [this] { prepararTela(); });
}

void TFormGrupoUsuarioMan::prepararTela()
{
    // Set before the work, so the preparation is tried once even if a later step throws.
    FPreparada = true;
    TDmGrupoUsuario* grupo = Grupo();
    if (!grupo)
        return;
    // The accounts offered: the form's own clone, kept to the companies of the company menu.
    if (TCustomDM* clone = TLookupPorNome::Clonar(IContasLookup::NomeClasse(), this)) {
        FContas = dynamic_cast<IContasLookup*>(clone);
        if (FContas && FContas->cdsContaLookup()) {
            // Filtered before the combo is configured and reloaded, so its list is built from the
            // permitted companies' accounts.
            FContas->FiltrarContasEmpresas(TServicosCadastro::ListaMenu());
            TConfiguradorLookupComboBox::Executar(FComboConta, FContas->cdsContaLookup(), ocComboListaFixa);
            FComboConta->Recarregar();
        }
    }
    FGridViewContas->DataController()->SetDataSet(grupo->Contas()->cds);
    FGridViewContas->DataController()->SetKeyFieldNames(u"CONTA_ID"_s);
    CriarColunas(FGridViewContas);
    usarItemUsuarioDoRepositorio();
    // A registry given to the form wins over the global one. The nodes must exist before
    // MarcarDireitos can check them against the rights dataset.
    TArvoreDireitos::MontarArvoreDireitos(*FTreeViewDireitos, FModulos ? *FModulos : ModuleManager());
    TArvoreDireitos::MarcarDireitos(*FTreeViewDireitos, acessoTotalMarcado(),
                                    [grupo](const QString& id) { return grupo->Direitos()->Localizar(id); });
    FTreeViewDireitos->expandAll();
    expandirUsuarios();
    if (FTreeViewDireitos->topLevelItemCount() > 0)
        FTreeViewDireitos->setCurrentItem(FTreeViewDireitos->topLevelItem(0));
    FTabContas->setVisible(true);
    FPageDireitos->setCurrentWidget(FTabGerais);
    AtualizarAcoes();
}

void TFormGrupoUsuarioMan::usarItemUsuarioDoRepositorio()
{
    // The persons' shared editor kinds live above the shell; without them the column keeps
    // reading the name from the users lookup.
    TCustomDM* repositorio = TLookupPorNome::Compartilhado(NomeClasseRepositorioPessoa());
    // The item is found by its object name; a missing repository and a missing item both end in
    // the same fallback.
    auto* item = repositorio ? repositorio->findChild<TEditItem*>(NomeItemUsuario()) : nullptr;
    if (!item)
        return;
    FColumnUsuario->SetProperties(item);
    // The id-to-name handler is dropped so that the shared item alone decides the text.
    FColumnUsuario->OnGetDisplayText = nullptr;
}

void TFormGrupoUsuarioMan::expandirUsuarios()
{
    FGridViewUsuarios->DataController()->FullCollapse();
    FGridViewUsuarios->DataController()->FullExpand();
}

bool TFormGrupoUsuarioMan::acessoTotalMarcado() const { return FCheckBoxAcessoTotal->isChecked(); }

// Keeps Remover in step with the members: enabled only while their dataset is open and has rows.
// It has to be called after changes made in code, as the additions and removals here do.
void TFormGrupoUsuarioMan::AtualizarAcoes()
{
    TDmGrupoUsuario* grupo = Grupo();
    const TQueryDataSet* membros = grupo ? grupo->UsuarioGrupo()->cdsUsuarioPorGrupo : nullptr;
    FActionRemover->setEnabled(membros && membros->Active() && !membros->IsEmpty());
}

// Returning true consumes the event before the control sees it; whatever is not handled here goes
// on to the base.
bool TFormGrupoUsuarioMan::eventFilter(QObject* watched, QEvent* event)
{
    // Delete takes the focused account out of the list, without asking.
    // Events come while the controls are still being made.
    if (!FGridContas || !FTreeViewDireitos)
        return TFormBaseEditDx::eventFilter(watched, event);
    if (watched == FGridContas->Site() && event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Delete && tecla->modifiers() == Qt::NoModifier) {
            ExecutarTratandoExcecao(FGridContas, [this] { RemoverContaFocada(); });
            return true;
        }
    }
    // Space toggles the current node as a click on its box does, so the tree works without a mouse.
    if (watched == FTreeViewDireitos && event->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(event);
        QTreeWidgetItem* no = FTreeViewDireitos->currentItem();
        // Nodes without a check state have no box to toggle, so for them the key keeps its normal
        // meaning in the tree.
        if ((tecla->key() == Qt::Key_Space || tecla->key() == Qt::Key_Select) && tecla->modifiers() == Qt::NoModifier &&
            no && no->data(0, Qt::CheckStateRole).isValid()) {
            ExecutarTratandoExcecao(FTreeViewDireitos, [this, no] { TreeViewDireitosAlternar(no); });
            return true;
        }
    }
    // The position is in viewport coordinates, as the viewport received the event. A release
    // outside a box falls through, so selecting and expanding work as usual; one on a box is
    // consumed, so the tree does not handle it a second time.
    if (watched == FTreeViewDireitos->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            if (QTreeWidgetItem* no = TArvoreDireitos::NoNaCaixa(*FTreeViewDireitos, mouse->position().toPoint())) {
                FTreeViewDireitos->setCurrentItem(no);
                TreeViewDireitosAlternar(no);
                return true;
            }
    }
    return TFormBaseEditDx::eventFilter(watched, event);
}

void TFormGrupoUsuarioMan::TreeViewDireitosAlternar(QTreeWidgetItem* No)
{
    if (!No)
        return;
    // Full access already covers all the rights, so single ones cannot be changed until it is
    // turned off.
    if (acessoTotalMarcado()) {
        MensagemAlerta(MensagemAcessoTotalDireitos());
        return;
    }
    TArvoreDireitos::AlternarNo(*No);
}

void TFormGrupoUsuarioMan::CheckBoxAcessoTotalClick()
{
    // The box has already changed when this runs: checked means full access was just turned on,
    // which needs no validation.
    if (acessoTotalMarcado() || !Grupo())
        return;
    try {
        Grupo()->UsuarioGrupo()->ValidarRemocaoAcessoTotal();
    } catch (const EValidation&) {
        // Puts the mark back before the message appears. This emits toggled, which marks the whole
        // tree again, but not clicked, so the validation is not repeated.
        FCheckBoxAcessoTotal->setChecked(true);
        // The bare throw raises again the exception being handled, so this call must stay inside
        // the catch block.
        ExecutarTratandoExcecao(FCheckBoxAcessoTotal, [] { throw; });
    }
}

void TFormGrupoUsuarioMan::ComboContaEscolhida()
{
    const QVariant conta = FComboConta->Value();
    // Clearing the combo after an account was added gives an empty value, which must not be taken
    // for a choice.
    if (!conta.isValid() || conta.isNull() || !Grupo())
        return;
    if (acessoTotalMarcado()) {
        MensagemAlerta(MensagemAcessoTotalContas());
        return;
    }
    TDmContaGrupoUsuarioDataClient& contas = *Grupo()->Contas();
    // A detail that was never loaded is opened without rows, so that it can be searched and
    // appended to.
    if (!contas.cds->Active())
        contas.cds->OpenEmpty();
    // An account can be in the list only once.
    if (contas.cds->Locate(u"CONTA_ID"_s, conta))
        throw EValidationError(u"A conta selecionada já foi liberada."_s, FComboConta);
    // Queued so that the combo is emptied after its own value-changed handling has ended, not in
    // the middle of it. With the combo as context, the call is dropped if the combo is destroyed
    // first.
    auto limpar = [this] { QMetaObject::invokeMethod(FComboConta, [this] { FComboConta->setValue(QVariant()); }, Qt::QueuedConnection); };
    try {
        contas.cds->Append();
        contas.CONTA_ID->setAsString(conta.toString());
        // Ties the new row to the group being edited.
        contas.GRUPO_USUARIO_ID->setAsString(Grupo()->GRUPO_USUARIO_ID->AsString());
        contas.cds->Post();
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}

void TFormGrupoUsuarioMan::RemoverContaFocada()
{
    TDmGrupoUsuario* grupo = Grupo();
    TQueryDataSet* contas = grupo ? grupo->Contas()->cds : nullptr;
    if (!contas || !contas->Active() || contas->IsEmpty())
        return;
    const int registro = FGridViewContas->DataController()->FocusedRecordIndex();
    if (registro < 0)
        return;
    // The grid counts records from 0 and the dataset from 1: focused record 2 is record number 3.
    contas->setRecNo(registro + 1);
    contas->Delete();
}

void TFormGrupoUsuarioMan::ActionAdicionarExecute()
{
    TDmGrupoUsuario* grupo = Grupo();
    if (!grupo)
        return;
    const TEmpresasPorUsuario escolha = TFormUsuarioEmpresaSelecao::Selecionar(grupo->UsuarioGrupo());
    // An empty user means nothing was chosen, and the members stay untouched.
    if (escolha.Usuario.isEmpty())
        return;
    TDmUsuarioPorGrupo& membros = *grupo->UsuarioGrupo();
    // It is told only the user, not the companies, so it has to run before the loop adds that
    // user's new rows.
    membros.DeletarPermissoes(escolha.Usuario);
    const QStringList permitidas =
        TServicosCadastro::EmpresasComPermissao(QString::fromLatin1(TFormUsuarioEmpresaSelecao::PermissaoVerAbaUsuario));
    // Adds only companies that are both permitted and chosen: with A and B permitted and B and C
    // chosen, only B gets a row.
    for (const QString& empresa : permitidas)
        if (escolha.Empresas.contains(empresa))
            membros.Adicionar(empresa, escolha.Usuario);
    expandirUsuarios();
    AtualizarAcoes();
}

void TFormGrupoUsuarioMan::ActionRemoverExecute()
{
    TDmGrupoUsuario* grupo = Grupo();
    if (!grupo)
        return;
    TDmUsuarioPorGrupo& membros = *grupo->UsuarioGrupo();
    const int registro = FGridViewUsuarios->DataController()->FocusedRecordIndex();
    // Moves the dataset to the focused member first, because the validation and the deletion below
    // work without being told which row is meant.
    if (registro >= 0)
        membros.cdsUsuarioPorGrupo->setRecNo(registro + 1);
    if (!membros.cdsUsuarioPorGrupo->Active() || membros.cdsUsuarioPorGrupo->IsEmpty())
        return;
    // Validated before the question, so the user is not asked to confirm a removal that is then
    // refused.
    membros.ValidarRemocaoUsuarioDoGrupo();
    if (!TPergunta::Perguntar(u"Confirma a remoção deste usuário do grupo?"_s))
        return;
    membros.cdsUsuarioPorGrupo->Delete();
    AtualizarAcoes();
}

void TFormGrupoUsuarioMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    TDmDireitoClient& direitos = *Grupo()->Direitos();
    TQueryDataSet& cds = *direitos.cdsDireito;
    // A new group may have no rights loaded; the dataset must be open for the deletions and
    // additions below.
    if (!cds.Active())
        cds.OpenEmpty();
    // Full access is stored in the group's own field, so the single rights are removed and the
    // check for at least one right does not apply.
    if (Grupo()->ACESSO_TOTAL->AsString() == u"1"_s) {
        TDataSetHelper::ExcluirTodos(cds);
        return;
    }
    const QStringList marcados = TArvoreDireitos::DireitosMarcados(*FTreeViewDireitos);
    // Thrown before a right is deleted or added, with the tree named as the control at fault.
    if (marcados.isEmpty())
        throw EValidationError(u"Adicione ao menos um direito de acesso!"_s, FTreeViewDireitos);
    // The rows become the checked nodes: those no longer checked go, the new ones come; a right
    // kept is not sent again.
    while (TDataSetHelper::LocalizarPor(cds, [&] { return !marcados.contains(direitos.DIREITO_ID->AsString()); }))
        cds.Delete();
    // Example: with rows A and B stored and B and C checked, the loop above deletes A, B is found
    // and left as it is, and C is appended.
    for (const QString& id : marcados)
        if (!direitos.Localizar(id)) {
            cds.Append();
            direitos.DIREITO_ID->setAsString(id);
            cds.Post();
        }
}

void TFormGrupoUsuarioMan::ActionOkCopiaExecute()
{
    // Comes first: an exception here ends the action before a new record is begun.
    Salvar();
    // A new group with the rights as the tree shows them: its own name, members and accounts.
    ViewModel()->Inserir();
    // The marks still in the tree become the new group's rows when BeforePost runs for it.
    IniciarInclusao();
}
