#pragma once

#include "platform/HttpClient.h"

#include <atomic>

// The real transport, counting the apply calls that reach the server.
class TTransporteContado : public IHttpTransport
{
public:
    explicit TTransporteContado(const THttpClientConfig& config) : m_http(config) {}
    THttpResponse Post(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers) override
    {
        if (path.endsWith("/ApplyDeltas"))
            ++applies;
        return m_http.Post(path, body, headers);
    }
    static inline std::atomic<int> applies{0};

private:
    THttpClient m_http;
};
