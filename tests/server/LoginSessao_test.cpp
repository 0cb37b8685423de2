#include "LocalTestServer.h"
#include "PgConnection.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

json resultOf(const LocalTestServer::Reply& r)
{
    const json j = r.json();
    return j.is_object() && j.contains("result") ? j["result"] : json();
}

} // namespace

// The password check of the logged-in user: only the token's own user, by bcrypt on the server.
TEST(LocalServerVerificarSenha, AnswersForTheTokensUserOnly)
{
    auto& t = LocalTestServer::instance();
    const QByteArray demo = t.demoToken();
    const QByteArray outra = t.otherToken();
    ASSERT_FALSE(demo.isEmpty());
    struct Caso { QByteArray token; std::string senha; bool esperado; } casos[] = {
        {demo, LocalTestServer::demoPassword.toStdString(), true},
        {demo, "senha-errada", false},
        {demo, "", false},
        // Another user's password is no answer about it.
        {demo, LocalTestServer::otherPassword.toStdString(), false},
        {outra, LocalTestServer::otherPassword.toStdString(), true},
    };
    for (const Caso& c : casos) {
        const auto r = t.call(c.token, "/rest/Login/VerificarSenha", {c.senha});
        EXPECT_EQ(r.status, 200) << c.senha;
        EXPECT_EQ(resultOf(r), json::array({c.esperado})) << c.senha;
    }
    EXPECT_EQ(t.call({}, "/rest/Login/VerificarSenha", {"x"}).status, 403);
    EXPECT_EQ(t.call(demo, "/rest/Login/VerificarSenha", json::array()).status, 400);
}

// A user changes his own password: the current one checked first, the new one logs in at once
// (hashed, never stored as typed), the old one no more, and the token in use stays valid.
TEST(LocalServerAlterarSenha, OwnUserByCurrentPassword)
{
    auto& t = LocalTestServer::instance();
    const QByteArray antiga = QByteArrayLiteral("senha-antiga-1");
    const QByteArray nova = QByteArrayLiteral("senha-nova-2");
    const QString uid = t.server().createUser(u"troca-senha-servidor"_s, antiga, u"demo"_s, false);
    const QByteArray token = t.login(u"troca-senha-servidor"_s, antiga);
    ASSERT_FALSE(token.isEmpty());

    struct Caso { std::string atual, nova, erro; } recusas[] = {
        {"senha-errada", nova.toStdString(), "A senha atual está incorreta."},
        {antiga.toStdString(), "   ", "Informe a nova senha."},
        {antiga.toStdString(), std::string("abc\0defgh", 9), "A senha não pode conter o caractere nulo."},
    };
    for (const Caso& c : recusas) {
        const auto r = t.call(token, "/rest/Login/AlterarSenha", {c.atual, c.nova});
        EXPECT_EQ(r.status, 500);
        EXPECT_NE(r.body.find(c.erro), std::string::npos) << r.body;
    }
    EXPECT_FALSE(t.login(u"troca-senha-servidor"_s, antiga).isEmpty()) << "a refusal changes nothing";

    const auto r = t.call(token, "/rest/Login/AlterarSenha", {antiga.toStdString(), nova.toStdString()});
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(resultOf(t.call(token, "/rest/Login/VerificarSenha", {nova.toStdString()})), json::array({true}));
    EXPECT_TRUE(t.login(u"troca-senha-servidor"_s, antiga).isEmpty());
    EXPECT_FALSE(t.login(u"troca-senha-servidor"_s, nova).isEmpty());
    TPgConnection admin(PgTestCluster::instance().connInfo());
    const auto guardada = admin.scalar("SELECT senha FROM demo.usuario WHERE usuario_id = $1", {pgText(uid)});
    ASSERT_TRUE(guardada);
    EXPECT_TRUE(guardada->startsWith("$2")) << "bcrypt";
    EXPECT_NE(*guardada, nova);

    EXPECT_EQ(t.call({}, "/rest/Login/AlterarSenha", {"a", "b"}).status, 403);
    EXPECT_EQ(t.call(token, "/rest/Login/AlterarSenha", {nova.toStdString()}).status, 400);
}

// The client checks its version before it logs in.
TEST(LocalServerVerificarSenha, UpdateCheckNeedsNoToken)
{
    auto& t = LocalTestServer::instance();
    EXPECT_EQ(resultOf(t.call({}, "/rest/Client/CheckUpdate", {"25.2.3.1"})), (json{{{"Updated", true}, {"DownloadURL", ""}}}));
    EXPECT_EQ(resultOf(t.call({}, "/rest/Client/CheckUpdate", {"25.1.0.1"})),
              (json{{{"Updated", false}, {"DownloadURL", "https://example.invalid/setup.exe"}}}));
    // The data service still needs one.
    EXPECT_EQ(t.call({}, "/rest/DataSnap/GetServerDateTime", json::array()).status, 403);
}

// The demonstration's users beside the full-access one: a few rights, no group; made twice,
// still the same.
TEST(LocalServerDemoUsers, AFewRightsAndNoGroup)
{
    auto& t = LocalTestServer::instance();
    const QByteArray senha = QByteArrayLiteral("senha-demonstracao");
    t.server().createCustomer(u"demousers"_s);
    t.server().createDemoUsers(u"demousers"_s, senha);
    t.server().createDemoUsers(u"demousers"_s, senha);
    for (const QString& login : {u"restrito"_s, u"sem-grupo"_s}) {
        const QByteArray token = t.login(login, senha);
        ASSERT_FALSE(token.isEmpty()) << login.toStdString();
        const auto claims = json::parse(QByteArray::fromBase64(token.split('.').value(1), QByteArray::Base64UrlEncoding).toStdString());
        EXPECT_EQ(claims["scm"], "demousers");
        EXPECT_EQ(claims["adm"], false);
    }
    // Read as the cluster's superuser: the server's request sessions reach no table by themselves.
    TPgConnection admin(PgTestCluster::instance().connInfo());
    TPgConnection* conn = &admin;
    const auto direitos = [&](const char* login) {
        TPgResult r = conn->exec("SELECT count(*), count(DISTINCT d.direito_id), count(d.empresa_id) "
                                 "FROM demousers.direitos_usuario d "
                                 "JOIN zinvo_server.usuario u ON u.usuario_id = d.usuario_id WHERE u.login = $1",
                                 {pgText(QByteArray(login))});
        return std::tuple{QByteArray(PQgetvalue(r.get(), 0, 0)).toInt(), QByteArray(PQgetvalue(r.get(), 0, 1)).toInt(),
                          QByteArray(PQgetvalue(r.get(), 0, 2)).toInt()};
    };
    // Persons, tasks and sales, in every company (no company named).
    EXPECT_EQ(direitos("restrito"), (std::tuple{3, 3, 0}));
    EXPECT_EQ(direitos("sem-grupo"), (std::tuple{0, 0, 0}));
    // The demonstration agency counts as set up, for the agency and each of its users, once.
    TPgResult r = conn->exec("SELECT count(*) FILTER (WHERE nome = 'PrimeiroAcesso' AND usuario_id IS NULL AND valor = 'False'), "
                             "count(*) FILTER (WHERE nome = 'PrimeiroAcessoUsuario' AND valor = 'False'), "
                             "(SELECT count(*) FROM demousers.usuario) FROM demousers.param");
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 0)), "1");
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 1)), QByteArray(PQgetvalue(r.get(), 0, 2)));
    // Each user's person has an e-mail, so the main window asks for none,
    // and its required custom field "Categoria", so it can be saved as it is.
    r = conn->exec("SELECT p.email, p.campos_adicionais->>'118' FROM demousers.pessoa p "
                   "JOIN demousers.usuario u ON u.usuario_id = p.usuario_id WHERE u.login = 'restrito'");
    ASSERT_EQ(PQntuples(r.get()), 1);
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 0)), "restrito@agenciacentral.com.br");
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 1)), "Comum");
}
