/*
 * Checks a detached signature with OpenSSL: the PEM key is parsed, its type confirmed, and the
 * data verified in one call. Problems with the key or the setup raise an exception, while a
 * signature that does not match gives false.
 */
#include "shell/VerificadorAssinatura.h"

#include "platform/Exception.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These deleters let unique_ptr release the OpenSSL objects on every way out, the throws included.
struct TLiberarChave { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct TLiberarBio { void operator()(BIO* b) const { BIO_free(b); } };
struct TLiberarContexto { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };

} // namespace

bool TVerificadorAssinatura::Verificar(const QByteArray& Dados, const QByteArray& Assinatura,
                                       const QByteArray& ChavePublicaPem)
{
    // The BIO reads the caller's bytes without copying them, so ChavePublicaPem must stay
    // unchanged while it is in use.
    std::unique_ptr<BIO, TLiberarBio> bio(BIO_new_mem_buf(ChavePublicaPem.constData(), int(ChavePublicaPem.size())));
    std::unique_ptr<EVP_PKEY, TLiberarChave> chave(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!chave)
        throw Exception(u"A chave pública do fornecedor não pôde ser lida"_s);
    if (EVP_PKEY_get_id(chave.get()) != EVP_PKEY_ED25519)
        throw Exception(u"A chave pública do fornecedor não é do tipo Ed25519"_s);
    std::unique_ptr<EVP_MD_CTX, TLiberarContexto> ctx(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing; OpenSSL refuses a digest
    // here.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, chave.get()) != 1)
        throw Exception(u"Não foi possível preparar a verificação da assinatura"_s);
    // Compared with 1 because a failure can also be negative, which would convert to true.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(Assinatura.constData()),
                            size_t(Assinatura.size()), reinterpret_cast<const unsigned char*>(Dados.constData()),
                            size_t(Dados.size())) == 1;
}

QByteArray TVerificadorAssinatura::ChavePem(const QByteArray& Texto)
{
    const QByteArray t = Texto.trimmed();
    if (t.isEmpty() || t.contains("-----BEGIN"))
        return t;
    QByteArray pem = "-----BEGIN PUBLIC KEY-----\n";
    // PEM bodies are broken into lines of 64 characters: a body of 100 becomes lines of 64 and 36.
    for (qsizetype i = 0; i < t.size(); i += 64)
        pem += t.mid(i, 64) + '\n';
    return pem + "-----END PUBLIC KEY-----\n";
}
