#pragma once

#include "data/ValidationError.h"
#include "shell/AsyncProcessResponse.h"
#include "shell/RestResource.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class QObject;
class TRestClientZinvo;

// A process the server ended with an error: the message is the text for the user, Erro the raw
// error text ("current_paid", …).
class EAsyncProcessError : public EValidationError
{
public:
    EAsyncProcessError(const QString& MensagemExibir, QString Erro)
        : EValidationError(MensagemExibir), FErro(std::move(Erro))
    {
    }
    const QString& Erro() const { return FErro; }
    [[noreturn]] void raise() const override { throw *this; }

private:
    QString FErro;
};

// Runs a web-API process: one request starts it and names the process resource ("Location" of a
// 202 answer), which is polled until the process has finished, failed or 500 polls have passed.
// Between polls the program keeps painting, and the action that started it stays disabled.
// Main thread only.
class TAsyncAPIRESTClient
{
public:
    using TProcessar = std::function<bool(const TAsyncProcessResponse& Resposta, const QString& Location)>;

    static constexpr int MaximoTentativas = 500;
    static constexpr int IntervaloPadrao = 1000;

    TAsyncAPIRESTClient(QString BaseURL, std::shared_ptr<TRestClientZinvo> RestClient);

    // URI appended to the base address, or a whole address ("http…"), which must lie on the base
    // address's server: the token goes with it.
    TRestResource Resource(const QString& URI);

    // Sends the request (the body with POST, PUT and PATCH); a positive task_request_interval of the
    // answer becomes the polling interval; Location is the answer's "Location" for a 202, else
    // empty. The decoded answer, if any.
    std::optional<TAsyncProcessResponse> IniciarProcesso(const QString& URI, const nlohmann::ordered_json& Corpo,
                                                         QString& Location, const QByteArray& Metodo = "POST");
    // Polls until Processar accepts a finished answer (true); EAsyncProcessError for a failed
    // process, "Esgotado limite de tentativas." after the last poll.
    bool AguardarProcesso(const QString& Location, const TProcessar& Processar);
    // The start (POST unless told), then the polls; HTTP and transport errors become
    // "Erro ao processar requisição: %s".
    void ExecutarProcesso(const QString& URI, const nlohmann::ordered_json& Corpo, const TProcessar& Processar,
                          const QByteArray& Metodo = "POST");

    [[noreturn]] static void LancarErroRequisicao(const QString& Texto);
    // Runs Requisicao with the error translation of ExecutarProcesso: an HTTP error answer as
    // "<status> - <error>", a transport error by its message.
    static void ProtegerRequisicao(const std::function<void()>& Requisicao);

    int IntervaloRequests() const { return FIntervaloRequests; }
    void setIntervaloRequests(int v) { FIntervaloRequests = v; }
    // Disabled while the process is polled.
    void setAcaoIniciadora(QObject* Acao) { FAcaoIniciadora = Acao; }

private:
    int FIntervaloRequests = IntervaloPadrao;
    std::shared_ptr<TRestClientZinvo> FRestClient;
    QString FBaseURL;
    QPointer<QObject> FAcaoIniciadora;
};
