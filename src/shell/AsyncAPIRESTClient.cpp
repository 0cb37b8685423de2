/*
 * Runs a long server process over REST: one request starts it, the answer names an address, and
 * that address is polled until the process ends. ExecutarProcesso joins the steps inside
 * ProtegerRequisicao, which turns HTTP errors into validation errors and lets process failures
 * through as they are. IniciarProcesso may replace the polling interval with the server's, so it
 * has to run before AguardarProcesso.
 */
#include "shell/AsyncAPIRESTClient.h"

#include "data/JSONHelpers.h"
#include "shell/EsperaProcesso.h"
#include "shell/RestClientZinvo.h"

#include <QUrl>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// A missing member or one that is not a string gives an empty text, where a direct get would
// throw.
QString texto(const json& o, const char* nome)
{
    const auto it = o.find(nome);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

TAsyncAPIRESTClient::TAsyncAPIRESTClient(QString BaseURL, std::shared_ptr<TRestClientZinvo> RestClient)
    : FRestClient(std::move(RestClient)), FBaseURL(std::move(BaseURL))
{
    Q_ASSERT(FRestClient);
}

TRestResource TAsyncAPIRESTClient::Resource(const QString& URI)
{
    Q_ASSERT_X(!URI.isEmpty(), "TAsyncAPIRESTClient::Resource", "empty URI");
    QString url = FBaseURL + URI;
    if (URI.startsWith(u"http"_s)) {
        // The process address comes from the server's answer: the token goes nowhere else.
        const QUrl base(FBaseURL), alvo(URI);
        // Scheme, host and port must all match, the host without regard to case. port(-1) reports
        // a port only when it is written, so an address with :443 differs from a base without it.
        if (alvo.scheme() != base.scheme() || alvo.host().compare(base.host(), Qt::CaseInsensitive) != 0 ||
            alvo.port(-1) != base.port(-1))
            LancarErroRequisicao(u"Endereço do processo fora do servidor: %1"_s.arg(URI));
        url = URI;
    }
    TRestResource r = FRestClient->ResourceAutenticado(url);
    r.ContentType = u"application/json"_s;
    r.Accept = u"application/json"_s;
    return r;
}

std::optional<TAsyncProcessResponse> TAsyncAPIRESTClient::IniciarProcesso(const QString& URI, const json& Corpo,
                                                                          QString& Location, const QByteArray& Metodo)
{
    // Cleared first, so an address left from an earlier call cannot pass for this one's.
    Location.clear();
    TRestResource r = Resource(URI);
    QByteArray corpo;
    // For other methods Corpo is ignored and the request goes without a body.
    const bool comCorpo = Metodo == "POST" || Metodo == "PUT" || Metodo == "PATCH";
    if (comCorpo)
        corpo = TextoJSONUtf8(Corpo);
    const TRestResponse resposta = r.Send(Metodo, comCorpo ? &corpo : nullptr);
    std::optional<TAsyncProcessResponse> inicio = TAsyncProcessResponse::FromJSON(resposta.Content);
    if (inicio && inicio->task_request_interval > 0)
        FIntervaloRequests = inicio->task_request_interval;
    // Only a 202 yields an address; after any other status Location stays empty, which
    // ExecutarProcesso takes as no process to poll.
    if (resposta.StatusCode == 202) {
        for (const auto& [nome, valor] : resposta.Headers)
            if (nome.compare("Location", Qt::CaseInsensitive) == 0)
                Location = QString::fromUtf8(valor);
    }
    return inicio;
}

bool TAsyncAPIRESTClient::AguardarProcesso(const QString& Location, const TProcessar& Processar)
{
    const std::unique_ptr<TEsperaProcesso> espera = TEsperaProcesso::Criar(FAcaoIniciadora);
    // The wait comes before each request, the first included. The loop ends by returning true or
    // by an exception, never by returning false.
    for (int tentativa = 1;; ++tentativa) {
        espera->Aguardar(FIntervaloRequests);
        const TRestResponse resposta = Resource(Location).Get();
        // An empty answer tells nothing: the process is asked again.
        if (const auto r = TAsyncProcessResponse::FromJSON(resposta.Content)) {
            if (r->Falhou())
                throw EAsyncProcessError(r->pretty_error.isEmpty() ? r->error : r->pretty_error, r->error);
            // Processar sees only a process that has ended without failure. When it returns false,
            // polling goes on and the attempt counts.
            if (!r->Processando() && Processar(*r, Location))
                return true;
        }
        // Checked after the attempt, so a limit of 3 would allow three waits and three requests.
        if (tentativa >= MaximoTentativas)
            LancarErroRequisicao(u"Esgotado limite de tentativas."_s);
    }
}

void TAsyncAPIRESTClient::ExecutarProcesso(const QString& URI, const json& Corpo, const TProcessar& Processar,
                                           const QByteArray& Metodo)
{
    ProtegerRequisicao([&] {
        QString location;
        const std::optional<TAsyncProcessResponse> inicio = IniciarProcesso(URI, Corpo, location, Metodo);
        // Both ways out of this block throw, so polling starts only with an address.
        if (location.isEmpty()) {
            // No process to poll: a failure told at once, or an answer the client cannot follow.
            if (inicio && inicio->Falhou())
                throw EAsyncProcessError(inicio->pretty_error.isEmpty() ? inicio->error : inicio->pretty_error,
                                         inicio->error);
            LancarErroRequisicao(u"O servidor não informou o processo (código %1)."_s
                                     .arg(FRestClient->LastResponse().StatusCode));
        }
        AguardarProcesso(location, Processar);
    });
}

void TAsyncAPIRESTClient::ProtegerRequisicao(const std::function<void()>& Requisicao)
{
    try {
        Requisicao();
    } catch (const ERestHttpError& e) {
        // Parsing runs with exceptions off: a body that is not JSON gives a discarded value,
        // is_object is false, and the message holds just the status, as in "502 - ".
        const json erro = json::parse(e.lastError().constData(), e.lastError().constData() + e.lastError().size(),
                                      nullptr, false);
        LancarErroRequisicao(u"%1 - %2"_s.arg(e.status()).arg(erro.is_object() ? texto(erro, "error") : QString()));
    } catch (const EAsyncProcessError&) {
        // Passed on unchanged so the caller keeps both the readable and the raw error text.
        throw;
    } catch (const EHttpError& e) {
        LancarErroRequisicao(e.message());
    }
}

void TAsyncAPIRESTClient::LancarErroRequisicao(const QString& Texto)
{
    // Callers count on this not returning: Resource would otherwise go on to use the address it
    // has just refused.
    throw EValidationError(u"Erro ao processar requisição: %1"_s.arg(Texto));
}
