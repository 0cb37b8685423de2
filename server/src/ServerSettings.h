#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Settings of the local server. Each comes, first found, from the command line ("--name=value"),
// the environment ("ZINVO_SERVER_NAME", upper case, "-" as "_"), the ini file named by --config
// (section [Server]), or its default.
struct TServerSettings
{
    QString listenHost = QStringLiteral("127.0.0.1");
    int port = 0;                  // 0: a free port
    QByteArray connInfo;           // libpq connection string
    QString dataDir;               // keeps the generated signing key
    QString shareDir;              // holds providers/ and schema/
    QString issuer = QStringLiteral("zinvo-local");
    QByteArray signingKey;         // empty: read or create dataDir/signing.key
    // Encrypts the stored cards' numbers and security codes; empty: read or create
    // dataDir/cartao.key. Rows written under one key are read only with it.
    QByteArray cardKey;
    int tokenLifetimeSeconds = 8 * 3600;
    int statementTimeoutMs = 30000;
    int poolSize = 16;
    int maxPollSeconds = 60;
    // Many clients at once: a connection waits at most idleTimeoutSeconds for its next request and
    // requestTimeoutSeconds to send one whole (head and body); a body over maxBodyBytes is
    // answered 413 before it is read. Up to maxConnections connections are served at once, of
    // which at most maxPolls are notification long polls: requests never wait behind polls.
    int idleTimeoutSeconds = 5;
    int requestTimeoutSeconds = 15;
    qint64 maxBodyBytes = 64ll << 20;
    int maxConnections = 1024;
    int maxPolls = 600;
    // Failed logins: after loginFreeFailures failures of a user or an address, each further
    // attempt waits, 250 ms doubling up to loginMaxDelayMs.
    int loginFreeFailures = 3;
    int loginMaxDelayMs = 8000;
    QString latestVersion;         // empty: every client version is current
    // Where CheckUpdate sends outdated clients; a path ("/updates/zinvo.deb") is served by this
    // server itself.
    QString downloadUrl;
    QString updatesDir;            // files served under /updates/ (packages and their ".sig")
    QMap<QString, QString> published; // values of DataSnap.Get, from "--get.<URI>=<value>"
    QString portFile;              // written with the bound port once listening
    // How long the start waits for a database still starting (0: not at all), so that the
    // server can be started beside its cluster.
    int waitDbSeconds = 0;
    // Enables the web API's test controls (scripted failures, request log); never on by default.
    bool testMode = false;

    static TServerSettings load(const QStringList& arguments);
    static QString defaultShareDir();
    // The signing key: the configured one, else the one kept in dataDir, created on first use.
    void ensureSigningKey();
    void ensureCardKey();
};
