#pragma once

#include "LocalTestServer.h"

#include "shell/ClientConnectionRest.h"

// The connection of the demo customer's user, logged in once per test program. It registers
// itself in the service registry, where the datasets find it.
inline TClientConnectionRest& conexaoDemo()
{
    static TClientConnectionRest conn;
    static const bool loggedIn = [] {
        LocalTestServer& server = LocalTestServer::instance();
        conn.SetEmissor(server.server().settings().issuer);
        conn.ConfigurarConexao(server.address());
        conn.Login(QStringLiteral("demo"), QString::fromLatin1(LocalTestServer::demoPassword));
        return true;
    }();
    Q_UNUSED(loggedIn);
    return conn;
}
