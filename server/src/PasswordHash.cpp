#include "PasswordHash.h"

#include "platform/Exception.h"

#include ZINVO_CRYPT_HEADER
#include <memory>
#include <openssl/crypto.h>
#include <string.h>

QByteArray TPasswordHash::hash(const QByteArray& password, int cost)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), nullptr, 0, setting, sizeof setting))
        throw Exception(QStringLiteral("Não foi possível gerar o sal da senha."));
    auto data = std::make_unique<crypt_data>();
    memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_rn(password.constData(), setting, data.get(), sizeof(crypt_data));
    if (!out || out[0] == '*')
        throw Exception(QStringLiteral("Não foi possível calcular o hash da senha."));
    QByteArray result(out);
    OPENSSL_cleanse(data.get(), sizeof(crypt_data));
    return result;
}

bool TPasswordHash::verify(const QByteArray& password, const QByteArray& hash)
{
    if (!hash.startsWith("$2"))
        return false;
    auto data = std::make_unique<crypt_data>();
    memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_rn(password.constData(), hash.constData(), data.get(), sizeof(crypt_data));
    const bool ok = out && out[0] != '*' && qstrlen(out) == size_t(hash.size()) &&
                    CRYPTO_memcmp(out, hash.constData(), size_t(hash.size())) == 0;
    OPENSSL_cleanse(data.get(), sizeof(crypt_data));
    return ok;
}

void TPasswordHash::spendVerifyTime(const QByteArray& password)
{
    static const QByteArray dummy = hash(QByteArrayLiteral("zinvo-unknown-user"));
    verify(password, dummy);
}
