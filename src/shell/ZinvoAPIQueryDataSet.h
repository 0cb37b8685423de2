#pragma once

#include "data/RESTApiVerbsIntf.h"
#include "shell/ZinvoAPI.h"

class TFilaReenvioAPI;

// The web-API verbs of the client datasets' mirror: POST of a JSON document to a resource of
// URLAPIV1, DELETE of a resource. The waiting verbs raise EValidationError "Não foi possível
// conectar ao servidor.\r\n\r\n<error>" on failure; the asynchronous ones return at once: their
// requests go to the retry queue (TFilaReenvioAPI), which sends them in order off the main thread
// and keeps those that fail for later. An empty resource or document sends nothing.
class TZinvoAPIQueryDataSet : public TZinvoAPI, public IRESTApiVerbs
{
public:
    // Fila null: the process's queue (TFilaReenvioAPI::Instance), on first asynchronous call.
    explicit TZinvoAPIQueryDataSet(std::shared_ptr<TRestClientZinvo> RestClient = nullptr,
                                   std::shared_ptr<TFilaReenvioAPI> Fila = nullptr);

    void Post(const QString& Resource, const nlohmann::ordered_json& Json) override;
    void PostAsync(const QString& Resource, const nlohmann::ordered_json& Json) override;
    void Delete(const QString& Resource) override;
    void DeleteAsync(const QString& Resource) override;

    // Start-up: registers this class as IRESTApiVerbs and TCustomFieldsMetadataClient as
    // ICustomFieldsMetadata in TAppRegistry, and hands the retry job of the process's queue to
    // TBackground (it first sends what an earlier run left).
    static void Registrar();

    // Null, empty text, empty object or empty array.
    static bool DocumentoVazio(const nlohmann::ordered_json& Json);

protected:
    void LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta) override;

private:
    void enviar(const QByteArray& Metodo, const QString& Resource, const nlohmann::ordered_json* Json);
    std::shared_ptr<TFilaReenvioAPI> fila();

    bool FRaiseOnError = false;
    std::shared_ptr<TFilaReenvioAPI> FFila;
};
