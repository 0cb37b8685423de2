#pragma once

#include "LoggedInServerTest.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "shell/UsuarioAtual.h"

#include <QRandomGenerator>
#include <memory>

// Rows and values straight from the demo customer's schema, past the server.
inline QString valorDemo(const QByteArray& sql)
{
    auto db = PgTestCluster::instance().connect();
    const auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    if (!r || PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

inline QList<QStringList> linhasDemo(const QByteArray& sql)
{
    auto db = PgTestCluster::instance().connect();
    const auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    QList<QStringList> linhas;
    for (int i = 0; r && i < PQntuples(r.get()); ++i) {
        QStringList l;
        for (int c = 0; c < PQnfields(r.get()); ++c)
            l << QString::fromUtf8(PQgetvalue(r.get(), i, c));
        linhas << l;
    }
    return linhas;
}

// New rows name who registered them: the demo user over that connection (an earlier test may
// have left one over a connection it freed).
inline void registrarUsuarioDemo(IClientConnection& conexao)
{
    TAppRegistry::Instance().Add<IUsuarioAtual>(
        std::make_shared<TUsuarioAtual>(LocalTestServer::instance().demoUserId(), TUsuarioAtual::FonteConexao(conexao)), true);
}

// A name no earlier run used.
inline QString nomeUnico(const char* prefixo)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(prefixo)).arg(QRandomGenerator::global()->bounded(1000000, 2000000000));
}

// The demo connection, counting the calls of the datasets given it (by provider for fetches).
class TConexaoDemoContada : public IClientConnection
{
public:
    int ApplyCDS(const QList<IApplyDataSet*>& d, int m) override
    {
        ++gravacoes;
        return conexaoDemo().ApplyCDS(d, m);
    }
    void GetRecords(const QString& p, int n, int& r, int o, const QString& c, const QVariantList& pa, const QString& w,
                    QByteArray& d) override
    {
        buscas << p;
        conexaoDemo().GetRecords(p, n, r, o, c, pa, w, d);
    }
    void RowRequest(const QString& p, const QByteArray& r, int t, const QString& w, QByteArray& d) override
    {
        conexaoDemo().RowRequest(p, r, t, w, d);
    }
    QString Schema() const override { return conexaoDemo().Schema(); }
    // Not owned: the counter outlives the datasets that use it.
    std::shared_ptr<IClientConnection> semPosse() { return {this, [](IClientConnection*) {}}; }

    QStringList buscas;
    int gravacoes = 0;
};
