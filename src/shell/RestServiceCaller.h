#pragma once

#include "platform/HttpTransport.h"
#include "shell/DataSnapServiceIntf.h"

#include <QString>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

// One service call of the application server: POST /rest/<service>/<method> with the inputs as a
// JSON array, answered by {"result": [outputs]}; methods of custom answers get the raw body with
// its status and headers. Every call is logged with its elapsed time, never with its content.
class TRestServiceCaller
{
public:
    // Limits per kind of call. The data calls (GetRecords, RowRequest, ApplyDeltas) carry packets
    // and may take long; every other call answers a little JSON soon. 0 keeps the transport's.
    struct TLimites
    {
        qint64 MaxPacote = qint64(1024) * 1024 * 1024;
        int TempoDadosMs = 30 * 60 * 1000;
        qint64 MaxResposta = 0;
        int TempoChamadaMs = 2 * 60 * 1000;
    };

    explicit TRestServiceCaller(std::shared_ptr<IHttpTransport> transport);
    TRestServiceCaller(std::shared_ptr<IHttpTransport> transport, const TLimites& limites);

    // The outputs. An answer other than 200 raises EHttpError (status, body); a 200 answer that
    // is not {"result": [...]} raises EServiceException; no answer raises EHttpError with 0.
    nlohmann::ordered_json Chamar(const char* service, const char* method, const nlohmann::ordered_json& args);
    // Any status comes back as the answer.
    TServiceCustomAnswer ChamarCustom(const char* service, const char* method, const nlohmann::ordered_json& args);

    // The header line sent with every call ("Authorization: Bearer ..."); empty for none.
    void SetSessionHeader(const QByteArray& name, const QByteArray& value);
    void ClearSessionHeader();
    bool HasSessionHeader() const;
    // The value of the session header named so; empty when none is set.
    QByteArray SessionHeader(const QByteArray& name) const;

    IHttpTransport& transport() const { return *m_transport; }
    const TLimites& limites() const { return m_limites; }

private:
    THttpResponse post(const char* service, const char* method, const nlohmann::ordered_json& args);
    THttpLimits limitesDe(const char* method) const;

    std::shared_ptr<IHttpTransport> m_transport;
    TLimites m_limites;
    mutable std::mutex m_mutex;
    THttpHeaders m_session;
};

// Base64 of bytes for the wire, and back (EServiceException on bad text).
std::string ParaBase64(const QByteArray& bytes);
QByteArray DeBase64(const nlohmann::ordered_json& value);
