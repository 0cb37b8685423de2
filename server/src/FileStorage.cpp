/*
 * Signs storage addresses and answers the requests made to them, keeping files on disk or, without
 * a data dir, in a map. newName draws a name, signedPath binds it to a method, schema and expiry
 * with an HMAC, and handle computes that HMAC again from the request and compares. No record of a
 * handed-out address is kept, so changing the signing key ends the ones still open.
 */
#include "FileStorage.h"

#include "Jwt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {


bool validSchema(const QString& schema)
{
    // \A and \z bind the whole text, where $ would also accept a trailing line feed. As no dot or
    // slash passes, a schema cannot lead out of its directory when it becomes part of a path.
    static const QRegularExpression re(QStringLiteral("\\A[a-z_][a-z0-9_]{0,40}\\z"));
    return re.match(schema).hasMatch();
}

TFileStorage::TAnswer xml(int status, const QByteArray& body)
{
    return {status, QByteArrayLiteral("application/xml"), std::make_shared<const QByteArray>(body)};
}

} // namespace

TFileStorage::TFileStorage(const TServerSettings& settings) : m_settings(settings) {}

QString TFileStorage::dir() const
{
    return m_settings.dataDir.isEmpty() ? QString() : QDir(m_settings.dataDir).filePath(QStringLiteral("storage"));
}

QByteArray TFileStorage::accessDeniedBody()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<Error><Code>AccessDenied</Code><Message>Access Denied</Message></Error>");
}

std::optional<QString> TFileStorage::newName(const QString& category, const QString& extension) const
{
    static const QRegularExpression ext(QStringLiteral("\\A[A-Za-z0-9]{1,10}\\z"));
    if ((category != u"integration" && category != u"attachment") || !ext.match(extension).hasMatch())
        return std::nullopt;
    unsigned char raw[16];
    // 16 random bytes become 32 hex digits, the length validName demands. A failed generator gives
    // no name rather than a predictable one.
    if (RAND_bytes(raw, sizeof raw) != 1)
        return std::nullopt;
    return category + u'/' + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex()) +
           u'.' + extension;
}

bool TFileStorage::validName(const QString& name, const QString& category)
{
    static const QRegularExpression re(QStringLiteral("\\A(integration|attachment)/[0-9a-f]{32}\\.[A-Za-z0-9]{1,10}\\z"));
    return re.match(name).hasMatch() && (category.isEmpty() || name.startsWith(category + u'/'));
}

// The line feeds keep the fields apart in the signed text. signedPath and handle both come through
// here, so a change of the format reaches both sides at once.
QByteArray TFileStorage::signature(const QByteArray& method, const QString& schema, const QString& name, qint64 expires) const
{
    return TJwt::hmac(m_settings.signingKey, method + '\n' + schema.toUtf8() + '\n' + name.toUtf8() + '\n' + QByteArray::number(expires))
        .toBase64(TJwt::b64url);
}

QString TFileStorage::signedPath(const QByteArray& method, const QString& schema, const QString& name, qint64 now) const
{
    // now counts seconds: at 1000 the address holds up to and including 1900, since handle refuses
    // when until < now.
    const qint64 expires = now + ValiditySeconds;
    return QStringLiteral("storage/%1/%2?expira=%3&assinatura=%4")
        .arg(schema, name)
        .arg(expires)
        .arg(QString::fromLatin1(signature(method, schema, name, expires)));
}

QString TFileStorage::filePath(const QString& schema, const QString& name) const
{
    return QDir(dir()).filePath(schema + u'/' + name);
}

TFileStorage::TAnswer TFileStorage::handle(const QByteArray& method, const QString& schema, const QString& name,
                                           const QString& expires, const QString& sig, const QByteArray& body, qint64 now)
{
    bool ok = false;
    const qint64 until = expires.toLongLong(&ok);
    const QByteArray expected = ok ? signature(method, schema, name, until) : QByteArray();
    const QByteArray given = sig.toLatin1();
    // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes of both. Its
    // time does not depend on where they differ, and each cause of refusal gets the same answer.
    if (!ok || until < now || !validSchema(schema) || !validName(name) || given.size() != expected.size() ||
        CRYPTO_memcmp(given.constData(), expected.constData(), size_t(expected.size())) != 0)
        return xml(403, accessDeniedBody());

    const QString key = schema + u'/' + name;
    if (method == "PUT") {
        if (dir().isEmpty()) {
            QMutexLocker lock(&m_mutex);
            // Copies the bytes, so the entry does not rest on a buffer the caller owns. A second
            // PUT puts a new array in the map while readers keep the one they hold.
            m_memory[key] = std::make_shared<const QByteArray>(QByteArray(body.constData(), body.size()));
        } else {
            const QString path = filePath(schema, name);
            QDir().mkpath(QFileInfo(path).path());
            // QSaveFile writes a temporary file and renames it at commit, so a reader sees the old
            // or the new content and a failed write leaves the old one.
            QSaveFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit())
                return xml(500, QByteArrayLiteral("<Error><Code>InternalError</Code></Error>"));
        }
        return {200, QByteArrayLiteral("application/json"), std::make_shared<const QByteArray>("{}")};
    }
    if (method != "GET")
        return xml(405, QByteArrayLiteral("<Error><Code>MethodNotAllowed</Code></Error>"));
    std::shared_ptr<const QByteArray> data = read(schema, name);
    if (!data)
        return xml(404, QByteArrayLiteral("<Error><Code>NoSuchKey</Code></Error>"));
    const QByteArray type = name.endsWith(u".gz") ? QByteArrayLiteral("application/gzip") : QByteArrayLiteral("application/octet-stream");
    return {200, type, std::move(data)};
}

std::shared_ptr<const QByteArray> TFileStorage::read(const QString& schema, const QString& name) const
{
    if (!validSchema(schema) || !validName(name))
        return nullptr;
    if (dir().isEmpty()) {
        QMutexLocker lock(&m_mutex);
        const auto it = m_memory.find(schema + u'/' + name);
        return it != m_memory.end() ? it->second : nullptr;
    }
    QFile f(filePath(schema, name));
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_shared<const QByteArray>(f.readAll());
}
