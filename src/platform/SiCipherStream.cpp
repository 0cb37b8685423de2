/*
 * Enciphers log text with OpenSSL as it is written to a device, and deciphers a whole file in
 * memory. The constructor makes the vector, derives the key from it and writes the header; write
 * then passes on whole cipher blocks, and finish adds the padded rest. m_evp holds the state: it
 * is set while the stream takes data and null once finish has run. decrypt takes the vector from
 * the header, so it needs only the file and the password.
 */
#include "SiCipherStream.h"

#include "Exception.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <openssl/evp.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw Exception(u"Erro na criptografia do arquivo de log: %1"_s.arg(what));
}

// The caller owns the returned context and must free it. OpenSSL reads 32 bytes of key and 16 of
// vector without being told their lengths, so both arrays must be that long.
EVP_CIPHER_CTX* newContext(const QByteArray& key, const QByteArray& iv, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        fail(u"contexto"_s);
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1) {
        // fail throws, so the context has to be freed first.
        EVP_CIPHER_CTX_free(ctx);
        fail(u"inicialização"_s);
    }
    return ctx;
}

} // namespace

QByteArray TSiCipherStream::magic()
{
    return QByteArrayLiteral("SILE");
}

QByteArray TSiCipherStream::newInitVector()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Whole days plus the fraction of the day: noon on 1 January 1900 gives 2 + 43200000 /
    // 86400000 = 2.5.
    const double days = double(QDate(1899, 12, 30).daysTo(now.date()))
                        + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
    quint64 bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    char raw[8];
    // A fixed byte order makes the same moment give the same bytes on every machine. MD5 then
    // yields the 16 bytes that the vector needs.
    qToLittleEndian(bits, raw);
    return QCryptographicHash::hash(QByteArray(raw, 8), QCryptographicHash::Md5);
}

QByteArray TSiCipherStream::deriveKey(const QString& password, const QByteArray& initVector)
{
    const QByteArray pw = password.toUtf8();
    QByteArray key(32, '\0');
    // The hash, the iteration count and the key size belong to the file format: if one changes,
    // files already written can no longer be deciphered.
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()),
                          reinterpret_cast<const unsigned char*>(initVector.constData()),
                          int(initVector.size()), KeyIterations, EVP_sha256(), int(key.size()),
                          reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        fail(u"derivação da chave"_s);
    return key;
}

TSiCipherStream::TSiCipherStream(QIODevice& out, const QString& password) : m_out(out)
{
    const QByteArray iv = newInitVector();
    const QByteArray key = deriveKey(password, iv);
    const QByteArray header = magic() + iv;
    writeOut(reinterpret_cast<const unsigned char*>(header.constData()), int(header.size()));
    // Created last because the destructor does not run when a constructor throws: a failed header
    // write leaves no context behind.
    m_evp = newContext(key, iv, true);
}

TSiCipherStream::~TSiCipherStream()
{
    try {
        finish();
    } catch (const std::exception&) {
        // Nothing to report to from a destructor: the file ends at the last whole block.
    }
}

void TSiCipherStream::writeOut(const unsigned char* data, int size)
{
    if (size > 0 && m_out.write(reinterpret_cast<const char*>(data), size) != size)
        throw Exception(u"Erro ao gravar o arquivo de log: %1"_s.arg(m_out.errorString()));
}

void TSiCipherStream::write(const QByteArray& plain)
{
    Q_ASSERT(m_evp);
    if (plain.isEmpty())
        return;
    // OpenSSL holds back an incomplete block, so the output can be longer than the input. Two
    // writes of 10 bytes give 0 and then 16 bytes, with 4 still pending.
    QByteArray out(plain.size() + 16, '\0');
    int outLen = 0;
    if (EVP_EncryptUpdate(m_evp, reinterpret_cast<unsigned char*>(out.data()), &outLen,
                          reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()))
        != 1)
        fail(u"cifragem"_s);
    writeOut(reinterpret_cast<const unsigned char*>(out.constData()), outLen);
}

void TSiCipherStream::finish()
{
    if (!m_evp)
        return;
    unsigned char last[32];
    int outLen = 0;
    const int ok = EVP_EncryptFinal_ex(m_evp, last, &outLen);
    EVP_CIPHER_CTX_free(m_evp);
    // Cleared before anything can throw, so a later call, such as the destructor's, returns at
    // once and does not free the context twice.
    m_evp = nullptr;
    if (ok != 1)
        fail(u"último bloco"_s);
    writeOut(last, outLen);
}

QByteArray TSiCipherStream::decrypt(const QByteArray& file, const QString& password)
{
    if (!file.startsWith(magic()) || file.size() < HeaderSize)
        throw Exception(u"O arquivo não é um log protegido."_s);
    // The 4 bytes of the magic and the 16 of the vector make up HeaderSize.
    const QByteArray iv = file.mid(4, 16);
    const QByteArray body = file.mid(HeaderSize);
    EVP_CIPHER_CTX* ctx = newContext(deriveKey(password, iv), iv, false);
    QByteArray plain(body.size() + 16, '\0');
    int len = 0;
    int tail = 0;
    // A wrong password usually shows only in the padding check of the final call, so both results
    // count. The context is freed before the throw.
    const bool ok =
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                          reinterpret_cast<const unsigned char*>(body.constData()), int(body.size()))
            == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + len, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        throw Exception(u"Senha incorreta ou arquivo de log danificado."_s);
    // A body of 32 bytes that holds 20 bytes of text gives len 16 and tail 4.
    plain.truncate(len + tail);
    return plain;
}
