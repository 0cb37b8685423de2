/*
 * Builds the application's main window and routes what happens in it: menu clicks, tabs, the
 * summary strip, notifications, shortcuts and closing. The constructor only lays out the widgets;
 * Inicializar must follow to register the window, hook the menu factory and build the menu, and
 * the first show then fills the summary strip. A menu click comes back through the factory to
 * AbrirModule, which runs a modal form, activates an open tab or makes a new one. A company change
 * closes the tabs and rebuilds the menu. An event filter on the whole application handles clicks,
 * shortcuts and the end of modal forms, so its branches check whose event they got.
 */
#include "shell/ui/MainForm.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/Log.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "forms/IEntityModule.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "shell/AnalyticsConfig.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/GanchosShell.h"
#include "shell/ModuleManager.h"
#include "shell/ServicosCadastro.h"
#include "shell/VersaoUtils.h"
#include "shell/VisualModule.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ClassePorNome.h"
#include "shell/ui/ErroConexaoHandler.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/FormTabSheet.h"
#include "shell/ui/FrameNotificacoesIntf.h"
#include "shell/ui/FrameResumoIntf.h"
#include "shell/ui/ImagensModulos.h"
#include "shell/ui/ModuloCatalogo.h"
#include "shell/ui/SessaoInvalidaHandler.h"
#include "shell/ui/SessionInit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used twice in AbrirCadastroStatus: as the permission to check and as the id of the module to
// find.
const QString PermissaoPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;
// Dynamic property with a status panel's index, 0 to 2. montarTela sets it and the double click in
// eventFilter reads it.
const char* const PropriedadePainel = "ZinvoPainelStatus";

// Set by Inicializar, not by the constructor, so Instancia() is null until then. The QPointer also
// turns null by itself when the window is destroyed.
QPointer<TFormMain>& instancia()
{
    static QPointer<TFormMain> i;
    return i;
}

// Kept outside the window, so TituloAplicacao answers before one exists, with the default, and
// after it is gone, with the last title set.
QString& tituloAplicacao()
{
    static QString t = u"Zinvo"_s;
    return t;
}

// The registered company lookup (its library's TDmEmpresaLookupClient), when there is one.
const QMetaObject* classeEmpresaLookup()
{
    // Climbs from each registered class through its ancestors but returns the registered class
    // itself, so a descendant of the lookup is the one cloned. Comparing names avoids needing the
    // lookup's header here.
    for (const QMetaObject* classe : GetLookup().ClassesRegistradas())
        for (const QMetaObject* c = classe; c; c = c->superClass())
            if (qstrcmp(c->className(), "TDmEmpresaLookupClient") == 0)
                return classe;
    return nullptr;
}

} // namespace

TFormMain::TFormMain(QWidget* parent) : TFormMain(ObterExpressBarsFactory(), ModuleManager(), GetParamManager(), parent)
{
}

// The three services are kept by reference, so they must outlive the window. Nothing is hooked to
// them yet; that waits for Inicializar.
TFormMain::TFormMain(TExpressBarsFactory& Fabrica, TModuleManager& Modulos, TParamManager& Params, QWidget* parent)
    : TFormBase(parent), FFabrica(Fabrica), FModulos(Modulos), FParams(Params)
{
    setObjectName(u"FormMain"_s);
    montarTela();
}

TFormMain::~TFormMain()
{
    // The subscriptions go first: their callbacks hold this window and would rebuild menus and
    // labels during its destruction.
    FEmpresaAlterada.Reset();
    FGruposAlterados.Reset();
    // eventFilter reads the tabs and panels, so it must stop receiving the application's events
    // before they go.
    qApp->removeEventFilter(this);
    // The factory outlives the window: nothing of it may call back here.
    FFabrica.OnMenuClick = {};
    FFabrica.OnCanChangeCompany = {};
    FFabrica.OnModuloDisponivel = {};
    FFabrica.OnZinvoLinkClick = {};
    FFabrica.NotificationAction = nullptr;
    // The widgets go with the window before its fields.
    FWidgets.clear();
    // A newer window may have registered itself meanwhile; its entry must stay.
    if (instancia() == this)
        instancia() = nullptr;
}

TFormMain* TFormMain::Instancia() { return instancia(); }

QString TFormMain::TituloAplicacao() { return tituloAplicacao(); }

// The closing question and the expanded state are kept per user and start as false; the link is
// global. Only the expanded state has remote persistence.
void TFormMain::RegistrarParametros(TParamManager& Params)
{
    Params.RegisterParam(ParamNaoPerguntarParaFechar(), false, TParamSystemScope::ssUser, TParamPersistenceScope::psLocal);
    Params.RegisterParam(ParamResumoGeralExpandido(), false, TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
    Params.RegisterParam(ParamEnderecoLink(), u"https://www.zinvo.com.br/link"_s, TParamSystemScope::ssGlobal,
                         TParamPersistenceScope::psLocal);
}

// Creates the widgets from top to bottom: summary strip, tabs with the notifications panel, status
// bar. The menu is not made here; criarMenu later inserts it above them all.
void TFormMain::montarTela()
{
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);

    // "Resumo geral": a caption that expands it, the expand button and "Fechar".
    auto* dashboard = new QFrame(this);
    dashboard->setObjectName(u"LayoutGroupDashBoard"_s);
    dashboard->setFrameShape(QFrame::StyledPanel);
    FLayoutGroupDashBoard = dashboard;
    auto* layoutDashboard = new QVBoxLayout(dashboard);
    layoutDashboard->setContentsMargins(6, 2, 6, 6);
    auto* cabecalho = new QHBoxLayout;
    FBotaoExpandir = new QToolButton(dashboard);
    FBotaoExpandir->setObjectName(u"BotaoExpandirResumo"_s);
    FBotaoExpandir->setAutoRaise(true);
    FBotaoExpandir->setArrowType(Qt::RightArrow);
    auto* legenda = new QToolButton(dashboard);
    legenda->setObjectName(u"LegendaResumo"_s);
    legenda->setText(u"Resumo geral"_s);
    legenda->setAutoRaise(true);
    QFont negrito = legenda->font();
    negrito.setBold(true);
    legenda->setFont(negrito);
    FBotaoFecharDashboard = new QToolButton(dashboard);
    FBotaoFecharDashboard->setObjectName(u"BotaoFecharResumo"_s);
    FBotaoFecharDashboard->setToolTip(u"Fechar"_s);
    FBotaoFecharDashboard->setAutoRaise(true);
    FBotaoFecharDashboard->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    cabecalho->addWidget(FBotaoExpandir);
    cabecalho->addWidget(legenda);
    cabecalho->addStretch(1);
    cabecalho->addWidget(FBotaoFecharDashboard);
    layoutDashboard->addLayout(cabecalho);
    FConteudoDashboard = new QWidget(dashboard);
    auto* layoutConteudo = new QHBoxLayout(FConteudoDashboard);
    layoutConteudo->setContentsMargins(0, 0, 0, 0);
    FSplitterDashboard = new QSplitter(Qt::Horizontal, FConteudoDashboard);
    FSplitterDashboard->setHandleWidth(5);
    FSplitterDashboard->setChildrenCollapsible(false);
    layoutConteudo->addWidget(FSplitterDashboard);
    layoutDashboard->addWidget(FConteudoDashboard);
    // Content and strip both start hidden. mostrarDashboard shows the strip if widgets were added,
    // and SetDashboardExpandido decides about the content.
    FConteudoDashboard->setVisible(false);
    dashboard->setVisible(false);
    connect(FBotaoExpandir, &QToolButton::clicked, this, [this] {
        ExecutarTratandoExcecao(this, [this] { SetDashboardExpandido(!FExpandido); });
    });
    // The caption only expands, while the arrow toggles: clicking the caption of an open summary
    // leaves it open.
    connect(legenda, &QToolButton::clicked, this, [this] {
        ExecutarTratandoExcecao(this, [this] { SetDashboardExpandido(true); });
    });
    FLayout->addWidget(dashboard);

    // The tabs and, beside them, the notifications panel.
    auto* centro = new QHBoxLayout;
    centro->setSpacing(0);
    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(u"PageControl"_s);
    FPageControl->setMovable(true);
    FPageControl->setDocumentMode(true);
    FPageControl->setAutoFillBackground(false);
    FPageControl->tabBar()->installEventFilter(this);
    // The close button belongs to the current tab alone, so it is made anew whenever another tab
    // becomes current.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] { atualizarBotaoFechar(); });
    // The pages' minimum width stays with the pages: a wide one would push the window past the
    // screen, and the notifications panel with it.
    FPageControl->setMinimumWidth(LarguraMinimaAbas);
    centro->addWidget(FPageControl, 1);
    FLayoutGroupNotificacoes = new QWidget(this);
    FLayoutGroupNotificacoes->setObjectName(u"LayoutGroupNotificacoes"_s);
    FLayoutGroupNotificacoes->setAccessibleName(u"Notificações"_s);
    auto* layoutNotificacoes = new QVBoxLayout(FLayoutGroupNotificacoes);
    layoutNotificacoes->setContentsMargins(0, 0, 0, 0);
    FLayoutGroupNotificacoes->setFixedWidth(340);
    FLayoutGroupNotificacoes->setVisible(false);
    centro->addWidget(FLayoutGroupNotificacoes);
    FLayout->addLayout(centro, 1);

    // Version, user and company.
    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(u"StatusBar"_s);
    FStatusBar->setSizeGripEnabled(false);
    const int larguras[3] = {150, 200, 200};
    // One entry per panel, matching the widths above: -1 leaves the version without an icon, while
    // user and company take images 25 and 26.
    const int imagens[3] = {-1, 25, 26};
    for (int i = 0; i < 3; ++i) {
        auto* painel = new QWidget(FStatusBar);
        painel->setObjectName(u"PainelStatus%1"_s.arg(i));
        // Only the container carries the index. The icon and the label inside it are resolved
        // through their parent when double-clicked.
        painel->setProperty(PropriedadePainel, i);
        painel->setMinimumWidth(larguras[i]);
        auto* layoutPainel = new QHBoxLayout(painel);
        layoutPainel->setContentsMargins(4, 0, 4, 0);
        layoutPainel->setSpacing(4);
        if (imagens[i] >= 0) {
            auto* icone = new QLabel(painel);
            icone->setPixmap(TImagensModulos::Icone(imagens[i]).pixmap(16, 16));
            layoutPainel->addWidget(icone);
        }
        FPaineis[i] = new QLabel(painel);
        layoutPainel->addWidget(FPaineis[i], 1);
        painel->installEventFilter(this);
        FPaineis[i]->installEventFilter(this);
        FStatusBar->addWidget(painel);
    }
    FLayout->addWidget(FStatusBar);
    resize(1200, 800);
}

// Index 0 is the version, 1 the user and 2 the company; anything else is a programming error.
QLabel* TFormMain::PainelStatus(int Indice) const
{
    Q_ASSERT(Indice >= 0 && Indice < 3);
    return FPaineis[Indice];
}

// Connects the built window to the session. The order matters: the notifications frame comes
// before its action is handed to the factory, and the factory's callbacks are set before the
// company list and the menu are made.
void TFormMain::Inicializar()
{
    instancia() = this;
    // From now on a lost server asks the user, and a refused session ends the program.
    if (const auto conexao = TBaseClientConnection::Registrada()) {
        conexao->SetErroConexaoHandler(std::make_shared<TErroConexaoHandler>());
        conexao->SetSessaoInvalidaHandler(std::make_shared<TSessaoInvalidaHandler>());
        TSessionInit::OferecerEntrarNovamente(*conexao);
    }
    FWidgets.clear();
    FLayoutGroupNotificacoes->setVisible(false);
    criarNotificacoes();

    // Null when no notifications frame could be created; criarNotificacoes above has already
    // settled that.
    FFabrica.NotificationAction = FFrameNotificacoes ? FFrameNotificacoes->ActionNotificacoes() : nullptr;
    FFabrica.OnZinvoLinkClick = [this] { linkClick(); };
    FFabrica.OnModuloDisponivel = [this](TModule* m) { return ModuloDisponivel(m); };
    FFabrica.OnCanChangeCompany = [this](const QString& id) { return PodeTrocarEmpresa(id); };
    FFabrica.OnMenuClick = [this](TModule* m) { menuClick(m); };
    FFabrica.ImagemModulo = &TImagensModulos::Icone;
    preencherMenuEmpresas();
    criarMenu();

    ConfigurarStatusBar();
    ConfigurarTituloJanela();
    // The subscriptions live as long as these fields, which the destructor resets. A change of
    // user groups only rebuilds the menu and leaves the tabs open, unlike a change of company.
    FEmpresaAlterada = TNotificationService::Instance().Subscribe(MsgEmpresaAlterada,
                                                                  [this](QObject* sender) { EmpresaAlterada(sender); });
    FGruposAlterados = TNotificationService::Instance().Subscribe(MsgGruposUsuarioAlterados, [this](QObject*) { recriarMenu(); });
    setWindowState(windowState() | Qt::WindowMaximized);
    connect(FBotaoFecharDashboard, &QToolButton::clicked, this, [this] {
        ExecutarTratandoExcecao(this, [this] { fecharDashboard(); });
    });
    // Installed on the application, so eventFilter also sees the events of other windows.
    // exibirModal depends on this to notice that its form was hidden.
    qApp->installEventFilter(this);
}

// Creates the frame from its class name. Without a usable one FFrameNotificacoes stays null, which
// the methods using it test for.
void TFormMain::criarNotificacoes()
{
    QWidget* frame = TClassePorNome::CriarWidget(ClasseFrameNotificacoes(), FLayoutGroupNotificacoes);
    if (!frame)
        return;
    auto* notificacoes = dynamic_cast<IFrameNotificacoes*>(frame);
    Q_ASSERT_X(notificacoes, "TFormMain", "the notifications frame must implement IFrameNotificacoes");
    // Where assertions are compiled out, a frame without the interface is discarded and the window
    // goes on without notifications.
    if (!notificacoes) {
        delete frame;
        return;
    }
    frame->setObjectName(u"FrameNotificacoes"_s);
    FLayoutGroupNotificacoes->layout()->addWidget(frame);
    // Two views of one object: the widget and its interface. The panel's layout makes the panel
    // the owner of the frame.
    FFrameNotificacoesWidget = frame;
    FFrameNotificacoes = notificacoes;
    FFrameNotificacoes->SetOnBarButtonClick([this] { AlternarNotificacoes(); });
}

void TFormMain::preencherMenuEmpresas()
{
    // The factory outlives the window and keeps its entries, so the list is emptied before being
    // filled again.
    FFabrica.LimparEmpresas();
    const QStringList empresas = TServicosCadastro::ListaMenu();
    TServicosCadastro::DefinirEmpresaAtual(empresas);
    AdicionarEmpresasAoMenuEmOrdemAlfabetica(empresas);
}

// Adds the listed companies that have a name. With "2" named Beta and "5" named Alfa, the lookup
// branch adds "5" and then "2"; the fallback keeps "2", "5".
void TFormMain::AdicionarEmpresasAoMenuEmOrdemAlfabetica(const QStringList& Empresas)
{
    if (Empresas.isEmpty())
        return;
    if (const QMetaObject* classe = classeEmpresaLookup()) {
        // A clone of its own: the shared lookup keeps its order and position.
        std::unique_ptr<TCustomDM> clone(GetLookup().Clonar(*classe, nullptr));
        TClientDataSet* cds = clone->FindDataSet(u"cds"_s);
        Q_ASSERT_X(cds, "TFormMain", "the company lookup has no dataset cds");
        if (!cds)
            return;
        // The order comes from the dataset's index, so the rows are walked by name and those
        // outside the list are skipped. A listed company with no row here gets no entry.
        cds->setIndexFieldNames(u"NOME"_s);
        for (cds->First(); !cds->Eof(); cds->Next()) {
            const QString id = cds->FieldByName(u"EMPRESA_ID"_s).AsString();
            const QString nome = cds->FieldByName(u"NOME"_s).AsString();
            if (Empresas.contains(id) && !nome.isEmpty())
                FFabrica.AdicionarEmpresa(id, nome);
        }
        return;
    }
    // Without the registers' lookup, in the list's own order.
    for (const QString& id : Empresas) {
        const QString nome = TServicosCadastro::NomeEmpresa(id);
        if (!nome.isEmpty())
            FFabrica.AdicionarEmpresa(id, nome);
    }
}

void TFormMain::criarMenu()
{
    TBarManager* manager = FFabrica.CreateMenu(this);
    manager->MainMenu()->setObjectName(u"MenuPrincipal"_s);
    // Position 0 keeps the bars on top, also when recriarMenu inserts new ones into a layout that
    // is already full.
    FLayout->insertWidget(0, manager);
    FBarManager = manager;
}

bool TFormMain::ModuloDisponivel(TModule* Module)
{
    return TExpressBarsFactory::ModuloComPermissao(Module);
}

// Accepts any company. PodeTrocarEmpresa consults it only after all tabs have agreed to close.
bool TFormMain::PodeAlterarEmpresa(const QString&) { return true; }

// Stops at the first tab that refuses, so the tabs after it are not asked. Nothing is closed here;
// both closing the window and changing company rely on this answer.
bool TFormMain::TodasAbasPodemFechar() const
{
    for (TFormTabSheet* aba : TFormTabSheet::Abas(FPageControl))
        if (!aba->CanClose())
            return false;
    return true;
}

bool TFormMain::PodeTrocarEmpresa(const QString& EmpresaID)
{
    return TodasAbasPodemFechar() && PodeAlterarEmpresa(EmpresaID);
}

void TFormMain::ConfigurarStatusBar()
{
    FPaineis[0]->setText(u"Versão "_s + TVersaoUtils::VersaoAtual());
    FPaineis[1]->setText(TServicosCadastro::NomeUsuario());
    FPaineis[2]->setText(TServicosCadastro::NomeEmpresaAtual());
}

void TFormMain::ConfigurarTituloJanela()
{
    // The shared title is updated along with the window's, so TituloAplicacao returns the same
    // text: a system "Zinvo" with company "Alfa" gives "Zinvo - Alfa".
    tituloAplicacao() = NomeSistema() + u" - "_s + TServicosCadastro::NomeEmpresaAtual();
    setWindowTitle(tituloAplicacao());
}

// Opens the record behind a double-clicked status panel: the user for 1, the company for 2. The
// version panel, a missing permission, module or id all end quietly, without a message.
void TFormMain::AbrirCadastroStatus(int Painel)
{
    if (Painel != 1 && Painel != 2)
        return;
    const auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>();
    if (!autorizacao || !autorizacao->HasPermission(PermissaoPessoas, QString()))
        return;
    TModule* modulo = FModulos.FindModule(PermissaoPessoas);
    if (!modulo)
        return;
    const QString id = Painel == 1 ? FParams.UserID().toString() : FParams.CompanyID().toString();
    if (id.isEmpty())
        return;
    // A module that can edit records opens this one directly. A catalogue entry instead goes
    // through its own availability check.
    if (auto* entidade = dynamic_cast<IEntityModule*>(modulo)) {
        entidade->Editar(id);
        return;
    }
    if (auto* catalogo = dynamic_cast<TModuloCatalogo*>(modulo))
        catalogo->VerificarDisponivel();
}

void TFormMain::menuClick(TModule* Module)
{
    auto* visual = dynamic_cast<TVisualModule*>(Module);
    Q_ASSERT_X(visual, "TFormMain", "a menu module that is not a TVisualModule");
    // Reached when assertions are compiled out. A null module also lands here, and the message
    // then has an empty class name.
    if (!visual)
        throw EAssertionFailed(u"%1 não é um TVisualModule."_s.arg(Module ? Module->ClassName() : QString()));
    AbrirModule(visual);
}

// Blocks until the form is closed. A dialog brings its own loop; any other widget becomes an
// application-modal window with a local loop, which eventFilter ends when the form is hidden.
void TFormMain::exibirModal(QWidget* Form)
{
    if (auto* dialogo = qobject_cast<QDialog*>(Form)) {
        dialogo->exec();
        return;
    }
    Form->setWindowFlag(Qt::Window, true);
    Form->setWindowModality(Qt::ApplicationModal);
    QEventLoop laco;
    // The caller owns the form through a unique_ptr, so closing must not delete it as well.
    Form->setAttribute(Qt::WA_DeleteOnClose, false);
    // The loop is on this stack frame, so the pointer is only meaningful while exec below is
    // running. The Hide branch of eventFilter reads it under the same property name.
    Form->setProperty("ZinvoLacoModal", QVariant::fromValue(static_cast<void*>(&laco)));
    Form->show();
    laco.exec();
}

// Checks a catalogue module first, then takes one of three ways: a modal form, the tab already
// open for the module, or a new tab. Module must not be null.
void TFormMain::AbrirModule(TVisualModule* Module)
{
    Q_ASSERT(Module);
    if (auto* catalogo = dynamic_cast<TModuloCatalogo*>(Module))
        catalogo->VerificarDisponivel();
    auto* entidade = dynamic_cast<IEntityModule*>(Module);
    if (Module->Modal()) {
        const TFormClass classe = Module->FormClass();
        if (!classe)
            throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
        // Made without a parent and destroyed as soon as the modal call returns.
        std::unique_ptr<QWidget> form(classe(nullptr));
        exibirModal(form.get());
        return;
    }
    const auto* documentoModulo = dynamic_cast<const IDocumentModule*>(Module);
    // The key that identifies an open tab: the module's document id if it has one, otherwise its
    // own id. Opening the same module twice therefore returns to the first tab.
    const QString chave = documentoModulo ? documentoModulo->GetDocumentID() : Module->ID();
    if (TFormTabSheet::AtivarAbaDoDocumento(FPageControl, chave))
        return;

    auto* sheet = new TFormTabSheet(FPageControl);
    try {
        QWidget* form = nullptr;
        // An entity module supplies its own form instance; the others give a class, from which the
        // form is made here and then gets its caption, document id and module.
        if (entidade) {
            form = entidade->GetFormInstance(sheet);
        } else {
            const TFormClass classe = Module->FormClass();
            if (!classe)
                throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
            form = classe(sheet);
            form->setWindowTitle(Module->Caption());
            // Only an empty id is filled in, so a form that chose its own keeps it. The module's
            // id is also the key used above for modules without a document id.
            if (auto* documento = dynamic_cast<IDocumentModule*>(form); documento && documento->GetDocumentID().isEmpty())
                documento->SetDocumentID(Module->ID());
            if (auto* comModulo = dynamic_cast<IModuleForm*>(form))
                comModulo->SetModule(Module);
        }
        TFormTabSheet::EncaixarForm(form, sheet);
    } catch (...) {
        // Logged here and thrown on: the caller still has to deal with the error.
        TLog::Exception(std::current_exception(), u"Erro ao abrir aba"_s);
        // A page whose form was made goes with it; no half-built tab stays.
        delete sheet;
        throw;
    }
}

// Puts an existing form into a new tab. With a name that is already open, that tab is activated
// and EAbort is raised, so the caller does not carry on with the form it passed. An empty name
// skips the search and makes a new tab.
void TFormMain::ShowForm(QWidget* Form, const QString& TabName)
{
    Q_ASSERT(Form);
    if (!TabName.isEmpty() && TFormTabSheet::AtivarAbaDoDocumento(FPageControl, TabName)) {
        Form->hide();
        // The rejected form becomes a hidden child of this window, which from then on owns it.
        Form->setParent(this, Qt::Widget);
        Form->hide();
        throw EAbort(QString());
    }
    if (!TabName.isEmpty())
        if (auto* documento = dynamic_cast<IDocumentModule*>(Form))
            documento->SetDocumentID(TabName);
    auto* sheet = new TFormTabSheet(FPageControl);
    try {
        TFormTabSheet::EncaixarForm(Form, sheet, TabName);
    } catch (...) {
        delete sheet;
        throw;
    }
}

// Compares the whole caption, case included; with equal captions the leftmost tab wins. False
// means that none matched and the current tab is unchanged.
bool TFormMain::MostrarAba(const QString& Caption)
{
    for (int i = 0; i < FPageControl->count(); ++i) {
        if (FPageControl->tabText(i) == Caption) {
            FPageControl->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

// Returns a new page without a form, already visible as a tab. The tab control is its parent, so
// the caller fills it but does not own it.
TFormTabSheet* TFormMain::GetContainer()
{
    auto* sheet = new TFormTabSheet(FPageControl);
    FPageControl->setTabVisible(FPageControl->indexOf(sheet), true);
    return sheet;
}

// Closes the form's tab without asking CanClose, unlike fecharAba, so the caller must have settled
// unsaved work before.
void TFormMain::CloseTab(QWidget* Form)
{
    for (TFormTabSheet* aba : TFormTabSheet::Abas(FPageControl))
        if (aba->Form() == Form)
            delete aba;
    // Pending events are handled before returning, so other handlers can run inside this call.
    QCoreApplication::processEvents();
}

// An index out of range yields a null page and so false, as does a page that is not a
// TFormTabSheet.
bool TFormMain::podeFecharAba(int Indice)
{
    auto* sheet = qobject_cast<TFormTabSheet*>(FPageControl->widget(Indice));
    return sheet && sheet->CanClose();
}

void TFormMain::fecharAba(int Indice)
{
    if (podeFecharAba(Indice))
        delete FPageControl->widget(Indice);
}

void TFormMain::atualizarBotaoFechar()
{
    // The close button sits on the current tab only.
    if (FBotaoFecharAba) {
        // Tabs can be dragged, so the button is searched for by identity rather than by a
        // remembered index. It is taken off the bar before being deleted.
        for (int i = 0; i < FPageControl->count(); ++i)
            if (FPageControl->tabBar()->tabButton(i, QTabBar::RightSide) == FBotaoFecharAba)
                FPageControl->tabBar()->setTabButton(i, QTabBar::RightSide, nullptr);
        delete FBotaoFecharAba.data();
    }
    const int atual = FPageControl->currentIndex();
    // With the last tab gone there is nothing to put a button on.
    if (atual < 0)
        return;
    auto* botao = new QToolButton(FPageControl->tabBar());
    botao->setObjectName(u"BotaoFecharAba"_s);
    botao->setAutoRaise(true);
    botao->setToolTip(u"Fechar"_s);
    botao->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    botao->setIconSize(QSize(10, 10));
    connect(botao, &QToolButton::clicked, this, [this] {
        // The index is read at the click, not captured, because the tab may have been moved since
        // the button was made.
        ExecutarTratandoExcecao(this, [this] { fecharAba(FPageControl->currentIndex()); });
    });
    FPageControl->tabBar()->setTabButton(atual, QTabBar::RightSide, botao);
    FBotaoFecharAba = botao;
}

// Looks for the key among the actions of the current tab only, so forms in different tabs can use
// the same shortcut. The first enabled match is triggered and true tells eventFilter to consume
// the key.
bool TFormMain::IsShortCut(QKeyEvent* Key)
{
    auto* sheet = qobject_cast<TFormTabSheet*>(FPageControl->currentWidget());
    if (!sheet || !Key)
        return false;
    const QKeySequence sequencia(Key->keyCombination());
    for (QObject* filho : sheet->children()) {
        auto* form = qobject_cast<QWidget*>(filho);
        if (!form)
            continue;
        QList<QAction*> acoes = form->actions();
        acoes += form->findChildren<QAction*>();
        for (QAction* acao : acoes) {
            // Matches a whole shortcut of one key combination; a sequence of several strokes is
            // not equal to it and is passed over.
            if (acao->isEnabled() && acao->shortcuts().contains(sequencia)) {
                acao->trigger();
                return true;
            }
        }
    }
    return false;
}

// Closes the tabs, then refreshes the company panel, the title and the menu from the new current
// company. The user panel needs no change.
void TFormMain::EmpresaAlterada(QObject*)
{
    TFormTabSheet::FecharTodasAbas(FPageControl);
    FPaineis[2]->setText(TServicosCadastro::NomeEmpresaAtual());
    ConfigurarTituloJanela();
    recriarMenu();
}

void TFormMain::recriarMenu()
{
    // The old bars may be the sender's (the company entry just chosen): they go once it returns.
    if (FBarManager) {
        // Hidden at once, since the deferred deletion would otherwise leave the old bars on screen
        // beside the new ones.
        FBarManager->hide();
        FBarManager->deleteLater();
        FLayout->removeWidget(FBarManager);
    }
    criarMenu();
}

// Keeps the content, the arrow, the widgets' active state and the saved setting in step; change
// the state through here rather than by setting FExpandido.
void TFormMain::SetDashboardExpandido(bool Expandido)
{
    FExpandido = Expandido;
    FConteudoDashboard->setVisible(Expandido);
    FBotaoExpandir->setArrowType(Expandido ? Qt::DownArrow : Qt::RightArrow);
    for (const QPointer<QWidget>& w : FWidgets)
        if (auto* resumo = dynamic_cast<IFrameResumo*>(w.data()))
            resumo->SetAtivo(Expandido);
    if (FParams.HasParam(ParamResumoGeralExpandido()))
        FParams.SetParamValue(ParamResumoGeralExpandido(), Expandido);
}

// Wraps the widget in a titled group and adds it to the splitter. The group becomes its parent and
// owner, while FWidgets only watches it.
void TFormMain::AddWidget(const QString& ACaption, QWidget* Control)
{
    Q_ASSERT(Control);
    FWidgets.append(Control);
    auto* grupo = new QGroupBox(ACaption, FSplitterDashboard);
    grupo->setObjectName(u"GrupoWidget%1"_s.arg(FWidgets.size()));
    auto* layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(4, 4, 4, 4);
    Control->setParent(grupo);
    layout->addWidget(Control);
    FSplitterDashboard->addWidget(grupo);
    // Changing a widget's parent hides it in Qt, so it has to be shown again.
    Control->show();
}

void TFormMain::mostrarDashboard()
{
    if (TCatalogoModulos::Habilitada(FParams, ParamHabilitarDashboard()))
        FModulos.CreateWidgets();
    // Decided by what was actually added: with the setting off, or no module offering a widget,
    // the strip stays hidden.
    FLayoutGroupDashBoard->setVisible(!FWidgets.isEmpty());
    if (!FWidgets.isEmpty())
        SetDashboardExpandido(TCatalogoModulos::Habilitada(FParams, ParamResumoGeralExpandido()));
}

void TFormMain::fecharDashboard()
{
    // The widgets go before their groups, which would otherwise delete them as children.
    for (const QPointer<QWidget>& w : FWidgets)
        delete w.data();
    FWidgets.clear();
    // Deleting a group removes it from the splitter, so the next one is always at index 0.
    while (FSplitterDashboard->count() > 0)
        delete FSplitterDashboard->widget(0);
    FLayoutGroupDashBoard->setVisible(false);
    FExpandido = false;
    // Only the collapsed state is saved. If the setting that creates the widgets stays on, the
    // strip returns at the next start, collapsed.
    if (FParams.HasParam(ParamResumoGeralExpandido()))
        FParams.SetParamValue(ParamResumoGeralExpandido(), false);
}

void TFormMain::showEvent(QShowEvent* event)
{
    TFormBase::showEvent(event);
    // Show events come again, for instance after the window is hidden and shown; the widgets must
    // be created once only.
    if (FExibido)
        return;
    FExibido = true;
    mostrarDashboard();
}

void TFormMain::DoAfterShow()
{
    TFormBase::DoAfterShow();
    if (FAposExibir)
        return;
    // Set before the hooks run, so a hook that leads back here does not start them a second time.
    FAposExibir = true;
    // The e-mail check may have to save the user's own record, which the user's rights may not
    // allow on the client; the server still checks its own rights.
    if (TGanchosShell::Quantidade(TGanchosShell::grCadastrarEmailUsuario) > 0)
        DmAutorizacao().ExecuteWithFullAccess([] { TGanchosShell::Executar(TGanchosShell::grCadastrarEmailUsuario); });
    TGanchosShell::Executar(TGanchosShell::grNotificarNovidades);
}

// The configured address, with campaign parameters added except in internal use. The suffix starts
// with "?", so the setting must hold an address without a query of its own. An empty setting stays
// empty, and linkClick then opens nothing.
QString TFormMain::EnderecoLink() const
{
    QString endereco = FParams.ValorOuPadrao(ParamEnderecoLink()).toString();
    const bool usoInterno = TAnalyticsConfig::ModoUsoInterno(
        TVersaoUtils::VersaoAtual(), TCatalogoModulos::Habilitada(FParams, TAnalyticsConfig::ParamUsoInterno()));
    if (!endereco.isEmpty() && !usoInterno)
        endereco += u"?utm_source=zinvo-desktop&utm_content=main-toolbar"_s;
    return endereco;
}

void TFormMain::linkClick()
{
    const QString endereco = EnderecoLink();
    if (!endereco.isEmpty())
        TShellUtils::TryOpenInBrowser(endereco);
}

// Works together with ocultarNotificacoesAoClicar, which sees the mouse press before this click.
// Panel open: the press hides it and sets the flag, so the click leaves it hidden. Panel closed:
// the flag is false and the click shows it. The flag is then cleared for the next round.
void TFormMain::AlternarNotificacoes()
{
    if (!FFrameNotificacoes)
        return;
    FLayoutGroupNotificacoes->setVisible(!FOcultandoNotificacoes);
    FOcultandoNotificacoes = false;
    FFrameNotificacoes->OcultarNotificacoesDesktop();
}

void TFormMain::ocultarNotificacoesAoClicar(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Presses in dialogs, pop-ups or other windows leave the panel alone, as do presses while this
    // window is not the active one.
    if (!widget || widget->window() != this || QApplication::activeWindow() != this)
        return;
    if (widget == FLayoutGroupNotificacoes || FLayoutGroupNotificacoes->isAncestorOf(widget))
        return;
    // Must be read before the panel is hidden below, as it tells AlternarNotificacoes whether this
    // press closed it.
    FOcultandoNotificacoes = FLayoutGroupNotificacoes->isVisible();
    if (FOcultandoNotificacoes && FFrameNotificacoes) {
        FFrameNotificacoes->OcultarNotificacoesDesktop();
        FFrameNotificacoes->MarcarTodasComoVisualizadas();
    }
    FLayoutGroupNotificacoes->setVisible(false);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press travels up the parents through this filter: one look at it.
        if (mouse->button() == Qt::LeftButton && !(event == FUltimoClique && mouse->timestamp() == FUltimoCliqueMomento)) {
            FUltimoClique = event;
            FUltimoCliqueMomento = mouse->timestamp();
            ExecutarTratandoExcecao(this, [this, watched] { ocultarNotificacoesAoClicar(watched); });
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == FPageControl->tabBar() && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
            const int indice = FPageControl->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // tabAt gives -1 on the empty part of the bar: nothing closes, but the middle click is
            // consumed all the same.
            if (indice >= 0)
                ExecutarTratandoExcecao(this, [this, indice] { fecharAba(indice); });
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick: {
        const QVariant painel = watched->property(PropriedadePainel);
        const QVariant painelPai = watched->parent() ? watched->parent()->property(PropriedadePainel) : QVariant();
        // The widget's own index comes first, then its parent's, so a double click on the panel,
        // its icon or its text leads to the same record.
        const QVariant p = painel.isValid() ? painel : painelPai;
        if (p.isValid() && qobject_cast<QWidget*>(watched) && static_cast<QWidget*>(watched)->window() == this) {
            ExecutarTratandoExcecao(this, [this, p] { AbrirCadastroStatus(p.toInt()); });
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* tecla = static_cast<QKeyEvent*>(event);
        // Qt offers a key as ShortcutOverride before acting on it. Only the focused widget's event
        // counts, so the action is not triggered again as the event travels up the parents.
        if (widget && widget->window() == this && QApplication::focusWidget() == widget && IsShortCut(tecla)) {
            // Taken by the tab's form: the key press that follows goes nowhere.
            FAtalhoConsumido = tecla->keyCombination().toCombined();
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // If Ctrl+S was taken above, its key press is swallowed here and the field returns to 0,
        // meaning none pending; the next key press passes as usual.
        if (FAtalhoConsumido != 0 && static_cast<QKeyEvent*>(event)->keyCombination().toCombined() == FAtalhoConsumido) {
            FAtalhoConsumido = 0;
            return true;
        }
        break;
    case QEvent::Hide: {
        // The modal loop of a form that is not a dialog ends when it closes.
        const QVariant laco = watched->property("ZinvoLacoModal");
        // Only forms shown by exibirModal carry this property. The quit is queued, so the form
        // finishes handling its Hide before exec returns and the caller destroys it.
        if (laco.isValid())
            if (auto* l = static_cast<QEventLoop*>(laco.value<void*>()))
                QMetaObject::invokeMethod(l, &QEventLoop::quit, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return TFormBase::eventFilter(watched, event);
}

// Asks the tabs first and the user second, so the question does not appear when a tab refuses
// anyway. Either refusal ignores the event and keeps the window open.
void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!TodasAbasPodemFechar()) {
        event->ignore();
        return;
    }
    // With the setting on, the left side is false and the question is skipped.
    if (!TCatalogoModulos::Habilitada(FParams, ParamNaoPerguntarParaFechar()) && !TPergunta::Perguntar(InfoPerguntaFechar())) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

TInfoPergunta TFormMain::InfoPerguntaFechar()
{
    TInfoPergunta info;
    info.Texto = PerguntaFechar();
    info.BotaoSim = u"Fechar"_s;
    info.BotaoNao = u"Cancelar"_s;
    // "Cancelar" is the default button, so confirming without choosing does not close the program.
    info.BotaoPadrao = bpNao;
    info.Icone = ipPergunta;
    // The same setting that closeEvent reads; the two must stay equal for the user's choice to
    // have effect.
    info.ParamNaoPerguntarNovamente = ParamNaoPerguntarParaFechar();
    return info;
}

// Only hides the window; it is not destroyed here.
void TFormMain::FormClose()
{
    hide();
}
