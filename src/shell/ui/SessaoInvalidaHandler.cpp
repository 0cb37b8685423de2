/*
 * Tells the user that the password was changed and a new login is needed, then ends the program.
 * The text is built in one place, so the dialog from CriarDialogo and the one Notificar shows are
 * the same.
 */
#include "shell/ui/SessaoInvalidaHandler.h"

#include "forms/ui/Mensagem.h"
#include "shell/ui/EncerrarSistema.h"
#include "shell/ui/ThreadPrincipal.h"

using namespace Qt::StringLiterals;

namespace {
TInfoTela infoSessaoInvalida()
{
    TInfoTela info;
    info.Titulo = u"A senha deste usuário foi alterada."_s;
    info.Mensagem = u"Para continuar a utilizar o Zinvo, será necessário fechar o sistema e fazer o login novamente."_s;
    info.Icone = tdiWarning;
    info.Opcoes.push_back(TOpcaoTela::Create(u"Fechar"_s, mrOk, true));
    return info;
}
} // namespace

std::unique_ptr<TDialogoMensagem> TSessaoInvalidaHandler::CriarDialogo(QWidget* parent)
{
    return TMensagem::CriarDialogo(infoSessaoInvalida(), parent);
}

void TSessaoInvalidaHandler::Notificar()
{
    // Notificar may be called from another thread, while widgets belong to the main one.
    TThreadPrincipal::Executar([] { TMensagem::Exibir(infoSessaoInvalida()); });
    TEncerrarSistema::Executar();
}
