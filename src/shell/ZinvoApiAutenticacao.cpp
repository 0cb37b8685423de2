/*
 * Exchanges the user's credentials for a bearer token or a one-time login link. ObterCredenciais
 * takes them from the source that was set, or else from the registered connection;
 * GerarCredenciais turns them into the "auth" object, and PostCredenciais sends it and maps
 * failures to EValidationError. NovoToken and MagicLink then pick their members out of the checked
 * answer. The credential source and the login domain are shared between threads, each under a
 * mutex of its own.
 */
#include "shell/ZinvoApiAutenticacao.h"

#include "data/JSONHelpers.h"
#include "data/Log.h"
#include "data/ValidationError.h"
#include "platform/JsonReader.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/LeitorErroServidor.h"
#include "shell/RestClientZinvo.h"
#include "shell/TrechoResposta.h"
#include "shell/ZinvoWeb.h"

#include <openssl/crypto.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

std::mutex& dominioMutex()
{
    static std::mutex m;
    return m;
}

// Tells "never set" from "set to empty": after SetDominioLogin with an empty text the environment
// variable is no longer consulted. Callers hold dominioMutex while they use the reference.
std::optional<QString>& dominioDefinido()
{
    static std::optional<QString> d;
    return d;
}

TZinvoApiAutenticacao::TCredenciais credenciaisDaConexao()
{
    const auto base = TBaseClientConnection::Registrada();
    // A missing connection, user name or password raises here, before any request is made; the
    // schema is passed on unchecked.
    if (!base || !base->UserName() || !base->Password())
        throw EValidationError(u"Erro ao autenticar com o Zinvo Web.|Faça login no sistema antes de acessar este recurso."_s);
    return {base->UserName(), base->Password(), base->Schema()};
}

} // namespace

json TAuthentication::ToJSON() const
{
    return {{"login", login.toStdString()}, {"password", password.toStdString()}, {"platform", platform.toStdString()}};
}

TAuthentication::~TAuthentication()
{
    WipeString(password);
}

TAPIV1ErrorResponse TAPIV1ErrorResponse::FromJSON(const QByteArray& body)
{
    TAPIV1ErrorResponse r;
    const json j = TJsonReader::parse(body);
    // An HTML error page or a cut-off body ends here with empty members, which lets
    // PostCredenciais fall back to an excerpt of the raw body.
    if (j.is_discarded() || !j.is_object())
        return r;
    r.error_id = TextoMembroJSON(j, "error_id");
    r.error = TTrechoResposta::Limitado(TextoMembroJSON(j, "error"), TLeitorErroServidor::MaximoMensagem);
    // Entries that are not text are skipped one by one: ["a", 1, "b"] gives "a" and "b".
    if (const auto it = j.find("errors"); it != j.end() && it->is_array())
        for (const json& e : *it)
            if (e.is_string())
                r.errors.append(QString::fromStdString(e.get<std::string>()));
    return r;
}

std::shared_ptr<TZinvoApiAutenticacao> TZinvoApiAutenticacao::Instance()
{
    // The constructor is private, so std::make_shared could not reach it. The language makes the
    // initialization of the static happen once, even with several threads calling.
    static const std::shared_ptr<TZinvoApiAutenticacao> instance(new TZinvoApiAutenticacao());
    return instance;
}

void TZinvoApiAutenticacao::SetFonteCredenciais(TFonteCredenciais fonte)
{
    std::lock_guard lock(FFonteMutex);
    FFonte = std::move(fonte);
}

QString TZinvoApiAutenticacao::DominioLogin()
{
    std::lock_guard lock(dominioMutex());
    if (dominioDefinido())
        return *dominioDefinido();
    return qEnvironmentVariable("ZINVO_WEB_LOGIN_DOMAIN").trimmed();
}

void TZinvoApiAutenticacao::SetDominioLogin(const QString& dominio)
{
    std::lock_guard lock(dominioMutex());
    dominioDefinido() = dominio.trimmed();
}

TZinvoApiAutenticacao::TCredenciais TZinvoApiAutenticacao::ObterCredenciais() const
{
    // The source is copied under the lock and called after its release, so it may take long, or
    // call SetFonteCredenciais itself, without blocking others or deadlocking.
    TFonteCredenciais fonte;
    {
        std::lock_guard lock(FFonteMutex);
        fonte = FFonte;
    }
    return fonte ? fonte() : credenciaisDaConexao();
}

TAuthentication TZinvoApiAutenticacao::GerarCredenciais() const
{
    return GerarCredenciais(ObterCredenciais());
}

TAuthentication TZinvoApiAutenticacao::GerarCredenciais(const TCredenciais& c)
{
    TAuthentication a;
    const QString dominio = DominioLogin();
    a.login = (c.Usuario ? c.Usuario->Data() : QString()) + u'@' + c.Schema;
    if (!dominio.isEmpty())
        a.login += u'.' + dominio;
    a.password = c.Senha ? c.Senha->Data() : QString();
    a.platform = u"desktop"_s;
    return a;
}

json TZinvoApiAutenticacao::PostCredenciais(std::shared_ptr<TRestClientZinvo> cliente, const QString& url, json corpo)
{
    TRestResource recurso(std::move(cliente), url);
    recurso.ConteudoSigiloso = true;
    // Has to be serialized before the cleansing below, which overwrites the password inside corpo.
    QByteArray body = QByteArray::fromStdString(corpo.dump());
    // The password lives in the JSON text and in the body only until the request is sent.
    if (corpo.contains("auth") && corpo["auth"].contains("password")) {
        // get_ref yields the string held by the document itself; get would return a copy, and
        // cleansing that would leave the original in memory.
        std::string& s = corpo["auth"]["password"].get_ref<std::string&>();
        OPENSSL_cleanse(s.data(), s.size());
    }
    TRestResponse resposta;
    try {
        resposta = recurso.Post(body);
        // Repeated in both handlers, so the body is overwritten whether the request succeeds, is
        // refused or fails in some other way.
        OPENSSL_cleanse(body.data(), size_t(body.size()));
    } catch (const EHttpError& e) {
        OPENSSL_cleanse(body.data(), size_t(body.size()));
        // A 401 gets a fixed text about user, password and permission; the server's own message is
        // not shown.
        if (e.status() == 401) {
            TLog::Exception(u"Erro ao autenticar com o Zinvo Web"_s);
            throw EValidationError(u"Erro ao autenticar com o Zinvo Web.|Verifique seu usuário e senha e se você tem "
                                   u"permissão de acessar este recurso."_s);
        }
        const TAPIV1ErrorResponse erro = TAPIV1ErrorResponse::FromJSON(e.lastError());
        // The API's "error" text is preferred: status 422 with {"error": "x"} gives "422: x".
        // Without it, an excerpt of the raw body takes its place.
        const QString mensagem = erro.error.isEmpty() ? TTrechoResposta::De(e.lastError()) : erro.error;
        throw EValidationError(u"%1: %2"_s.arg(e.status()).arg(mensagem));
    } catch (...) {
        OPENSSL_cleanse(body.data(), size_t(body.size()));
        throw;
    }
    json j = resposta.JSONValue();
    // Even a successful status is refused unless the body is a JSON object, so callers can look up
    // members without checking the type again.
    if (!j.is_object())
        throw EValidationError(u"Resposta inválida do Zinvo Web (código %1)."_s.arg(resposta.StatusCode));
    return j;
}

TToken TZinvoApiAutenticacao::NovoToken()
{
    const json j = PostCredenciais(RestClient(), TZinvoWeb::URLAPIV1() + u"/auth/auth_token"_s,
                                   {{"auth", GerarCredenciais().ToJSON()}});
    TToken t;
    t.UsuarioID = TextoMembroJSON(j, "user_id");
    t.Nome = TextoMembroJSON(j, "name");
    const QString token = TextoMembroJSON(j, "token");
    // Checked before the prefix is added, since "Bearer " with nothing behind it would no longer
    // look empty. "user_id" and "name" are not required.
    if (token.isEmpty())
        throw EValidationError(u"Resposta inválida do Zinvo Web: token ausente."_s);
    t.Token = u"Bearer %1"_s.arg(token);
    return t;
}

QString TZinvoApiAutenticacao::RemoverSchemaRedirect(const QString& redirect, const QString& schema)
{
    // With an empty schema the search text would be a bare "/", and a slash at the end of the path
    // would be cut off.
    if (schema.isEmpty())
        return redirect;
    // With schema "demo", "/demonstrativo/demo/x" matches first at 0, where "n" follows, so the
    // search goes on; the match at 14 ends before "/" and is removed, leaving "/demonstrativo/x".
    // Only the first whole piece goes.
    const QString alvo = u"/%1"_s.arg(schema);
    // Only a whole path piece: "/demo" is not taken out of "/demonstrativo".
    for (qsizetype i = redirect.indexOf(alvo); i >= 0; i = redirect.indexOf(alvo, i + 1)) {
        const qsizetype fim = i + alvo.size();
        if (fim == redirect.size() || redirect.at(fim) == u'/' || redirect.at(fim) == u'?' || redirect.at(fim) == u'#')
            return QString(redirect).remove(i, alvo.size());
    }
    return redirect;
}

QString TZinvoApiAutenticacao::MagicLink(const QString& Redirect, TMagicLinkOpcoes Opcoes)
{
    // Fetched once, so the schema taken out of the path is the same one the login is built with.
    const TCredenciais credenciais = ObterCredenciais();
    const TAuthentication auth = GerarCredenciais(credenciais);
    const QString caminho =
        (Opcoes & mloRemoverSchemaRedirect) ? RemoverSchemaRedirect(Redirect, credenciais.Schema) : Redirect;
    // A client of its own: the token client serves only the token request, which may run on
    // another thread at the same moment.
    json j = PostCredenciais(CriarRestClient(), TZinvoWeb::URL() + u"/magic_link"_s,
                             {{"auth", auth.ToJSON()}, {"redirect", caminho.toStdString()}});
    const QString url = TextoMembroJSON(j, "url");
    if (url.isEmpty())
        throw EValidationError(u"Resposta inválida do Zinvo Web: endereço ausente."_s);
    // The base address has no trailing "/", so the separator has to come from the answer's own
    // text.
    return TZinvoWeb::URL() + url;
}
