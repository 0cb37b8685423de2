/*
 * Sends JSON requests to the web API and turns failures into EValidationError. A verb goes through
 * Enviar, which builds an authenticated resource with Recurso, sends it and parses the answer.
 * With a client made here, HTTP errors reach TratarErroHTTP during the send, which either asks for
 * a repetition with a new token or raises. Descendants change this behaviour through the virtual
 * methods.
 */
#include "shell/ZinvoAPI.h"

#include "data/JSONHelpers.h"
#include "data/Log.h"
#include "data/ValidationError.h"
#include "shell/RestClientConfigurador.h"
#include "shell/ZinvoWeb.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TZinvoAPI::TZinvoAPI(std::shared_ptr<TRestClientZinvo> RestClient) : FRestClient(std::move(RestClient)) {}

TZinvoAPI::~TZinvoAPI()
{
    // The handler points at this object: a client that outlives it must not call back.
    if (FOwnsRestClient && FRestClient)
        FRestClient->SetOnError(nullptr);
}

std::shared_ptr<TRestClientZinvo> TZinvoAPI::GetRestClient()
{
    // The client is made at the first request. FOwnsRestClient is set only here, and tells the
    // destructor that the handler to remove is this object's own.
    if (!FRestClient) {
        auto client = TRestClientConfigurador::NovoRestClient(THttpConnectionKind::hctNetHttp);
        client->SetAutenticacao(TZinvoApiAutenticacao::Instance());
        client->SetOnError([this](TRestClientZinvo::TErroRequisicao& e) { TratarErroHTTP(e); });
        FRestClient = std::move(client);
        FOwnsRestClient = true;
    }
    return FRestClient;
}

TRestResource TZinvoAPI::Recurso(const QStringList& Segmentos)
{
    TRestResource r = GetRestClient()->ResourceAutenticado(TZinvoWeb::URLAPIV1(Segmentos));
    r.ContentType = u"application/json"_s;
    r.Accept = u"application/json"_s;
    return r;
}

QString TZinvoAPI::MensagemErroInesperado(int responseCode)
{
    return u"O servidor apresentou um erro inesperado, por favor, tente novamente mais tarde.\r\nCódigo do erro: %1"_s
        .arg(responseCode);
}

void TZinvoAPI::TratarErroHTTP(TRestClientZinvo::TErroRequisicao& Erro)
{
    const int code = Erro.Response.StatusCode;
    // 407 comes from a proxy that wants its own credentials, which a new API token would not
    // supply.
    if (code == 407)
        TRestClientConfigurador::OnError(Erro);
    const auto autenticacao = Erro.Resource.Client()->Autenticacao();
    // Only the first attempt, number 0, renews the token. If the repeated request is refused as
    // well, the code goes on to LancarErroAPI instead of looping.
    if (autenticacao && TBaseAutenticacaoREST::FalhaAutenticacao(code) && Erro.Tentativa == 0) {
        autenticacao->GerarToken();
        // The resource still carries the refused token, so its headers are cleared before the new
        // one is set.
        Erro.Resource.ClearHeaders();
        Erro.Resource.SetHeader("Authorization", autenticacao->Token().Token.toUtf8());
        Erro.Repetir = true;
        return;
    }
    LancarErroAPI(Erro, DecodificarErro(Erro.Response));
}

TAPIV1ErrorResponse TZinvoAPI::DecodificarErro(const TRestResponse& Resposta)
{
    TAPIV1ErrorResponse r = TAPIV1ErrorResponse::FromJSON(Resposta.Content);
    // A blank text, spaces included, would give the user an empty message; the general one with
    // the status code replaces it.
    if (r.error.trimmed().isEmpty())
        r.error = MensagemErroInesperado(Resposta.StatusCode);
    return r;
}

void TZinvoAPI::LancarErroAPI(TRestClientZinvo::TErroRequisicao&, const TAPIV1ErrorResponse& Resposta)
{
    throw EValidationError(Resposta.error);
}

void TZinvoAPI::ExecutarRequisicao(const std::function<void()>& Proc)
{
    // The handlers differ in how they take the text: message() is used as it is, while what()
    // holds bytes that are decoded with the local 8-bit encoding.
    try {
        Proc();
    } catch (const Exception& e) {
        TLog::Exception(u"Erro ao executar requisição"_s);
        throw EValidationError(u"Erro ao executar requisição.\r\n\r\n%1"_s.arg(e.message()));
    } catch (const std::exception& e) {
        TLog::Exception(u"Erro ao executar requisição"_s);
        throw EValidationError(u"Erro ao executar requisição.\r\n\r\n%1"_s.arg(QString::fromLocal8Bit(e.what())));
    }
}

void TZinvoAPI::ValidarRespostaOK()
{
    // Reads the client's latest answer, so call it before another request on the same client
    // replaces that answer. Only 200 passes: 201 or 204 raises too.
    const int code = GetRestClient()->LastResponse().StatusCode;
    if (code != 200)
        throw EValidationError(u"Código de resposta inválido: %1"_s.arg(code));
}

json TZinvoAPI::Enviar(const QByteArray& method, const QStringList& Segmentos, const TQueryParams& Query,
                       const json* Corpo)
{
    TRestResource r = Recurso(Segmentos);
    for (const auto& q : Query)
        r.AddQuery(q.first, q.second);
    QByteArray body;
    if (Corpo)
        body = TextoJSONUtf8(*Corpo);
    // A null pointer stands for a request without a body, as Get and Delete send it; the body
    // bytes live in this method until Send returns.
    const TRestResponse resposta = r.Send(method, Corpo ? &body : nullptr);
    json j = resposta.JSONValue();
    // A discarded value marks text that could not be parsed. JSON null is not discarded and is
    // returned to the caller.
    if (j.is_discarded())
        throw EValidationError(u"Resposta inválida do Zinvo Web (código %1)."_s.arg(resposta.StatusCode));
    return j;
}

json TZinvoAPI::Get(const QStringList& Segmentos, const TQueryParams& Query)
{
    return Enviar("GET", Segmentos, Query, nullptr);
}

json TZinvoAPI::Post(const QStringList& Segmentos, const json& Corpo)
{
    return Enviar("POST", Segmentos, {}, &Corpo);
}

json TZinvoAPI::Put(const QStringList& Segmentos, const json& Corpo)
{
    return Enviar("PUT", Segmentos, {}, &Corpo);
}

json TZinvoAPI::Patch(const QStringList& Segmentos, const json& Corpo)
{
    return Enviar("PATCH", Segmentos, {}, &Corpo);
}

json TZinvoAPI::Delete(const QStringList& Segmentos, const TQueryParams& Query)
{
    return Enviar("DELETE", Segmentos, Query, nullptr);
}
