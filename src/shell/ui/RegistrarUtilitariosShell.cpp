/*
 * Registers the notifications' data module and panel class, the news setting and two hooks. The
 * hooks are only stored here; the e-mail check and the news notification run when the shell calls
 * them.
 */
#include "shell/ui/RegistrarUtilitariosShell.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "shell/GanchosShell.h"
#include "shell/NotificacaoDataClient.h"
#include "shell/NotificacaoNovidades.h"
#include "shell/ui/EmailUsuario.h"
#include "shell/ui/NotificacoesFrame.h"

void RegistrarUtilitariosShell(TParamManager& Params)
{
    TNotificacaoNovidades::RegistrarParametros(Params);
    GetLookup().Registrar<TDmNotificacao>();
    TAppRegistry& registro = TAppRegistry::Instance();
    // A panel class that is already registered is kept.
    if (!registro.FindClass(TFrameNotificacoes::staticMetaObject))
        registro.AddClass<TFrameNotificacoes>();
    TGanchosShell::Adicionar(TGanchosShell::grCadastrarEmailUsuario, [] { TEmailUsuario::CadastrarEmailUsuario(); });
    TGanchosShell::Adicionar(TGanchosShell::grNotificarNovidades, [] { TNotificacaoNovidades::Notificar(); });
}
