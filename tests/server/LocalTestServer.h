#pragma once

#include "LocalServer.h"
#include "PgConnection.h"
#include "ServerDatabase.h"
#include "support/PastasTeste.h"
#include "support/PgTestCluster.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        s.dataDir = m_dir.path();
        s.shareDir = TServerSettings::defaultShareDir();
        // Short enough for the time-out tests, long enough for a 30 000-row list on a loaded machine.
        s.statementTimeoutMs = 10000;
        s.maxPollSeconds = 5;
        s.testMode = true;
        s.latestVersion = QStringLiteral("25.2.3.1");
        s.downloadUrl = QStringLiteral("https://example.invalid/setup.exe");
        // The customers and users are the same in every test program: set up once, copied after.
        const auto preparar = [&] {
            TPgConnection admin(cluster.connInfo());
            TServerDatabase::prepare(admin);
            for (const char* schema : {"demo", "outra"})
                TServerDatabase::createCustomerSchema(admin, QLatin1String(schema), s.shareDir + QStringLiteral("/schema"));
            TServerDatabase::createUser(admin, QStringLiteral("demo"), demoPassword, QStringLiteral("demo"), true);
            TServerDatabase::createUser(admin, QStringLiteral("outra"), otherPassword, QStringLiteral("outra"), false);
        };
        const QByteArray chave = chaveDosDados(s.shareDir);
        if (chave.isEmpty())
            preparar();
        else
            cluster.setUpFromSnapshot(chave, preparar);
        if (!cluster.available())
            throw Exception(cluster.error());
        s.connInfo = cluster.connInfo();
        m_server = std::make_unique<TLocalServer>(s);
        TPgConnection admin(s.connInfo);
        m_demoUid = QString::fromUtf8(
            admin.scalar("SELECT usuario_id FROM zinvo_server.usuario WHERE login = 'demo'", {}).value_or(QByteArray()));
        m_server->start();
    }
    // What the set-up data is made of: the schema files and the code that runs them. Empty when
    // the sources are not found (no copy is then trusted).
    static QByteArray chaveDosDados(const QString& shareDir)
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        const QDir schema(shareDir + QStringLiteral("/schema"));
        QStringList arquivos;
        for (const QString& n : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            arquivos << schema.filePath(n);
        for (const char* fonte : {"server/src/ServerDatabase.cpp", "server/src/PasswordHash.cpp", "tests/server/LocalTestServer.h"})
            arquivos << PastaFonte() + u'/' + QLatin1String(fonte);
        for (const QString& a : arquivos) {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly))
                return {};
            h.addData(QFileInfo(a).fileName().toUtf8());
            h.addData(f.readAll());
        }
        return "servidor-" + h.result().toHex();
    }
    QTemporaryDir m_dir;
    std::unique_ptr<TLocalServer> m_server;
    QString m_demoUid;
};
