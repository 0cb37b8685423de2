#pragma once

#include "BenchRatios.h"
#include "LocalServer.h"
#include "shell/ClientConnectionRest.h"
#include "support/PgTestCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The local server of a benchmark on the tests' private cluster: the shipped catalogue and
// schema plus the bench's own providers, the customer "demo" with the user "bench" (full access),
// and a libpq connection of the bench itself with the search path on "demo". Start it with start()
// once the bench's tables exist.
class TBenchLocalServer
{
public:
    static inline const QByteArray password = QByteArrayLiteral("senha-do-bench");

    TBenchLocalServer(const char* providersJson, const QString& providersFile, int poolSize = 0)
    {
        auto& cluster = PgTestCluster::instance();
        if (!cluster.available())
            throw Exception(cluster.error());
        const QString share = m_dir.filePath(QStringLiteral("share"));
        for (const QString& sub : {QStringLiteral("providers"), QStringLiteral("schema")}) {
            QDir().mkpath(share + u'/' + sub);
            const QString from = TServerSettings::defaultShareDir() + u'/' + sub;
            for (const QString& n : QDir(from).entryList(QDir::Files))
                QFile::copy(from + u'/' + n, share + u'/' + sub + u'/' + n);
        }
        QFile f(share + QStringLiteral("/providers/") + providersFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(providersJson) < 0)
            throw Exception(QStringLiteral("Não foi possível gravar %1").arg(f.fileName()));
        f.close();

        TServerSettings s;
        s.connInfo = cluster.connInfo();
        s.dataDir = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(s.dataDir);
        s.shareDir = share;
        if (poolSize > 0)
            s.poolSize = poolSize;
        m_server = std::make_unique<TLocalServer>(s);
        m_server->createCustomer(QStringLiteral("demo"));
        m_server->createUser(QStringLiteral("bench"), password, QStringLiteral("demo"), true);

        m_db.reset(PQconnectdb(cluster.connInfo().constData()));
        if (PQstatus(m_db.get()) != CONNECTION_OK)
            throw Exception(QString::fromUtf8(PQerrorMessage(m_db.get())));
        exec(db(), "SET search_path TO demo");
    }

    void start() { m_server->start(); }
    TLocalServer& localServer() { return *m_server; }
    QString address() const { return m_server->address(); }
    PGconn* db() const { return m_db.get(); }

    std::unique_ptr<TClientConnectionRest> conectar() const
    {
        auto c = std::make_unique<TClientConnectionRest>();
        c->SetEmissor(m_server->settings().issuer);
        c->ConfigurarConexao(address());
        c->Login(QStringLiteral("bench"), QString::fromLatin1(password));
        return c;
    }

    static void exec(PGconn* c, const char* sql)
    {
        PGresult* r = PQexec(c, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw Exception(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql).left(80), erro));
    }

    // One statement with text parameters (a null QByteArray is SQL NULL).
    static void execParams(PGconn* db, const char* sql, std::initializer_list<QByteArray> valores)
    {
        std::vector<QByteArray> guardados(valores);
        std::vector<const char*> p;
        for (const QByteArray& v : guardados)
            p.push_back(v.isNull() ? nullptr : v.constData());
        PGresult* r = PQexecParams(db, sql, int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        const QString erro = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!ok)
            throw Exception(erro);
    }

private:
    struct TPgConnDeleter
    {
        void operator()(PGconn* c) const { PQfinish(c); }
    };

    QTemporaryDir m_dir;
    std::unique_ptr<TLocalServer> m_server;
    std::unique_ptr<PGconn, TPgConnDeleter> m_db;
};

// Runs a statement on the bench's own libpq connection and reads every value of its result, as
// a hand-written client would; gives the number of rows.
inline int lerResultadoCompleto(PGconn* db, const QByteArray& sql)
{
    PGresult* r = PQexec(db, sql.constData());
    qint64 bytes = 0;
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c)
            bytes += PQgetlength(r, i, c);
    const int linhas = PQntuples(r);
    PQclear(r);
    benchmark::DoNotOptimize(bytes);
    return linhas;
}

// A provider's statement as the server runs it for a list's condition text: the fields'
// expressions in place of their names, its fixed condition, its order and the row limit (0: none).
inline QByteArray sqlDoProvedor(const QString& Arquivo, const char* Provedor, const QString& Where, int Limite = 0)
{
    QFile f(TServerSettings::defaultShareDir() + QStringLiteral("/providers/") + Arquivo);
    f.open(QIODevice::ReadOnly);
    const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
    const auto& p = catalogo["providers"][Provedor];
    QString where = Where;
    static const QRegularExpression campo(QStringLiteral("#([A-Z_0-9]+)#"));
    for (auto it = campo.globalMatch(Where); it.hasNext();) {
        const QString nome = it.next().captured(1);
        where.replace(u'#' + nome + u'#', QString::fromStdString(p["fields"][nome.toStdString()]["expr"].get<std::string>()));
    }
    QString sql = QString::fromStdString(p["sql"].get<std::string>()) + QStringLiteral(" WHERE ");
    if (p.contains("where"))
        sql += u'(' + QString::fromStdString(p["where"].get<std::string>()) + QStringLiteral(") AND ");
    sql += u'(' + where + QStringLiteral(") ORDER BY ") + QString::fromStdString(p["orderBy"].get<std::string>());
    if (Limite > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(Limite);
    return sql.toUtf8();
}

// The hand-written side of a list's benchmark: the list's own statement, captured while the list
// was measured, run and read on libpq; each iteration must bring the list's row limit.
inline void medirConsultaLibpq(benchmark::State& state, PGconn* db, const QByteArray& sql, int limite,
                               TAmostras& amostras)
{
    if (sql.isEmpty()) {
        state.SkipWithError("a consulta da lista não foi medida antes");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int linhas = lerResultadoCompleto(db, sql);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas != limite) {
            PGresult* r = PQexec(db, sql.constData());
            std::fprintf(stderr, "%d linhas: %s\n%s\n", linhas, PQresultErrorMessage(r), sql.left(4000).constData());
            PQclear(r);
            state.SkipWithError("a consulta não chegou ao limite");
            return;
        }
        guardarAmostra(amostras, segundos);
        state.SetIterationTime(segundos);
    }
}

// What a hand-written client at its best sends, and the server itself: each statement prepared
// once per connection, every execution pipelined up to one sync. The executions' counts of rows
// touched are summed; the first error is thrown once the pipeline is read.
class TPipelineLibpq
{
public:
    explicit TPipelineLibpq(PGconn* db) : m_db(db)
    {
        if (!PQenterPipelineMode(db))
            throw Exception(QString::fromUtf8(PQerrorMessage(db)));
    }
    ~TPipelineLibpq()
    {
        if (PQpipelineStatus(m_db) != PQ_PIPELINE_OFF) {
            PQpipelineSync(m_db);
            ler();
        }
    }
    TPipelineLibpq(const TPipelineLibpq&) = delete;
    TPipelineLibpq& operator=(const TPipelineLibpq&) = delete;

    // The statement under that name, prepared in this pipeline unless it already was.
    void preparar(const char* nome, const char* sql, int parametros)
    {
        static std::set<std::pair<PGconn*, std::string>> preparados;
        if (!preparados.emplace(m_db, nome).second)
            return;
        enviado(PQsendPrepare(m_db, nome, sql, parametros, nullptr));
    }
    // The statement of that text, prepared under a name of its own the first time, run with text
    // values (a null QByteArray is SQL NULL); libpq copies them as it sends.
    void executarSql(const char* sql, std::initializer_list<QByteArray> valores)
    {
        static std::map<std::pair<PGconn*, std::string>, std::string> nomes;
        auto it = nomes.find({m_db, sql});
        if (it == nomes.end()) {
            const std::string nome = "bench_p" + std::to_string(nomes.size() + 1);
            it = nomes.emplace(std::make_pair(m_db, std::string(sql)), nome).first;
            preparar(nome.c_str(), sql, int(valores.size()));
        }
        std::vector<const char*> v;
        for (const QByteArray& b : valores)
            v.push_back(b.isNull() ? nullptr : b.constData());
        executar(it->second.c_str(), v);
    }
    // A statement without parameters (BEGIN, COMMIT).
    void comando(const char* sql) { enviado(PQsendQueryParams(m_db, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)); }
    // Text values; a null pointer is SQL NULL.
    void executar(const char* nome, const std::vector<const char*>& valores)
    {
        enviado(PQsendQueryPrepared(m_db, nome, int(valores.size()), valores.data(), nullptr, nullptr, 0));
    }
    // The sync, every answer read, the pipeline left; the rows touched.
    qint64 concluir()
    {
        if (!PQpipelineSync(m_db))
            throw Exception(QString::fromUtf8(PQerrorMessage(m_db)));
        return ler();
    }

private:
    void enviado(int ok)
    {
        if (!ok)
            throw Exception(QString::fromUtf8(PQerrorMessage(m_db)));
        ++m_respostas;
    }
    qint64 ler()
    {
        qint64 tocadas = 0;
        QString erro;
        for (int i = 0; i < m_respostas; ++i)
            while (PGresult* r = PQgetResult(m_db)) {
                const ExecStatusType st = PQresultStatus(r);
                if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
                    tocadas += QByteArray(PQcmdTuples(r)).toLongLong();
                else if (st != PGRES_PIPELINE_ABORTED && erro.isEmpty())
                    erro = QString::fromUtf8(PQresultErrorMessage(r));
                PQclear(r);
            }
        m_respostas = 0;
        // The sync's own answer.
        if (PGresult* r = PQgetResult(m_db))
            PQclear(r);
        PQexitPipelineMode(m_db);
        if (!erro.isEmpty())
            throw Exception(erro);
        return tocadas;
    }

    PGconn* m_db;
    int m_respostas = 0;
};
