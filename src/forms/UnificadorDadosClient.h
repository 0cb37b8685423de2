#pragma once

#include "forms/ConfigUnificacao.h"

#include <QString>

#include <functional>

// Sends the merge of two records of a register to the application server ("UnificadorDados"):
// the server moves every reference of the record From to the record To and deletes From.
class TUnificadorDadosClient
{
public:
    TUnificadorDadosClient() = delete;

    static QString URI() { return QStringLiteral("UnificadorDados"); }

    // Refuses a merge of a record onto itself before any call; errors of the call propagate.
    static void Unificar(const TConfigUnificacao& Config);

    // The connection's Post (URI, payload); the shell installs it with the program's connection.
    static inline std::function<QString(const QString& URI, const QString& Payload)> Post;
};
