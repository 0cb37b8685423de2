/*
 * Hashes and checks passwords through TBcrypt, with an exception during a check counting as a
 * mismatch.
 */
#include "PasswordHash.h"

#include "platform/Bcrypt.h"
#include "platform/Exception.h"

QByteArray TPasswordHash::hash(const QByteArray& password, int cost)
{
    return TBcrypt::Hash(password, cost);
}

bool TPasswordHash::verify(const QByteArray& password, const QByteArray& hash)
{
    try {
        return TBcrypt::Verificar(password, hash);
    } catch (const Exception&) {
        return false;
    }
}

void TPasswordHash::spendVerifyTime(const QByteArray& password)
{
    // Hashed once, on the first call, at the default cost, which sets how long the check takes.
    static const QByteArray dummy = hash(QByteArrayLiteral("zinvo-unknown-user"));
    verify(password, dummy);
}
