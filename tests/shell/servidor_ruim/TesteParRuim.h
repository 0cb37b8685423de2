#pragma once

#include "LocalTestServer.h"
#include "ParRuim.h"

#include "data/SQLUtils.h"
#include "platform/ClientDataSet.h"
#include "shell/ClientConnectionRest.h"

#include <gtest/gtest.h>

// A connection to the real local server through a peer of the test's own in front of it.
class TTesteParRuim : public testing::Test
{
protected:
    // The peer and the connection, not logged in; skips the test without the private cluster
    // (the caller's SetUp then returns: IsSkipped()).
    void IniciarPar(const TRestServiceCaller::TLimites& limites = {}, const THttpClientConfig& base = {})
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        LocalTestServer& servidor = LocalTestServer::instance();
        par = std::make_unique<TParRuim>(servidor.server().port());
        conn = std::make_shared<TClientConnectionRest>();
        conn->SetEmissor(servidor.server().settings().issuer);
        conn->SetLimites(limites);
        conn->ConfigurarConexao(endereco(), base);
    }
    void TearDown() override
    {
        conn.reset();
        par.reset();
    }

    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(par->porta()); }
    void login() { conn->Login(QStringLiteral("demo"), QString::fromLatin1(LocalTestServer::demoPassword)); }

    // The rows of dspPessoa named nome, through the connection.
    void abrirPessoas(TClientDataSet& ds, const QString& nome)
    {
        int recs = -1;
        QByteArray data;
        conn->GetRecords(QStringLiteral("dspPessoa"), -1, recs, 0, {}, {},
                         QStringLiteral("#NOME# = ") + TSQLUtils::FormatarTexto(nome), data);
        ds.setProviderName(QStringLiteral("dspPessoa"));
        ds.setData(data);
    }

    std::unique_ptr<TParRuim> par;
    std::shared_ptr<TClientConnectionRest> conn;
};
