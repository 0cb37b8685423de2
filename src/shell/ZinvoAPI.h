#pragma once

#include "shell/RestClientZinvo.h"
#include "shell/ZinvoApiAutenticacao.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>

// Base of every resource client of the web API (addresses under "<web>/api/v1"). Its own REST
// client carries the process's token, renews it once when the API answers 401 or 403 and
// repeats the request, and turns other error answers into EValidationError with the API's text.
// One thread at a time per object; worker threads make their own.
class TZinvoAPI
{
public:
    using TQueryParams = QList<QPair<QString, QString>>;

    // A given client is used as it is (its handler and token source are not touched).
    explicit TZinvoAPI(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);
    virtual ~TZinvoAPI();
    TZinvoAPI(const TZinvoAPI&) = delete;
    TZinvoAPI& operator=(const TZinvoAPI&) = delete;

    std::shared_ptr<TRestClientZinvo> GetRestClient();
    // A resource of URLAPIV1(segments) with the token and JSON content and accept types.
    virtual TRestResource Recurso(const QStringList& Segmentos);

    // Runs Proc; any exception is logged and raised as EValidationError
    // "Erro ao executar requisição.\r\n\r\n<message>".
    void ExecutarRequisicao(const std::function<void()>& Proc);
    // The last answer must be 200, else EValidationError "Código de resposta inválido: <code>".
    void ValidarRespostaOK();

    // JSON verbs on URLAPIV1(segments): the answer's JSON (null for an empty body).
    nlohmann::ordered_json Get(const QStringList& Segmentos, const TQueryParams& Query = {});
    nlohmann::ordered_json Post(const QStringList& Segmentos, const nlohmann::ordered_json& Corpo);
    nlohmann::ordered_json Put(const QStringList& Segmentos, const nlohmann::ordered_json& Corpo);
    nlohmann::ordered_json Patch(const QStringList& Segmentos, const nlohmann::ordered_json& Corpo);
    nlohmann::ordered_json Delete(const QStringList& Segmentos, const TQueryParams& Query = {});

    static QString MensagemErroInesperado(int responseCode);

protected:
    // The client's error handler: 407 → the proxy message; 401/403 with a token source → new
    // token and one repetition; else DecodificarErro and LancarErroAPI.
    virtual void TratarErroHTTP(TRestClientZinvo::TErroRequisicao& Erro);
    // Raises EValidationError with "error". Descendants map their own errors; setting
    // Erro.Ignorar instead of raising hands the answer back to the caller.
    virtual void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta);
    // The error body; an empty "error" becomes MensagemErroInesperado.
    virtual TAPIV1ErrorResponse DecodificarErro(const TRestResponse& Resposta);

private:
    nlohmann::ordered_json Enviar(const QByteArray& method, const QStringList& Segmentos, const TQueryParams& Query,
                                  const nlohmann::ordered_json* Corpo);

    std::shared_ptr<TRestClientZinvo> FRestClient;
    bool FOwnsRestClient = false;
};
