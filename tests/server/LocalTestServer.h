#pragma once

#include "LocalServer.h"
#include "support/PgTestCluster.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

// The local server running in the test process on a free loopback port, over the private test
// cluster, with two customers ("demo" and "outra") and a user in each. Tests of the client's
// connection start it the same way: LocalTestServer::instance().address() is the "URL" of
// "ClientConnection.ini".
class LocalTestServer
{
public:
    static LocalTestServer& instance()
    {
        static LocalTestServer s;
        return s;
    }
    static inline const QByteArray demoPassword = QByteArrayLiteral("senha-de-teste-1");
    static inline const QByteArray otherPassword = QByteArrayLiteral("senha-de-teste-2");

    TLocalServer& server() { return *m_server; }
    QString address() const { return m_server->address(); }
    const QString& demoUserId() const { return m_demoUid; }

    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", m_server->port());
        c.set_read_timeout(90, 0);
        return c;
    }

    struct Reply
    {
        int status = 0;
        std::string body;
        nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(body, nullptr, false); }
    };
    Reply call(const QByteArray& token, const std::string& path, const nlohmann::ordered_json& args) const
    {
        httplib::Headers h;
        if (!token.isEmpty())
            h.emplace("Authorization", "Bearer " + token.toStdString());
        auto r = client().Post(path.c_str(), h, args.dump(), "application/json");
        return r ? Reply{r->status, r->body} : Reply{};
    }
    QByteArray login(const QString& user, const QByteArray& password) const
    {
        const Reply r = call({}, "/rest/Login/Login", {user.toStdString(), password.toStdString()});
        const auto j = r.json();
        if (r.status != 200 || !j.contains("result"))
            return {};
        return QByteArray::fromStdString(j["result"][0].get<std::string>());
    }
    QByteArray demoToken() const { return login(QStringLiteral("demo"), demoPassword); }
    // Another server over the same database, users and signing key, with settings of its own;
    // started.
    std::unique_ptr<TLocalServer> sibling(const std::function<void(TServerSettings&)>& adjust) const
    {
        TServerSettings s = m_server->settings();
        s.port = 0;
        adjust(s);
        auto server = std::make_unique<TLocalServer>(s);
        server->start();
        return server;
    }
    QByteArray otherToken() const { return login(QStringLiteral("outra"), otherPassword); }
    // A share folder in `dir`: the shipped catalogue and schema files plus one providers file
    // of a test's own; returns its path, for a sibling's shareDir.
    static QString shareWithProviders(const QString& dir, const QString& fileName, const QByteArray& providersJson)
    {
        const QString share = dir + QStringLiteral("/share");
        for (const QString& sub : {QStringLiteral("providers"), QStringLiteral("schema")}) {
            const QString from = TServerSettings::defaultShareDir() + u'/' + sub;
            QDir().mkpath(share + u'/' + sub);
            for (const QString& n : QDir(from).entryList(QDir::Files))
                QFile::copy(from + u'/' + n, share + u'/' + sub + u'/' + n);
        }
        QFile f(share + QStringLiteral("/providers/") + fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write(providersJson) < 0)
            throw Exception(f.fileName());
        return share;
    }

private:
    LocalTestServer()
    {
        auto& cluster = PgTestCluster::instance();
        if (!cluster.available())
            throw Exception(cluster.error());
        TServerSettings s;
        s.connInfo = cluster.connInfo();
        s.dataDir = m_dir.path();
        s.shareDir = TServerSettings::defaultShareDir();
        // Short enough for the time-out tests, long enough for a 30 000-row list on a loaded machine.
        s.statementTimeoutMs = 10000;
        s.maxPollSeconds = 5;
        s.testMode = true;
        s.latestVersion = QStringLiteral("25.2.3.1");
        s.downloadUrl = QStringLiteral("https://example.invalid/setup.exe");
        m_server = std::make_unique<TLocalServer>(s);
        for (const char* schema : {"demo", "outra"})
            m_server->createCustomer(QLatin1String(schema));
        m_demoUid = m_server->createUser(QStringLiteral("demo"), demoPassword, QStringLiteral("demo"), true);
        m_server->createUser(QStringLiteral("outra"), otherPassword, QStringLiteral("outra"), false);
        m_server->start();
    }
    QTemporaryDir m_dir;
    std::unique_ptr<TLocalServer> m_server;
    QString m_demoUid;
};
