#pragma once

#include <QByteArray>

// Detached Ed25519 signatures of downloaded files: the publisher signs the file's bytes
// ("openssl pkeyutl -sign -rawin"), the client holds the publisher's public key as PEM
// ("-----BEGIN PUBLIC KEY-----").
class TVerificadorAssinatura
{
public:
    TVerificadorAssinatura() = delete;

    // True only when ChavePublicaPem is an Ed25519 public key and Assinatura (64 bytes) is its
    // signature of Dados. A key that cannot be read raises Exception.
    static bool Verificar(const QByteArray& Dados, const QByteArray& Assinatura, const QByteArray& ChavePublicaPem);
    // A key as a one-line setting holds it: the PEM text, or only its Base64 body (settings
    // cannot hold line breaks). Returns PEM.
    static QByteArray ChavePem(const QByteArray& Texto);
};
