#pragma once

#include "platform/HttpTransport.h"

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

typedef void CURL;
typedef void CURLM;

struct THttpClientConfig
{
    bool https = true;
    QString host;
    int port = 443;
    int connectTimeoutMs = 60000;
    // Fewer than lowSpeedBytesPerSecond bytes a second for this long ends the exchange with
    // EHttpTimeout (libcurl counts whole seconds), so an answer that trickles cannot hold a call.
    int transferTimeoutMs = 60000;
    int lowSpeedBytesPerSecond = 64;
    // The whole exchange, connection included; 0: none. A call's own limit takes its place.
    int totalTimeoutMs = 0;
    int keepAliveMs = 120000;
    // An answer (status below 400) longer than this fails with EHttpTooLarge; of an error answer
    // only the first maxErrorBodyBytes are read (the response comes back marked truncated).
    qint64 maxBodyBytes = qint64(64) * 1024 * 1024;
    qint64 maxErrorBodyBytes = 64 * 1024;
    // Proxy: empty host means none (the environment is not consulted here).
    QString proxyHost;
    int proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    QString noProxy; // comma- or semicolon-separated hosts that bypass the proxy
    // Extra trust anchors (PEM file); empty uses the system's.
    QString caFile;
    // Called with the OpenSSL SSL_CTX of every new TLS connection, before the handshake (a client
    // certificate chosen when the server asks for one). It must not raise.
    std::function<void(void* sslCtx)> configurarTls;
};

// HTTP(S) over libcurl: one easy handle kept for the client's life, so consecutive requests reuse
// the connection. TLS 1.2 or newer with peer and host verification, always. Requests from several
// threads are serialised. Nothing raised inside a transfer crosses libcurl: the transfer stops
// and the handle stays usable for the next request. A request made on the thread of the windows
// runs on a worker under the installed TEsperaTransferencia, which may cancel it (EHttpAborted).
class THttpClient : public IHttpTransport
{
public:
    explicit THttpClient(THttpClientConfig config);
    ~THttpClient() override;
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    const THttpClientConfig& config() const { return m_config; }
    QByteArray baseUrl() const;
    QByteArray urlFor(const QByteArray& path) const;

    THttpResponse Post(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers) override;
    THttpResponse PostWithLimits(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers,
                                 const THttpLimits& limits) override;
    THttpResponse Get(const QByteArray& path, const THttpHeaders& headers);
    THttpResponse Send(const QByteArray& method, const QByteArray& path, const QByteArray* body,
                       const THttpHeaders& headers) override;
    // A "multipart/form-data" body of those parts, its boundary libcurl's.
    THttpResponse SendForm(const QByteArray& method, const QByteArray& path, const THttpForm& form,
                           const THttpHeaders& headers);

    // Bytes received so far and the size the server announced (0 when unknown, e.g. chunked).
    // Called on every chunk and about once a second while the transfer stalls, on the thread that
    // runs the transfer; false stops the transfer with EHttpAborted. It must not raise (it is
    // called from inside libcurl).
    using TProgress = std::function<bool(qint64 received, qint64 total)>;
    // GET of a whole URL ("http://" or "https://"), following up to five redirects unless told
    // not to (a redirect then comes back as the answer); the client's host and port are not used.
    THttpResponse GetUrl(const QByteArray& url, const THttpHeaders& headers, const TProgress& progress = {},
                         bool followRedirects = true, const THttpLimits& limits = {});

private:
    struct TRequest
    {
        QByteArray method;
        QByteArray url;
        const QByteArray* body = nullptr;
        const TProgress* progress = nullptr;
        const THttpForm* form = nullptr;
        bool wholeUrl = false;
        bool followRedirects = false;
        THttpLimits limits;
    };
    THttpResponse perform(const TRequest& request, const THttpHeaders& headers);
    // The transfer itself; it ends with EHttpAborted soon after *cancelado turns true and the
    // multi handle is woken.
    THttpResponse transferir(const TRequest& request, const THttpHeaders& headers, const std::atomic<bool>* cancelado);
    QByteArray where(const TRequest& request) const;

    THttpClientConfig m_config;
    CURL* m_curl = nullptr;
    CURLM* m_multi = nullptr;
    std::mutex m_mutex;
};
