#pragma once

#include "shell/ValidadorSenhaIntf.h"

#include <QPointer>

class QLineEdit;
class TConfiguradorEditUsuarioSenha;

// The password rule on one password edit, for the shell's screens (the password change): the
// edit tells a broken rule in a balloon while the user types, and the checks raise on it.
class TValidadorSenhaCadastro : public IValidadorSenha
{
public:
    explicit TValidadorSenhaCadastro(QLineEdit* EditSenha);
    ~TValidadorSenhaCadastro() override;

    void ValidarSenha() override;
    void ValidarSenhaIgualUsuario(const QString& Login) override;

private:
    QPointer<TConfiguradorEditUsuarioSenha> FConfigurador;
};
