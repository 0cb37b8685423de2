#pragma once

#include "ConexaoDemo.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"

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
    static TClientConnectionRest& connection() { return conexaoDemo(); }

    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        // A connection an earlier test made (and freed) may have taken the registration over.
        TAppRegistry::Instance().AddComponent<IClientConnection>(&connection(), true);
    }
};
