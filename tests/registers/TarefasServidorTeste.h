/*
 * Gives the task tests a fixture in which several users of the demo customer act in turn against
 * the local server. The users are created once per suite, each with a logged-in connection, while
 * the lookups, parameters and registered connection are set up again for each test. A module acts
 * as a user once its datasets use that user's connection and the current user id matches. Teardown
 * must point the process-wide objects back to the demo connection before the base fixture ends,
 * because they outlive the test.
 */
#pragma once

#include "RegistersServerTest.h"
#include "ZinvoAPIServidor.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/DmAnexo.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/DmUsuario.h"
#include "registers/EmpresaDisponiveis.h"
#include "forms/TotalEmpresas.h"
#include "shell/ServicosCadastro.h"
#include "registers/TarefaDataClient.h"
#include "registers/TarefaEnviarEmail.h"
#include "registers/TarefaHistoricoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/AnalyticsConfig.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/NotificacaoDataClient.h"

#include <gtest/gtest.h>

namespace tarefas_teste {

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

inline const QString EmpresaCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
// Used both to create a user and to log that user in, so the two steps have to share this value.
inline const QByteArray SenhaTarefas = "senha-tarefas-1";

// Tasks against the local server: users of the demo customer acting in turn.

// A system user of the demo customer with a session of its own.
struct TUsuarioTarefa
{
    // Serves as usuario_id and as pessoa_id: the same value finds the person row that holds the
    // e-mail.
    QString id;
    // May hold several addresses parted by semicolons, or be empty, which is stored as NULL.
    QString email;
    // Owned here, while agirComo and conectarComo only lend it out. The user must therefore
    // outlive the modules and datasets that talk through it.
    std::unique_ptr<TClientConnectionRest> conexao;
};

// A user with that e-mail; in the group that holds the tasks right in every company unless semDireito.
inline TUsuarioTarefa novoUsuarioTarefa(const char* prefixo, const QString& email, bool semDireito = false)
{
    TUsuarioTarefa u;
    // The random six-digit suffix keeps logins apart when the same prefix is used again, for
    // example tarefa-a123456.
    const QString login = u"%1%2"_s.arg(QLatin1String(prefixo)).arg(QRandomGenerator::global()->bounded(100000, 999999));
    u.id = LocalTestServer::instance().server().createUser(login, SenhaTarefas, u"demo"_s, false);
    u.email = email;
    // RETURNING 1 makes the statement yield a row, since valorDemo is the helper that reads back a
    // single value.
    valorDemo("UPDATE pessoa SET email = " + (email.isEmpty() ? QByteArray("NULL") : "'" + email.toUtf8() + "'") +
              " WHERE pessoa_id = '" + u.id.toUtf8() + "' RETURNING 1");
    if (!semDireito) {
        // The right reaches the user in three steps: a new group without full access, the right
        // given to that group, and the user placed in it with a NULL company. A group per user
        // keeps a change to one user's rights from touching the others.
        const QByteArray grupo = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        valorDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupo + "', 'Tarefas " + grupo.left(8) +
                  "', '0') RETURNING 1");
        valorDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('118573df-b0f8-4d97-acdd-0156fe707c5e', '" + grupo +
                  "') RETURNING 1");
        valorDemo("INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "', '" + u.id.toUtf8() + "', '" + grupo +
                  "', NULL) RETURNING 1");
    }
    // The login comes after the rights are stored, so the session starts with them in place.
    // Issuer and address are set before Login, which relies on both.
    u.conexao = std::make_unique<TClientConnectionRest>();
    u.conexao->SetEmissor(LocalTestServer::instance().server().settings().issuer);
    u.conexao->ConfigurarConexao(LocalTestServer::instance().address());
    u.conexao->Login(login, QString::fromLatin1(SenhaTarefas));
    return u;
}

inline void registrarLookupsTarefa()
{
    TLookup& lookup = GetLookup();
    // The lookup registry is shared by the whole process and SetUp runs for each test, so a class
    // already registered is passed over.
    for (const QMetaObject* m : {&TDmUsuarioLookupDataClient::staticMetaObject, &TDmCategoriaTarefa::staticMetaObject,
                                 &TDmNotificacao::staticMetaObject})
        if (!lookup.ClassesRegistradas().contains(m))
            lookup.Registrar(*m);
}

// Base for suites that need the task users. Tests that use a module call modulo or agirComo for
// its datasets, and conectarComo when the program's registered connection must change as well.
class TarefasServidor : public ZinvoAPIServidor
{
protected:
    static void SetUpTestSuite()
    {
        // Without a database cluster the five pointers stay null, and TearDownTestSuite can still
        // delete them harmlessly.
        if (!PgTestCluster::instance().available())
            return;
        LocalTestServer::instance();
        A = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-a", u"criador@agencia.test"_s));
        B = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-b", u"responsavel@agencia.test; b2@agencia.test"_s));
        C = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-c", u"terceiro@agencia.test"_s));
        SemEmail = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-sem", QString()));
        SemDireito = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-nd", u"nd@agencia.test"_s, true));
    }
    static void TearDownTestSuite()
    {
        for (TUsuarioTarefa* u : {A, B, C, SemEmail, SemDireito})
            delete u;
        // These statics are shared by the suites derived from this class in the same program, so
        // they must not keep pointing at deleted users between suites.
        A = B = C = SemEmail = SemDireito = nullptr;
    }
    void SetUp() override
    {
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before conn is used.
        ZinvoAPIServidor::SetUp();
        if (IsSkipped())
            return;
        TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
        // Kept before anything switches the current user, for TearDown to restore.
        usuarioAntes = GetParamManager().UserID();
        registrarLookupsTarefa();
        // Released and created anew after the connection is registered above, so that no
        // authorisation module from an earlier test is carried over.
        LiberarDmAutorizacao();
        DmAutorizacao();
        TEmpresasDisponiveis::Instalar();
        // The shared lookups keep the connection they were first given: this test's, not a freed one.
        const std::shared_ptr<IClientConnection> esta{conn.get(), [](IClientConnection*) {}};
        // The pointer handed out has a deleter that does nothing, because the fixture owns conn.
        // The datasets are closed before their connection is swapped.
        for (TQueryDataSet* ds : {GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds,
                                  GetLookup().Obter<TDmCategoriaTarefa>()->cdsCategoriaTarefa, GetLookup().Obter<TDmNotificacao>()->cds}) {
            ds->Close();
            ds->setClientConnection(esta);
        }
        // Users and categories are opened again at once; the notification dataset stays closed
        // here.
        GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->Open();
        GetLookup().Obter<TDmCategoriaTarefa>()->cdsCategoriaTarefa->Open();
        TParamManager& p = GetParamManager();
        // The parameter manager outlives the test, so the parameter is registered once, but its
        // value is set each time to drop what an earlier test left.
        if (!p.HasParam(TAnalyticsConfig::ParamUsoInterno()))
            p.RegisterParam(TAnalyticsConfig::ParamUsoInterno(), false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
        p.SetParamValue(TAnalyticsConfig::ParamUsoInterno(), false);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        GetParamManager().SetUserID(usuarioAntes);
        // This test's connections go with it: the shared lookups and the program get the
        // process's demo connection back.
        const std::shared_ptr<IClientConnection> demo{&conexaoDemo(), [](IClientConnection*) {}};
        for (TQueryDataSet* ds : {GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds,
                                  GetLookup().Obter<TDmCategoriaTarefa>()->cdsCategoriaTarefa, GetLookup().Obter<TDmNotificacao>()->cds}) {
            ds->Close();
            ds->setClientConnection(demo);
        }
        // Open again, as the later tests find the shared lookups.
        GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->Open();
        GetLookup().Obter<TDmCategoriaTarefa>()->cdsCategoriaTarefa->Open();
        TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
        // The e-mail's sender may have read the user's person record over a connection of this test.
        LiberarDmUsuario();
        // These are held for the whole process, so they are emptied before the next test sets up
        // its own.
        TServicosCadastro::Limpar();
        TTotalEmpresas::SetProvedor({});
        LiberarDmAutorizacao();
        // Comes last: by now the lookups and the registry point to the demo connection and no
        // longer to this test's.
        ZinvoAPIServidor::TearDown();
    }

    // A task module acting as that user: its datasets talk through the user's session and the
    // program's current user is the user.
    std::unique_ptr<TDmTarefaClient> modulo(TUsuarioTarefa* u)
    {
        // The caller owns the module. The sender set here has a fixed name and address, so tests
        // can expect them in the e-mails.
        std::unique_ptr<TDmTarefaClient> dm(TCustomDM::Criar<TDmTarefaClient>());
        agirComo(*dm, u);
        dm->SetEmailEnvio(std::make_shared<TTarefaEnviarEmail>(u"Ana"_s, u"ana@agencia.test"_s));
        return dm;
    }
    void agirComo(TDmTarefaClient& dm, TUsuarioTarefa* u)
    {
        // A null user means the demo user on the fixture's own connection. The deleter does
        // nothing, since the connection belongs to the user or to the fixture.
        std::shared_ptr<IClientConnection> c{u ? static_cast<IClientConnection*>(u->conexao.get()) : conn.get(),
                                             [](IClientConnection*) {}};
        // History and attachments have datasets of their own; leaving one out would let part of
        // the module act as somebody else.
        for (TQueryDataSet* ds : {dm.cdsTarefa, dm.Historico()->cdsTarefaHistorico, dm.Anexos()->cds})
            ds->setClientConnection(c);
        GetParamManager().SetUserID(u ? u->id : LocalTestServer::instance().demoUserId());
    }
    // The program logged in as that user (the company lists read the rights of the program's
    // connection); the demo user for none.
    void conectarComo(TUsuarioTarefa* u)
    {
        // Changes the registered connection and the current user, but not the datasets of a module
        // that already exists; agirComo does that.
        if (u)
            TAppRegistry::Instance().AddComponent<IClientConnection>(u->conexao.get(), true);
        else
            TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
        GetParamManager().SetUserID(u ? u->id : LocalTestServer::instance().demoUserId());
    }
    // A new task saved through the module, in the central company unless told otherwise.
    QString novaTarefa(TDmTarefaClient& dm, const QString& titulo, const QString& responsavel,
                       const QString& empresa = EmpresaCentral)
    {
        // Starts from an empty open dataset, so nothing has to be read before the new record is
        // appended.
        dm.cdsTarefa->OpenEmpty();
        dm.cdsTarefa->Append();
        dm.TITULO->setAsString(titulo);
        dm.CATEGORIA->setAsString(u"Atendimento"_s);
        dm.RESPONSAVEL_ID->setAsString(responsavel);
        // A fixed due date, 20 May 2031 at 14:30, lets tests compare with known values.
        dm.VENCIMENTO->setAsDateTime(QDateTime(QDate(2031, 5, 20), QTime(14, 30)));
        // An empty company is saved as null, not as an empty string.
        if (empresa.isEmpty())
            dm.EMPRESA_ID->Clear();
        else
            dm.EMPRESA_ID->setAsString(empresa);
        dm.cdsTarefa->Post();
        // EXPECT is used because a fatal assertion cannot return from a function that has a
        // result.
        EXPECT_EQ(dm.cdsTarefa->ApplyUpdates(0), 0);
        return dm.TAREFA_ID->AsString();
    }
    void abrir(TDmTarefaClient& dm, const QString& id)
    {
        // Closing first makes the module read the task again by its key instead of going on with
        // the record it still holds.
        dm.cdsTarefa->Close();
        dm.cdsTarefa->GetRecordByPK(id);
    }
    QString coluna(const QString& id, const QByteArray& expr)
    {
        // Reads the table directly, past the client's datasets, so it shows what was really saved.
        // The expression goes into the SELECT as written, and a NULL comes back as an empty
        // string.
        return valorDemo("SELECT " + expr + " FROM tarefa WHERE tarefa_id = '" + id.toUtf8() + "'");
    }
    QList<QStringList> historicos(const QString& id)
    {
        // At equal times the entries with no historico come first, which keeps the order stable
        // for a typed text and a log entry saved together. The sort uses the column itself, where
        // NULL is still NULL despite the coalesce in the list.
        return linhasDemo("SELECT coalesce(texto, ''), coalesce(historico, ''), pessoa_id FROM tarefa_historico WHERE tarefa_id = '" +
                          id.toUtf8() + "' ORDER BY data_hora, historico NULLS FIRST");
    }
    QList<json> emails() { return web().sentEmails(u"demo"_s); }

    // B has two addresses, SemEmail has none and SemDireito lacks the tasks right; the others have
    // one address and the right.
    inline static TUsuarioTarefa *A = nullptr, *B = nullptr, *C = nullptr, *SemEmail = nullptr, *SemDireito = nullptr;
    QVariant usuarioAntes;
};

} // namespace tarefas_teste
