#pragma once

#include "shell/UsuarioSenhaIntf.h"
#include "shell/ValidadorSenhaIntf.h"

#include <functional>
#include <memory>

class QLineEdit;

// What the session needs of the registers library: the number of companies the user may work
// in, the system-user record and the password rule. The shell links no higher library, so the
// registers library installs these at start-up; tests install stand-ins.
class TServicosCadastro
{
public:
    TServicosCadastro() = delete;

    using TTotalEmpresas = std::function<int()>;
    using TCriarUsuarioSenha = std::function<std::unique_ptr<IUsuarioSenha>()>;
    using TCriarValidadorSenha = std::function<std::unique_ptr<IValidadorSenha>(QLineEdit* EditSenha)>;

    // The companies available to the logged-in user; while nothing is installed the count reads
    // as more than one, so nobody is refused for want of the registers.
    static int TotalEmpresas();
    static void SetTotalEmpresas(TTotalEmpresas total);

    // Raises Exception while nothing is installed.
    static std::unique_ptr<IUsuarioSenha> CriarUsuarioSenha();
    static void SetCriarUsuarioSenha(TCriarUsuarioSenha criar);

    // Null while nothing is installed.
    static std::unique_ptr<IValidadorSenha> CriarValidadorSenha(QLineEdit* EditSenha);
    static void SetCriarValidadorSenha(TCriarValidadorSenha criar);
};
