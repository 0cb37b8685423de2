/*
 * Turns text into MD5 hex digests and to and from Base64. MD5 only upper-cases the result of
 * MD5Lower, so both hash the same bytes from TAnsiCodec, while the Base64 pair works on UTF-8.
 */
#include "data/HashUtils.h"

#include "platform/AnsiCodec.h"

#include <QCryptographicHash>

QString THashUtils::MD5(const QString& Valor)
{
    return MD5Lower(Valor).toUpper();
}

QString THashUtils::MD5Lower(const QString& Valor)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(TAnsiCodec::EncodeLossy(Valor), QCryptographicHash::Md5).toHex());
}

QString THashUtils::EncodeBase64(const QString& Valor)
{
    const QByteArray b64 = Valor.toUtf8().toBase64();
    constexpr qsizetype lineLength = 76;
    QByteArray out;
    out.reserve(b64.size() + b64.size() / lineLength * 2);
    // The break goes before every line but the first, so the text never ends in one: 136
    // characters give 76, "\r\n" and 60.
    for (qsizetype pos = 0; pos < b64.size(); pos += lineLength) {
        if (pos > 0)
            out.append("\r\n");
        out.append(b64.mid(pos, lineLength));
    }
    return QString::fromLatin1(out);
}

QString THashUtils::DecodeBase64(const QString& Valor)
{
    return QString::fromUtf8(QByteArray::fromBase64(Valor.toLatin1()));
}
