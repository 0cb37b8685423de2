#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// An HTTP exchange that could not complete, or an answer the caller treats as failed. status() is
// the HTTP status of the answer, 0 when none arrived (refused, reset, time-out, TLS failure);
// lastError() is the transport's text or the answer's body.
class EHttpError : public Exception
{
public:
    EHttpError(const QString& message, int status, const QByteArray& lastError = {})
        : Exception(message), m_status(status), m_lastError(lastError) {}
    int status() const { return m_status; }
    const QByteArray& lastError() const { return m_lastError; }
    [[noreturn]] void raise() const override { throw *this; }

private:
    int m_status;
    QByteArray m_lastError;
};

// The caller stopped the transfer through its progress callback.
ZINVO_DECLARE_EXCEPTION(EHttpAborted, EHttpError)
// The answer grew past what the call accepts; the transfer was stopped there (status 0: no answer
// to use).
ZINVO_DECLARE_EXCEPTION(EHttpTooLarge, EHttpError)
// The request went out, but the answer came too slowly or not within the call's time limit.
ZINVO_DECLARE_EXCEPTION(EHttpTimeout, EHttpError)

// Limits of one exchange; 0 keeps the transport's own.
struct THttpLimits
{
    qint64 maxBodyBytes = 0; // a longer answer (status below 400) fails with EHttpTooLarge
    int totalTimeoutMs = 0;  // the whole exchange, connection included; past it, EHttpTimeout
};

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart form: a text field, or a file when fileName is set (sent with that
// name and content type).
struct THttpFormPart
{
    QByteArray name;
    QByteArray data;
    QByteArray fileName;
    QByteArray contentType;
};
using THttpForm = QList<THttpFormPart>;

// Index of the first header of that name (case-insensitive); -1 when absent.
inline qsizetype IndiceHeader(const THttpHeaders& headers, const QByteArray& name)
{
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (headers[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct THttpResponse
{
    int status = 0;
    THttpHeaders headers; // in arrival order, names as sent
    QByteArray body;
    // An error answer (status 400 and above) longer than the transport keeps: body holds its start.
    bool truncated = false;

    // First header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// What the application-server client needs of HTTP: one POST at a time over a kept connection.
// Any answer, whatever its status, is returned; an exchange without an answer raises EHttpError
// with status 0.
class IHttpTransport
{
public:
    virtual ~IHttpTransport() = default;
    virtual THttpResponse Post(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers) = 0;
    // The same within the call's own limits; transports without limits ignore them.
    virtual THttpResponse PostWithLimits(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers,
                                         const THttpLimits&)
    {
        return Post(path, body, headers);
    }
    // Any method ("GET", "POST", "PUT", "DELETE"); body null for none. Transports that only post
    // refuse the other methods with EHttpError (status 0).
    virtual THttpResponse Send(const QByteArray& method, const QByteArray& path, const QByteArray* body,
                               const THttpHeaders& headers)
    {
        if (method == "POST")
            return Post(path, body ? *body : QByteArray(), headers);
        throw EHttpError(QStringLiteral("Método HTTP não suportado pelo transporte: %1").arg(QString::fromLatin1(method)), 0);
    }
};
