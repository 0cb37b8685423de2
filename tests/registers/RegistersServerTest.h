#pragma once

#include "LoggedInServerTest.h"

#include <QRandomGenerator>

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

// A name no earlier run used.
inline QString nomeUnico(const char* prefixo)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(prefixo)).arg(QRandomGenerator::global()->bounded(1000000, 2000000000));
}
