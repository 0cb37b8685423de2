/*
 * Sends JSON documents and deletions to the web API, either while the caller waits or through the
 * retry queue. The waiting verbs meet in enviar, which makes the request and turns failures into
 * EValidationError. The asynchronous ones add an entry to the queue and then set it going.
 * FRaiseOnError ties enviar to LancarErroAPI: a refusal by the API is thrown only while enviar has
 * it set.
 */
#include "shell/ZinvoAPIQueryDataSet.h"

#include "data/AppRegistry.h"
#include "data/Background.h"
#include "data/JSONHelpers.h"
#include "data/Log.h"
#include "data/ValidationError.h"
#include "shell/CustomFieldsMetadataClient.h"
#include "shell/FilaReenvioAPI.h"
#include "shell/JobFilaReenvioAPI.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

QString mensagemFalha(const QString& erro) { return u"Não foi possível conectar ao servidor.\r\n\r\n%1"_s.arg(erro); }

} // namespace

TZinvoAPIQueryDataSet::TZinvoAPIQueryDataSet(std::shared_ptr<TRestClientZinvo> RestClient,
                                             std::shared_ptr<TFilaReenvioAPI> Fila)
    : TZinvoAPI(std::move(RestClient)), FFila(std::move(Fila))
{
}

bool TZinvoAPIQueryDataSet::DocumentoVazio(const json& Json)
{
    // In nlohmann::json, empty() is false for a string even when its text is "", hence the
    // separate test on the text. Numbers and booleans, 0 and false included, count as documents.
    return Json.is_null() || ((Json.is_string() || Json.is_object() || Json.is_array()) && Json.empty()) ||
           (Json.is_string() && Json.get<std::string>().empty());
}

std::shared_ptr<TFilaReenvioAPI> TZinvoAPIQueryDataSet::fila()
{
    // Resolved on first use, so an object that only serves the waiting verbs never touches the
    // process's queue.
    if (!FFila)
        FFila = TFilaReenvioAPI::Instance();
    return FFila;
}

void TZinvoAPIQueryDataSet::LancarErroAPI(TRestClientZinvo::TErroRequisicao& Erro, const TAPIV1ErrorResponse& Resposta)
{
    TLog::Exception(std::make_exception_ptr(EValidationError(Resposta.error)), Resposta.error);
    Erro.Ignorar = true;
    if (FRaiseOnError)
        throw EValidationError(mensagemFalha(Resposta.error));
}

void TZinvoAPIQueryDataSet::enviar(const QByteArray& Metodo, const QString& Resource, const json* Json)
{
    FRaiseOnError = true;
    // Clears the flag on every way out, including a throw from LancarErroAPI; left set, it would
    // make later errors outside enviar raise too.
    struct Restaurar
    {
        bool& flag;
        ~Restaurar() { flag = false; }
    } restaurar{FRaiseOnError};
    try {
        TRestResource r = Recurso({Resource});
        QByteArray corpo;
        // A JSON string is taken as the finished body and sent as its bare text, without quotes or
        // escapes; other values are serialized. DELETE passes null and sends no body.
        if (Json)
            corpo = Json->is_string() ? QByteArray::fromStdString(Json->get<std::string>()) : TextoJSONUtf8(*Json);
        r.Send(Metodo, Json ? &corpo : nullptr);
    } catch (const EValidation&) {
        // Must come before the general handler, which would put the connection message in front of
        // one that already has it.
        throw;
    } catch (const Exception& e) {
        // No answer at all (connection refused, time-out …).
        TLog::Exception(e.message());
        throw EValidationError(mensagemFalha(e.message()));
    }
}

void TZinvoAPIQueryDataSet::Post(const QString& Resource, const json& Json)
{
    if (Resource.trimmed().isEmpty() || DocumentoVazio(Json))
        return;
    enviar("POST", Resource, &Json);
}

void TZinvoAPIQueryDataSet::Delete(const QString& Resource)
{
    if (Resource.trimmed().isEmpty())
        return;
    enviar("DELETE", Resource, nullptr);
}

void TZinvoAPIQueryDataSet::PostAsync(const QString& Resource, const json& Json)
{
    if (Resource.trimmed().isEmpty() || DocumentoVazio(Json))
        return;
    const auto f = fila();
    f->Adicionar(u"POST"_s, Resource, Json);
    f->ProcessarAsync();
}

void TZinvoAPIQueryDataSet::DeleteAsync(const QString& Resource)
{
    if (Resource.trimmed().isEmpty())
        return;
    const auto f = fila();
    f->Adicionar(u"DELETE"_s, Resource);
    f->ProcessarAsync();
}

void TZinvoAPIQueryDataSet::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    registro.Add<IRESTApiVerbs>(std::make_shared<TZinvoAPIQueryDataSet>(), true);
    registro.Add<ICustomFieldsMetadata>(std::make_shared<TCustomFieldsMetadataClient>(), true);
    // The job works on the same queue that fila() falls back to, so it also serves what the
    // instance registered above adds.
    TBackground::Instance().AdicionarProcesso(std::make_shared<TJobFilaReenvioAPI>(TFilaReenvioAPI::Instance()));
}
