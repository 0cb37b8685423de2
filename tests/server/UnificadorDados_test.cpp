// The server's merge of two records ("UnificadorDados"): what the catalogue allows, whose right it
// takes, what moves and what rolls back. Rows are written straight into the demo schema.
#include "LocalTestServer.h"

#include "ServerDatabase.h"

#include <QDateTime>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// The right that separates the two users of the suite: both lack full access, and only the one
// whose group holds this id may merge customers.
const char* const PermissaoUnificarClientes = "5d0c3b9e-6f14-4a8b-9c27-3e1f0a2b4c6d";

QString chaveUnif() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The search path is set in the same text as the statements, so unqualified table names resolve to
// the demo schema whatever the connection had before.
void sqlUnif(const QByteArray& texto) { PgTestCluster::instance().execute("SET search_path TO demo; " + texto); }

// Despite its name, the argument starts with the table: "arvore_pedido WHERE cliente_id = '...'"
// is appended to "demo.", so only that first table gets the schema.
int contarUnif(const QString& where)
{
    auto db = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo." + where.toUtf8());
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
}

// Status 0 means that no HTTP reply came; the two texts stay empty when the body carries no error
// object.
struct TRespostaUnif
{
    int status = 0;
    QString classe, mensagem;
};

// The request travels as a JSON string inside the JSON argument array, hence the dump() here on
// top of the one in call().
TRespostaUnif unificarUnif(const QByteArray& token, const json& corpo)
{
    const auto r = LocalTestServer::instance().call(token, "/rest/DataSnap/Post", {"UnificadorDados", corpo.dump()});
    TRespostaUnif out{r.status, {}, {}};
    // {"errorCode": n, "error": {"<where>": {"<class>": "<message>"}}}
    const json j = r.json();
    if (j.is_object() && j.contains("error") && j["error"].is_object())
        for (const auto& [onde, erro] : j["error"].items())
            for (const auto& [classe, mensagem] : erro.items()) {
                // Were there several errors, the last one read would win.
                out.classe = QString::fromStdString(classe);
                out.mensagem = QString::fromStdString(mensagem.get<std::string>());
            }
    return out;
}

// The defaults form a request the catalogue accepts for a user with the right, so a test overrides
// just the part it wants refused. The record "de" is the duplicate to be deleted and "para" the
// one that stays.
json pedidoUnif(const QString& de, const QString& para, const char* provider = "dspArvoreCliente",
            const char* tabela = "ARVORE_CLIENTE", const char* campo = "CLIENTE_ID")
{
    json j = json::object();
    j["Tabela"] = tabela;
    j["FieldName"] = campo;
    j["PKValueFrom"] = de.toStdString();
    j["DescricaoFrom"] = "Duplicado";
    j["PKValueTo"] = para.toStdString();
    j["DescricaoTo"] = "Correto";
    j["Provider"] = provider;
    return j;
}

// Each test gets its own pair of customers, with two orders on the duplicate. Nothing is deleted
// afterwards: fresh ids keep the tests apart, and the checks count only rows of those ids. The two
// users and their tokens are shared by the whole suite.
class UnificadorDados : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // LocalTestServer::instance() throws without a cluster, so leave before touching it;
        // SetUp() then skips each test with the cluster's error.
        if (!PgTestCluster::instance().available())
            return;
        TLocalServer& s = LocalTestServer::instance().server();
        // The time in base 36 makes the logins new in each run, even over a database that still
        // holds users of an earlier one.
        const QString marca = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
        s.createUser(u"unif_sem_"_s + marca, "senha-unif-1", u"demo"_s, false);
        const QString com = s.createUser(u"unif_com_"_s + marca, "senha-unif-2", u"demo"_s, false);
        // The group and the right have fixed ids and may already exist, hence ON CONFLICT DO
        // NOTHING. The membership row names a user created just above, so it cannot collide.
        sqlUnif("INSERT INTO grupo_usuario (grupo_usuario_id, nome) VALUES ('g-unificar', 'Unificar clientes') "
                "ON CONFLICT DO NOTHING; "
                "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('" + QByteArray(PermissaoUnificarClientes) +
                "', 'g-unificar') ON CONFLICT DO NOTHING; "
                "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id) VALUES ('" + com.toUtf8() + "', 'g-unificar')");
        semDireito() = LocalTestServer::instance().login(u"unif_sem_"_s + marca, "senha-unif-1");
        comDireito() = LocalTestServer::instance().login(u"unif_com_"_s + marca, "senha-unif-2");
    }
    // Filled once by SetUpTestSuite(); empty if the cluster was not available.
    static QByteArray& semDireito()
    {
        static QByteArray t;
        return t;
    }
    static QByteArray& comDireito()
    {
        static QByteArray t;
        return t;
    }
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        de = chaveUnif();
        para = chaveUnif();
        pedido1 = chaveUnif();
        pedido2 = chaveUnif();
        // Both orders start on the duplicate: the counts are 2 and 0 before a merge, and 0 and 2
        // after a successful one.
        sqlUnif("INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('" + de.toUtf8() + "', 'Cliente duplicado'), ('" +
                para.toUtf8() + "', 'Cliente correto'); "
                "INSERT INTO arvore_pedido (pedido_id, numero, cliente_id) VALUES ('" + pedido1.toUtf8() + "', " +
                QByteArray::number(numero()) + ", '" + de.toUtf8() + "'), ('" + pedido2.toUtf8() + "', " +
                QByteArray::number(numero()) + ", '" + de.toUtf8() + "')");
    }
    static int numero()
    {
        // The start depends on the clock, so that runs close together use different order numbers,
        // and it fits an int: the remainder is below 90000000, so the start is at most 1899999990.
        // A remainder of 1234567 gives 1012345670, and the first number handed out is 1012345671.
        // The remainder comes round again every 25 hours.
        static int n = 1000000000 + int(QDateTime::currentMSecsSinceEpoch() % 90000000) * 10;
        return ++n;
    }
    int pedidosDe(const QString& cliente) const { return contarUnif(u"arvore_pedido WHERE cliente_id = '%1'"_s.arg(cliente)); }
    bool existe(const QString& cliente) const
    {
        return contarUnif(u"arvore_cliente WHERE cliente_id = '%1'"_s.arg(cliente)) == 1;
    }
    // Nothing moved, nothing deleted.
    void intacto() const
    {
        EXPECT_TRUE(existe(de));
        EXPECT_TRUE(existe(para));
        EXPECT_EQ(pedidosDe(de), 2);
        EXPECT_EQ(pedidosDe(para), 0);
    }

    QString de, para, pedido1, pedido2;
};

TEST_F(UnificadorDados, MovesEveryReferenceDeletesTheDuplicateAndPublishesTheChange)
{
    // The position must be read before the merge, because wait() below is asked for what was
    // published after it.
    TEventHub& eventos = LocalTestServer::instance().server().events();
    // Since 1 rather than 0, which would mean "from now".
    const qint64 antes = std::max<qint64>(eventos.position(), 1);
    const TRespostaUnif r = unificarUnif(comDireito(), pedidoUnif(de, para));
    ASSERT_EQ(r.status, 200) << r.mensagem.toStdString();
    EXPECT_FALSE(existe(de));
    EXPECT_TRUE(existe(para));
    EXPECT_EQ(pedidosDe(de), 0);
    EXPECT_EQ(pedidosDe(para), 2);
    qint64 posicao = 0;
    const auto publicados = eventos.wait(u"demo"_s, antes, 2000, &posicao);
    ASSERT_FALSE(publicados.empty());
    EXPECT_EQ(publicados.back().providers, u"dspArvoreCliente"_s);

    // The table and key names are matched without regard to case, as the client writes them.
    const QString outro = chaveUnif();
    sqlUnif("INSERT INTO arvore_cliente (cliente_id, nome) VALUES ('" + outro.toUtf8() + "', 'Outro duplicado')");
    // This user is not in the merging group: full access alone is enough. The provider name, too,
    // is accepted in another case.
    EXPECT_EQ(unificarUnif(LocalTestServer::instance().demoToken(), pedidoUnif(outro, para, "DSPARVORECLIENTE", "arvore_cliente", "cliente_id"))
                  .status,
              200);
    EXPECT_FALSE(existe(outro));
}

TEST_F(UnificadorDados, RefusesWhatTheCatalogueDoesNotAllowAndChangesNothing)
{
    // Most rows change one thing in a request that would otherwise pass, so the expected message
    // shows which check refused it. The table is built inside the test because it needs the ids
    // made by SetUp().
    const struct
    {
        const char* caso;
        QByteArray token;
        json corpo;
        QString mensagem;
    } casos[] = {
        {"sem o direito de unificar", semDireito(), pedidoUnif(de, para), u"Você não tem permissão"_s},
        {"outra tabela", comDireito(), pedidoUnif(de, para, "dspArvoreCliente", "ARVORE_PEDIDO"), u"tabela e a chave"_s},
        {"campo que não é a chave", comDireito(), pedidoUnif(de, para, "dspArvoreCliente", "ARVORE_CLIENTE", "NOME"),
         u"tabela e a chave"_s},
        {"provedor desconhecido", comDireito(), pedidoUnif(de, para, "dspNaoExiste"), u"Provedor desconhecido"_s},
        {"provedor sem unificação", comDireito(), pedidoUnif(pedido1, pedido2, "dspArvorePedido", "ARVORE_PEDIDO", "PEDIDO_ID"),
         u"não permite unificação"_s},
        {"destino inexistente", comDireito(), pedidoUnif(de, chaveUnif()), u"não existe"_s},
        {"origem inexistente", comDireito(), pedidoUnif(chaveUnif(), para), u"não existe"_s},
        {"o mesmo cadastro", comDireito(), pedidoUnif(de, de), u"Selecione registros distintos"_s},
        {"membro que falta", comDireito(), json{{"Tabela", "ARVORE_CLIENTE"}, {"Provider", "dspArvoreCliente"}},
         u"Pedido de unificação inválido"_s},
        {"membro que não é texto", comDireito(), [&] {
             // The member is present but is a number, which must be refused like a missing one.
             json j = pedidoUnif(de, para);
             j["PKValueTo"] = 7;
             return j;
         }(), u"Pedido de unificação inválido"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const TRespostaUnif r = unificarUnif(c.token, c.corpo);
        // A refusal by validation also answers 500, so the class and the message are what tell it
        // from another failure.
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(r.classe, u"EValidationError"_s);
        EXPECT_TRUE(r.mensagem.contains(c.mensagem)) << r.mensagem.toStdString();
        // All cases share one pair of customers, so it is checked after each: a merge that slipped
        // through is reported under the case that caused it.
        intacto();
        EXPECT_EQ(pedidosDe(de), 2);
    }
    // A body that is no JSON object.
    const auto r = LocalTestServer::instance().call(comDireito(), "/rest/DataSnap/Post", {"UnificadorDados", "[1,2]"});
    EXPECT_EQ(r.status, 500);
    intacto();
}

// The extra table is granted to the customer's reader and writer roles, so that the failure comes
// from the UNIQUE column and not from a missing privilege.
TEST_F(UnificadorDados, AFailureHalfWayRollsEverythingBack)
{
    // A second table that refers to the customers, one row per customer: moving the duplicate's
    // row onto the right customer breaks its uniqueness after the orders were already moved.
    sqlUnif("CREATE TABLE IF NOT EXISTS unif_cartao_fidelidade (cartao_id varchar(36) PRIMARY KEY, "
            "cliente_id varchar(36) UNIQUE REFERENCES arvore_cliente); "
            "GRANT SELECT, INSERT, UPDATE, DELETE ON unif_cartao_fidelidade TO " +
            TServerDatabase::writerRole(u"demo"_s) + ", " + TServerDatabase::readerRole(u"demo"_s) +
            "; INSERT INTO unif_cartao_fidelidade VALUES ('" + chaveUnif().toUtf8() + "', '" + de.toUtf8() + "'), ('" +
            chaveUnif().toUtf8() + "', '" + para.toUtf8() + "')");
    const TRespostaUnif r = unificarUnif(comDireito(), pedidoUnif(de, para));
    // Dropped before the checks, since the table is in the schema that the other tests use and
    // holds references to these customers.
    sqlUnif("DROP TABLE unif_cartao_fidelidade");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.classe, u"EValidationError"_s);
    EXPECT_TRUE(r.mensagem.startsWith(u"Não foi possível unificar os cadastros."_s)) << r.mensagem.toStdString();
    // The two orders counted on the duplicate show that their move was undone along with the rest.
    intacto();
}

} // namespace
