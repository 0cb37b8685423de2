#pragma once

#include <QString>

class TBaseClientConnection;

// Whether the running program is older than the server wants.
class TControleVersao
{
public:
    TControleVersao() = delete;

    // False for an internal build; otherwise asks the server (one attempt, through the
    // connection's error policy) whether the version is current. Uses the connection registered
    // as IClientConnection; raises Exception when none is.
    static bool AplicativoDesatualizado();
    static bool AplicativoDesatualizado(TBaseClientConnection& Conexao, const QString& Versao);

    // "/noupdate" on the command line skips the forced update, in internal builds only.
    static bool IgnorarAtualizacao();
    static bool IgnorarAtualizacao(const QString& Versao, const QString& LinhaComando);
};
