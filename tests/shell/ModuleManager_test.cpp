/*
 * Exercises the module registry and the way a module ties itself to its permission set. Modules
 * are built through TModule::Criar and then moved into ModuleManager(); one that requires
 * permission needs its set registered beforehand, since the lookup happens during creation.
 * Settings pages then write their permissions into that set. Fixture tests use the fakes of
 * ModuleFixture, while the last test goes without it and finds its set through
 * ModulePermissionManager().
 */
#include "ModuleTestSupport.h"

#include "shell/LinkModule.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"
#include "shell/NonVisualModule.h"
#include "shell/ui/BaseConfigFrame.h"

using namespace Qt::StringLiterals;

namespace {

const QString IdBraced = u"{4EA47C4A-80DE-44CA-8B2A-25AB57445509}"_s;
const QString IdNormal = u"4ea47c4a-80de-44ca-8b2a-25ab57445509"_s;

class TModuloDerivado : public TModuloTeste
{
public:
    using TModuloTeste::TModuloTeste;
};

// A module that contributes two settings pages from its construction.
class TModuloComPaginas : public TModuloTeste
{
public:
    using TModuloTeste::TModuloTeste;

protected:
    // By now the constructor has set the captions, which the page without a caption of its own
    // falls back on.
    void AfterConstruction() override
    {
        TModuloTeste::AfterConstruction();
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameBaseConfig>(), u"Boletos"_s,
                                 u"{11111111-2222-3333-4444-555555555555}"_s, TPermissionKind::pkRequirePermission);
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameBaseConfig>(), u"Geral"_s,
                                 u"{22222222-2222-3333-4444-555555555555}"_s,
                                 TPermissionKind::pkDoesntRequirePermission);
        // No caption is passed here, so the tab takes the module's menu caption and the permission
        // is named by the bare prefix.
        RegisterConfigFrameClass(ConfigFrameClassOf<TFrameBaseConfig>(),
                                 u"{33333333-2222-3333-4444-555555555555}"_s,
                                 TPermissionKind::pkDoesntRequirePermission);
    }
};

class TAcaoTeste : public TNonVisualModule
{
public:
    void Execute() override {}
};

} // namespace

using ModuleManagerTest = ModuleFixture;

TEST_F(ModuleManagerTest, IdsAreNormalisedAndADuplicateInAnyFormIsRefused)
{
    // TModuloTeste requires permission by default, so the set has to be there before Criar runs.
    sets->Registrar(IdNormal);
    auto m = TModule::Criar<TModuloTeste>(IdBraced, u"&Cadastros"_s, u"&Clientes"_s);
    EXPECT_EQ(m->ID(), IdNormal);
    EXPECT_EQ(m->GUID(), IdBraced);
    ModuleManager().RegisterModule(std::move(m));

    // Each spelling reduces to the same normalised id, so each attempt must throw, and the message
    // must carry the normalised form, not the one passed in.
    for (const QString& outro : {IdNormal, IdNormal.toUpper(), u"{4ea47c4a-80de-44ca-8b2a-25ab57445509}"_s}) {
        SCOPED_TRACE(outro.toStdString());
        try {
            ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(outro, u"&Cadastros"_s, u"Outro"_s));
            ADD_FAILURE() << "duplicate accepted";
        } catch (const EModuleAlreadyRegistered& e) {
            EXPECT_EQ(e.message(), u"Module ID already registered: "_s + IdNormal);
        }
    }
    EXPECT_EQ(ModuleManager().ModuleCount(), 1);
    EXPECT_EQ(ModuleManager().GetModules(0)->Caption(), u"Clientes"_s);
    EXPECT_EQ(ModuleManager().FindModule(IdBraced), ModuleManager().GetModules(0));
}

TEST_F(ModuleManagerTest, MenuModulesNeedCategoryAndCaptionOthersDoNot)
{
    auto oculto = TModule::Criar<TModuloTeste>(u"a"_s, QString(), QString(), -1, false);
    // Must come before registration, because the category and caption checks run inside
    // RegisterModule.
    oculto->SetInMenu(false);
    ModuleManager().RegisterModule(std::move(oculto));
    EXPECT_EQ(ModuleManager().ModuleCount(), 1);

    // Each case leaves out a single field and keeps the other two valid, so just one check can
    // fire.
    EXPECT_MODULE_ASSERT(
        ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(u"b"_s, QString(), u"X"_s, -1, false)),
        u"categoria"_s);
    EXPECT_MODULE_ASSERT(
        ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(u"c"_s, u"&Cadastros"_s, QString(), -1, false)),
        u"título"_s);
    EXPECT_MODULE_ASSERT(
        ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(QString(), u"&Cadastros"_s, u"X"_s, -1, false)),
        u"ID"_s);
    // Just the hidden module from above is counted. In debug builds the refused calls ran in a
    // child process, so their effects could not reach this registry anyway.
    EXPECT_EQ(ModuleManager().ModuleCount(), 1);
}

TEST_F(ModuleManagerTest, CaptionAndCategoryDropOnlyTheFirstAmpersand)
{
    struct Titulo
    {
        QString menu;
        QString semAcelerador;
    };
    // In the second row the ampersand before "ontas" goes and the one before "artões" stays,
    // giving "Contas e C&artões".
    const Titulo titulos[] = {
        {u"&Contas a Pagar/Receber"_s, u"Contas a Pagar/Receber"_s},
        {u"C&ontas e C&artões"_s, u"Contas e C&artões"_s},
        {u"Sem acelerador"_s, u"Sem acelerador"_s},
    };
    for (const Titulo& t : titulos) {
        SCOPED_TRACE(t.menu.toStdString());
        auto titulo = TModule::Criar<TModuloTeste>(u"t"_s, u"&Financeiro"_s, t.menu, -1, false);
        EXPECT_EQ(titulo->Caption(), t.semAcelerador);
    }

    auto m = TModule::Criar<TModuloTeste>(u"x"_s, u"&Financeiro"_s, u"X"_s, -1, false);
    EXPECT_EQ(m->Category(), u"Financeiro"_s);
    struct Case
    {
        QString categoria;
        bool igual;
    };
    // The argument loses its first ampersand wherever it stands, so "Finan&ceiro" matches
    // "Financeiro"; letter case still counts, so "financeiro" does not.
    const Case cases[] = {
        {u"&Financeiro"_s, true},
        {u"Financeiro"_s, true},
        {u"Finan&ceiro"_s, true},
        {u"financeiro"_s, false},
        {u"&Cadastros"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.categoria.toStdString());
        EXPECT_EQ(m->IsCategory(c.categoria), c.igual);
    }
}

TEST_F(ModuleManagerTest, GetModuleByClassFindsTheFirstDescendant)
{
    ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(u"a"_s, u"&Cadastros"_s, u"A"_s, -1, false));
    ModuleManager().RegisterModule(TModule::Criar<TModuloDerivado>(u"b"_s, u"&Cadastros"_s, u"B"_s, -1, false));
    ModuleManager().RegisterModule(TModule::Criar<TModuloDerivado>(u"c"_s, u"&Cadastros"_s, u"C"_s, -1, false));

    // TVisualModule is a base of all three, so the earliest registered wins; for TModuloDerivado
    // module a is skipped and b comes before c.
    EXPECT_EQ(ModuleManager().GetModule<TVisualModule>()->ID(), u"a"_s);
    EXPECT_EQ(ModuleManager().GetModule<TModuloDerivado>()->ID(), u"b"_s);
    EXPECT_EQ(ModuleManager().GetModule<TAcaoTeste>(), nullptr);
}

TEST_F(ModuleManagerTest, ModulesWithoutPermissionAreGrantedToEveryone)
{
    sets->Registrar(u"com"_s);
    ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(IdBraced, u"&Ajuda"_s, u"Livre"_s, -1, false));
    ModuleManager().RegisterModule(TModule::Criar<TModuloTeste>(u"com"_s, u"&Ajuda"_s, u"Restrito"_s));

    // Nothing is granted through Conceder here, so the true answer can come only from the id
    // having been listed among those that need no permission.
    EXPECT_TRUE(autorizacao->HasPermission(IdBraced, QString()));
    EXPECT_FALSE(autorizacao->HasPermission(u"com"_s, QString()));
}

TEST_F(ModuleManagerTest, AModuleThatNeedsAPermissionNeedsItsPermissionSet)
{
    EXPECT_MODULE_ASSERT(TModule::Criar<TModuloTeste>(u"sem"_s, u"&Cadastros"_s, u"X"_s), u"requer registro das permissões"_s);

    sets->Registrar(u"com"_s).Exportar = u"e1"_s;
    auto m = TModule::Criar<TModuloTeste>(u"com"_s, u"&Cadastros"_s, u"X"_s);
    ASSERT_NE(m->ModulePermission(), nullptr);
    EXPECT_EQ(m->ExportarPermissionID(), u"e1"_s);
}

TEST_F(ModuleManagerTest, SettingsPagesAddTheirPermissionsByKind)
{
    // The reference is to the very set the module will find, so the permissions its pages add can
    // be read back here.
    TFakePermissionSet& set = sets->Registrar(u"fin"_s);
    auto m = TModule::Criar<TModuloComPaginas>(u"fin"_s, u"&Financeiro"_s, u"&Boletos"_s);

    ASSERT_EQ(m->ConfigFrames().size(), 3u);
    EXPECT_EQ(m->ConfigFrames()[0]->TabCaption(), u"Boletos"_s);
    EXPECT_TRUE(m->ConfigFrames()[0]->RequirePermission());
    EXPECT_FALSE(m->ConfigFrames()[1]->RequirePermission());
    // The short form is captioned with the menu caption, accelerator kept.
    EXPECT_EQ(m->ConfigFrames()[2]->TabCaption(), u"&Boletos"_s);

    // The prefix joins the tab caption where one was registered and stands alone for the
    // uncaptioned page. Ids appear without braces because the set normalises them.
    const QMap<QString, QString> esperado{
        {u"11111111-2222-3333-4444-555555555555"_s, u"Configurações - Boletos"_s},
        {u"33333333-2222-3333-4444-555555555555"_s, u"Configurações"_s},
    };
    EXPECT_EQ(set.Permissions, esperado);
    EXPECT_TRUE(set.Messages.isEmpty());
}

TEST_F(ModuleManagerTest, SettingsPagesWithoutAPermissionSetAreABrokenContract)
{
    // The module asks for no permission and so has no set; a page that wants to add its permission
    // then has nowhere to put it.
    EXPECT_MODULE_ASSERT(TModule::Criar<TModuloComPaginas>(u"livre"_s, u"&Financeiro"_s, u"X"_s, -1, false),
                         u"Registre o ModulePermission"_s);
}

TEST_F(ModuleManagerTest, CreateWidgetsVisitsEveryModuleInOrder)
{
    // Log points at a local of the test, while the modules stay registered until TearDown clears
    // them; only CreateWidgets follows the pointer.
    struct TComWidgets : TModuloTeste
    {
        TComWidgets(const QString& id, QStringList* log) : TModuloTeste(id, u"&C"_s, id, -1, false), Log(log) {}
        void CreateWidgets() override { Log->append(ID()); }
        QStringList* Log;
    };
    QStringList log;
    // Registered as b, then a, so that registration order cannot be mistaken for sorting by id.
    ModuleManager().RegisterModule(TModule::Criar<TComWidgets>(u"b"_s, &log));
    ModuleManager().RegisterModule(TModule::Criar<TComWidgets>(u"a"_s, &log));
    ModuleManager().CreateWidgets();
    EXPECT_EQ(log, (QStringList{u"b"_s, u"a"_s}));
}

// Without sets of its own in the service registry, a module finds its set where the program
// registers them, and its settings pages add their permissions to it.
TEST(ModuleManagerProgram, ModulesFindTheSetsOfThePermissionRegistry)
{
    const QString id = u"{7D0C2B10-3E4F-4A5B-8C6D-7E8F9A0B1C2D}"_s;
    auto set = std::make_unique<TVisualModulePermission>(id, u"Boletos"_s);
    // Kept before ownership moves to the manager, to compare later with the set the module finds.
    TVisualModulePermission* registrado = set.get();
    ModulePermissionManager().RegisterModulePermissions(std::move(set));
    // If a fixture's fake were still registered here, the module could find that one instead and
    // the test would prove nothing.
    ASSERT_EQ(TAppRegistry::Instance().TryGet<IModulePermissionSets>(), nullptr);

    auto m = TModule::Criar<TModuloComPaginas>(id, u"&Financeiro"_s, u"&Boletos"_s);
    EXPECT_EQ(m->ModulePermission(), registrado);
    EXPECT_EQ(TModulePermission::Valor(registrado->Permissions(), u"11111111-2222-3333-4444-555555555555"_s),
              u"Configurações - Boletos"_s);
    EXPECT_MODULE_ASSERT(TModule::Criar<TModuloTeste>(u"{7D0C2B10-3E4F-4A5B-8C6D-000000000000}"_s,
                                                      u"&Financeiro"_s, u"X"_s),
                         u"requer registro das permissões"_s);
}
