#pragma once

#include "ConexaoDemo.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/JSONHelpers.h"
#include "data/RESTApiVerbsIntf.h"
#include "platform/Exception.h"

#include <QStringList>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The web API of the tests: every request recorded ("POST <resource> <document>", "DELETE
// <resource>"), none sent; with falhar set the requests fail as an unreachable web API does.
class TWebApiTeste : public IRESTApiVerbs
{
public:
    void Post(const QString& r, const nlohmann::ordered_json& j) override
    {
        registrar(QStringLiteral("POST ") + r + u' ' + TextoJSON(j));
    }
    void PostAsync(const QString& r, const nlohmann::ordered_json& j) override { Post(r, j); }
    void Delete(const QString& r) override { registrar(QStringLiteral("DELETE ") + r); }
    void DeleteAsync(const QString& r) override { Delete(r); }

    QStringList pedidos;
    bool falhar = false;
    // Run as each request arrives.
    std::function<void(const QString& Pedido)> aoPedir;

private:
    void registrar(const QString& pedido)
    {
        if (falhar)
            throw Exception(QStringLiteral("A API web não respondeu."));
        pedidos << pedido;
        if (aoPedir)
            aoPedir(pedido);
    }
};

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
        // Saved entries mirror themselves to the web API, which these tests do not reach.
        if (!TAppRegistry::Instance().TryGet<IRESTApiVerbs>())
            TAppRegistry::Instance().Add<IRESTApiVerbs>(std::make_shared<TWebApiTeste>(), true);
    }
};
