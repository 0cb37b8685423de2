#pragma once

#include <QByteArray>
#include <QString>

// The claims of a session token, read without checking its signature (the client holds no key;
// the server checks it on every call). Accepted: a well-formed token whose "iss" is the expected
// issuer, with "uid", "scm" and "adm", and that is already valid ("nbf" up to 15 s in the future
// is tolerated). An expired token ("exp" not after now) is refused with MensagemExpirado().
struct TJwtClaims
{
    QString UsuarioID; // "uid"
    QString Schema;    // "scm"
    bool AcessoTotal = false; // "adm"

    static constexpr qint64 ToleranciaNotBefore = 15;

    // Raises EValidationError "Token inválido." for anything else. now: seconds since the epoch.
    static TJwtClaims Ler(const QByteArray& token, const QString& emissor, qint64 now);
    static QString MensagemExpirado();
};
