/*
 * Adds or subtracts the bytes of a repeating key, modulo 256, so decoding with the same key undoes
 * encoding. The key is one process-wide text behind its own mutex, read afresh for each call.
 */
#include "data/ParamManagerCipher.h"

#include "platform/Windows1252.h"

#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

struct TCipherKey
{
    QMutex mutex;
    QString key;
};

TCipherKey& cipherKey()
{
    static TCipherKey instance;
    return instance;
}

QByteArray shift(const QByteArray& value, const QString& className, int direction)
{
    // ParamCipherKey returns a copy made under the mutex, so a key set meanwhile cannot change
    // halfway through the loop.
    const QByteArray key = TWindows1252::FromUnicode(ParamCipherKey());
    if (key.isEmpty())
        throw EParamManagerCipherKeyNotSet(
            u"Encription key for %1 not set. Set a key value before using encripted params."_s.arg(className));
    QByteArray out = value;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int k = static_cast<unsigned char>(key[i % key.size()]);
        // With key byte 200, 100 encodes to (100 + 200 + 256) % 256 = 44, and 44 decodes to (44 -
        // 200 + 256) % 256 = 100.
        out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) + direction * k + 256) % 256);
    }
    return out;
}

} // namespace

QString ParamCipherKey()
{
    TCipherKey& k = cipherKey();
    QMutexLocker lock(&k.mutex);
    return k.key;
}

void SetParamCipherKey(const QString& key)
{
    TCipherKey& k = cipherKey();
    QMutexLocker lock(&k.mutex);
    k.key = key;
}

QString TDefaultCipher::ClassName() const { return u"TDefaultCipher"_s; }

QByteArray TDefaultCipher::DecodeString(const QByteArray& value) const
{
    return shift(value, ClassName(), -1);
}

QByteArray TDefaultCipher::EncodeString(const QByteArray& value) const
{
    return shift(value, ClassName(), +1);
}
