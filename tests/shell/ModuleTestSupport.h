/*
 * Gives module tests in-memory fakes of the permission services and a fixture that installs them.
 * A module finds its permission set through TFakePermissionSets, ids that need no permission end
 * up in TFakeAutorizacao, and tests read the public containers to see what was written. Both fakes
 * store normalised ids, so what a test registers in braces is found in the bare form. The set must
 * be registered before a module that requires permission is created.
 */
#pragma once

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/RecursiveEnumerator.h"
#include "data/ValidationError.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionSetIntf.h"
#include "shell/ModulePermissionSetsIntf.h"
#include "shell/PermissoesNaoRequeridasIntf.h"
#include "shell/VisualModule.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

// A broken contract: an abort in debug builds, EAssertionFailed in release builds.
#ifdef QT_NO_DEBUG
#define EXPECT_MODULE_ASSERT(statement, texto)                                                     \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
            ADD_FAILURE() << "no assertion";                                                       \
        } catch (const EAssertionFailed& e) {                                                      \
            EXPECT_TRUE(e.message().contains(texto)) << e.message().toStdString();               \
        }                                                                                          \
    } while (false)
#else
// The statement runs in a child process, so whatever it changes is lost to the test. The empty
// pattern matches any output, so texto is checked in release builds only.
#define EXPECT_MODULE_ASSERT(statement, texto) EXPECT_DEATH(statement, "")
#endif

class TFakePermissionSet : public IModulePermissionSet
{
public:
    // An empty message removes an earlier one for the id, while the caption is stored even when
    // empty.
    void AddPermission(const QString& ID, const QString& Caption, const QString& Message) override
    {
        Permissions[NormalizarGUID(ID)] = Caption;
        if (Message.isEmpty())
            Messages.remove(NormalizarGUID(ID));
        else
            Messages[NormalizarGUID(ID)] = Message;
    }
    QString ExportarPermissionID() const override { return Exportar; }

    QMap<QString, QString> Permissions;
    QMap<QString, QString> Messages;
    QString Exportar;
};

class TFakePermissionSets : public IModulePermissionSets
{
public:
    IModulePermissionSet* GetModulePermissionID(const QString& ID) override
    {
        // The id is looked up as given, so callers must pass it normalised, whereas Registrar
        // below normalises for them.
        auto it = Sets.find(ID);
        return it == Sets.end() ? nullptr : &it->second;
    }
    // Creates the set on first use and returns the same one after that. References stay valid as
    // more sets are added, because std::map does not move its nodes.
    TFakePermissionSet& Registrar(const QString& moduleId) { return Sets[NormalizarGUID(moduleId)]; }

    std::map<QString, TFakePermissionSet> Sets;
};

// The permissions service: the ids granted in any company, and the ids that need none.
class TFakeAutorizacao : public IAutorizacao, public IPermissoesNaoRequeridas
{
public:
    bool HasPermission(const QString& PermissionID, const QString&) override
    {
        const QString id = NormalizarGUID(PermissionID);
        return Concedidas.contains(id) || NaoRequeridas.contains(id);
    }
    void CheckPermission(const QString& PermissionID, const QString& EmpresaID) override
    {
        if (!HasPermission(PermissionID, EmpresaID))
            throw EValidationError(QStringLiteral("Você não tem permissão para executar esta tarefa."));
    }
    void AdicionarPermissaoNaoRequerida(const QString& PermissionID) override
    {
        NaoRequeridas.insert(NormalizarGUID(PermissionID));
    }
    void Conceder(const QString& id) { Concedidas.insert(NormalizarGUID(id)); }

    QSet<QString> Concedidas;
    QSet<QString> NaoRequeridas;
};

// Registers the fakes in the registry and empties the module registry around each test.
class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sets = std::make_shared<TFakePermissionSets>();
        autorizacao = std::make_shared<TFakeAutorizacao>();
        TAppRegistry& r = TAppRegistry::Instance();
        r.Add<IModulePermissionSets>(sets, true);
        // One object serves both interfaces, so an id reported as needing no permission is granted
        // by the next HasPermission.
        r.Add<IAutorizacao>(std::static_pointer_cast<IAutorizacao>(autorizacao), true);
        r.Add<IPermissoesNaoRequeridas>(std::static_pointer_cast<IPermissoesNaoRequeridas>(autorizacao), true);
        ModuleManager().Clear();
    }
    void TearDown() override
    {
        // Modules go first, while the sets their ModulePermission() points into are still alive.
        ModuleManager().Clear();
        TAppRegistry& r = TAppRegistry::Instance();
        r.Remove<IModulePermissionSets>();
        r.Remove<IAutorizacao>();
        r.Remove<IPermissoesNaoRequeridas>();
    }

    std::shared_ptr<TFakePermissionSets> sets;
    std::shared_ptr<TFakeAutorizacao> autorizacao;
};

// A list module built from its fields.
class TModuloTeste : public TVisualModule
{
public:
    // The setters run in the constructor, so id, captions and permission requirement are in place
    // when AfterConstruction runs. By default a permission is required, and creation then fails
    // unless the set exists.
    TModuloTeste(const QString& id, const QString& categoria, const QString& titulo, int imagem = -1,
                 bool requerPermissao = true)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetImageIndex(imagem);
        SetRequirePermission(requerPermissao);
    }
};
