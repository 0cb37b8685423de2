/*
 * Connects the import code to screens that only know an interface or a hook: the import service
 * and one form class go into the registry, and two static hooks of the person form are pointed at
 * import functions.
 */
#include "imports/ui/RegistrarTelasImports.h"

#include "data/AppRegistry.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "imports/ui/ImportacaoVenda.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "registers/ui/PessoaMan.h"

#include <memory>

void RegistrarTelasImports()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Each registration is looked up first, so an entry already present is kept and not added
    // twice.
    if (!registro.TryGet<IImportacaoVenda>())
        registro.Add<IImportacaoVenda>(std::make_shared<TImportacaoVenda>());
    for (const QMetaObject* m : {&TFormIntegracaoUsuarioMan::staticMetaObject})
        if (!registro.FindClass(*m))
            registro.AddClass(*m);
    TFormPessoaMan::ListarIntegracoes = &TImportacaoVenda::IntegracoesComLoginPorUsuario;
    TFormPessoaMan::EditarLoginIntegracao = [](TDmPessoaClient& Pessoa, const QString& IntegracaoID) {
        TDmPessoaUsuario* usuario = Pessoa.Usuario();
        // Without a user, or without that user's integration logins, the hook returns and changes
        // nothing.
        if (!usuario || !usuario->FUsuarioIntegracao)
            return;
        TDmUsuarioIntegracao& logins = *usuario->FUsuarioIntegracao;
        if (logins.Localizar(IntegracaoID))
            TUsuarioIntegracao::AlterarUsuario(IntegracaoID, logins);
        else
            TUsuarioIntegracao::AdicionarUsuario(IntegracaoID, logins);
    };
}
