/*
 * Makes and checks bcrypt password hashes, each call with a working area of its own. Verificar
 * hashes the password again with the stored hash as the setting, since that text carries the cost
 * and the salt, and compares the two results.
 */
#include "platform/Bcrypt.h"

#include "platform/Exception.h"

#include ZINVO_CRYPT_HEADER
#include <memory>
#include <openssl/crypto.h>
#include <string.h>

namespace {

// crypt_rn's working area holds the password's key schedule: wiped before it is freed.
struct TAreaCrypt
{
    // The library asks for a zeroed area before its first use. It is on the heap because
    // crypt_data takes tens of kilobytes.
    TAreaCrypt() : dados(std::make_unique<crypt_data>()) { memset(dados.get(), 0, sizeof(crypt_data)); }
    ~TAreaCrypt() { OPENSSL_cleanse(dados.get(), sizeof(crypt_data)); }
    std::unique_ptr<crypt_data> dados;
};

bool pareceBcrypt(const QByteArray& hash)
{
    // "$2b$10$" + 22 characters of salt + 31 of hash.
    return hash.size() == 60 && (hash.startsWith("$2a$") || hash.startsWith("$2b$") || hash.startsWith("$2y$"));
}

} // namespace

QByteArray TBcrypt::Hash(const QByteArray& Senha, int Custo)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // With null and 0 for the random bytes the library draws them itself. A cost outside bcrypt's
    // range of 4 to 31 gives null and raises.
    if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(Custo), nullptr, 0, setting, sizeof setting))
        throw Exception(QStringLiteral("Não foi possível gerar o sal da senha."));
    TAreaCrypt area;
    const char* out = crypt_rn(Senha.constData(), setting, area.dados.get(), sizeof(crypt_data));
    // The crypt functions report failure as null or as a text starting with '*', depending on the
    // call; both are refused.
    if (!out || out[0] == '*')
        throw Exception(QStringLiteral("Não foi possível calcular o hash da senha."));
    // out points into area, so the text is copied before the area is wiped on return.
    return QByteArray(out);
}

bool TBcrypt::Verificar(const QByteArray& Senha, const QByteArray& Hash)
{
    if (!pareceBcrypt(Hash))
        throw Exception(QStringLiteral("Hash de senha inválido."));
    TAreaCrypt area;
    const char* out = crypt_rn(Senha.constData(), Hash.constData(), area.dados.get(), sizeof(crypt_data));
    if (!out || out[0] == '*')
        throw Exception(QStringLiteral("Hash de senha inválido."));
    // The lengths are compared first because CRYPTO_memcmp reads that many bytes of both texts;
    // its time does not depend on where they differ.
    return qstrlen(out) == size_t(Hash.size()) && CRYPTO_memcmp(out, Hash.constData(), size_t(Hash.size())) == 0;
}
