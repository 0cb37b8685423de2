#pragma once

#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <functional>
#include <memory>

// A private PostgreSQL cluster for the tests of one process: created in a temporary folder on
// first use, reachable only through a Unix socket in that folder, removed at exit. As root the
// server runs through the postgres account (PostgreSQL refuses to run as root).
class PgTestCluster
{
public:
    static PgTestCluster& instance();

    bool available() const { return m_ok; }
    const QString& error() const { return m_error; }

    // libpq connection string for the given database ("postgres" exists from the start).
    QByteArray connInfo(const QString& database = QStringLiteral("postgres")) const;
    QString socketDir() const { return m_dir; }
    int port() const { return m_port; }

    struct PGconnDeleter { void operator()(PGconn* c) const { PQfinish(c); } };
    using Connection = std::unique_ptr<PGconn, PGconnDeleter>;
    // A new connection; fails the calling test when the cluster is down.
    Connection connect(const QString& database = QStringLiteral("postgres")) const;

    // Runs a statement and returns its result; raises a test failure on error unless allowed.
    struct PGresultDeleter { void operator()(PGresult* r) const { PQclear(r); } };
    using Result = std::unique_ptr<PGresult, PGresultDeleter>;
    static Result exec(PGconn* conn, const QByteArray& sql, bool allowError = false);
    // The same on a connection of its own to "postgres", for set-up statements.
    void execute(const QByteArray& sql) const { exec(connect().get(), sql); }

    // Data every program of a kind sets up the same way, paid for once: on a cluster nobody has
    // connected to yet, the data saved under `key` is copied in when there is a copy, else `build`
    // runs and its result is saved (in ZINVO_PG_SNAPSHOTS, default a folder of the system's
    // temporary one). `key` must name everything the data depends on. Otherwise `build` just runs.
    void setUpFromSnapshot(const QByteArray& key, const std::function<void()>& build);

    ~PgTestCluster();

private:
    PgTestCluster();
    bool start();
    bool startServer();
    bool stopServer();
    bool run(const QString& program, const QStringList& args, QString* output = nullptr);
    QString dataDir() const { return m_dir + QStringLiteral("/data"); }
    static QString snapshotRoot();
    QString snapshotPath(const QByteArray& key) const;
    bool copyData(const QString& from, const QString& to);
    void saveSnapshot(const QByteArray& key);

    bool m_ok = false;
    QString m_error;
    QString m_dir;
    QString m_binDir;
    int m_port = 0;
    bool m_asPostgres = false;
    // Someone connected: the data may no longer be replaced.
    mutable bool m_used = false;
};
