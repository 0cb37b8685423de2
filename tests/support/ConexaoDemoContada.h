#pragma once

#include "LocalTestServer.h"
#include "support/TransporteContado.h"

#include "shell/ClientConnectionRest.h"

#include <memory>

// The demo user's connection over a transport that counts the applies, logged in once per test
// program.
inline std::shared_ptr<TClientConnectionRest> ConexaoDemoContada()
{
    static std::shared_ptr<TClientConnectionRest> conn = [] {
        auto c = std::make_shared<TClientConnectionRest>();
        LocalTestServer& server = LocalTestServer::instance();
        c->SetTransportFactory([](const THttpClientConfig& cfg) { return std::make_shared<TTransporteContado>(cfg); });
        c->SetEmissor(server.server().settings().issuer);
        c->ConfigurarConexao(server.address());
        c->Login(QStringLiteral("demo"), QString::fromLatin1(LocalTestServer::demoPassword));
        return c;
    }();
    return conn;
}
