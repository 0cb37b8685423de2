#pragma once

// Deciphers a protected log file on its own, with OpenSSL directly, so tests check the format
// rather than our reader: "SILE", 16 bytes of vector, AES-256-CBC keyed by
// PBKDF2-HMAC-SHA256(password, vector, 100000 rounds).
#include <QByteArray>
#include <QString>
#include <openssl/evp.h>

inline QByteArray silTestDecrypt(const QByteArray& file, const QString& password)
{
    if (file.size() < 20 || !file.startsWith("SILE"))
        return QByteArrayLiteral("<no header>");
    const QByteArray iv = file.mid(4, 16);
    const QByteArray body = file.mid(20);
    const QByteArray pw = password.toUtf8();
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(iv.constData()), 16,
                      100000, EVP_sha256(), 32, key);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, reinterpret_cast<const unsigned char*>(iv.constData()));
    QByteArray out(body.size() + 32, '\0');
    int len = 0;
    int tail = 0;
    const bool ok = EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                                      reinterpret_cast<const unsigned char*>(body.constData()), int(body.size())) == 1
                    && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return QByteArrayLiteral("<bad padding>");
    out.truncate(len + tail);
    return out;
}
