/*
 * Tests the web API client in two layers. The first group calls static helpers that need no
 * server: address cleaning, path building, redirect trimming, login naming and error decoding. The
 * second group, built when ZINVO_HAS_LOCAL_SERVER is defined, sends real requests through
 * TZinvoAPI to a local server, makes chosen answers fail with failNext, and compares error texts
 * and request counts. The address source, the login domain and the token are shared by the whole
 * process, so a test that changes one affects the calls after it until it is put back or cleared.
 */
#include "data/ILog.h"
#include "data/Log.h"
#include "data/ValidationError.h"
#include "shell/RestClientConfigurador.h"
#include "shell/ZinvoAPI.h"
#include "shell/ZinvoWeb.h"
#include "shell/ui/ApresentadorExcecao.h"
#include "support/PortaSemResposta.h"

#include <gtest/gtest.h>
#include <mutex>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Comparing std::string instead of QString lets gtest print readable text when an expectation
// fails.
std::string texto(const QString& s) { return s.toStdString(); }

TEST(ZinvoWeb, BaseAddressIsMadeSafe)
{
    struct Caso
    {
        const char* nome;
        QString publicado;
        QString esperado; // empty: refused
    };
    const Caso casos[] = {
        {"https kept", u"https://app.example.com/"_s, u"https://app.example.com"_s},
        {"no scheme means https", u"app.example.com"_s, u"https://app.example.com"_s},
        {"plain http to another host becomes https", u"http://app.example.com/web"_s, u"https://app.example.com/web"_s},
        {"plain http to loopback kept", u"http://127.0.0.1:8080/web//"_s, u"http://127.0.0.1:8080/web"_s},
        {"empty refused", u"  "_s, {}},
        {"other scheme refused", u"ftp://files.example.com"_s, {}},
        {"credentials in the address refused", u"https://user:pw@app.example.com"_s, {}},
        {"query refused", u"https://app.example.com/?x=1"_s, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A refused address has to raise; returning an empty string would let the caller build
        // relative URLs from it.
        if (c.esperado.isEmpty())
            EXPECT_THROW(TZinvoWeb::NormalizarBase(c.publicado), EValidationError);
        else
            EXPECT_EQ(texto(TZinvoWeb::NormalizarBase(c.publicado)), texto(c.esperado));
    }
}

TEST(ZinvoWeb, SegmentsCannotLeaveThePath)
{
    // Counts how often the address source is called, to show below that four successful URL builds
    // and two refused ones share one answer.
    int perguntas = 0;
    TZinvoWeb::SetFonteEndereco([&] {
        ++perguntas;
        return u"https://app.example.com/"_s;
    });
    EXPECT_EQ(texto(TZinvoWeb::URL()), "https://app.example.com");
    EXPECT_EQ(texto(TZinvoWeb::URLAPIV1({u"/invoices"_s})), "https://app.example.com/api/v1/invoices");
    // A slash inside a segment still separates path pieces, but space, ?, = and # are
    // percent-encoded. Unencoded, "?c=d" would start a query and "#e" would be cut off as a
    // fragment.
    EXPECT_EQ(texto(TZinvoWeb::URLAPIV1({u"invoice_matching/a b?c=d#e"_s})),
              "https://app.example.com/api/v1/invoice_matching/a%20b%3Fc%3Dd%23e");
    EXPECT_EQ(texto(TZinvoWeb::URLAPIV1Webhook({u"bancos"_s, u"x"_s})), "https://app.example.com/api/v1/webhooks/bancos/x");
    // Dot pieces are refused rather than resolved, even in the middle of a segment; resolved, this
    // one would climb out of api/v1/sales.
    EXPECT_THROW(TZinvoWeb::URLAPIV1({u"sales/../../admin"_s}), EValidationError);
    EXPECT_THROW(TZinvoWeb::URLAPIV1({u"."_s}), EValidationError);
    // Asked once per run.
    EXPECT_EQ(perguntas, 1);
    // The source is static and its lambda holds a reference to the local perguntas, so it must be
    // removed before the test returns.
    TZinvoWeb::SetFonteEndereco(nullptr);
}

TEST(ZinvoApiAutenticacao, RemovesTheSchemaPieceOfTheRedirect)
{
    struct Caso
    {
        QString redirect, esperado;
    };
    // A piece is removed when it equals the schema as a whole, wherever it stands in the path.
    // "/demonstrativo" merely begins with "demo" and stays, "/agency/demo/x" loses its middle
    // piece, and the query after "/demo" is kept. A redirect that is nothing but the schema
    // becomes empty.
    const Caso casos[] = {
        {u"/demo/quotes"_s, u"/quotes"_s},
        {u"/demo"_s, QString()},
        {u"/agency/demo/x"_s, u"/agency/x"_s},
        {u"/demonstrativo/demo/x"_s, u"/demonstrativo/x"_s},
        {u"/demonstrativo"_s, u"/demonstrativo"_s},
        {u"quotes"_s, u"quotes"_s},
        {u"/demo?aba=1"_s, u"?aba=1"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto(TZinvoApiAutenticacao::RemoverSchemaRedirect(c.redirect, u"demo"_s)), texto(c.esperado))
            << texto(c.redirect);
}

TEST(ZinvoApiAutenticacao, CredentialsNameUserSchemaAndDomain)
{
    TZinvoApiAutenticacao::TCredenciais c{NewSecureString(u"ana"_s), NewSecureString(u"s3nha"_s), u"agencia"_s};
    TZinvoApiAutenticacao::SetDominioLogin(u"web.example.com"_s);
    TAuthentication a = TZinvoApiAutenticacao::GerarCredenciais(c);
    EXPECT_EQ(texto(a.login), "ana@agencia.web.example.com");
    EXPECT_EQ(texto(a.password), "s3nha");
    // The exact text also pins the key order, since ordered_json writes keys in the order they
    // were inserted.
    EXPECT_EQ(a.ToJSON().dump(), R"({"login":"ana@agencia.web.example.com","password":"s3nha","platform":"desktop"})");
    // Clears the static domain for later tests and covers the case without one: the login then
    // ends at the schema, with no trailing dot.
    TZinvoApiAutenticacao::SetDominioLogin({});
    EXPECT_EQ(texto(TZinvoApiAutenticacao::GerarCredenciais(c).login), "ana@agencia");
}

TEST(ZinvoAPI, ErrorBodyShapes)
{
    struct Caso
    {
        const char* nome;
        QByteArray corpo;
        QString error;
        QStringList errors;
    };
    // Decoding must not throw, because it runs on whatever a failing server or a proxy in between
    // sends. Anything of the wrong shape leaves its field empty, and list entries are judged one
    // by one: [1,"c"] keeps "c" and drops the number.
    const Caso casos[] = {
        {"full", R"({"error_id":"e1","error":"Falhou.","errors":["a","b"]})", u"Falhou."_s, {u"a"_s, u"b"_s}},
        {"empty body", "", {}, {}},
        {"not JSON", "<html>502 Bad Gateway</html>", {}, {}},
        {"array", R"(["x"])", {}, {}},
        {"error not text", R"({"error":{"msg":"x"},"errors":[1,"c"]})", {}, {u"c"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TAPIV1ErrorResponse r = TAPIV1ErrorResponse::FromJSON(c.corpo);
        EXPECT_EQ(texto(r.error), texto(c.error));
        EXPECT_EQ(r.errors, c.errors);
    }
}

} // namespace

#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ZinvoAPIServidor.h"

namespace {

TEST_F(ZinvoAPIServidor, TokenIsObtainedOnceAndSharedByEveryResource)
{
    EXPECT_EQ(texto(TZinvoWeb::Base()), texto(server->server().webApiBase()));
    // Two separate clients, so that a token kept per object would show up as a second token
    // request below.
    TZinvoAPI clientes, pedidos;
    const json criado = clientes.Post({u"sales"_s}, {{"id", "c1"}, {"nome", "Ana"}});
    EXPECT_EQ(criado.dump(), R"({"id":"c1","nome":"Ana"})");
    clientes.ValidarRespostaOK();
    // Posting an array stores its elements as separate records, and a numeric id is reachable as a
    // path piece: 7 becomes products/7.
    pedidos.Post({u"products"_s}, json::array({{{"id", 7}, {"cliente", "c1"}}, {{"id", 8}, {"cliente", "c2"}}}));
    EXPECT_EQ(pedidos.Get({u"products/7"_s})["cliente"], "c1");
    EXPECT_EQ(clientes.Get({u"sales"_s, u"c1"_s})["nome"], "Ana");

    // Two posts and two reads from two objects have run by now, all on one token.
    EXPECT_EQ(pedidosDeToken(), 1);
    EXPECT_TRUE(web().requests().first().endsWith(u"api/v1/auth/auth_token"_s));
    const TToken t = TZinvoApiAutenticacao::Instance()->Token();
    // The stored token includes the scheme prefix, ready for the Authorization header; the log
    // test below strips these 7 characters to get the bare token.
    EXPECT_TRUE(t.Token.startsWith(u"Bearer "_s));
    EXPECT_EQ(t.UsuarioID, server->demoUserId());
    EXPECT_EQ(texto(t.Nome), "demo");
    EXPECT_TRUE(t.Criacao.isValid());
}

TEST_F(ZinvoAPIServidor, RenewsTheTokenOnceAfterAnAuthenticationFailureAndRepeats)
{
    for (const int status : {401, 403}) {
        SCOPED_TRACE(status);
        TZinvoAPI api;
        // Stores the record and makes sure a token exists before the counters are read, so the
        // difference measured below is the renewal alone.
        api.Put({u"sales/r1"_s}, {{"id", "r1"}});
        const int tokens = pedidosDeToken();
        const int leituras = web().requestCount(u"GET"_s, u"sales/r1"_s);
        // Exactly one read is refused, so the repeated one reaches the real store.
        web().failNext(status, 1, u"api/v1/sales/r1"_s);
        EXPECT_EQ(api.Get({u"sales/r1"_s})["id"], "r1");
        EXPECT_EQ(pedidosDeToken(), tokens + 1);
        // Two reads for one Get: the refused one and its repetition with the new token.
        EXPECT_EQ(web().requestCount(u"GET"_s, u"sales/r1"_s), leituras + 2);
        api.ValidarRespostaOK();
    }
}

TEST_F(ZinvoAPIServidor, ASecondAuthenticationFailureGivesTheDecodedError)
{
    TZinvoAPI api;
    api.Put({u"sales/x"_s}, {{"id", "x"}});
    // Two failures are needed to reach the caller: the first is absorbed by the renewal, the
    // second hits the repeated request and ends the call.
    web().failNext(403, 2, u"api/v1/sales/x"_s, R"({"error_id":"forbidden","error":"Acesso negado ao recurso.","errors":[]})");
    EXPECT_EQ(erro([&] { api.Get({u"sales/x"_s}); }), "Acesso negado ao recurso.");
    // One token for the Put and one for the renewal. The repeated refusal does not ask for a
    // third.
    EXPECT_EQ(pedidosDeToken(), 2);

    // With no error text in the body, the message falls back to the general one with the status
    // code.
    web().failNext(401, 2, u"api/v1/sales/x"_s);
    EXPECT_EQ(erro([&] { api.Delete({u"sales/x"_s}); }),
              "O servidor apresentou um erro inesperado, por favor, tente novamente mais tarde.\r\nCódigo do erro: 401");
    // The Delete started with the token of the previous renewal and added a single renewal of its
    // own, hence 3 and not 4.
    EXPECT_EQ(pedidosDeToken(), 3);
    // Nothing was deleted by the refused requests.
    EXPECT_EQ(api.Get({u"sales/x"_s})["id"], "x");
}

TEST_F(ZinvoAPIServidor, ErrorAnswersBecomeTheApiText)
{
    struct Caso
    {
        const char* nome;
        int status;
        QByteArray corpo;
        std::string mensagem;
    };
    const std::string inesperado =
        "O servidor apresentou um erro inesperado, por favor, tente novamente mais tarde.\r\nCódigo do erro: ";
    const std::string proxy = texto(TRestClientConfigurador::MensagemErroProxy());
    // The error text is shown as it came when it is a non-empty string; otherwise the general
    // message with the status is used, even if "errors" has entries, as the 422 case shows. A 407
    // comes from the proxy, so its body is ignored and the proxy message is given.
    const Caso casos[] = {
        {"empty body", 502, "", inesperado + "502"},
        {"error text", 500, R"({"error_id":"x","error":"Fatura já emitida.","errors":["a"]})", "Fatura já emitida."},
        {"empty error", 422, R"({"error":"","errors":["campo obrigatório"]})", inesperado + "422"},
        {"not JSON", 500, "<html>oops</html>", inesperado + "500"},
        {"error not text", 400, R"({"error":5})", inesperado + "400"},
        {"proxy", 407, R"({"error":"Proxy"})", proxy},
    };
    TZinvoAPI api;
    // Gets the token beforehand, so the loop deals with resource requests alone.
    api.Get({u"vendor_items"_s});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        web().failNext(c.status, 1, u"api/v1/vendor_items"_s, c.corpo);
        EXPECT_EQ(erro([&] { api.Get({u"vendor_items"_s}); }), c.mensagem);
        // The client remembers its last answer, so the check still fails after the exception of
        // the call itself was caught.
        EXPECT_THROW(api.ValidarRespostaOK(), EValidationError);
    }
    // The store's own error answers decode the same way.
    EXPECT_EQ(erro([&] { api.Get({u"vendor_items/nenhuma"_s}); }), "Recurso não encontrado: vendor_items/nenhuma");
    // ExecutarRequisicao puts its own heading and a blank line before the message of the inner
    // error, and keeps that message whole.
    EXPECT_EQ(erro([&] { api.ExecutarRequisicao([&] { api.Get({u"vendor_items/nenhuma"_s}); }); }),
              "Erro ao executar requisição.\r\n\r\nRecurso não encontrado: vendor_items/nenhuma");
}

// A web API that gives no answer at all is told to the user as such (the presenter shows it as a
// message, not as an unexpected error), whether the token or the resource itself went unanswered.
TEST_F(ZinvoAPIServidor, NoAnswerIsAMessageNotAnErrorReport)
{
    const int porta = PortaRecusada();
    ASSERT_NE(porta, 9) << "no free loopback port";
    // Runs f, which must fail, and returns the message of its EValidationError. The other
    // outcomes, no error or another standard exception, are recorded as test failures and give an
    // empty string, so the caller's comparison fails too.
    const auto semResposta = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            EXPECT_NE(TApresentadorExcecao::Classificar(e).Forma, TTratamentoErro::feRelatorio);
            // Thrown again because an exception_ptr does not reveal its type; the catch clauses
            // sort it out.
            try {
                std::rethrow_exception(e);
            } catch (const EValidationError& v) {
                return v.message().toStdString();
            } catch (const std::exception& x) {
                ADD_FAILURE() << "raised " << typeid(x).name();
            }
            return std::string();
        }
        ADD_FAILURE() << "no error";
        return std::string();
    };
    TZinvoAPI api;
    // The resource after a token was obtained, then the token itself.
    api.Get({u"bills"_s});
    // The base address is asked for once and then kept, so the kept one has to go before a new
    // source can take effect.
    TZinvoWeb::LimparCache();
    TZinvoWeb::SetFonteEndereco([porta] { return u"http://127.0.0.1:%1/"_s.arg(porta); });
    TZinvoAPI semServidor;
    // In the first round the token from the Get above is still held and the resource request
    // itself finds no server. In the second the token is cleared, so the token request is the one
    // that fails.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        if (vez == 1)
            TZinvoApiAutenticacao::Instance()->LimparToken();
        EXPECT_TRUE(semResposta([&] { semServidor.Get({u"bills"_s}); }).starts_with("Não foi possível conectar ao servidor."));
    }
    TZinvoWeb::SetFonteEndereco(nullptr);
}

TEST_F(ZinvoAPIServidor, TokenRequestErrors)
{
    TZinvoAPI api;
    struct Caso
    {
        const char* nome;
        int status; // 0: the real answer of a wrong password
        QByteArray corpo;
        std::string mensagem;
    };
    // Apart from the wrong password, the expected text is the status, a colon and the error text,
    // or the raw body when it is not JSON: 503 with "em manutenção" gives "503: em manutenção".
    const Caso casos[] = {
        {"wrong password", 0, {},
         "Erro ao autenticar com o Zinvo Web.|Verifique seu usuário e senha e se você tem permissão de acessar este recurso."},
        {"error text", 500, R"({"error":"Indisponível"})", "500: Indisponível"},
        {"plain body", 503, "em manutenção", "503: em manutenção"},
        {"forbidden", 403, R"({"error":"Conta suspensa"})", "403: Conta suspensa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without a token the next Get must ask for one, which is where the failure is planted.
        TZinvoApiAutenticacao::Instance()->LimparToken();
        if (c.status == 0)
            TZinvoApiAutenticacao::Instance()->SetFonteCredenciais([] {
                return TZinvoApiAutenticacao::TCredenciais{NewSecureString(u"demo"_s), NewSecureString(u"errada"_s), u"demo"_s};
            });
        else
            web().failNext(c.status, 1, u"auth/auth_token"_s, c.corpo);
        EXPECT_EQ(erro([&] { api.Get({u"vendor_items"_s}); }), c.mensagem);
        // Back to the default credentials, so the wrong password does not leak into the next case.
        TZinvoApiAutenticacao::Instance()->SetFonteCredenciais(nullptr);
        // A failed login must not leave something behind that later calls would take for a token.
        EXPECT_TRUE(TZinvoApiAutenticacao::Instance()->TokenInvalido());
    }
    // A user of another schema cannot log in as this schema's user.
    TZinvoApiAutenticacao::Instance()->SetFonteCredenciais([] {
        // User and password are right here and the schema is not, so a refusal can come from the
        // schema alone.
        return TZinvoApiAutenticacao::TCredenciais{NewSecureString(u"demo"_s),
                                                   NewSecureString(QString::fromLatin1(LocalTestServer::demoPassword)),
                                                   u"outra"_s};
    });
    // The first 35 characters are the opening sentence, up to and including the full stop after
    // "Web".
    EXPECT_EQ(erro([&] { api.Get({u"vendor_items"_s}); }).substr(0, 35), "Erro ao autenticar com o Zinvo Web.");
}

TEST_F(ZinvoAPIServidor, MagicLinkOpensTheWebApplicationOnce)
{
    const QString link = TZinvoApiAutenticacao::Instance()->MagicLink(u"/demo/quotes"_s, mloRemoverSchemaRedirect);
    const QString prefixo = TZinvoWeb::URL() + u"/magic/"_s;
    ASSERT_TRUE(link.startsWith(prefixo)) << texto(link);
    // The link is opened through the test server's own client, which needs a path: the part after
    // "/magic/" is the one-time code, put back behind the server's /web prefix.
    const std::string caminho = "/web/magic/" + texto(link.mid(prefixo.size()));
    auto r = server->client().Get(caminho.c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // The page names the path it leads to, here without the "/demo" piece.
    EXPECT_NE(r->body.find(": /quotes"), std::string::npos) << r->body;
    // The same link a second time: the first visit used it up, so the server no longer knows it.
    r = server->client().Get(caminho.c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);

    // Without the option the path goes as given.
    const QString outro = TZinvoApiAutenticacao::Instance()->MagicLink(u"/demo/quotes"_s);
    r = server->client().Get(texto(u"/web/magic/"_s + outro.mid(prefixo.size())).c_str());
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find(": /demo/quotes"), std::string::npos) << r->body;
}

TEST_F(ZinvoAPIServidor, LogShowsRequestsButNeverThePasswordOrTheToken)
{
    TZinvoAPI api;
    api.Post({u"sales"_s}, {{"id", "log1"}, {"nome", "Registro no log"}});
    // Its answer carries a link that logs the user in, so it has to stay out of the log just like
    // the password.
    TZinvoApiAutenticacao::Instance()->MagicLink(u"quotes"_s);
    const QString token = TZinvoApiAutenticacao::Instance()->Token().Token.mid(7);
    // Every line contains the empty string, so an empty token would make all the checks below fail
    // for the wrong reason.
    ASSERT_FALSE(token.isEmpty());
    const QStringList linhas = TLogCaptura::instance().linhas();
    int pedidosSigilosos = 0, respostasSigilosas = 0;
    bool corpoComum = false;
    for (const QString& l : linhas) {
        EXPECT_FALSE(l.contains(QString::fromLatin1(LocalTestServer::demoPassword))) << texto(l);
        EXPECT_FALSE(l.contains(token)) << texto(l);
        EXPECT_FALSE(l.contains(u"/magic/"_s)) << texto(l);
        // The line break after each address marks where the URL ends, so only these two exact
        // endpoints match, not longer paths that contain them.
        if (l.startsWith(u"[RestClient] Request Method: POST\r\nURL: "_s) &&
            (l.contains(u"/auth/auth_token\r\n"_s) || l.contains(u"/magic_link\r\n"_s))) {
            // The request is still logged with method and URL; just its content is blank.
            EXPECT_TRUE(l.endsWith(u"\r\nContent: "_s)) << texto(l);
            ++pedidosSigilosos;
        }
        if (l.startsWith(u"[RestClient]  LogResponse Code: 200 \r\nContent: "_s) && l.endsWith(u"Content: "_s))
            ++respostasSigilosas;
        // Guards against the opposite mistake: blanking every body would pass the checks above but
        // make the log useless.
        corpoComum = corpoComum || (l.startsWith(u"[RestClient] Request Method: POST"_s) && l.contains(u"Registro no log"_s));
    }
    // One token request and one magic link request.
    EXPECT_EQ(pedidosSigilosos, 2);
    // A lower bound, because these lines do not name their URL and any other 200 answer with an
    // empty body counts as well.
    EXPECT_GE(respostasSigilosas, 2);
    // Ordinary bodies are logged.
    EXPECT_TRUE(corpoComum);
}

TEST_F(ZinvoAPIServidor, QueryValuesCannotChangeThePath)
{
    TZinvoAPI api;
    // Holds the characters that matter in a URL. Sent unescaped, "&id=2" would become a second
    // filter, and "#frag" would be dropped.
    const std::string estranho = "a&id=2/../../auth?x=1#frag";
    api.Post({u"sales"_s}, json::array({{{"id", "q1"}, {"nome", estranho}}, {{"id", "q2"}, {"nome", "a"}}}));
    const json achados = api.Get({u"sales"_s}, {{u"nome"_s, QString::fromStdString(estranho)}});
    // Finding the one record with this exact name proves that the value arrived whole.
    ASSERT_EQ(achados.size(), 1u) << achados.dump();
    EXPECT_EQ(achados[0]["id"], "q1");
    // The filter compares for equality: q1 also has a name beginning with "a", yet only q2 is
    // found.
    EXPECT_EQ(api.Get({u"sales"_s}, {{u"nome"_s, u"a"_s}}).size(), 1u);
    // No read went to auth, so the "../../auth" inside the value was not taken as a path.
    EXPECT_EQ(web().requestCount(u"GET"_s, u"auth"_s), 0);
}

TEST_F(ZinvoAPIServidor, ResourcesCanBeReplacedDeletedAndEmailsAreKept)
{
    TZinvoAPI api;
    api.Post({u"sales"_s}, {{"id", 10}, {"total", 100}});
    api.Post({u"sales/10/items"_s}, {{"id", 1}, {"produto", "Pacote"}});
    EXPECT_EQ(api.Put({u"sales/10"_s}, {{"id", 10}, {"total", 120}})["total"], 120);
    // Replacing the record leaves its details alone, although their path lies beneath it.
    EXPECT_EQ(api.Get({u"sales/10/items/1"_s})["produto"], "Pacote");
    EXPECT_EQ(api.Delete({u"sales/10"_s}).dump(), "{}");
    // Deleting a record deletes its details.
    EXPECT_THROW(api.Get({u"sales/10/items/1"_s}), EValidationError);
    // A second delete is an error, not a silent success.
    EXPECT_THROW(api.Delete({u"sales/10"_s}), EValidationError);

    api.Post({u"send_email"_s}, {{"mail", {{"to_email", "cliente@example.com"}, {"subject", "Fatura"}}}});
    const QList<json> emails = web().sentEmails(u"demo"_s);
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0]["mail"]["subject"], "Fatura");
    // Mails are kept per schema, so those sent as "demo" do not appear under another one.
    EXPECT_TRUE(web().sentEmails(u"outra"_s).isEmpty());

    // Before anything is stored this resource answers an empty object instead of the not-found
    // error other missing resources give.
    EXPECT_EQ(api.Get({u"config/defaults/custom_fields"_s}).dump(), "{}");
    api.Put({u"config/defaults/custom_fields"_s}, {{"fields", json::array()}});
    EXPECT_EQ(api.Get({u"config/defaults/custom_fields"_s}).dump(), R"({"fields":[]})");
}

} // namespace

#endif
