/*
 * Registers the assistant's settings and four screen classes, then installs the function that
 * builds the password page's address for invitations. The function is only stored here; the server
 * address and the web address are read when it is called, so later changes to them count.
 */
#include "shell/ui/RegistrarAssistente.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "shell/ConexaoConfig.h"
#include "shell/ConvidarUsuariosEmail.h"
#include "shell/ui/AssistenteConfiguracaoForm.h"
#include "shell/ui/AssistenteConfiguracaoPessoaFrame.h"
#include "shell/ui/ConvidarUsuariosFrame.h"
#include "shell/ui/ConvidarUsuariosMan.h"
#include "shell/ui/LoginFormZinvo.h"

void RegistrarAssistente(TParamManager& Params)
{
    TFormAssistenteConfiguracao::RegistrarParametros(Params);
    TAppRegistry& registro = TAppRegistry::Instance();
    // Each class is added only when the registry finds none for it, so a class registered earlier
    // is kept and a second call adds nothing.
    if (!registro.FindClass(TFormAssistenteConfiguracao::staticMetaObject))
        registro.AddClass<TFormAssistenteConfiguracao>();
    if (!registro.FindClass(TFormConvidarUsuariosMan::staticMetaObject))
        registro.AddClass<TFormConvidarUsuariosMan>();
    if (!registro.FindClass(TFrameConvidarUsuarios::staticMetaObject))
        registro.AddClass<TFrameConvidarUsuarios>();
    if (!registro.FindClass(TFrameAssistenteConfiguracaoPessoa::staticMetaObject))
        registro.AddClass<TFrameAssistenteConfiguracaoPessoa>();
    // The page where the invited user sets a password of his own: the login dialog's.
    TConvidarUsuariosEmail::SetPaginaSenha([] {
        // Falls back to the login dialog's default address when the setting has no value.
        const QString web = GetParamManager()
                                .ValorOuPadrao(TFormLoginZinvo::ParamEnderecoAplicacaoWeb(),
                                               TFormLoginZinvo::EnderecoAplicacaoWebPadrao())
                                .toString();
        return TFormLoginZinvo::URLEsqueciSenha(TConexaoConfig().GetEndereco(), web);
    });
}
