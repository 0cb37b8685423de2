#pragma once

#include <QByteArray>
#include <QString>

// The application server's login service: a session token (JWT), or empty when refused; and the
// check of the logged-in user's own password (the hashes never leave the server).
class ILogin
{
public:
    static constexpr const char* IID = "{8A0028C9-E4D0-4FF7-B46C-664ED6F6813B}";
    virtual ~ILogin() = default;
    virtual QByteArray Login(const QString& UserName, const QString& Password) = 0;
    // Whether Senha is the password of the session token's user.
    virtual bool VerificarSenha(const QString& Senha) = 0;
    // The token's own user's password, by the current one; the session goes on.
    virtual void AlterarSenha(const QString& SenhaAtual, const QString& NovaSenha) = 0;
};
