#include "PgTestCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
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
    const QString data = m_dir + QStringLiteral("/data");
    if (!run(m_binDir + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
        return false;
    m_port = 20000 + int(QRandomGenerator::global()->bounded(20000));
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories=%1 -p %2 "
                                           "-c fsync=off -c synchronous_commit=off -c full_page_writes=off "
                                           "-c max_connections=200")
                                .arg(m_dir).arg(m_port);
    if (!run(m_binDir + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
              m_dir + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("start")}))
        return false;
    return true;
}

QByteArray PgTestCluster::connInfo(const QString& database) const
{
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3").arg(m_dir).arg(m_port).arg(database).toUtf8();
}

PgTestCluster::Connection PgTestCluster::connect(const QString& database) const
{
    if (!m_ok) {
        ADD_FAILURE() << "PostgreSQL de teste indisponível: " << m_error.toStdString();
        return {};
    }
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
