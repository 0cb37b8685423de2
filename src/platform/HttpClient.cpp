/*
 * Builds HTTP requests and runs them over one kept libcurl easy handle. The public calls fill a
 * request that points at the caller's body, form or progress function. perform() then runs
 * transferir() on the calling thread, or through the thread's installed waiter, which can cancel
 * it. transferir() sets the handle's options, drives the multi handle until the transfer ends, and
 * turns the result into a response or an exception. During the transfer the libcurl callbacks fill
 * the response and record in one shared state why they stopped. A mutex held for the whole of
 * transferir() lets one request at a time use the handles.
 */
#include "platform/HttpClient.h"

#include "platform/EsperaTransferencia.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <new>

// An absent header gives an empty array, so a caller cannot tell it from one sent with an empty
// value.
QByteArray THttpResponse::header(const QByteArray& name) const
{
    const qsizetype i = IndiceHeader(headers, name);
    return i < 0 ? QByteArray() : headers[i].second;
}

namespace {

// libcurl's global set-up has to come before the first handle. call_once also makes clients
// constructed at the same moment on other threads wait until it is done.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks of one transfer share. A callback never lets an exception into libcurl: it
// keeps it here and stops the transfer, and perform() raises it once libcurl has returned.
struct TTransferState
{
    CURL* curl;
    THttpResponse* response;
    qint64 maxBody;
    qint64 maxErrorBody;
    const THttpClient::TProgress* progress = nullptr;
    // -1 means not asked yet: onBody looks it up on the first chunk and onHeader puts it back to
    // -1 at each status line, so the limit applied is that of the current answer.
    long status = -1;        // of the answer whose body is arriving
    // Summed over every header block of the transfer, redirects and interim answers included; it
    // is not reset when headers is cleared.
    qint64 headerBytes = 0;
    bool tooLarge = false;   // an answer past maxBody
    bool headersTooLarge = false;
    bool errorBodyCut = false;
    std::exception_ptr error;
};

// No answer needs more header bytes than this; a peer that keeps sending headers is cut.
constexpr qint64 kMaxHeaderBytes = 256 * 1024;

// A large answer arrives in chunks of a few KiB: grow the buffer geometrically (QByteArray's
// append grows only to the size asked) and start at the announced length, believed only up to
// the limit, so a lying header cannot make us allocate.
size_t onBody(char* data, size_t size, size_t count, void* user) noexcept
{
    auto* t = static_cast<TTransferState*>(user);
    const qsizetype n = qsizetype(size * count);
    try {
        if (t->status < 0)
            curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->status);
        const bool errorAnswer = t->status >= 400;
        const qint64 limit = errorAnswer ? t->maxErrorBody : t->maxBody;
        QByteArray& body = t->response->body;
        // With a limit of 65536, 60000 bytes held and a chunk of 16384, an error answer takes 5536
        // more and stops; a normal answer takes none of the chunk and is marked too large.
        // Returning 0 makes libcurl end with CURLE_WRITE_ERROR, and the flags tell transferir()
        // which case it was.
        if (body.size() + n > limit) {
            if (!errorAnswer) {
                t->tooLarge = true;
                return 0;
            }
            // The start of an error answer is all anyone reads of it.
            body.append(data, qsizetype(limit - body.size()));
            t->response->truncated = true;
            t->errorBodyCut = true;
            return 0;
        }
        // A first chunk of 16384 bytes with 1000000 announced reserves 1000000 at once; with no
        // length announced, a full buffer of 16384 grows to 32768. Capping at limit still leaves
        // room for this chunk, because the check above has shown that it fits.
        if (body.size() + n > body.capacity()) {
            qsizetype wanted = std::max(body.size() + n, body.capacity() * 2);
            if (body.isEmpty()) {
                curl_off_t announced = -1;
                if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0)
                    wanted = std::max(wanted, qsizetype(std::min<curl_off_t>(announced, limit)));
            }
            body.reserve(std::min<qsizetype>(wanted, qsizetype(limit)));
        }
        body.append(data, n);
        return size_t(n);
    } catch (...) {
        t->error = std::current_exception();
        return 0;
    }
}

size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept
{
    auto* t = static_cast<TTransferState*>(user);
    const size_t n = size * count;
    try {
        t->headerBytes += qint64(n);
        if (t->headerBytes > kMaxHeaderBytes) {
            t->headersTooLarge = true;
            return 0;
        }
        THttpHeaders& headers = t->response->headers;
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        // The blank line that closes a header block has no colon and is passed over. Splitting at
        // the first colon keeps later ones in the value: "Host: a:80" gives "Host" and "a:80".
        // Repeated headers stay as separate entries in order of arrival.
        if (line.startsWith("HTTP/")) {
            headers.clear(); // a new status line (e.g. after "100 Continue") starts a new header block
            t->status = -1;
        } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
            headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        return n;
    } catch (...) {
        t->error = std::current_exception();
        return 0;
    }
}

// An IPv6 address needs brackets before a port can follow it: "::1" becomes "[::1]", and "[::1]"
// stays as it is. The host must come without a port, since a colon is taken as the sign of IPv6.
QByteArray hostPart(const QString& host)
{
    const QByteArray h = host.toUtf8();
    return h.contains(':') && !h.startsWith('[') ? '[' + h + ']' : h;
}

// Installed only when the request has a progress function, so the pointer is not null here. A
// nonzero return makes libcurl end with CURLE_ABORTED_BY_CALLBACK.
int onTransfer(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) noexcept
{
    auto* t = static_cast<TTransferState*>(user);
    try {
        return (*t->progress)(qint64(dlnow), qint64(dltotal)) ? 0 : 1;
    } catch (...) {
        t->error = std::current_exception();
        return 1;
    }
}

// Here user is the configured function itself, not the transfer state, so an exception cannot be
// kept for later: it only makes the connection fail.
CURLcode onSslCtx(CURL*, void* sslCtx, void* user) noexcept
{
    try {
        (*static_cast<const std::function<void(void*)>*>(user))(sslCtx);
        return CURLE_OK;
    } catch (...) {
        return CURLE_ABORTED_BY_CALLBACK;
    }
}

// Rounds up, so that 1 ms gives 1 s and 1500 ms give 2 s. Rounding down would turn a short time
// into 0, which switches the low-speed limit off; zero or negative input does so on purpose.
long seconds(int ms) { return ms <= 0 ? 0L : long((ms + 999) / 1000); }

} // namespace

THttpClient::THttpClient(THttpClientConfig config) : m_config(std::move(config))
{
    globalInit();
    m_curl = curl_easy_init();
    // The multi handle keeps the connections between requests and can be woken to cancel one.
    m_multi = curl_multi_init();
    // The destructor does not run when a constructor throws, so whichever handle was made is freed
    // here; both clean-up calls accept null.
    if (!m_curl || !m_multi) {
        curl_easy_cleanup(m_curl);
        curl_multi_cleanup(m_multi);
        throw EHttpError(QStringLiteral("Não foi possível iniciar o cliente HTTP."), 0);
    }
}

THttpClient::~THttpClient()
{
    // transferir() has already taken the easy handle off the multi handle, so the two can be freed
    // in this order. m_curl may be null if its last replacement failed.
    curl_easy_cleanup(m_curl);
    curl_multi_cleanup(m_multi);
}

QByteArray THttpClient::baseUrl() const
{
    return (m_config.https ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://")) + hostPart(m_config.host) + ':' +
           QByteArray::number(m_config.port);
}

// The path is used as given, without escaping; an empty one becomes "/".
QByteArray THttpClient::urlFor(const QByteArray& path) const
{
    return baseUrl() + (path.startsWith('/') ? path : '/' + path);
}

THttpResponse THttpClient::Post(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers)
{
    return perform({"POST", urlFor(path), &body}, headers);
}

THttpResponse THttpClient::PostWithLimits(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers,
                                          const THttpLimits& limits)
{
    // The request holds only a pointer to the body, which the caller must keep unchanged until the
    // call returns.
    TRequest r{"POST", urlFor(path), &body};
    r.limits = limits;
    return perform(r, headers);
}

THttpResponse THttpClient::Get(const QByteArray& path, const THttpHeaders& headers)
{
    return perform({"GET", urlFor(path)}, headers);
}

THttpResponse THttpClient::Send(const QByteArray& method, const QByteArray& path, const QByteArray* body,
                                const THttpHeaders& headers)
{
    // The comparison is exact: "get" is refused. A null body means that none is sent.
    static const QByteArrayList known = {"GET", "POST", "PUT", "DELETE", "PATCH", "HEAD"};
    if (!known.contains(method))
        throw EHttpError(QStringLiteral("Método HTTP não suportado: %1").arg(QString::fromLatin1(method)), 0);
    return perform({method, urlFor(path), body}, headers);
}

THttpResponse THttpClient::SendForm(const QByteArray& method, const QByteArray& path, const THttpForm& form,
                                    const THttpHeaders& headers)
{
    if (method != "POST" && method != "PUT" && method != "PATCH")
        throw EHttpError(QStringLiteral("Método HTTP não suportado: %1").arg(QString::fromLatin1(method)), 0);
    TRequest r{method, urlFor(path)};
    r.form = &form;
    return perform(r, headers);
}

THttpResponse THttpClient::GetUrl(const QByteArray& url, const THttpHeaders& headers, const TProgress& progress,
                                  bool followRedirects, const THttpLimits& limits)
{
    TRequest r{"GET", url};
    // An empty function becomes a null pointer, which leaves libcurl's progress callback
    // uninstalled.
    r.progress = progress ? &progress : nullptr;
    r.wholeUrl = true;
    r.followRedirects = followRedirects;
    r.limits = limits;
    return perform(r, headers);
}

// Names the peer in messages. For a whole URL the query is cut off, so its parameters do not end
// up in error texts.
QByteArray THttpClient::where(const TRequest& request) const
{
    return request.wholeUrl ? request.url.split('?').first() : baseUrl();
}

THttpResponse THttpClient::perform(const TRequest& request, const THttpHeaders& headers)
{
    const std::shared_ptr<IEsperaTransferencia> espera = TEsperaTransferencia::ParaEstaThread();
    // With no waiter installed for this thread, the transfer runs right here and has no cancel
    // flag.
    if (!espera)
        return transferir(request, headers, nullptr);
    QString oQue = TEsperaTransferencia::Descricao();
    if (oQue.isEmpty())
        oQue = QStringLiteral("Aguardando resposta de %1...").arg(QString::fromUtf8(where(request)));
    std::atomic<bool> cancelado = false;
    THttpResponse response;
    std::exception_ptr erro;
    // The work writes to locals of this function by reference, so Esperar must not return before
    // the work has ended. An exception from the transfer is carried over in erro and raised again
    // on the calling thread.
    espera->Esperar(
        oQue,
        [&] {
            try {
                response = transferir(request, headers, &cancelado);
            } catch (...) {
                erro = std::current_exception();
            }
        },
        [this, &cancelado] {
            // The flag is set before the wake-up, so the loop finds it true when its poll returns.
            // If another request holds the handles, that one merely wakes, sees its own flag unset
            // and goes on.
            cancelado = true;
            curl_multi_wakeup(m_multi);
        });
    if (erro)
        std::rethrow_exception(erro);
    return response;
}

THttpResponse THttpClient::transferir(const TRequest& request, const THttpHeaders& headers,
                                      const std::atomic<bool>* cancelado)
{
    std::lock_guard lock(m_mutex);
    // The request may have been cancelled while it waited for the mutex behind another one.
    if (cancelado && *cancelado)
        throw EHttpAborted(QStringLiteral("Transferência interrompida."), 0);
    // The handle is null when its replacement after an earlier callback exception could not be
    // made; it is tried again here.
    if (!m_curl && !(m_curl = curl_easy_init()))
        throw EHttpError(QStringLiteral("Não foi possível iniciar o cliente HTTP."), 0);
    CURL* c = m_curl;
    // Options are set anew on the kept handle; the connection cache stays with it.
    curl_easy_reset(c);

    const QByteArray& method = request.method;
    const QByteArray* body = request.body;
    curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.followRedirects) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    THttpResponse response;
    // A positive limit of the request wins over the configured one. A maxErrorBody of 0 stops an
    // error answer at its first body byte, and the response comes back with an empty, truncated
    // body.
    TTransferState state{c, &response, request.limits.maxBodyBytes > 0 ? request.limits.maxBodyBytes : m_config.maxBodyBytes,
                         std::max<qint64>(m_config.maxErrorBodyBytes, 0)};
    state.progress = request.progress;
    if (request.progress) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onTransfer);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_config.connectTimeoutMs));
    // At least 1, because no speed is below 0 and the time-out would then never fire.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, long(std::max(m_config.lowSpeedBytesPerSecond, 1)));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds(m_config.transferTimeoutMs));
    const int total = request.limits.totalTimeoutMs > 0 ? request.limits.totalTimeoutMs : m_config.totalTimeoutMs;
    if (total > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(total));
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_MAXAGE_CONN, seconds(m_config.keepAliveMs));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_config.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (m_config.configurarTls) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, onSslCtx);
        // libcurl keeps this pointer on the handle; it points into m_config, which lives as long
        // as the client.
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &m_config.configurarTls);
    }

    // An explicit empty proxy keeps libcurl from reading the environment on its own.
    const QByteArray proxy = m_config.proxyHost.isEmpty()
                                 ? QByteArray()
                                 : hostPart(m_config.proxyHost) + ':' + QByteArray::number(m_config.proxyPort);
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    QByteArray proxyUser, proxyPassword;
    const QByteArray noProxy = QString(m_config.noProxy).replace(u';', u',').toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_NOPROXY, noProxy.constData());
        // A blank user name means a proxy without credentials, even if a password is configured.
        if (!m_config.proxyUser.trimmed().isEmpty()) {
            proxyUser = m_config.proxyUser.toUtf8();
            proxyPassword = m_config.proxyPassword.toUtf8();
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_ANY));
        }
    }

    // libcurl does not copy this list, so it is freed only after the handle has left the multi
    // handle.
    curl_slist* list = nullptr;
    bool contentType = false;
    for (const auto& h : headers) {
        list = curl_slist_append(list, QByteArray(h.first + ": " + h.second).constData());
        contentType = contentType || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    // libcurl would label a body as a web form; a form's type carries libcurl's boundary.
    if (body && !contentType && !request.form)
        list = curl_slist_append(list, "Content-Type: application/octet-stream");
    // libcurl would otherwise wait for "100 Continue" before larger bodies.
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);

    // The form has to outlive the transfer; the pointer frees it on every way out of the function.
    const std::unique_ptr<curl_mime, decltype(&curl_mime_free)> mime(request.form ? curl_mime_init(c) : nullptr,
                                                                       &curl_mime_free);
    if (request.form) {
        if (!mime)
            throw EHttpError(QStringLiteral("Não foi possível iniciar o cliente HTTP."), 0);
        for (const THttpFormPart& p : *request.form) {
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, p.name.constData());
            // The explicit size lets a part hold zero bytes, at which a text length would stop.
            curl_mime_data(part, p.data.constData(), size_t(p.data.size()));
            if (!p.fileName.isEmpty())
                curl_mime_filename(part, p.fileName.constData());
            if (!p.contentType.isEmpty())
                curl_mime_type(part, p.contentType.constData());
        }
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    } else if (body) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // Unlike the text options, the body is not copied: libcurl reads it from the caller's
        // buffer while sending.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    // CURLOPT_CUSTOMREQUEST changes only the verb: a PUT with a body is set up as a POST above and
    // a DELETE without one as a GET. HEAD needs CURLOPT_NOBODY instead, or libcurl would wait for
    // the body that the headers announce.
    if (method == "HEAD")
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    else if (method != "GET" && method != "POST")
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());

    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &state);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    CURLcode rc = CURLE_OK;
    bool interrompida = false;
    if (curl_multi_add_handle(m_multi, c) != CURLM_OK) {
        rc = CURLE_FAILED_INIT;
    } else {
        // Each round moves the transfer on, then sleeps until there is socket activity, a timer, a
        // wake-up or one second has passed. The flag is checked on both sides of the sleep, so a
        // cancel neither starts a wait nor lets another round run.
        for (;;) {
            int emCurso = 0;
            if (curl_multi_perform(m_multi, &emCurso) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            if (emCurso == 0) {
                int restantes = 0;
                // The result of a transfer comes only through this queue; curl_multi_perform
                // reports just the state of the multi handle.
                while (CURLMsg* msg = curl_multi_info_read(m_multi, &restantes))
                    if (msg->msg == CURLMSG_DONE && msg->easy_handle == c)
                        rc = msg->data.result;
                break;
            }
            if (cancelado && *cancelado) {
                interrompida = true;
                break;
            }
            // Woken by a cancel; libcurl's own timers (time-outs, low speed) shorten the wait.
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
            if (cancelado && *cancelado) {
                interrompida = true;
                break;
            }
        }
        // Removed mid-transfer, the connection is closed rather than reused.
        curl_multi_remove_handle(m_multi, c);
    }
    curl_slist_free_all(list);
    // A plain memset on a buffer about to be freed could be optimised away; OPENSSL_cleanse is
    // not.
    OPENSSL_cleanse(proxyPassword.data(), size_t(proxyPassword.size()));
    // errorText ends with this call while the handle lives on, so the handle must not keep its
    // address.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_off_t sentAt = 0;
    // Stays 0 until the connection and its handshakes are done, which tells a time-out while
    // connecting from one during the exchange.
    curl_easy_getinfo(c, CURLINFO_PRETRANSFER_TIME_T, &sentAt);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);

    // Checked before rc, which would show only that a callback stopped the transfer. Running out
    // of memory is reported as an answer too large; other exceptions pass through unchanged.
    if (state.error) {
        // The handle saw a transfer end in an unusual way: start the next request on a fresh one.
        curl_easy_cleanup(m_curl);
        m_curl = curl_easy_init();
        try {
            std::rethrow_exception(state.error);
        } catch (const std::bad_alloc&) {
            throw EHttpTooLarge(QStringLiteral("A resposta de %1 não coube na memória.").arg(QString::fromUtf8(where(request))), 0);
        }
    }
    // rc is still CURLE_OK after a cancel, so without this check the partial response would be
    // returned as a success.
    if (interrompida)
        throw EHttpAborted(QStringLiteral("Transferência interrompida."), 0);
    if (state.tooLarge || state.headersTooLarge)
        throw EHttpTooLarge(QStringLiteral("A resposta de %1 passou do limite de %2 bytes.")
                                .arg(QString::fromUtf8(where(request)))
                                .arg(state.tooLarge ? state.maxBody : kMaxHeaderBytes),
                            0);
    if (rc == CURLE_ABORTED_BY_CALLBACK && request.progress)
        throw EHttpAborted(QStringLiteral("Transferência interrompida."), 0);
    // A time-out before anything could be sent falls through to the general EHttpError below.
    if (rc == CURLE_OPERATION_TIMEDOUT && sentAt > 0)
        throw EHttpTimeout(QStringLiteral("Tempo limite de comunicação com %1 excedido.").arg(QString::fromUtf8(where(request))),
                           0, QByteArray(errorText));
    // A write error caused by cutting an error answer counts as success: the caller gets the
    // status and the start of the body. libcurl may leave errorText empty, and then the general
    // text for the code is used.
    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && state.errorBodyCut)) {
        const QByteArray text = errorText[0] ? QByteArray(errorText) : QByteArray(curl_easy_strerror(rc));
        throw EHttpError(QStringLiteral("Falha na comunicação com %1: %2")
                             .arg(QString::fromUtf8(where(request)), QString::fromUtf8(text)),
                         0, text);
    }
    // A status of 400 or more raises nothing here; the caller has to look at it.
    response.status = int(status);
    return response;
}
