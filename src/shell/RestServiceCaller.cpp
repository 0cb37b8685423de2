/*
 * Calls service methods by posting their arguments as JSON and logs how long each call took.
 * Chamar and ChamarCustom both go through post: the first accepts only HTTP 200 and returns the
 * outputs read by TResultadoServico, the second returns status, headers and body whatever the
 * status. The session header is shared between calls and guarded by m_mutex. ParaBase64 and
 * DeBase64 carry raw bytes within JSON values.
 */
#include "shell/RestServiceCaller.h"

#include "platform/SiLogger.h"
#include "shell/ConnectionExceptions.h"
#include "shell/ResultadoServico.h"

#include <QElapsedTimer>
#include <openssl/crypto.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TRestServiceCaller::TRestServiceCaller(std::shared_ptr<IHttpTransport> transport)
    : TRestServiceCaller(std::move(transport), TLimites())
{
}

TRestServiceCaller::TRestServiceCaller(std::shared_ptr<IHttpTransport> transport, const TLimites& limites)
    : m_transport(std::move(transport)), m_limites(limites)
{
    Q_ASSERT(m_transport);
}

THttpLimits TRestServiceCaller::limitesDe(const char* method) const
{
    // Names are compared exactly, case included, and the service plays no part; a method not
    // listed gets the limits of an ordinary call.
    const QLatin1StringView m(method);
    if (m == "GetRecords"_L1 || m == "RowRequest"_L1 || m == "ApplyDeltas"_L1)
        return {m_limites.MaxPacote, m_limites.TempoDadosMs};
    return {m_limites.MaxResposta, m_limites.TempoChamadaMs};
}

void TRestServiceCaller::SetSessionHeader(const QByteArray& name, const QByteArray& value)
{
    std::lock_guard lock(m_mutex);
    // Replaces the whole list, so at most one session header is held, even when the name differs
    // from the earlier one.
    m_session = {{name, value}};
}

void TRestServiceCaller::ClearSessionHeader()
{
    std::lock_guard lock(m_mutex);
    for (auto& h : m_session)
        OPENSSL_cleanse(h.second.data(), size_t(h.second.size()));
    m_session.clear();
}

bool TRestServiceCaller::HasSessionHeader() const
{
    std::lock_guard lock(m_mutex);
    return !m_session.isEmpty();
}

QByteArray TRestServiceCaller::SessionHeader(const QByteArray& name) const
{
    std::lock_guard lock(m_mutex);
    // HTTP header names ignore case, so the lookup does too; a name not held gives an empty value.
    for (const auto& h : m_session)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

THttpResponse TRestServiceCaller::post(const char* service, const char* method, const json& args)
{
    THttpHeaders headers;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that the lock is free during the network call. Clearing the session meanwhile
        // affects only later calls.
        headers = m_session;
    }
    headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")});
    const QByteArray path = QByteArrayLiteral("/rest/") + service + '/' + method;
    // dump raises for a string that is not valid UTF-8, before anything is sent.
    QByteArray body = QByteArray::fromStdString(args.dump());
    QElapsedTimer timer;
    timer.start();
    try {
        THttpResponse r = m_transport->PostWithLimits(path, body, headers, limitesDe(method));
        OPENSSL_cleanse(body.data(), size_t(body.size())); // the login body holds the password
        TSiLogger::main().logMessage(u"%s.%s: %d ms (HTTP %d)"_s,
                                     {QString::fromLatin1(service), QString::fromLatin1(method),
                                      qint64(timer.elapsed()), r.status});
        return r;
    } catch (const EHttpError& e) {
        OPENSSL_cleanse(body.data(), size_t(body.size()));
        TSiLogger::main().logWarning(u"%s.%s: %d ms, sem resposta: %s"_s,
                                     {QString::fromLatin1(service), QString::fromLatin1(method),
                                      qint64(timer.elapsed()), QString::fromUtf8(e.lastError())});
        throw;
    }
}

json TRestServiceCaller::Chamar(const char* service, const char* method, const json& args)
{
    const THttpResponse r = post(service, method, args);
    // Other success codes, such as 204, are errors here as well. The body travels in the exception
    // for the caller to examine.
    if (r.status != 200)
        throw EHttpError(u"Erro %1 em %2.%3"_s.arg(r.status).arg(QLatin1String(service), QLatin1String(method)),
                         r.status, r.body);
    return TResultadoServico::Ler(r.body, service, method);
}

TServiceCustomAnswer TRestServiceCaller::ChamarCustom(const char* service, const char* method, const json& args)
{
    const THttpResponse r = post(service, method, args);
    TServiceCustomAnswer a;
    a.Status = quint32(r.status);
    a.Content = r.body;
    // Joins the headers into one text, each line ended by CRLF and no blank line after the last.
    for (const auto& h : r.headers)
        a.Header += h.first + ": " + h.second + "\r\n";
    return a;
}

std::string ParaBase64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

QByteArray DeBase64(const json& value)
{
    // Null and an empty string both give empty bytes, so the caller cannot tell them apart.
    if (value.is_null())
        return {};
    if (!value.is_string())
        throw EServiceException(u"Resposta inválida do servidor: bytes esperados."_s, 200);
    const std::string& s = value.get_ref<const std::string&>();
    // Without the abort option Qt skips invalid characters and returns whatever is left, so
    // damaged data would pass as good.
    auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(s), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        throw EServiceException(u"Resposta inválida do servidor: Base64 inválido."_s, 200);
    return *r;
}
