/*
 * Hands the notice on as a single InvalidarSessao call; a connection given at construction takes
 * precedence.
 */
#include "shell/EventoRefreshInvalidarSessao.h"

#include "shell/BaseClientConnectionData.h"
#include "platform/Exception.h"

void TEventoRefreshInvalidarSessao::Executar()
{
    if (FConexao) {
        FConexao->InvalidarSessao();
        return;
    }
    TBaseClientConnection::RegistradaOuErro()->InvalidarSessao();
}
