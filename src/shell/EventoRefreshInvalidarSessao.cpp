#include "shell/EventoRefreshInvalidarSessao.h"

#include "shell/BaseClientConnectionData.h"
#include "platform/Exception.h"

void TEventoRefreshInvalidarSessao::Executar()
{
    if (FConexao) {
        FConexao->InvalidarSessao();
        return;
    }
    const auto conexao = TBaseClientConnection::Registrada();
    if (!conexao)
        throw Exception(QStringLiteral("Nenhuma conexão com o servidor está registrada."));
    conexao->InvalidarSessao();
}
