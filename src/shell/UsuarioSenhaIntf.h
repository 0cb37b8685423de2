#pragma once

#include <QString>

// The logged-in user's system-user record, as the password dialog changes it. The registers
// library supplies it over its system-user data client (TServicosCadastro).
class IUsuarioSenha
{
public:
    virtual ~IUsuarioSenha() = default;

    // Loads the record of the user with that id; raises when there is none.
    virtual void Carregar(const QString& UsuarioID) = 0;
    // "LOGIN" of the loaded record.
    virtual QString Login() const = 0;
    // Edits "SENHA" with the new password, posts and applies the record (the server stores its
    // hash). A refusal of the server raises, with the record's reconcile messages.
    virtual void AlterarSenha(const QString& NovaSenha) = 0;
};
