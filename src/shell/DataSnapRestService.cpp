/*
 * Implements the data service by turning each method into one TRestServiceCaller call with the
 * method's name and a JSON array of its arguments in order. Results from Chamar are read from the
 * first element of the answer: textoResultado takes it as text, while ApplyDeltas takes it as a
 * list and has ContarErros check each error count. GetRecords and RowRequest use ChamarCustom
 * instead and return its answer untouched.
 */
#include "shell/DataSnapRestService.h"

#include "data/RESTParams.h"
#include "shell/ConnectionExceptions.h"
#include "shell/RestServiceCaller.h"
#include "platform/DataPacket.h"

#include <limits>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

constexpr const char* kService = "DataSnap";

std::string s(const QString& v) { return v.toStdString(); }

// Does not return, so code after a failed check can rely on the shape that was checked.
[[noreturn]] void invalida(const char* method)
{
    throw EServiceException(u"Resposta inválida de DataSnap.%1."_s.arg(QLatin1String(method)), 200);
}

QString textoResultado(const json& result, const char* method)
{
    // The empty test has to come first: indexing a const empty JSON array is undefined behaviour.
    if (result.empty() || !result[0].is_string())
        invalida(method);
    return QString::fromStdString(result[0].get<std::string>());
}

} // namespace

qint32 TDataSnapRestService::ContarErros(const json& ErrorCount, const QByteArray& Reconcile, const QString& Provider)
{
    // The count and the refused rows are two halves of one answer: any disagreement is a failed
    // save, so nothing is merged and every change stays.
    const auto inconsistente = [&](const QString& detalhe) {
        throw EServiceException(u"Resposta inválida de DataSnap.ApplyDeltas: %1 %2. As alterações continuam pendentes."_s
                                    .arg(Provider, detalhe),
                                200);
    };
    // -1 marks "not a count", so a text, a fraction or a null fails the same range check as a
    // negative number. The unsigned case is tested first because is_number_integer() is also true
    // for unsigned values. The range check precedes the final narrowing: 4294967297 cast straight
    // to qint32 would pass as 1.
    qint64 erros = -1;
    if (ErrorCount.is_number_unsigned())
        erros = ErrorCount.get<quint64>() > quint64(std::numeric_limits<qint32>::max()) ? -1 : qint64(ErrorCount.get<quint64>());
    else if (ErrorCount.is_number_integer())
        erros = ErrorCount.get<qint64>();
    if (erros < 0 || erros > std::numeric_limits<qint32>::max())
        inconsistente(u"informa %1 erros"_s.arg(QString::fromStdString(ErrorCount.dump())));
    qint64 recusadas = 0;
    // An empty packet means no refused rows, so only a count of 0 agrees with it. A packet that
    // cannot be decoded becomes the same EServiceException as a mismatch, so callers have one
    // failure to handle.
    if (!Reconcile.isEmpty()) {
        try {
            recusadas = qint64(decodeReconcile(Reconcile).rows.size());
        } catch (const EPacketError& e) {
            inconsistente(u"devolve um pacote de reconciliação ilegível (%1)"_s.arg(e.message()));
        }
    }
    // A count of 2 with two refused rows returns 2; a count of 2 with one row, or of 0 with one
    // row, raises.
    if (recusadas != erros)
        inconsistente(u"informa %1 erro(s) e devolve %2 linha(s) recusada(s)"_s.arg(erros).arg(recusadas));
    return qint32(erros);
}

void TDataSnapRestService::ExecuteSQL(const QString& SQL)
{
    m_caller->Chamar(kService, "ExecuteSQL", json::array({s(SQL)}));
}

QDateTime TDataSnapRestService::GetServerDateTime()
{
    const QString text = textoResultado(m_caller->Chamar(kService, "GetServerDateTime", json::array()), "GetServerDateTime");
    // Text without a zone or offset is read as local time. Text that does not parse gives an
    // invalid date, which is refused here instead of being handed to the caller.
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
    // The packets are binary, so they travel as Base64 text inside the JSON. The list of deltas is
    // itself the first argument and MaxErrors the second; an empty ADeltaArray still makes the
    // call, with an empty list.
    json deltas = json::array();
    for (const TDelta& d : ADeltaArray)
        deltas.push_back({{"Provider", s(d.Provider)}, {"Data", ParaBase64(d.Data)}, {"OwnerData", ParaBase64(d.OwnerData)}});
    const json result = m_caller->Chamar(kService, "ApplyDeltas", json::array({std::move(deltas), MaxErrors}));
    if (result.empty() || !result[0].is_array())
        invalida("ApplyDeltas");
    std::vector<TApplyUpdatesResult> out;
    for (const json& r : result[0]) {
        // The null default makes a missing ErrorCount fail the integer test like one of the wrong
        // type. Data and OwnerData are not required here: when missing, they reach DeBase64 as
        // null.
        if (!r.is_object() || !r.contains("Provider") || !r["Provider"].is_string() ||
            !r.value("ErrorCount", json()).is_number_integer())
            invalida("ApplyDeltas");
        TApplyUpdatesResult a{QString::fromStdString(r["Provider"].get<std::string>()), DeBase64(r.value("Data", json())),
                              DeBase64(r.value("OwnerData", json())), 0};
        // Needs the reconcile packet already decoded into a.Data. An inconsistent entry raises out
        // of the whole method, so the caller gets no partial list, not even the entries accepted
        // before it.
        a.ErrorCount = ContarErros(r["ErrorCount"], a.Data, a.Provider);
        out.push_back(std::move(a));
    }
    return out;
}

TServiceCustomAnswer TDataSnapRestService::GetRecords(const QString& ProviderName, int Count, int Options,
                                                      const QString& CommandText, const QVariantList& Params,
                                                      const QString& Where)
{
    // The order of the array is the contract with the service: a new argument or a swap here
    // changes what the other side receives.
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
