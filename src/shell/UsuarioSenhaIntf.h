#pragma once

#include <QString>

// The logged-in user's system-user record, as the password dialog reads it (the new password
// itself goes to the server's login service). The registers library supplies it over its
// system-user data client (TServicosCadastro).
class IUsuarioSenha
{
public:
    virtual ~IUsuarioSenha() = default;

    // Loads the record of the user with that id; raises when there is none.
    virtual void Carregar(const QString& UsuarioID) = 0;
    // "LOGIN" of the loaded record.
    virtual QString Login() const = 0;
};
