#pragma once

#include <QByteArray>

// bcrypt password hashes ("$2b$") through libxcrypt, shared by the client and the local server.
class TBcrypt
{
public:
    TBcrypt() = delete;

    // A new hash with a random salt; raises Exception when no salt or hash can be made.
    static QByteArray Hash(const QByteArray& Senha, int Custo);
    // Whether the password gives the hash. A text that is no bcrypt hash (empty, cut, another
    // scheme) raises Exception, so callers can tell it from a wrong password.
    static bool Verificar(const QByteArray& Senha, const QByteArray& Hash);
};
