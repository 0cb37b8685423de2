#pragma once

#include "data/EventoCallbackRefresh.h"

#include <QString>

class TBaseClientConnection;

// The refresher's callback for the notice "evtInvalidarSessao" (the user's password changed
// elsewhere): the connection logs in again with the kept credentials, or its invalid-session
// handler ends the program.
class TEventoRefreshInvalidarSessao : public IEventoCallbackRefresh
{
public:
    static QString Nome() { return QStringLiteral("evtInvalidarSessao"); }

    // Without a connection: the one registered when the notice arrives.
    explicit TEventoRefreshInvalidarSessao(TBaseClientConnection* Conexao = nullptr) : FConexao(Conexao) {}
    void Executar() override;

private:
    TBaseClientConnection* FConexao;
};
