#pragma once

#include <QByteArray>
#include <QString>
#include <openssl/types.h>

class QIODevice;

// Protected log files: "SILE", a 16-byte initialisation vector, then the text enciphered with
// AES-256-CBC (PKCS#7 padding). The key is PBKDF2-HMAC-SHA256 of the UTF-8 password, salted with
// the vector, so a short password still gives a full-length key.
class TSiCipherStream
{
public:
    // Writes the header to Out at once. Errors of OpenSSL or of the device raise Exception.
    TSiCipherStream(QIODevice& out, const QString& password);
    ~TSiCipherStream();
    TSiCipherStream(const TSiCipherStream&) = delete;
    TSiCipherStream& operator=(const TSiCipherStream&) = delete;

    void write(const QByteArray& plain);
    // Writes the last, padded block; further writes are errors. Called by the destructor if needed.
    void finish();

    static constexpr qsizetype HeaderSize = 20;
    static constexpr int KeyIterations = 100000;
    static QByteArray magic();

    // MD5 of the current local date and time as an 8-byte double of days since 30 December 1899.
    static QByteArray newInitVector();
    static QByteArray deriveKey(const QString& password, const QByteArray& initVector);
    // The plain text of a whole protected file; a wrong header, password or length raises Exception.
    static QByteArray decrypt(const QByteArray& file, const QString& password);

private:
    void writeOut(const unsigned char* data, int size);

    QIODevice& m_out;
    EVP_CIPHER_CTX* m_evp = nullptr;
};
