#pragma once

#include "shell/UsuarioSenhaIntf.h"

#include <memory>

class TDmPessoaUsuario;

// The logged-in user's system-user record for the password dialog, read through the system-user
// data client.
class TUsuarioSenhaCadastro : public IUsuarioSenha
{
public:
    TUsuarioSenhaCadastro();
    ~TUsuarioSenhaCadastro() override;

    // EValidationError "Usuário não encontrado." when the id has no system user.
    void Carregar(const QString& UsuarioID) override;
    QString Login() const override;

private:
    std::unique_ptr<TDmPessoaUsuario> FUsuario;
};
