#pragma once

#include "LocalTestServer.h"

#include "shell/ClientConnectionRest.h"

#include <gtest/gtest.h>

// Tests of client datasets against the local server: logged in once per program as the demo
// user. The connection registers itself in the service registry, where the datasets find it.
class TLoggedInServerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (PgTestCluster::instance().available())
            connection();
    }
    static TClientConnectionRest& connection()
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

    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    }
};
