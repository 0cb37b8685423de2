#include "PgTestCluster.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

QString findBinDir()
{
    const QByteArray env = qgetenv("ZINVO_PG_BINDIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QDir base(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString dir = base.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo::exists(dir + QStringLiteral("/initdb")))
            return dir;
    }
    return {};
}

} // namespace

PgTestCluster& PgTestCluster::instance()
{
    static PgTestCluster cluster;
    return cluster;
}

PgTestCluster::PgTestCluster() { m_ok = start(); }

PgTestCluster::~PgTestCluster()
{
    if (!m_dir.isEmpty()) {
        if (m_ok)
            run(m_binDir + QStringLiteral("/pg_ctl"), {QStringLiteral("-D"), m_dir + QStringLiteral("/data"),
                                                       QStringLiteral("-m"), QStringLiteral("immediate"),
                                                       QStringLiteral("-w"), QStringLiteral("stop")});
        QDir(m_dir).removeRecursively();
    }
}

bool PgTestCluster::run(const QString& program, const QStringList& args, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asPostgres) {
        QStringList full{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program};
        full += args;
        p.start(QStringLiteral("/usr/sbin/runuser"), full);
    } else {
        p.start(program, args);
    }
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        m_error = QStringLiteral("%1 não terminou: %2").arg(program, p.errorString());
        return false;
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("%1 falhou: %2").arg(program, out);
        return false;
    }
    return true;
}

bool PgTestCluster::start()
{
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL não encontrado em /usr/lib/postgresql (rode scripts/setup).");
        return false;
    }
    m_asPostgres = geteuid() == 0;
    // A short path: the socket name must fit in sun_path.
    QTemporaryDir tmp(QStringLiteral("/tmp/zpg-XXXXXX"));
    if (!tmp.isValid()) {
        m_error = QStringLiteral("Não foi possível criar a pasta temporária do PostgreSQL.");
        return false;
    }
    tmp.setAutoRemove(false);
    m_dir = tmp.path();
    if (m_asPostgres) {
        const passwd* pw = getpwnam("postgres");
        if (!pw || chown(QFile::encodeName(m_dir).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QStringLiteral("Conta postgres indisponível para o cluster de teste.");
            return false;
        }
    }
    // A fresh initdb is the same for every program of this PostgreSQL and these options: copied
    // when saved.
    const QStringList options{QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--auth=trust"),
                              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
                              QStringLiteral("--no-sync")};
    const QByteArray initKey =
        "initdb-" + QCryptographicHash::hash((m_binDir + options.join(u' ')).toUtf8(), QCryptographicHash::Sha1).toHex();
    if (!copyData(snapshotPath(initKey), dataDir())) {
        if (!run(m_binDir + QStringLiteral("/initdb"), QStringList{QStringLiteral("-D"), dataDir()} + options))
            return false;
        saveSnapshot(initKey);
    }
    m_port = 20000 + int(QRandomGenerator::global()->bounded(20000));
    return startServer();
}

bool PgTestCluster::startServer()
{
    QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories=%1 -p %2 "
                                           "-c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                                           "-c max_connections=200")
                                .arg(m_dir).arg(m_port);
    // The server's current_date is this process's today: the seeds date rows by it and the client
    // counts days by its own clock. A saved cluster keeps the zone of the initdb that made it.
    QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    zone.remove(u'\'');
    if (!zone.isEmpty())
        options += QStringLiteral(" -c timezone='%1'").arg(zone);
    return run(m_binDir + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), dataDir(), QStringLiteral("-o"), options, QStringLiteral("-l"),
                m_dir + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("60"), QStringLiteral("start")});
}

bool PgTestCluster::stopServer()
{
    // A clean shutdown: a copy of the folder afterwards starts without recovery.
    return run(m_binDir + QStringLiteral("/pg_ctl"),
               {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                QStringLiteral("stop")});
}

QString PgTestCluster::snapshotRoot()
{
    const QString env = qEnvironmentVariable("ZINVO_PG_SNAPSHOTS");
    return env.isEmpty() ? QDir::tempPath() + QStringLiteral("/zinvo-pg-snapshots-") + QString::number(geteuid()) : env;
}

QString PgTestCluster::snapshotPath(const QByteArray& key) const
{
    return snapshotRoot() + u'/' + QString::fromLatin1(key);
}

bool PgTestCluster::copyData(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from + QStringLiteral("/PG_VERSION")))
        return false;
    // Touched, so that the pruning of old copies spares the ones in use.
    QProcess::execute(QStringLiteral("touch"), {from});
    QDir(to).removeRecursively();
    // cp keeps the modes PostgreSQL insists on and, as root, the postgres account's ownership.
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0)
        return true;
    QDir(to).removeRecursively();
    return false;
}

void PgTestCluster::saveSnapshot(const QByteArray& key)
{
    // Written aside and renamed: programs running side by side see a whole copy or none, and
    // the first one saved stays.
    QDir().mkpath(snapshotRoot());
    const QString target = snapshotPath(key);
    const QString partial = target + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    if (!copyData(dataDir(), partial) || !QDir().rename(partial, target))
        QDir(partial).removeRecursively();
    // Copies of earlier schemas, untouched for a day, go.
    const QDateTime limite = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& f : QDir(snapshotRoot()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (f.lastModified() < limite)
            QDir(f.filePath()).removeRecursively();
}

void PgTestCluster::setUpFromSnapshot(const QByteArray& key, const std::function<void()>& build)
{
    if (!m_ok || m_used) {
        build();
        return;
    }
    // The data is this PostgreSQL's own format, and the seeds date rows from current_date: a copy
    // saved yesterday would show every relative date a day off.
    const QByteArray fullKey = key + '-' +
                               QCryptographicHash::hash(m_binDir.toUtf8(), QCryptographicHash::Sha1).toHex().left(12) +
                               '-' + QDate::currentDate().toString(Qt::ISODate).toLatin1();
    const QString saved = snapshotPath(fullKey);
    if (QFileInfo::exists(saved + QStringLiteral("/PG_VERSION"))) {
        if (stopServer() && copyData(saved, dataDir()) && startServer())
            return;
        // A copy that does not start is dropped, so that the next program makes it again.
        QDir(saved).removeRecursively();
        m_ok = false;
        m_error = QStringLiteral("A cópia salva do cluster de teste não iniciou: ") + m_error;
        return;
    }
    build();
    if (stopServer()) {
        saveSnapshot(fullKey);
        m_ok = startServer();
    }
}

QByteArray PgTestCluster::connInfo(const QString& database) const
{
    m_used = true;
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3").arg(m_dir).arg(m_port).arg(database).toUtf8();
}

PgTestCluster::Connection PgTestCluster::connect(const QString& database) const
{
    if (!m_ok) {
        ADD_FAILURE() << "PostgreSQL de teste indisponível: " << m_error.toStdString();
        return {};
    }
    m_used = true;
    Connection conn(PQconnectdb(connInfo(database).constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        ADD_FAILURE() << "Conexão ao PostgreSQL de teste falhou: " << PQerrorMessage(conn.get());
        return {};
    }
    return conn;
}

PgTestCluster::Result PgTestCluster::exec(PGconn* conn, const QByteArray& sql, bool allowError)
{
    Result r(PQexec(conn, sql.constData()));
    const auto status = PQresultStatus(r.get());
    if (!allowError && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        ADD_FAILURE() << "SQL falhou: " << sql.constData() << "\n" << PQerrorMessage(conn);
    return r;
}
