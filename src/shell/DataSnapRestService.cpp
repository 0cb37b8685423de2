#include "shell/DataSnapRestService.h"

#include "data/RESTParams.h"
#include "shell/ConnectionExceptions.h"
#include "shell/RestServiceCaller.h"

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

constexpr const char* kService = "DataSnap";

std::string s(const QString& v) { return v.toStdString(); }

[[noreturn]] void invalida(const char* method)
{
    throw EServiceException(u"Resposta inválida de DataSnap.%1."_s.arg(QLatin1String(method)), 200);
}

QString textoResultado(const json& result, const char* method)
{
    if (result.empty() || !result[0].is_string())
        invalida(method);
    return QString::fromStdString(result[0].get<std::string>());
}

} // namespace

void TDataSnapRestService::ExecuteSQL(const QString& SQL)
{
    m_caller->Chamar(kService, "ExecuteSQL", json::array({s(SQL)}));
}

QDateTime TDataSnapRestService::GetServerDateTime()
{
    const QString text = textoResultado(m_caller->Chamar(kService, "GetServerDateTime", json::array()), "GetServerDateTime");
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid())
        invalida("GetServerDateTime");
    return d;
}

QString TDataSnapRestService::Get(const QString& URI)
{
    return textoResultado(m_caller->Chamar(kService, "Get", json::array({s(URI)})), "Get");
}

QString TDataSnapRestService::Post(const QString& URI, const QString& Payload)
{
    return textoResultado(m_caller->Chamar(kService, "Post", json::array({s(URI), s(Payload)})), "Post");
}

QString TDataSnapRestService::UltimaAtualizacaoTabela(const QString& Tabela)
{
    return textoResultado(m_caller->Chamar(kService, "UltimaAtualizacaoTabela", json::array({s(Tabela)})),
                   "UltimaAtualizacaoTabela");
}

std::vector<TApplyUpdatesResult> TDataSnapRestService::ApplyDeltas(const std::vector<TDelta>& ADeltaArray, int MaxErrors)
{
    json deltas = json::array();
    for (const TDelta& d : ADeltaArray)
        deltas.push_back({{"Provider", s(d.Provider)}, {"Data", ParaBase64(d.Data)}, {"OwnerData", ParaBase64(d.OwnerData)}});
    const json result = m_caller->Chamar(kService, "ApplyDeltas", json::array({std::move(deltas), MaxErrors}));
    if (result.empty() || !result[0].is_array())
        invalida("ApplyDeltas");
    std::vector<TApplyUpdatesResult> out;
    for (const json& r : result[0]) {
        if (!r.is_object() || !r.contains("Provider") || !r["Provider"].is_string() ||
            !r.value("ErrorCount", json()).is_number_integer())
            invalida("ApplyDeltas");
        out.push_back({QString::fromStdString(r["Provider"].get<std::string>()), DeBase64(r.value("Data", json())),
                       DeBase64(r.value("OwnerData", json())), r["ErrorCount"].get<qint32>()});
    }
    return out;
}

TServiceCustomAnswer TDataSnapRestService::GetRecords(const QString& ProviderName, int Count, int Options,
                                                      const QString& CommandText, const QVariantList& Params,
                                                      const QString& Where)
{
    return m_caller->ChamarCustom(kService, "GetRecords",
                                  json::array({s(ProviderName), Count, Options, s(CommandText),
                                               TRESTParams::ToJSON(Params), s(Where)}));
}

TServiceCustomAnswer TDataSnapRestService::RowRequest(const QString& ProviderName, const QByteArray& Row,
                                                      int RequestType, const QString& Where)
{
    return m_caller->ChamarCustom(kService, "RowRequest",
                                  json::array({s(ProviderName), ParaBase64(Row), RequestType, s(Where)}));
}
