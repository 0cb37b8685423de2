#pragma once

#include "LocalTestServer.h"
#include "LogCaptura.h"
#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/LookupData.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ValidationError.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

#include <gtest/gtest.h>

// A session of the demo user on the local server, with the web API's state, address and token
// forgotten as in a new run.
class ZinvoAPIServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        server = &LocalTestServer::instance();
        web().reset();
        conn = std::make_unique<TClientConnectionRest>();
        conn->SetEmissor(server->server().settings().issuer);
        conn->ConfigurarConexao(server->address());
        conn->Login(QStringLiteral("demo"), QString::fromLatin1(LocalTestServer::demoPassword));
        // A new run: the address and the token are obtained again.
        TZinvoWeb::SetFonteEndereco(nullptr);
        TZinvoApiAutenticacao::Instance()->SetFonteCredenciais(nullptr);
        TZinvoApiAutenticacao::Instance()->LimparToken();
        TZinvoApiAutenticacao::SetDominioLogin(QStringLiteral("web.zinvo.test"));
        TLogCaptura::instance().limpar();
    }
    void TearDown() override
    {
        TZinvoApiAutenticacao::Instance()->SetFonteCredenciais(nullptr);
        TZinvoApiAutenticacao::Instance()->LimparToken();
        TZinvoWeb::LimparCache();
        // The shared lookups a test opened keep its connection (a dataset keeps the one it first
        // used), and this connection dies here: none is left for the next test.
        TLookup& lookup = GetLookup();
        while (!lookup.Instancias().empty())
            lookup.Remover(lookup.Instancias().back().get());
        // Nor the registration of this connection, with the current user read over it.
        TAppRegistry& registro = TAppRegistry::Instance();
        if (conn && registro.TryGet<IClientConnection>().get() == static_cast<IClientConnection*>(conn.get())) {
            registro.Remove<IClientConnection>();
            registro.Remove<IUsuarioAtual>();
        }
        conn.reset();
    }

    TWebApiService& web() { return server->server().webApi(); }
    int pedidosDeToken() { return web().requestCount(QStringLiteral("POST"), QStringLiteral("auth/auth_token")); }

    // The message of the EValidationError that f raises.
    template<class F>
    static std::string erro(F&& f)
    {
        try {
            f();
        } catch (const EValidationError& e) {
            return e.message().toStdString();
        }
        ADD_FAILURE() << "no EValidationError";
        return {};
    }

    LocalTestServer* server = nullptr;
    std::unique_ptr<TClientConnectionRest> conn;
};
