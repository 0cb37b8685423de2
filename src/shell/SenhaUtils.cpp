/*
 * Checks and makes bcrypt hashes, holding the password's UTF-8 copy in an object that wipes it on
 * leaving scope, exceptions included.
 */
#include "shell/SenhaUtils.h"

#include "data/Log.h"
#include "platform/Bcrypt.h"
#include "platform/Exception.h"

#include <openssl/crypto.h>

using namespace Qt::StringLiterals;

namespace {

// The password's UTF-8 bytes, wiped when the check is done.
class TBytesSenha
{
public:
    explicit TBytesSenha(const QString& senha) : m_bytes(senha.toUtf8()) {}
    ~TBytesSenha() { OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size())); }
    // Lent by reference: a copy kept elsewhere would share the buffer, and data() in the
    // destructor would then detach and wipe only its own.
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace

bool TSenhaUtils::Checar(const QString& Senha, const QString& Hash)
{
    try {
        const TBytesSenha senha(Senha);
        return TBcrypt::Verificar(senha.bytes(), Hash.toLatin1());
    } catch (const Exception&) {
        TLog::Exception(u"Erro ao verificar senha"_s);
        return false;
    }
}

// Unlike Checar, lets a failure reach the caller, as there is no hash to answer with.
QString TSenhaUtils::GerarHash(const QString& Senha)
{
    const TBytesSenha senha(Senha);
    return QString::fromLatin1(TBcrypt::Hash(senha.bytes(), Custo));
}
