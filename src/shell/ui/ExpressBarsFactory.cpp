/*
 * Turns the registered modules into the main menu, the module toolbar and the right-hand bar, and
 * handles the switch between companies. CreateMenu drives the build: it needs OnModuloDisponivel
 * assigned and the companies already added, because it reads both while building. Menu actions
 * carry the module's index in FModules and look the module up again on a click, so that order must
 * not change while the menu is in use. Clicks end in MenuClick or AlterarEmpresa, and a completed
 * switch is announced through the notification service.
 */
#include "shell/ui/ExpressBarsFactory.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TemaDX.h"
#include "forms/ui/TratamentoExcecao.h"
#include "shell/ModuleManager.h"
#include "shell/NonVisualModule.h"

#include <QAction>
#include <QActionGroup>
#include <QCollator>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString ParamUserCompany = u"UserCompany"_s;
// Dynamic property with the module's index. Its presence also tells module entries from the
// separators, themes and companies that share a menu.
const char* const PropriedadeModulo = "ZinvoModulo";

// Null for an action without the property and for an index outside the manager's current range, so
// callers must test the result.
TModule* moduloDaAcao(const QAction* acao, TModuleManager& modulos)
{
    const QVariant tag = acao->property(PropriedadeModulo);
    if (!tag.isValid())
        return nullptr;
    const int indice = tag.toInt();
    return indice >= 0 && indice < modulos.ModuleCount() ? modulos.GetModules(indice) : nullptr;
}

QString semEComercial(const QString& texto)
{
    return RemoverPrimeiroEComercial(texto);
}
} // namespace

QString TExpressBarsFactory::CategoriaFerramentas() { return u"F&erramentas"_s; }
QString TExpressBarsFactory::CategoriaAjuda() { return u"&Ajuda"_s; }

QStringList TExpressBarsFactory::CategoriasMenu()
{
    return {u"&Cadastros"_s, u"&Financeiro"_s, u"&Relatórios"_s, u"&Marketing"_s, u"F&uncionários"_s, u"CVC"_s,
            CategoriaFerramentas()};
}

void TExpressBarsFactory::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(ParamUserCompany, QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
}

TExpressBarsFactory::TExpressBarsFactory(TModuleManager& modules, TParamManager& params, QObject* parent)
    : QObject(parent), FModules(modules), FParams(params)
{
    // Default way of showing the outcome of EsquecerSenha. The menu handler tests it before
    // calling, so an empty function shows nothing.
    MostrarMensagem = [](const TCredentialUtils::TEsquecerSenha& r) {
        if (r.Sucesso)
            TMensagem::Informacao(r.Mensagem, QString());
        else
            TMensagem::Erro(r.Mensagem);
    };
}

TExpressBarsFactory::~TExpressBarsFactory() = default;

void TExpressBarsFactory::AdicionarEmpresa(const QString& EmpresaID, const QString& EmpresaNome)
{
    Q_ASSERT(!EmpresaID.isEmpty() && !EmpresaNome.isEmpty());
    // The two lists are parallel: position i holds the name in one and the id in the other, and
    // FCurrentCompany is such a position. If the third company added is the one in the parameters,
    // it becomes 2.
    FAvailableCompanies.append(EmpresaNome);
    FEmpresasID.append(EmpresaID);
    if (EmpresaID == FParams.CompanyID().toString())
        FCurrentCompany = int(FEmpresasID.size()) - 1;
}

void TExpressBarsFactory::LimparEmpresas()
{
    FAvailableCompanies.clear();
    FEmpresasID.clear();
    // -1 matches no entry, so marcarEmpresaAtual leaves the whole group unchecked.
    FCurrentCompany = -1;
}

QIcon TExpressBarsFactory::imagem(int indice) const
{
    // A negative index means the module has no image; it gets an empty icon, as it does when no
    // image source is assigned.
    return indice >= 0 && ImagemModulo ? ImagemModulo(indice) : QIcon();
}

bool TExpressBarsFactory::ModuloComPermissao(TModule* Modulo)
{
    // A module that requires no permission is accepted without asking the authorization service,
    // which therefore need not be registered for it.
    Q_ASSERT(Modulo);
    if (!Modulo->RequirePermission())
        return true;
    return TAppRegistry::Instance().Get<IAutorizacao>()->HasPermission(Modulo->ID(), QString());
}

TBarManager* TExpressBarsFactory::CreateMenu(QWidget* AParent)
{
    Q_ASSERT_X(bool(OnModuloDisponivel), "TExpressBarsFactory::CreateMenu", "OnModuloDisponivel not assigned");
    // Repeats the assertion for builds where it is compiled out; otherwise criarMenuPrincipal
    // would call an empty function.
    if (!OnModuloDisponivel)
        throw EAssertionFailed(u"OnModuloDisponivel not assigned!"_s);

    auto* manager = new TBarManager(AParent);
    FBarManager = manager;
    QMenuBar* barra = manager->MainMenu();
    barra->setUpdatesEnabled(false);

    // The order of these steps matters. Sorting removes the module entries and adds them back at
    // the end of their menu, so it has to come before the themes and companies are appended. The
    // module toolbar walks the sorted menus, so it comes after.
    QMenu* ferramentas = criarMenuPrincipal(barra);
    ordenarCategorias(barra);
    for (QAction* categoria : barra->actions())
        if (categoria->menu())
            ordenarItens(categoria->menu());
    criarBarraModulos(manager);
    criarBarraDireita(manager);

    // Themes, then the saved login, then the companies, at the end of the tools.
    TTemaDX(barra, FParams).CriarMenuTemas(ferramentas);
    ferramentas->addSeparator();
    QAction* esquecer = ferramentas->addAction(u"Esquecer Senha"_s);
    esquecer->setObjectName(u"ActionEsquecerSenha"_s);
    connect(esquecer, &QAction::triggered, this, [this] {
        const auto resultado = EsquecerSenha();
        if (MostrarMensagem)
            MostrarMensagem(resultado);
    });
    criarMenuEmpresas(ferramentas);

    barra->setUpdatesEnabled(true);
    // The main window takes the whole manager in its menu area; under another kind of parent the
    // manager is just a child widget.
    if (auto* janela = qobject_cast<QMainWindow*>(AParent))
        janela->setMenuWidget(manager);
    manager->show();
    return manager;
}

QMenu* TExpressBarsFactory::criarMenuPrincipal(QMenuBar* barra)
{
    QMenu* ferramentas = nullptr;
    // Finds the menu by its exact title, ampersand included, or creates it. A module whose
    // category lacks the ampersand would get a second menu beside the intended one.
    const auto submenu = [&](const QString& categoria) {
        for (QAction* a : barra->actions())
            if (a->menu() && a->menu()->title() == categoria)
                return a->menu();
        QMenu* menu = barra->addMenu(categoria);
        menu->setObjectName(u"Menu"_s + semEComercial(categoria));
        return menu;
    };
    for (int i = 0; i < FModules.ModuleCount(); ++i) {
        TModule* modulo = FModules.GetModules(i);
        if (!modulo->InMenu() || !OnModuloDisponivel(modulo))
            continue;
        QMenu* menu = submenu(modulo->MenuCategory());
        QAction* acao = menu->addAction(imagem(modulo->ImageIndex()), modulo->MenuCaption());
        acao->setProperty(PropriedadeModulo, i);
        // Kept as a property of its own because an icon may be empty even for a module with an
        // image index; ordenarItens groups by it.
        acao->setProperty("ZinvoTemImagem", modulo->ImageIndex() >= 0);
        connect(acao, &QAction::triggered, this, [this, acao] {
            if (TModule* m = moduloDaAcao(acao, FModules))
                ExecutarTratandoExcecao(nullptr, [this, m] { MenuClick(m); });
        });
    }
    // The tools menu always exists: themes, the saved login and the companies live there.
    ferramentas = submenu(CategoriaFerramentas());
    return ferramentas;
}

void TExpressBarsFactory::ordenarCategorias(QMenuBar* barra)
{
    QList<QAction*> categorias = barra->actions();
    // The menus named in FCategoryItems come first, in that order, and the rest follow in the
    // order they had. With the names A, B and the menus C, B, D, A the bar becomes A, B, C, D.
    QList<QAction*> ordem;
    for (const QString& nome : FCategoryItems) {
        for (QAction* a : categorias) {
            // The contains test keeps a name listed twice from adding the same menu twice.
            if (a->menu() && a->menu()->title() == nome && !ordem.contains(a)) {
                ordem.append(a);
                break;
            }
        }
    }
    for (QAction* a : categorias)
        if (!ordem.contains(a))
            ordem.append(a);
    // removeAction detaches an action without deleting it, so the same menus can be added back in
    // the new order.
    for (QAction* a : categorias)
        barra->removeAction(a);
    barra->addActions(ordem);
}

void TExpressBarsFactory::ordenarItens(QMenu* menu)
{
    // Entries without a module index stay out of the sort and keep their place ahead of the
    // re-added ones.
    QList<QAction*> itens;
    for (QAction* a : menu->actions())
        if (a->property(PropriedadeModulo).isValid())
            itens.append(a);
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(itens.begin(), itens.end(), [&](const QAction* a, const QAction* b) {
        return collator.compare(semEComercial(a->text()), semEComercial(b->text())) < 0;
    });
    // Moves the entries with an image to the front and keeps the alphabetical order inside both
    // groups. Agenda and Vendas with images, Bancos and Contas without, end up as Agenda, Vendas,
    // Bancos, Contas.
    std::stable_partition(itens.begin(), itens.end(),
                          [](const QAction* a) { return a->property("ZinvoTemImagem").toBool(); });
    for (QAction* a : itens)
        menu->removeAction(a);
    menu->addActions(itens);
}

void TExpressBarsFactory::criarBarraModulos(TBarManager* manager)
{
    QList<QAction*> botoes;
    for (QAction* categoria : manager->MainMenu()->actions()) {
        if (!categoria->menu())
            continue;
        for (QAction* item : categoria->menu()->actions()) {
            TModule* modulo = moduloDaAcao(item, FModules);
            if (!modulo || !modulo->InToolbar())
                continue;
            // Appends unless ToolbarIndex is a position already filled. Taking X with 1, Y with 0
            // and Z with -1 in that order: X lands at 0 because the list is empty, Y pushes it to
            // 1, and Z goes last, giving Y, X, Z. The result therefore depends on the menu order
            // too.
            qsizetype posicao = botoes.size();
            if (modulo->ToolbarIndex() >= 0 && modulo->ToolbarIndex() < posicao)
                posicao = modulo->ToolbarIndex();
            botoes.insert(posicao, item);
        }
    }
    if (botoes.isEmpty())
        return;
    QToolBar* barra = manager->CriarModuleToolBar();
    for (QAction* item : botoes) {
        // A button of its own: the caption without "&", the same module.
        QAction* botao = barra->addAction(item->icon(), semEComercial(item->text()));
        botao->setProperty(PropriedadeModulo, item->property(PropriedadeModulo));
        // The button triggers the menu action instead of calling the module, so both go through
        // the same handler and its exception treatment.
        connect(botao, &QAction::triggered, item, &QAction::trigger);
    }
}

void TExpressBarsFactory::criarBarraDireita(TBarManager* manager)
{
    QToolBar* barra = manager->CriarRightBar();
    QAction* link = barra->addAction(imagem(96), u"Zinvo Link"_s);
    link->setObjectName(u"ActionZinvoLink"_s);
    connect(link, &QAction::triggered, this, [this] {
        // Tested at the click, so the handler may be assigned after the bar is built.
        if (OnZinvoLinkClick)
            ExecutarTratandoExcecao(nullptr, OnZinvoLinkClick);
    });
    QAction* vazio = barra->addAction(QString());
    vazio->setEnabled(false);
    if (NotificationAction)
        barra->addAction(NotificationAction);
}

void TExpressBarsFactory::criarMenuEmpresas(QMenu* ferramentas)
{
    if (FAvailableCompanies.isEmpty())
        return;
    ferramentas->addSeparator();
    auto* grupo = new QActionGroup(ferramentas);
    grupo->setExclusive(true);
    FGrupoEmpresas = grupo;
    for (int i = 0; i < FAvailableCompanies.size(); ++i) {
        QAction* acao = ferramentas->addAction(FAvailableCompanies.at(i));
        acao->setCheckable(true);
        // This position links the entry to FEmpresasID, and the click handler captures it as well,
        // so the company lists must keep their order while the menu is in use.
        acao->setProperty("ZinvoEmpresa", i);
        grupo->addAction(acao);
        connect(acao, &QAction::triggered, this, [this, i] {
            ExecutarTratandoExcecao(nullptr, [this, i] { AlterarEmpresa(i); });
        });
    }
    marcarEmpresaAtual();
}

void TExpressBarsFactory::marcarEmpresaAtual()
{
    if (!FGrupoEmpresas)
        return;
    for (QAction* acao : FGrupoEmpresas->actions())
        acao->setChecked(acao->property("ZinvoEmpresa").toInt() == FCurrentCompany);
}

// Switches company in a fixed order: ask for consent, store the choice, then update the state in
// memory and notify. A refusal or a failed store leaves the previous company current.
void TExpressBarsFactory::AlterarEmpresa(int Index)
{
    Q_ASSERT(Index >= 0 && Index < FEmpresasID.size());
    if (Index == FCurrentCompany)
        return;
    const QString empresaID = FEmpresasID.at(Index);
    if (OnCanChangeCompany && !OnCanChangeCompany(empresaID)) {
        // Qt has already checked the clicked entry by the time its handler runs, so the mark must
        // be put back on the company that stays current.
        marcarEmpresaAtual();
        return;
    }
    // The remembered company changes only once the change is accepted and stored.
    try {
        FParams.SetParamValue(ParamUserCompany, empresaID);
    } catch (...) {
        marcarEmpresaAtual();
        throw;
    }
    FCurrentCompany = Index;
    FParams.SetCompanyID(empresaID);
    marcarEmpresaAtual();
    // Sent last, so receivers that read the company from the parameters find the new one.
    TNotificationService::Instance().SendMessage(this, MsgEmpresaAlterada);
}

TCredentialUtils::TEsquecerSenha TExpressBarsFactory::EsquecerSenha()
{
    return TCredentialUtils::EsquecerSenha();
}

void TExpressBarsFactory::MenuClick(TModule* Modulo)
{
    Q_ASSERT(Modulo);
    if (Modulo->IsCategory(CategoriaFerramentas()) || Modulo->IsCategory(CategoriaAjuda()))
        GetAnalytics().TrackEvent(u"Menu Acessado"_s, Modulo->Caption());
    // Non-visual modules run right here and do not need OnMenuClick; other modules are handed to
    // it, and its absence is an error.
    if (auto* naoVisual = dynamic_cast<TNonVisualModule*>(Modulo)) {
        naoVisual->Execute();
        return;
    }
    if (!OnMenuClick)
        throw Exception(u"OnMenuClick not assigned!"_s);
    OnMenuClick(Modulo);
}

// Builds a toolbar from actions that describe themselves through the Category and GroupIndex
// properties. An empty ACategory takes the whole list; otherwise actions of other categories are
// skipped and do not affect the separators.
QToolBar* TExpressBarsFactory::CreateToolBar(QWidget* AParent, const QList<QAction*>& AActionList,
                                             const QString& ACategory)
{
    auto* barra = new QToolBar(AParent);
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    int grupoAnterior = 0;
    for (QAction* acao : AActionList) {
        if (!ACategory.isEmpty() && acao->property("Category").toString() != ACategory)
            continue;
        const int grupo = acao->property("GroupIndex").toInt();
        // A separator goes in where the group changes: groups 0, 0, 1, 1, 2 get one before the
        // third action and one before the fifth. An action without the property counts as group 0.
        if (grupo != grupoAnterior)
            barra->addSeparator();
        grupoAnterior = grupo;
        // QAction derives a tooltip from its text when none was set, so equality with iconText is
        // taken as no tooltip of its own; one that differs is kept.
        if (acao->toolTip().isEmpty() || acao->toolTip() == acao->iconText())
            acao->setToolTip(semEComercial(acao->text()));
        if (acao->isChecked())
            acao->setCheckable(true);
        barra->addAction(acao);
    }
    return barra;
}

TExpressBarsFactory& ObterExpressBarsFactory()
{
    // Created on the first call and shared from then on; it keeps references to the global module
    // and parameter managers.
    static TExpressBarsFactory instance(ModuleManager(), GetParamManager());
    return instance;
}
