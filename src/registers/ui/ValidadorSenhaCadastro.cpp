#include "registers/ui/ValidadorSenhaCadastro.h"

#include "registers/ui/ConfiguradorEditUsuarioSenha.h"

#include <QLineEdit>

TValidadorSenhaCadastro::TValidadorSenhaCadastro(QLineEdit* EditSenha)
    : FConfigurador(new TConfiguradorEditUsuarioSenha(EditSenha))
{
}

TValidadorSenhaCadastro::~TValidadorSenhaCadastro()
{
    // The configurator belongs to the edit; it goes with this binding when the edit is still there.
    delete FConfigurador.data();
}

void TValidadorSenhaCadastro::ValidarSenha()
{
    if (FConfigurador)
        FConfigurador->ValidarSenha();
}

void TValidadorSenhaCadastro::ValidarSenhaIgualUsuario(const QString& Login)
{
    if (FConfigurador)
        FConfigurador->ValidarSenhaIgualUsuario(Login, mvException);
}
