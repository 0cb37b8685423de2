/*
 * Checks how TExpressBarsFactory turns the registered modules into menus and toolbars, and how it
 * handles company changes, password forgetting and menu clicks. The fixture builds one factory
 * over the shared ModuleManager() and a private parameter manager. Most tests follow the same
 * path: modules are registered first, CreateMenu then builds the bars on a bare window, and the
 * resulting actions are compared as lists of titles. Hooks on the factory, such as
 * OnCanChangeCompany, MostrarMensagem and OnMenuClick, stand in for the main window.
 */
#include "ModuleTestSupport.h"

#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "forms/CredentialUtils.h"
#include "forms/MemoryCredentialStore.h"
#include "forms/ui/TemaDX.h"
#include "shell/NonVisualModule.h"
#include "shell/ui/ExpressBarsFactory.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A module without a form that asks for no permission, so it needs neither a permission set nor a
// grant. Running it leaves a trace the test can count.
class TAcaoContada : public TNonVisualModule
{
public:
    TAcaoContada(int* contador) : Contador(contador)
    {
        SetID(u"acao"_s);
        SetMenuCategory(u"F&erramentas"_s);
        SetMenuCaption(u"Exportar Log"_s);
        SetRequirePermission(false);
    }
    void Execute() override { ++*Contador; }
    // Borrowed from the test, so the counter has to outlive any Execute of the module that points
    // to it.
    int* Contador;
};

// Reduces a bar or menu to its visible order. Separators are left out, and an entry that opens a
// submenu gives the submenu's title instead of the action's own text. Ampersands are kept, so
// expected titles must carry them.
QStringList titulos(const QList<QAction*>& acoes)
{
    QStringList r;
    for (const QAction* a : acoes)
        if (!a->isSeparator())
            r.append(a->menu() ? a->menu()->title() : a->text());
    return r;
}

// Compares the whole title, mnemonic ampersand included: "&Cadastros" is found, "Cadastros" is
// not. The result is null when no menu matches.
QMenu* submenu(QMenuBar* barra, const QString& titulo)
{
    for (QAction* a : barra->actions())
        if (a->menu() && a->menu()->title() == titulo)
            return a->menu();
    return nullptr;
}

class ExpressBarsFactoryTest : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        // The theme and company parameters must exist before the factory works with them; another
        // test leaves UserCompany out and gets EParamNotFound. The value "guardada" is no company
        // id used here, so a write to the parameter shows at once.
        params.RegisterParam(TTemaDX::NomeParametro(), QString(), TParamSystemScope::ssGlobal,
                             TParamPersistenceScope::psSession);
        params.RegisterParam(u"UserCompany"_s, u"guardada"_s, TParamSystemScope::ssGlobal,
                             TParamPersistenceScope::psSession);
        // Modules are filtered by the factory's own permission rule, which is why modulo() has to
        // register the id and grant it before an entry can appear.
        factory.OnModuloDisponivel = &TExpressBarsFactory::ModuloComPermissao;
        factory.ImagemModulo = [](int) { return QIcon(); };
    }

    // Registers a module that the fake grants unless told otherwise.
    void modulo(const QString& id, const QString& categoria, const QString& titulo, int imagem = -1,
                bool concedido = true)
    {
        sets->Registrar(id);
        if (concedido)
            autorizacao->Conceder(id);
        ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(id, categoria, titulo, imagem));
    }

    // The order of these members matters: the factory is constructed with params, so params comes
    // first. The window comes last and is therefore destroyed before the factory and the
    // parameters.
    TParamManager params;
    TExpressBarsFactory factory{ModuleManager(), params};
    QWidget janela;
};

} // namespace

TEST_F(ExpressBarsFactoryTest, MenusFollowTheCategoryOrderAndHideWhatTheUserLacks)
{
    // The modules go in deliberately out of menu order, so a correct result cannot come from
    // registration order alone.
    modulo(u"m1"_s, u"CVC"_s, u"Extrato"_s);
    modulo(u"m7"_s, u"F&uncionários"_s, u"Metas"_s);
    modulo(u"m2"_s, u"&Financeiro"_s, u"Contas"_s);
    modulo(u"m3"_s, u"&Outros"_s, u"Avulso"_s);
    modulo(u"m8"_s, u"&Marketing"_s, u"Etiquetas"_s);
    modulo(u"m4"_s, u"&Cadastros"_s, u"&Pessoas"_s);
    modulo(u"m5"_s, u"&Relatórios"_s, u"Vendas"_s, -1, false); // no right: no entry, no menu
    modulo(u"m6"_s, u"&Cadastros"_s, u"Produtos"_s, -1, false);
    modulo(u"m9"_s, u"&Ajuda"_s, u"Central de Ajuda"_s);
    factory.SetCategoryItems(TExpressBarsFactory::CategoriasMenu());

    // The expected list includes "F&erramentas" although no module here uses that category: the
    // factory contributes that menu itself. "&Relatórios" is missing because its one module was
    // not granted.
    TBarManager* bars = factory.CreateMenu(&janela);

    // Unlisted categories follow the listed ones, in creation order.
    EXPECT_EQ(titulos(bars->MainMenu()->actions()),
              (QStringList{u"&Cadastros"_s, u"&Financeiro"_s, u"&Marketing"_s, u"F&uncionários"_s, u"CVC"_s,
                           u"F&erramentas"_s, u"&Outros"_s, u"&Ajuda"_s}));
    // One granted module is enough to keep a category. "Produtos" is hidden while "&Pessoas" keeps
    // the menu alive.
    EXPECT_EQ(titulos(submenu(bars->MainMenu(), u"&Cadastros"_s)->actions()), QStringList{u"&Pessoas"_s});
}

TEST_F(ExpressBarsFactoryTest, ItemsAreAlphabeticalWithPicturedItemsFirst)
{
    // The titles mix case, an accent and a mnemonic. Ordering must ignore all three, since by raw
    // character codes "&Zonas" would come first and "Ágios" last.
    modulo(u"a"_s, u"&Cadastros"_s, u"&Zonas"_s);
    modulo(u"b"_s, u"&Cadastros"_s, u"cidades"_s, 3);
    modulo(u"c"_s, u"&Cadastros"_s, u"Ágios"_s);
    // Image 7 ends up before image 3: having a picture puts an item in the first group, but within
    // the group the title decides, not the image number.
    modulo(u"d"_s, u"&Cadastros"_s, u"Bancos"_s, 7);
    modulo(u"e"_s, u"&Cadastros"_s, u"aeroportos"_s);

    TBarManager* bars = factory.CreateMenu(&janela);

    EXPECT_EQ(titulos(submenu(bars->MainMenu(), u"&Cadastros"_s)->actions()),
              (QStringList{u"Bancos"_s, u"cidades"_s, u"aeroportos"_s, u"Ágios"_s, u"&Zonas"_s}));
}

TEST_F(ExpressBarsFactoryTest, ToolBarTakesMenuOrderAndRequestedPositions)
{
    // The toolbar flags are set before registration, while the test still owns the module;
    // afterwards ownership has moved to the manager.
    const auto naBarra = [&](const QString& id, const QString& titulo, int posicao) {
        sets->Registrar(id);
        autorizacao->Conceder(id);
        auto m = TModule::Criar<TModuloTeste>(id, u"&Cadastros"_s, titulo);
        m->SetInToolbar(true);
        m->SetToolbarIndex(posicao);
        ModuleManager().RegisterModule(std::move(m));
    };
    // Each request is an insertion into what is already there: [Alfa], then Beta at 0 gives [Beta,
    // Alfa], then Gama at 1 gives [Beta, Gama, Alfa].
    naBarra(u"a"_s, u"&Alfa"_s, 0);
    naBarra(u"b"_s, u"Beta"_s, 0);
    naBarra(u"c"_s, u"Gama"_s, 1);
    // Never marked for the toolbar, so it must be absent there even though it is granted and in
    // the menu.
    modulo(u"d"_s, u"&Cadastros"_s, u"Delta"_s);

    TBarManager* bars = factory.CreateMenu(&janela);

    ASSERT_NE(bars->ModuleToolBar(), nullptr);
    // Alfa, then Beta asks for 0, then Gama asks for 1.
    EXPECT_EQ(titulos(bars->ModuleToolBar()->actions()), (QStringList{u"Beta"_s, u"Gama"_s, u"Alfa"_s}));
    EXPECT_EQ(titulos(bars->RightBar()->actions()).first(), u"Zinvo Link"_s);
}

TEST_F(ExpressBarsFactoryTest, CompanyChangeIsStoredOnlyOnceAccepted)
{
    // The current company is set before the list is filled. Adding "e2" as the second entry then
    // makes index 1 current.
    params.SetCompanyID(u"e2"_s);
    factory.AdicionarEmpresa(u"e1"_s, u"Matriz"_s);
    factory.AdicionarEmpresa(u"e2"_s, u"Filial"_s);
    EXPECT_EQ(factory.CurrentCompany(), 1);
    int mensagens = 0;
    auto assinatura = TNotificationService::Instance().Subscribe(MsgEmpresaAlterada, [&](QObject* sender) {
        EXPECT_EQ(sender, &factory);
        ++mensagens;
    });
    bool aceitar = false;
    factory.OnCanChangeCompany = [&](const QString& id) {
        EXPECT_EQ(id, u"e1"_s);
        return aceitar;
    };
    TBarManager* bars = factory.CreateMenu(&janela);
    QMenu* ferramentas = submenu(bars->MainMenu(), u"F&erramentas"_s);
    // The ZinvoEmpresa property tells company entries apart from other checkable actions that may
    // share this menu.
    const auto marcada = [&] {
        for (QAction* a : ferramentas->actions())
            if (a->isCheckable() && a->isChecked() && a->property("ZinvoEmpresa").isValid())
                return a->text();
        return QString();
    };
    EXPECT_EQ(marcada(), u"Filial"_s);

    // The same company again does nothing; a refusal keeps company, check and setting.
    factory.AlterarEmpresa(1);
    // The callback answers with aceitar, still false here, so this is the refusal. The callback
    // also checks that it is asked about the new company, "e1".
    factory.AlterarEmpresa(0);
    EXPECT_EQ(factory.CurrentCompany(), 1);
    EXPECT_EQ(marcada(), u"Filial"_s);
    EXPECT_EQ(params.GetParamValue(u"UserCompany"_s).toString(), u"guardada"_s);
    EXPECT_EQ(mensagens, 0);

    // The callback captured this flag by reference, so changing it alone turns the next answer
    // into a yes.
    aceitar = true;
    factory.AlterarEmpresa(0);
    EXPECT_EQ(factory.CurrentCompany(), 0);
    EXPECT_EQ(marcada(), u"Matriz"_s);
    EXPECT_EQ(params.GetParamValue(u"UserCompany"_s).toString(), u"e1"_s);
    EXPECT_EQ(params.CompanyID().toString(), u"e1"_s);
    EXPECT_EQ(mensagens, 1);
}

TEST_F(ExpressBarsFactoryTest, CompanyChangeThatCannotBeStoredChangesNothing)
{
    // UserCompany is left unregistered on purpose, so storing the new company fails.
    TParamManager semParametro;
    semParametro.RegisterParam(TTemaDX::NomeParametro(), QString(), TParamSystemScope::ssGlobal,
                               TParamPersistenceScope::psSession);
    semParametro.SetCompanyID(u"e1"_s);
    TExpressBarsFactory f(ModuleManager(), semParametro);
    f.OnModuloDisponivel = [](TModule*) { return true; };
    f.AdicionarEmpresa(u"e1"_s, u"Matriz"_s);
    f.AdicionarEmpresa(u"e2"_s, u"Filial"_s);
    f.CreateMenu(&janela);

    // The exception reaches the caller, and both the index and the CompanyID must still name the
    // first company afterwards.
    EXPECT_THROW(f.AlterarEmpresa(1), EParamNotFound);
    EXPECT_EQ(f.CurrentCompany(), 0);
    EXPECT_EQ(semParametro.CompanyID().toString(), u"e1"_s);
}

TEST_F(ExpressBarsFactoryTest, ForgetPasswordReportsWhatTheStoreDid)
{
    // The store and target name are static and shared by the whole process, hence the reset at the
    // end of the test.
    auto store = std::make_shared<TMemoryCredentialStore>();
    TCredentialUtils::SetStore(store);
    TCredentialUtils::SetTargetName(u"servidor.exemplo"_s);
    std::vector<TCredentialUtils::TEsquecerSenha> mostrados;
    factory.MostrarMensagem = [&](const TCredentialUtils::TEsquecerSenha& r) { mostrados.push_back(r); };
    TBarManager* bars = factory.CreateMenu(&janela);
    QAction* esquecer = bars->findChild<QAction*>(u"ActionEsquecerSenha"_s);
    ASSERT_NE(esquecer, nullptr);

    struct Case
    {
        const char* nome;
        bool temCredencial;
        bool falha;
        bool sucesso;
    };
    // Having nothing to delete counts as success, because the outcome the user wants is already
    // there. Only an error from the store is a failure.
    const Case cases[] = {
        {"saved login deleted", true, false, true},
        {"nothing saved", false, false, true},
        {"store fails", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        store->entries.clear();
        if (c.temCredencial)
            store->entries.insert(u"servidor.exemplo"_s, {u"ana"_s, u"segredo"_s});
        store->failDelete = c.falha ? std::optional<QString>(u"Serviço indisponível"_s) : std::nullopt;
        mostrados.clear();
        esquecer->trigger();
        ASSERT_EQ(mostrados.size(), 1u);
        EXPECT_EQ(mostrados[0].Sucesso, c.sucesso);
        // Compares two truth values: the success text must appear when the case succeeds and must
        // not appear when it fails.
        EXPECT_EQ(mostrados[0].Mensagem == u"Senha esquecida com sucesso."_s, c.sucesso);
    }
    TCredentialUtils::SetStore(nullptr);
    TCredentialUtils::SetTargetName(QString());
}

TEST_F(ExpressBarsFactoryTest, MenuClickRunsActionsAndHandsFormsToTheWindow)
{
    int execucoes = 0;
    ModuleManager().RegisterModule(TModule::Criar<TAcaoContada>(&execucoes));
    modulo(u"lista"_s, u"&Cadastros"_s, u"Clientes"_s);
    TModule* lista = ModuleManager().FindModule(u"lista"_s);

    // An action module runs its Execute even though OnMenuClick is still empty; only a module with
    // a form needs the handler.
    factory.MenuClick(ModuleManager().FindModule(u"acao"_s));
    EXPECT_EQ(execucoes, 1);
    try {
        factory.MenuClick(lista);
        ADD_FAILURE() << "no handler, no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"OnMenuClick not assigned!"_s);
    }
    TModule* aberto = nullptr;
    factory.OnMenuClick = [&](TModule* m) { aberto = m; };
    TBarManager* bars = factory.CreateMenu(&janela);
    submenu(bars->MainMenu(), u"&Cadastros"_s)->actions().first()->trigger();
    EXPECT_EQ(aberto, lista);
}

TEST_F(ExpressBarsFactoryTest, SmallToolBarsGroupActionsOfACategory)
{
    const auto acao = [&](const QString& texto, const QString& categoria, int grupo) {
        auto* a = new QAction(texto, &janela);
        a->setProperty("Category", categoria);
        a->setProperty("GroupIndex", grupo);
        return a;
    };
    // "Outra" sits between the two groups to show that a foreign category neither appears nor
    // breaks the grouping.
    const QList<QAction*> acoes{acao(u"&Novo"_s, u"Hist"_s, 0), acao(u"Editar"_s, u"Hist"_s, 0),
                                acao(u"Outra"_s, u"X"_s, 0), acao(u"Excluir"_s, u"Hist"_s, 1),
                                acao(u"Restaurar"_s, u"Hist"_s, 1)};

    // Only "Hist" actions are taken, and a separator goes in where GroupIndex changes from 0 to 1.
    QToolBar* barra = factory.CreateToolBar(&janela, acoes, u"Hist"_s);
    QStringList vistos;
    for (QAction* a : barra->actions())
        vistos.append(a->isSeparator() ? u"|"_s : a->text());
    EXPECT_EQ(vistos, (QStringList{u"&Novo"_s, u"Editar"_s, u"|"_s, u"Excluir"_s, u"Restaurar"_s}));
    EXPECT_EQ(acoes[0]->toolTip(), u"Novo"_s);

    // Without a category nothing is filtered: five actions plus the one separator between groups
    // make 6.
    EXPECT_EQ(factory.CreateToolBar(&janela, acoes)->actions().size(), 6);
}
