#include "registers/ui/RegistrarTelasCadastro.h"

#include "registers/ui/CidadeModule.h"
#include "registers/ui/EnviarEmailModule.h"
#include "registers/ui/MailExport.h"
#include "registers/ui/MarcadorModule.h"
#include "registers/ui/PacoteModule.h"
#include "registers/ui/ProdutoModule.h"
#include "registers/ui/ValidadorSenhaCadastro.h"
#include "shell/ServicosCadastro.h"

void RegistrarTelasCadastro()
{
    TServicosCadastro::SetCriarValidadorSenha(
        [](QLineEdit* EditSenha) -> std::unique_ptr<IValidadorSenha> { return std::make_unique<TValidadorSenhaCadastro>(EditSenha); });
    TEnviarEmailModule::RegistrarPermissao();
    TfrxMailExport::Registrar();
    TProdutoModule::Registrar();
    TPacoteModule::Registrar();
    TCidadeModule::Registrar();
    TMarcadorModule::Registrar();
}
