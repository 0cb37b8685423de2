/*
 * Pins down how the REST connection logs in, repeats, gives up and words its errors, with a
 * scripted transport in place of the network. A test queues answers for a path, makes the call,
 * then looks at the result, the exception and the list of requests sent. Once the queue is used
 * up, the fixture's fallback answers with success, so a repeated call can go through. Handlers
 * stand in for the user's choice after a failure, and their records show whether they were asked.
 * Most tests log in first, so login counts include that one.
 */
#include "LogCaptura.h"
#include "ShellTestSupport.h"

#include "data/AppRegistry.h"
#include "shell/ApplyDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConnectionExceptions.h"
#include "shell/JwtClaims.h"
#include "shell/LeitorErroServidor.h"
#include "shell/TrechoResposta.h"
#include "shell/UsuarioAtual.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QtEndian>
#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Shared by the connection and the tokens made here; a token naming another issuer is refused, as
// a later test shows.
const QString kEmissor = u"zinvo-test"_s;
const QString kSemConexao = u"Não foi possível conectar ao servidor."_s;

// The login test reads uid, scm and adm back as UsuarioID(), Schema() and AcessoTotal(). The token
// is valid from now and for one hour, 3600 seconds.
QByteArray tokenValido(const QString& uid = u"u-1"_s)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return MakeToken({{"iss", kEmissor.toStdString()}, {"uid", uid.toStdString()}, {"scm", "agencia"},
                      {"adm", true}, {"nbf", now}, {"exp", now + 3600}});
}

// outputs is the array of values the call returns: a Get that answers ok travels as
// {"result":["ok"]}.
QByteArray resultado(const json& outputs) { return QByteArray::fromStdString(json{{"result", outputs}}.dump()); }

// Nests the exception class and its message under the method name. The errorCode in the body stays
// 500 even where a case sends it with status 403 or 503, so the HTTP status of an answer is set by
// the scripted pair alone.
QByteArray erroServidor(const char* classe, const char* mensagem)
{
    return QByteArray::fromStdString(json{{"errorCode", 500}, {"error", {{"DataSnap.GetRecords", {{classe, mensagem}}}}}}.dump());
}

// Goes out with status 403, just like a refused right. The class name tells them apart:
// ESessionError leads to a new login, EAccessDenied does not.
QByteArray erroSessao()
{
    return QByteArray::fromStdString(
        json{{"errorCode", 403}, {"error", {{"DataSnap.Get", {{"ESessionError", "Sessão expirada."}}}}}}.dump());
}

// A record answer is a 32-bit little-endian count followed by the packet. registros(2, "pacote")
// gives the bytes 02 00 00 00 and then the six letters, ten bytes in all.
QByteArray registros(qint32 count, const QByteArray& packet)
{
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(count, out.data());
    return out + packet;
}

// Plays the user who is asked about a failed connection. Returning from TratarErro means try
// again, throwing means give up, and the lists keep what was passed in. Status 0 means that no
// answer came.
class THandler : public IErroConexaoHandler
{
public:
    void TratarErro(int status, const QString& erro) override
    {
        statuses.append(status);
        erros.append(erro);
        if (desistir)
            throw EValidationError(u"fechar"_s);
    }
    QList<int> statuses;
    QStringList erros;
    bool desistir = false;
};

// Counts the notices of a session that could not be renewed; a renewal that works must leave vezes
// at 0.
class TSessaoHandler : public ISessaoInvalidaHandler
{
public:
    void Notificar() override { ++vezes; }
    int vezes = 0;
};

// The connection with its per-call re-login mark in view.
class TConexaoObservada : public TClientConnectionRest
{
public:
    using TBaseClientConnection::ReloginFeitoNaChamada;
};

class ClientConnectionRestTest : public ::testing::Test
{
protected:
    // Login403NaoAbreOutroLogin also calls this by hand, so each run has to build a new transport
    // and a new connection.
    void SetUp() override
    {
        transport = std::make_shared<TFakeTransport>();
        transport->script("/rest/Login/Login", {});
        // The server when all goes well: a token for a login, two records for a query, accepted
        // deltas for a save and "ok" for the rest. Tests script only the failing answers, and a
        // result from here proves that the call was repeated.
        transport->fallback = [this](const TFakeTransport::Request& r) -> TScripted {
            if (r.path == "/rest/Login/Login")
                return {200, resultado(json::array({tokenValido().toStdString()}))};
            if (r.path == "/rest/DataSnap/GetRecords")
                return {200, registros(2, "pacote")};
            if (r.path == "/rest/DataSnap/ApplyDeltas")
                return {200, applyOk(r.body)};
            return {200, resultado(json::array({"ok"}))};
        };
        // Replaces the source of the user's data for the whole process, so a login here needs no
        // further query for name and e-mail. TearDown has to undo it.
        TUsuarioAtual::SetFontePadrao([](IClientConnection&) {
            return [](const QString&) { return TDadosUsuario{{}, u"Ana"_s, u"ana@example.com"_s}; };
        });
        conn = std::make_unique<TConexaoObservada>();
        conn->SetEmissor(kEmissor);
        // The factory returns the same transport however often it is asked, so the requests of a
        // whole test end up in one list.
        conn->SetTransportFactory([this](const THttpClientConfig&) { return transport; });
        conn->ConfigurarConexao(u"127.0.0.1:8080"_s);
    }
    void TearDown() override { TUsuarioAtual::SetFontePadrao({}); }

    // Builds the answer to a save from its request. The first argument is the list of deltas, and
    // each one comes back with its own Provider and OwnerData, no data and no errors. For one
    // delta the result is a list holding a list of one object.
    static QByteArray applyOk(const QByteArray& body)
    {
        const json args = json::parse(body.begin(), body.end());
        json results = json::array();
        for (const json& d : args[0])
            results.push_back({{"Provider", d["Provider"]}, {"Data", ""}, {"OwnerData", d["OwnerData"]}, {"ErrorCount", 0}});
        return resultado(json::array({results}));
    }

    void login() { conn->Login(u"ana"_s, u"segredo"_s); }
    // The cast holds because SetUp creates conn as a TConexaoObservada. Creating another type
    // there would make it undefined behaviour.
    bool reloginFeitoNaChamada() const { return static_cast<const TConexaoObservada&>(*conn).ReloginFeitoNaChamada(); }

    std::shared_ptr<TFakeTransport> transport;
    std::unique_ptr<TClientConnectionRest> conn;
};

// --- the error policy ---------------------------------------------------------------------------

enum class Fim { Sucesso, Validacao, Proxy, Transporte, Outro };

struct TCasoPolitica
{
    const char* nome;
    const char* metodo; // "GetRecords" (custom answer) or "Get" (JSON result)
    // Used up in order. A case that ends in success has as many failures here as the connection
    // must get over before the fallback answers.
    std::deque<TScripted> respostas;
    bool comHandler;
    Fim fim;
    QString mensagem;      // expected message (prefix) when it fails
    // Empty when the handler must not be asked, which is itself part of the policy.
    QList<int> handler;    // statuses handed to the handler
    // Logins beyond the first one, which the test makes before the call.
    int loginsExtras;
};

class PoliticaErro : public ClientConnectionRestTest, public ::testing::WithParamInterface<TCasoPolitica> {};

TEST_P(PoliticaErro, DecideComoOEsperado)
{
    const TCasoPolitica& c = GetParam();
    login();
    const QByteArray path = "/rest/DataSnap/" + QByteArray(c.metodo);
    transport->script(path, c.respostas);
    // Created in every case, even when it is not installed, so its list can be compared either
    // way.
    auto handler = std::make_shared<THandler>();
    if (c.comHandler)
        conn->SetErroConexaoHandler(handler);

    auto chamar = [&] {
        if (QByteArray(c.metodo) == "Get") {
            EXPECT_EQ(conn->Get(u"EnderecoZinvoWeb"_s), u"ok"_s);
        } else {
            // Starting at -1 shows that the count was really written. The 2 and "pacote" are the
            // fallback's answer, so these checks hold only when the call got past the scripted
            // failures.
            int count = -1;
            QByteArray data;
            conn->GetRecords(u"dspVendas"_s, 10, count, 0, {}, {}, {}, data);
            EXPECT_EQ(count, 2);
            EXPECT_EQ(data, QByteArray("pacote"));
        }
    };
    // How the call ended, most specific kind first.
    Fim fim = Fim::Sucesso;
    QString mensagem;
    // C++ takes the first handler that matches, so moving a general type up would hide the special
    // ones and report the wrong kind.
    try {
        chamar();
    } catch (const EProxyAuthError& e) {
        fim = Fim::Proxy;
        mensagem = e.message();
    } catch (const EValidation& e) {
        fim = Fim::Validacao;
        mensagem = e.message();
    } catch (const EHttpError& e) {
        fim = Fim::Transporte;
        mensagem = e.message();
    } catch (const Exception& e) {
        fim = Fim::Outro;
        mensagem = e.message();
    }
    EXPECT_EQ(int(fim), int(c.fim)) << mensagem.toStdString();
    // A prefix is enough because some messages go on with details. An empty expected text would
    // accept anything, so for successful cases the comparison of fim is what counts.
    EXPECT_TRUE(mensagem.startsWith(c.mensagem)) << mensagem.toStdString();
    EXPECT_EQ(handler->statuses, c.handler);
    EXPECT_EQ(transport->count("/rest/Login/Login"), 1 + c.loginsExtras);
    // Checked after every outcome: neither a refusal nor a lost answer may leave the connection
    // closed.
    EXPECT_TRUE(conn->Conectado());
}

const QString kProxy = u"Usuário ou senha do servidor proxy inválidos ou não informados."_s;
// Just the beginning of the message; what follows the bar is not compared.
const QString kInesperado500 = u"O servidor respondeu com um erro inesperado (HTTP 500).|"_s;

// Examples: in Segundo403FaltaPermissao the first 403 brings one new login, the second comes on a
// fresh session and ends as a missing permission. In Erro503ComHandlerRepete the handler gets 503,
// returns, and the repeated call succeeds; without a handler the same answer ends in kSemConexao.
// A 503 that carries an EValidationError shows the server's message and never reaches the handler.
// Each nome becomes part of a test name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, PoliticaErro,
    ::testing::Values(
        TCasoPolitica{"Proxy407", "GetRecords", {{407, "Proxy Authentication Required"}}, true, Fim::Proxy, kProxy, {}, 0},
        TCasoPolitica{"Sessao403ReloginERepete", "GetRecords", {{403, "{}"}}, false, Fim::Sucesso, {}, {}, 1},
        TCasoPolitica{"Sessao403NoJsonReloginERepete", "Get", {{403, "{}"}}, false, Fim::Sucesso, {}, {}, 1},
        // A fresh session refused too: what is missing is the right, not the session.
        TCasoPolitica{"Segundo403FaltaPermissao", "GetRecords", {{403, "{}"}, {403, "{}"}}, true, Fim::Validacao,
                      u"Você não tem permissão para consultar estes dados (dspVendas)."_s, {}, 1},
        TCasoPolitica{"Sessao401ReloginERepete", "GetRecords", {{401, "{}"}}, true, Fim::Sucesso, {}, {}, 1},
        TCasoPolitica{"SessaoExpirada403Documentado", "Get", {{403, erroSessao()}}, true, Fim::Sucesso, {}, {}, 1},
        // The server's own refusal of the operation: no re-login would help.
        TCasoPolitica{"Recusa403DeDireito", "GetRecords", {{403, erroServidor("EAccessDenied", "Sem direito.")}}, true,
                      Fim::Validacao, u"Você não tem permissão para consultar estes dados (dspVendas)."_s, {}, 0},
        TCasoPolitica{"Recusa403DeDireitoNoGet", "Get", {{403, erroServidor("EAccessDenied", "Sem direito.")}}, true,
                      Fim::Validacao, u"Você não tem permissão para executar esta operação."_s, {}, 0},
        TCasoPolitica{"Erro500Validacao", "GetRecords", {{500, erroServidor("EValidationError", "Venda fechada.")}},
                      true, Fim::Validacao, u"Venda fechada."_s, {}, 0},
        TCasoPolitica{"Erro503Validacao", "GetRecords", {{503, erroServidor("EValidationError", "Limite atingido.")}},
                      true, Fim::Validacao, u"Limite atingido."_s, {}, 0},
        TCasoPolitica{"Erro500TempoLimite", "GetRecords",
                      {{500, erroServidor("EDatabaseError", "canceling statement due to statement timeout")}}, true,
                      Fim::Validacao, u"Tempo limite de execução excedido.|Filtre melhor sua consulta e tente novamente."_s,
                      {}, 0},
        // The server's own message heads the error report, not the raw answer.
        TCasoPolitica{"Erro500OutroReerguido", "GetRecords", {{500, erroServidor("EDatabaseError", "falha")}}, true,
                      Fim::Outro, u"Erro no servidor (EDatabaseError): falha"_s, {}, 0},
        TCasoPolitica{"Erro500OutroNoJson", "Get", {{500, "texto solto"}}, true, Fim::Validacao, kInesperado500, {}, 0},
        TCasoPolitica{"Erro503SemHandler", "GetRecords", {{503, erroServidor("EDatabaseError", "x")}}, false,
                      Fim::Validacao, kSemConexao, {}, 0},
        TCasoPolitica{"Erro503ComHandlerRepete", "GetRecords", {{503, erroServidor("EDatabaseError", "x")}}, true,
                      Fim::Sucesso, {}, {503}, 0},
        TCasoPolitica{"SemRespostaSemHandler", "GetRecords", {{0, {}}}, false, Fim::Validacao, kSemConexao, {}, 0},
        TCasoPolitica{"SemRespostaComHandlerDuasVezes", "Get", {{0, {}}, {0, {}}}, true, Fim::Sucesso, {}, {0, 0}, 0},
        TCasoPolitica{"Erro404SemHandler", "Get", {{404, "{}"}}, false, Fim::Validacao, kSemConexao, {}, 0},
        TCasoPolitica{"Erro502ComHandler", "GetRecords", {{502, "Bad Gateway"}}, true, Fim::Sucesso, {}, {502}, 0},
        TCasoPolitica{"SemConteudo204ComHandler", "GetRecords", {{204, ""}}, true, Fim::Sucesso, {}, {204}, 0},
        TCasoPolitica{"RespostaMalFormada", "Get", {{200, "{\"nada\":1}"}}, true, Fim::Validacao,
                      kSemConexao + u"\r\n\r\nResposta inválida"_s, {}, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ClientConnectionRestTest, HandlerQueDesisteEncerraAChamadaEReconecta)
{
    login();
    transport->script("/rest/DataSnap/Get", {{0, {}}});
    auto handler = std::make_shared<THandler>();
    handler->desistir = true;
    conn->SetErroConexaoHandler(handler);
    // The handler's own exception comes out of Get unchanged and takes the place of a repeat.
    EXPECT_THROW(conn->Get(u"x"_s), EValidationError);
    EXPECT_TRUE(conn->Conectado());
}

// The mark that a call has used its new login must be cleared for the next call. If it stayed set,
// the second 403 would be read as a missing permission. Three logins are one at the start and one
// for each call.
TEST_F(ClientConnectionRestTest, ReloginPorChamadaNaoSeAcumula)
{
    login();
    // Two calls, each answered 403 once: each gets its own re-login.
    transport->script("/rest/DataSnap/Get", {{403, "{}"}, {200, resultado({"a"})}, {403, "{}"}, {200, resultado({"b"})}});
    EXPECT_EQ(conn->Get(u"x"_s), u"a"_s);
    EXPECT_EQ(conn->Get(u"x"_s), u"b"_s);
    EXPECT_EQ(transport->count("/rest/Login/Login"), 3);
}

// The scripted bodies have two and three bytes, less than the four of the count. Two requests for
// two calls show that neither was repeated.
TEST_F(ClientConnectionRestTest, ErroQueNaoEDoTransporteSobeSemRepetir)
{
    login();
    // A packet shorter than the record count is no transport failure: raised as it is.
    transport->script("/rest/DataSnap/GetRecords", {{200, "ab"}, {200, "abc"}});
    int count = 0;
    QByteArray data;
    EXPECT_THROW(conn->GetRecords(u"dspX"_s, -1, count, 0, {}, {}, {}, data), EPacketError);
    EXPECT_THROW(conn->GetRecords(u"dspX"_s, -1, count, 0, {}, {}, {}, data), EPacketError);
    EXPECT_EQ(transport->count("/rest/DataSnap/GetRecords"), 2);
}

// Four bytes are the shortest valid answer: a count and no packet. Both outputs start with other
// values to show that an empty result overwrites them.
TEST_F(ClientConnectionRestTest, GetRecordsDeQuatroBytesEVazio)
{
    login();
    transport->script("/rest/DataSnap/GetRecords", {{200, registros(0, {})}});
    int count = -1;
    QByteArray data = "lixo";
    conn->GetRecords(u"dspX"_s, -1, count, 0, {}, {}, {}, data);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(data.isEmpty());
}

// The body is a JSON array read by position, so a change of order would reach the server as other
// arguments. count and data are outputs and are not sent; the empty arguments travel as "" and [].
TEST_F(ClientConnectionRestTest, GetRecordsLevaOsArgumentosNaOrdem)
{
    login();
    int count = 0;
    QByteArray data;
    conn->GetRecords(u"dspVendas"_s, 50, count, 0, {}, {}, u" ORDER BY #NOME#"_s, data);
    const auto& r = transport->requests.last();
    const json args = json::parse(r.body.begin(), r.body.end());
    EXPECT_EQ(args, json::parse(R"(["dspVendas", 50, 0, "", [], " ORDER BY #NOME#"])"));
}

// --- login ----------------------------------------------------------------------------------------

TEST_F(ClientConnectionRestTest, LoginLeOsClaimsEEnviaOTokenDepois)
{
    login();
    EXPECT_EQ(conn->UsuarioID(), u"u-1"_s);
    EXPECT_EQ(conn->Schema(), u"agencia"_s);
    EXPECT_TRUE(conn->AcessoTotal());
    // There is no token yet when the login goes out, so that request carries no Authorization
    // header.
    EXPECT_TRUE(transport->requests.first().header("Authorization").isEmpty());
    EXPECT_EQ(json::parse(transport->requests.first().body.toStdString()), json::parse(R"(["ana","segredo"])"));

    conn->Get(u"x"_s);
    EXPECT_EQ(transport->requests.last().header("Authorization"), "Bearer " + tokenValido());

    auto usuario = TAppRegistry::Instance().Get<IUsuarioAtual>();
    const TDadosUsuario d = usuario->Dados();
    EXPECT_EQ(d.ID, u"u-1"_s);
    EXPECT_EQ(d.Nome, u"Ana"_s);
    EXPECT_EQ(d.Email, u"ana@example.com"_s);
    // Compared as interface pointers: the registry must hand out this very connection, not another
    // object.
    EXPECT_EQ(TAppRegistry::Instance().Get<IClientConnection>().get(), static_cast<IClientConnection*>(conn.get()));
}

// The customer of the run is in the log once the session starts; a re-login writes no second line.
TEST_F(ClientConnectionRestTest, LoginRegistraOSchema)
{
    TLogCaptura& log = TLogCaptura::instance();
    // The capture is shared by the process, so lines left by earlier tests are dropped before the
    // login.
    log.limpar();
    login();
    EXPECT_EQ(log.infos().filter(u"Schema ["_s), QStringList{u"Schema [agencia]"_s});
    transport->script("/rest/DataSnap/Get", {{403, "{}"}});
    conn->Get(u"x"_s);
    conn->InvalidarSessao();
    // The three are the login at the start, the one after the 403 and the one made by
    // InvalidarSessao.
    EXPECT_EQ(transport->count("/rest/Login/Login"), 3);
    EXPECT_EQ(log.infos().filter(u"Schema ["_s).size(), 1);
}

TEST_F(ClientConnectionRestTest, LoginRecusado)
{
    // The server refuses credentials with status 200 and an empty token, so the refusal has to be
    // read from the content.
    transport->script("/rest/Login/Login", {{200, resultado({""})}});
    try {
        login();
        FAIL();
    } catch (const ELoginError& e) {
        EXPECT_EQ(e.message(), u"Usuário ou senha inválidos."_s);
    }
    EXPECT_FALSE(conn->TemToken());
    EXPECT_EQ(transport->count("/rest/Login/Login"), 1);
}

// A 403 to the login request itself is the server refusing these credentials, not a lapsed
// session: logging in again from inside the login would send the password a second time. While
// the login request is out, the call counts as having used its re-login already.
TEST_F(ClientConnectionRestTest, Login403NaoAbreOutroLogin)
{
    // The three ways to a login request: with no session yet, by a second Login on an open
    // session, and from inside InvalidarSessao.
    enum Caso { PrimeiroLogin, NovoLogin, Relogin };
    for (const Caso caso : {PrimeiroLogin, NovoLogin, Relogin}) {
        SCOPED_TRACE(int(caso));
        // Starts each case on a new connection and transport. The new connection registers before
        // the old one is destroyed, which works because a destroyed connection removes only its
        // own registration.
        SetUp();
        if (caso != PrimeiroLogin)
            login();
        QList<bool> marcadas;
        // Wraps the previous fallback, copied into anterior before the assignment replaces it. It
        // is installed after the first session was opened, so from here on each login is answered
        // 403 while other paths keep their answers.
        transport->fallback = [this, &marcadas, anterior = transport->fallback](const TFakeTransport::Request& r) {
            if (r.path != "/rest/Login/Login")
                return anterior(r);
            // Read while the login request is still out, the moment at which the mark keeps a 403
            // from starting another login.
            marcadas << reloginFeitoNaChamada();
            return TScripted{403, "{}"};
        };
        auto handler = std::make_shared<THandler>();
        conn->SetErroConexaoHandler(handler);
        try {
            if (caso == Relogin)
                conn->InvalidarSessao();
            else
                login();
            ADD_FAILURE() << "a refused login went through";
        } catch (const ELoginError& e) {
            EXPECT_EQ(e.message(), u"Usuário ou senha inválidos."_s);
        }
        // One refused request, plus the good login that the second and third cases began with.
        EXPECT_EQ(transport->count("/rest/Login/Login"), caso == PrimeiroLogin ? 1 : 2);
        // A single entry shows that one login request was refused, and its value that the mark was
        // set by then.
        EXPECT_EQ(marcadas, QList<bool>{true});
        EXPECT_TRUE(handler->statuses.isEmpty());
    }
}

// A 403 in a call logs in again once; a refused re-login ends the call: the session is over.
TEST_F(ClientConnectionRestTest, ReloginRecusadoEnviadoUmaVez)
{
    login();
    transport->script("/rest/DataSnap/Get", {{403, "{}"}});
    transport->script("/rest/Login/Login", {{200, resultado({""})}});
    auto handler = std::make_shared<THandler>();
    conn->SetErroConexaoHandler(handler);
    // The chain is Get, 403, new login, empty token, end. Get is not sent again and the handler is
    // not asked, because asking the user to try again would not open a session.
    EXPECT_THROW(conn->Get(u"x"_s), ESessaoEncerrada);
    EXPECT_EQ(transport->count("/rest/Login/Login"), 2);
    EXPECT_EQ(transport->count("/rest/DataSnap/Get"), 1);
    EXPECT_TRUE(handler->statuses.isEmpty());
}

// The issuer is checked on the client, after the server has already accepted the credentials. The
// error is a validation message and not one about a wrong password.
TEST_F(ClientConnectionRestTest, LoginComTokenDeOutroEmissor)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    transport->script("/rest/Login/Login",
                      {{200, resultado({MakeToken({{"iss", "outro"}, {"uid", "u"}, {"scm", "s"}, {"adm", false}, {"nbf", now}})
                                            .toStdString()})}});
    try {
        login();
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Token inválido."_s);
    }
}

// The handler is told of status 0 and returns, which for a Get would bring a repeat. A login is
// still sent once, and the lost connection is what gets reported.
TEST_F(ClientConnectionRestTest, LoginSemConexaoNaoDizSenhaInvalida)
{
    transport->script("/rest/Login/Login", {{0, {}}});
    auto handler = std::make_shared<THandler>();
    conn->SetErroConexaoHandler(handler);
    try {
        login();
        // Caught ahead of the wider EValidationError, so that a wrong-password error cannot pass
        // for the expected one.
        FAIL();
    } catch (const ELoginError&) {
        FAIL() << "a lost connection is not a wrong password";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), kSemConexao);
    }
    EXPECT_EQ(handler->statuses, QList<int>{0});
    EXPECT_EQ(transport->count("/rest/Login/Login"), 1);
}

// InvalidarSessao logs in again with the kept credentials. When that works the session carries on
// with a new token and nobody is notified.
TEST_F(ClientConnectionRestTest, InvalidarSessaoComSenhaValidaReloga)
{
    login();
    auto sessao = std::make_shared<TSessaoHandler>();
    conn->SetSessaoInvalidaHandler(sessao);
    conn->InvalidarSessao();
    EXPECT_FALSE(conn->SessaoInvalidada());
    EXPECT_TRUE(conn->TemToken());
    EXPECT_EQ(transport->count("/rest/Login/Login"), 2);
    EXPECT_EQ(sessao->vezes, 0);
}

// Here the kept password is refused by the empty token. The session handler is told once, the
// caller gets the login error, and no token remains.
TEST_F(ClientConnectionRestTest, InvalidarSessaoComSenhaTrocadaAvisaERecusa)
{
    login();
    auto sessao = std::make_shared<TSessaoHandler>();
    conn->SetSessaoInvalidaHandler(sessao);
    transport->script("/rest/Login/Login", {{200, resultado({""})}});
    EXPECT_THROW(conn->InvalidarSessao(), ELoginError);
    EXPECT_EQ(sessao->vezes, 1);
    EXPECT_FALSE(conn->TemToken());
}

// --- update check ---------------------------------------------------------------------------------

TEST_F(ClientConnectionRestTest, VerificarAtualizacao)
{
    transport->script("/rest/Client/CheckUpdate",
                      {{200, resultado(json::array({{{"Updated", false}, {"DownloadURL", "https://d/x.exe"}}}))}});
    TDadosAtualizacao d;
    conn->VerificarAtualizacao(u"1.2.3"_s, d);
    EXPECT_FALSE(d.Atualizado);
    EXPECT_EQ(d.URLDownload, u"https://d/x.exe"_s);
    EXPECT_EQ(json::parse(transport->requests.last().body.toStdString()), json::parse(R"(["1.2.3"])"));

    // A lost answer with the user choosing to go on: no update known, one attempt only.
    transport->script("/rest/Client/CheckUpdate", {{0, {}}});
    // d still holds the address from the first part, so the empty URLDownload at the end shows
    // that a lost answer clears it. The count of 2 is one request from each part, although the
    // handler returned.
    auto handler = std::make_shared<THandler>();
    conn->SetErroConexaoHandler(handler);
    conn->VerificarAtualizacao(u"1.2.3"_s, d);
    EXPECT_FALSE(d.Atualizado);
    EXPECT_TRUE(d.URLDownload.isEmpty());
    EXPECT_EQ(transport->count("/rest/Client/CheckUpdate"), 2);
}

// --- apply ----------------------------------------------------------------------------------------

QString chaveDe(const TFakeTransport::Request& r)
{
    // Reads the key of the first delta: the first argument is the list of deltas, and OwnerData is
    // Base64 over a JSON object with idempotencyKey.
    const json args = json::parse(r.body.begin(), r.body.end());
    const QByteArray owner = QByteArray::fromBase64(QByteArray::fromStdString(args[0][0]["OwnerData"].get<std::string>()));
    return QString::fromStdString(json::parse(owner.begin(), owner.end())["idempotencyKey"].get<std::string>());
}

TEST_F(ClientConnectionRestTest, ApplyRepetidoLevaAMesmaChave)
{
    login();
    auto handler = std::make_shared<THandler>();
    conn->SetErroConexaoHandler(handler);
    // The first attempt gets no answer, so the client cannot know whether the save was done.
    // Sending it again under the same key lets the server recognise it.
    transport->script("/rest/DataSnap/ApplyDeltas", {{0, {}}});
    TDataSetFalso venda(u"dspVendas"_s);
    EXPECT_EQ(conn->ApplyCDS({&venda}, 0), 0);
    QList<TFakeTransport::Request> applies;
    for (const auto& r : transport->requests)
        if (r.path == "/rest/DataSnap/ApplyDeltas")
            applies.append(r);
    // Fatal because both entries are indexed next.
    ASSERT_EQ(applies.size(), 2);
    EXPECT_FALSE(chaveDe(applies[0]).isEmpty());
    EXPECT_EQ(chaveDe(applies[0]), chaveDe(applies[1]));
    // Two requests went out, but the dataset is reconciled and its after-step run once, for the
    // answer that arrived.
    EXPECT_EQ(venda.reconciled.size(), 1);
    EXPECT_EQ(venda.afterMaster, 1);

    EXPECT_EQ(conn->ApplyCDS({&venda}, 0), 0);
    // The earlier save was settled, so the next one is a new operation and needs a key of its own.
    EXPECT_NE(chaveDe(transport->requests.last()), chaveDe(applies[0]));
}

// --- what the user is told ----------------------------------------------------------------------

// Runs call and returns the message of the EValidationError it must raise (its details in *detalhes).
template <class F>
QString mensagemDe(F&& call, QString* detalhes = nullptr)
{
    // Only EValidationError and its descendants are caught; other exceptions go through and fail
    // the calling test.
    try {
        call();
    } catch (const EValidationError& e) {
        if (detalhes)
            *detalhes = e.details();
        return e.message();
    }
    // FAIL() cannot be used here, since it returns without a value and this function must return a
    // string.
    ADD_FAILURE() << "no validation error";
    return {};
}

// A time-out tells what may have happened to that kind of call; only a query is told to filter.
TEST_F(ClientConnectionRestTest, TempoLimiteFalaDoQueAChamadaFazia)
{
    login();
    auto handler = std::make_shared<THandler>();
    conn->SetErroConexaoHandler(handler);
    int count = 0;
    QByteArray data;
    TDataSetFalso venda(u"dspVendas"_s);
    // Pairs the path that will time out with the call that uses it and the message meant for that
    // kind of call.
    const struct
    {
        const char* caminho;
        std::function<void()> chamada;
        QString mensagem;
    } casos[] = {
        {"/rest/DataSnap/GetRecords", [&] { conn->GetRecords(u"dspVendas"_s, -1, count, 0, {}, {}, {}, data); },
         TLeitorErroServidor::MensagemTempoLimite()},
        {"/rest/DataSnap/ApplyDeltas", [&] { conn->ApplyCDS({&venda}, 0); }, TLeitorErroServidor::MensagemTempoLimiteGravacao()},
        {"/rest/Login/Login", [&] { login(); }, TLeitorErroServidor::MensagemTempoLimiteLogin()},
        {"/rest/DataSnap/Get", [&] { conn->Get(u"x"_s); }, TLeitorErroServidor::MensagemTempoLimiteChamada()},
    };
    for (const auto& c : casos) {
        // Scripts a time-out for the next request on this path, unlike the {0, {}} of other tests,
        // which reaches the handler and may be repeated. A timed-out call ends at once, and the
        // handler's list stays empty.
        transport->script(c.caminho, {TScripted::TempoEsgotado()});
        EXPECT_EQ(mensagemDe(c.chamada), c.mensagem) << c.caminho;
    }
    EXPECT_FALSE(TLeitorErroServidor::MensagemTempoLimiteGravacao().contains(u"Filtre"_s));
    EXPECT_TRUE(TLeitorErroServidor::MensagemTempoLimiteGravacao().contains(u"pode ter sido aplicada"_s));
    EXPECT_TRUE(handler->statuses.isEmpty());
    // The save whose answer did not come goes again, under the same key, with the next one.
    EXPECT_EQ(conn->ApplyCDS({&venda}, 0), 0);
    QStringList chaves;
    for (const auto& r : transport->requests)
        if (r.path == "/rest/DataSnap/ApplyDeltas")
            chaves << chaveDe(r);
    // The first request is the save that timed out. The later ApplyCDS sends two: that save again
    // under its old key, then its own under a new one.
    ASSERT_EQ(chaves.size(), 3);
    EXPECT_EQ(chaves[0], chaves[1]);
    EXPECT_NE(chaves[2], chaves[0]);

    // The server's statement time-out rolled the save back: nothing of it was kept.
    transport->script("/rest/DataSnap/ApplyDeltas",
                      {{500, erroServidor("EDatabaseError", "canceling statement due to statement timeout")}});
    // This time-out is the server's, an ordinary 500 with the database's text. The outcome is
    // known, so its message differs from that of a save whose answer never came.
    EXPECT_EQ(mensagemDe([&] { conn->ApplyCDS({&venda}, 0); }), TLeitorErroServidor::MensagemTempoLimiteGravacaoServidor());
}

// The server ended the session and the kept password no longer opens one: said so, and the screen
// may log in again and carry on with the same call.
TEST_F(ClientConnectionRestTest, SessaoEncerradaDizOQueAconteceu)
{
    login();
    // No hook is set in this first part, so the refused new login ends the call with an exception.
    transport->script("/rest/DataSnap/Get", {{403, erroSessao()}});
    transport->script("/rest/Login/Login", {{200, resultado(json::array({""}))}});
    try {
        conn->Get(u"x"_s);
        ADD_FAILURE() << "no exception";
    } catch (const ESessaoEncerrada& e) {
        EXPECT_EQ(e.message(), TClientConnectionRest::MensagemSessaoEncerrada());
    }

    int perguntas = 0;
    // Returning true asks for the same call to be made again. The login inside finds its script
    // used up and gets the fallback's valid token.
    conn->OnSessaoEncerrada = [&] {
        ++perguntas;
        login();
        return true;
    };
    transport->script("/rest/DataSnap/Get", {{401, "Unauthorized"}, {200, resultado({"depois"})}});
    transport->script("/rest/Login/Login", {{200, resultado(json::array({""}))}});
    // The sequence is Get refused with 401, silent login refused by the empty token, hook asked,
    // hook logs in, Get repeated and answered with "depois". The hook runs once.
    EXPECT_EQ(conn->Get(u"x"_s), u"depois"_s);
    EXPECT_EQ(perguntas, 1);
}

// An error answer that is not the server's documented one: a Portuguese message with the status,
// the answer itself only in the details, cut.
TEST_F(ClientConnectionRestTest, CorpoDeErroEstranhoSoNosDetalhes)
{
    login();
    const QByteArray longo = "<html><body>" + QByteArray(100000, 'x') + "</body></html>";
    // Bodies that are valid JSON but not of the server's form, an empty one, and a page too long
    // to show. The long one loses its tags and is cut to MaximoPadrao characters, counting the
    // ellipsis that takes the last place.
    const struct
    {
        QByteArray corpo;
        QString detalhes;
    } casos[] = {
        {"12345", u"12345"_s},
        {"null", u"null"_s},
        {R"({"code":7,"list":[1,2]})", uR"({"code":7,"list":[1,2]})"_s},
        {R"({"error":"texto"})", uR"({"error":"texto"})"_s},
        {"", QString()},
        {longo, QString(TTrechoResposta::MaximoPadrao - 1, u'x') + u'…'},
    };
    for (const auto& c : casos) {
        // The JSON and the record calls receive their answers in different forms, so each body is
        // tried through both and must read the same.
        for (const char* metodo : {"Get", "GetRecords"}) {
            transport->script("/rest/DataSnap/" + QByteArray(metodo), {{500, c.corpo}});
            QString detalhes;
            const QString m = mensagemDe(
                [&] {
                    if (QByteArray(metodo) == "Get") {
                        conn->Get(u"x"_s);
                    } else {
                        int n = 0;
                        QByteArray d;
                        conn->GetRecords(u"dspVendas"_s, -1, n, 0, {}, {}, {}, d);
                    }
                },
                &detalhes);
            EXPECT_TRUE(m.startsWith(kInesperado500)) << m.toStdString();
            // The name of an internal type must not show up in a text meant for the user.
            EXPECT_FALSE(m.contains(u"TServiceCustomAnswer"_s));
            EXPECT_EQ(detalhes, c.detalhes) << c.corpo.left(40).toStdString();
        }
    }
}

TEST_F(ClientConnectionRestTest, TokenExpiradoRecusadoNoLogin)
{
    // The token was valid for one hour, from two hours ago until one hour ago, so its expiry is
    // what makes the client refuse it. Nothing of it may stay behind as a token.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QByteArray expirado = MakeToken({{"iss", kEmissor.toStdString()}, {"uid", "u-1"}, {"scm", "agencia"},
                                           {"adm", true}, {"nbf", now - 7200}, {"exp", now - 3600}});
    transport->script("/rest/Login/Login", {{200, resultado(json::array({expirado.toStdString()}))}});
    EXPECT_EQ(mensagemDe([&] { login(); }), TJwtClaims::MensagemExpirado());
    EXPECT_FALSE(conn->TemToken());
}

// Connections created and destroyed in any order (a worker's own connection beside the main one):
// each destruction takes away only its own registration.
TEST(ClientConnectionRestRegistro, ConexoesDestruidasEmQualquerOrdem)
{
    // TryGet gives null when nothing is registered, a state this test has to be able to observe.
    auto registrada = [] { return TAppRegistry::Instance().TryGet<IClientConnection>().get(); };
    auto a = std::make_unique<TClientConnectionRest>();
    auto b = std::make_unique<TClientConnectionRest>();
    // The connection created last takes the registration, so destroying the older a leaves b in
    // place.
    EXPECT_EQ(registrada(), static_cast<IClientConnection*>(b.get()));
    a.reset();
    EXPECT_EQ(registrada(), static_cast<IClientConnection*>(b.get()));
    b.reset();
    EXPECT_EQ(registrada(), nullptr);

    // Now the newer one goes first. Its registration disappears and does not fall back to a, which
    // is still alive, and destroying a afterwards finds nothing of its own to remove.
    a = std::make_unique<TClientConnectionRest>();
    b = std::make_unique<TClientConnectionRest>();
    b.reset();
    EXPECT_EQ(registrada(), nullptr);
    a.reset();
    EXPECT_EQ(registrada(), nullptr);
}

} // namespace
