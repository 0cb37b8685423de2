/*
 * Loads one account with a large number of movements, then times reading its statement through
 * TDmExtratoConta and through plain libpq. servidor() does the loading on its first call and also
 * fills g_conta and g_sql, so each benchmark calls it before using either. Both readings must give
 * the same number of rows, or their time is thrown away. The times gather in g_dm and g_libpq,
 * which main compares before it deletes the loaded rows.
 */
#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "finance/ExtratoContaDataClient.h"
#include "finance/RegistrarFinance.h"
#include "platform/Field.h"
#include "registers/RegistrarRegisters.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The account statement through the local server against hand-written libpq with the same
// statement: an account with 100 000 movements, 30 000 of them in the 45 days shown (a third of
// them payments of entries of a person, the others transfers), the rest in the year before,
// which makes the opening balance; the statement's rows are the period's movements and a balance row a day.
namespace {

constexpr int kMovimentos = 100000;
// The period's movements are spread over the days by remainder, so each of the 45 days has some
// and yields a balance row. Both benchmarks therefore expect 30000 + 45 = 30045 rows.
constexpr int kNoPeriodo = 30000;
constexpr int kDias = 45;
constexpr double kMaxRatio = 2.0;

// Filled by servidor() and empty before its first call.
QByteArray g_sql;
QString g_conta;
// Both ends count, hence the 1: 45 days run from 44 days ago up to today.
QDate inicio() { return QDate::currentDate().addDays(1 - kDias); }
QDate fim() { return QDate::currentDate(); }

// Rows that refer to others go first, and conta goes last because the earlier deletes find their
// rows through its description. It runs before loading as well as at the end, so what an
// interrupted run left behind does not add to the counts.
void limpar(PGconn* db)
{
    TBenchLocalServer::exec(db, "DELETE FROM conta_movimento WHERE conta_id IN (SELECT conta_id FROM conta WHERE descricao = 'Bench extrato')");
    TBenchLocalServer::exec(db, "DELETE FROM financeiro_categoria WHERE financeiro_id IN (SELECT financeiro_id FROM financeiro WHERE descricao = 'Bench extrato')");
    TBenchLocalServer::exec(db, "DELETE FROM financeiro WHERE descricao = 'Bench extrato'");
    TBenchLocalServer::exec(db, "DELETE FROM conta_por_empresa WHERE conta_id IN (SELECT conta_id FROM conta WHERE descricao = 'Bench extrato')");
    TBenchLocalServer::exec(db, "DELETE FROM conta WHERE descricao = 'Bench extrato'");
}

void executar(PGconn* db, const QByteArray& sql) { TBenchLocalServer::exec(db, sql.constData()); }

// Gives the first column of the first row, or an empty string when there is no row, which is also
// the outcome of a failed statement. The text is copied before PQclear frees the result it points
// into.
QString valor(PGconn* db, const char* sql)
{
    PGresult* r = PQexec(db, sql);
    const QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

// The static is built once, by the first caller, and later calls return the same server. Should
// the loading throw, the static stays unset and the next call tries again.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_extrato.json"_s);
        PGconn* db = server->db();
        limpar(db);
        g_conta = valor(db, "INSERT INTO conta (descricao, tipo, ativa, saldo_inicial) VALUES ('Bench extrato', 'CCO', '1', 1000) "
                            "RETURNING conta_id");
        executar(db, QByteArray("INSERT INTO conta_por_empresa (conta_id, empresa_id) VALUES ('" + g_conta.toUtf8() +
                                     "', '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11')"));
        // The person of an earlier run, or of the demo data with that CPF, is taken as it is.
        const QByteArray pessoa =
            valor(db, "WITH novo AS (INSERT INTO pessoa (nome, tipo, cpf) SELECT 'Bench extrato', 'F', '12345678909' "
                      "WHERE NOT EXISTS (SELECT 1 FROM pessoa WHERE cpf = '12345678909') RETURNING pessoa_id) "
                      "SELECT pessoa_id FROM novo UNION ALL SELECT pessoa_id FROM pessoa WHERE cpf = '12345678909' LIMIT 1")
                .toUtf8();
        // The statement before this takes the id from RETURNING when it inserts, since its second
        // SELECT cannot see a row added by the same statement, and from that SELECT when the CPF
        // was already there. An empty text means that neither gave a row.
        if (pessoa.isEmpty())
            throw std::runtime_error("a pessoa do benchmark não foi criada");
        // A thousand settled receivables of the person, paid by a third of the movements.
        TBenchLocalServer::exec(db, "CREATE TEMP TABLE bench_lancamentos AS SELECT i, gen_random_uuid()::text AS id "
                                    "FROM generate_series(0, 999) i");
        // The ids come from the temporary table so that the movements below can refer to the same
        // entries. The table belongs to this session, so these statements have to share one
        // connection.
        executar(db, QByteArray("INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, "
                                     "valor_final, movimento, pessoa_id, liquidacao) SELECT b.id, "
                                     "'6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Bench extrato', current_date - 400, "
                                     "current_date - 400, 10, 10, 'C', '" + pessoa + "', current_date - 400 "
                                     "FROM bench_lancamentos b"));
        // Each number matches exactly one entry through i % 1000, so the join neither drops nor
        // multiplies rows. Movement 6 pays entry 6 with value 10, six days ago; movement 7 is a
        // transfer of -7, seven days ago. Movement 30007 is past kNoPeriodo and falls 45 + 77 =
        // 122 days ago. The newest of the older ones is 45 days old, one day before the period
        // starts.
        executar(db, QByteArray("INSERT INTO conta_movimento (conta_id, financeiro_id, forma_pagamento_id, data, valor, "
                                    "valor_origem, descricao) SELECT '" + g_conta.toUtf8() + "', "
                                    "CASE WHEN g.i % 3 = 0 THEN l.id END, CASE WHEN g.i % 3 = 0 THEN 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998' "
                                    "WHEN g.i % 2 = 0 THEN '9d850486-8d76-4b2e-8024-f9e704d9afd1' "
                                    "ELSE '6941cea7-3cef-4d7f-8341-89e01af27dec' END, "
                                    "CASE WHEN g.i <= " + QByteArray::number(kNoPeriodo) + " THEN current_date - (g.i % " +
                                    QByteArray::number(kDias) + ") ELSE current_date - " + QByteArray::number(kDias) +
                                    " - (g.i % 365) END, CASE WHEN g.i % 2 = 0 THEN 10 ELSE -7 END, "
                                    "CASE WHEN g.i % 2 = 0 THEN 10 ELSE -7 END, CASE WHEN g.i % 3 = 0 THEN NULL ELSE 'Bench movimento' END "
                                    "FROM generate_series(1, " + QByteArray::number(kMovimentos) + ") g(i) "
                                    "JOIN bench_lancamentos l ON l.i = g.i % 1000"));
        TBenchLocalServer::exec(db, "DROP TABLE bench_lancamentos");
        // Fresh statistics after the bulk load let the planner choose with the real row counts,
        // without depending on when autovacuum gets to these tables.
        TBenchLocalServer::exec(db, "ANALYZE conta_movimento");
        TBenchLocalServer::exec(db, "ANALYZE financeiro");
        // The provider's statement as the server runs it, with the account and the period.
        QFile f(TServerSettings::defaultShareDir() + u"/providers/extrato.json"_s);
        f.open(QIODevice::ReadOnly);
        const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
        const auto& p = catalogo["providers"]["dspExtratoConta"];
        // The parameters become quoted literals because the text is run as it is, and the order is
        // appended because the catalogue keeps it apart from the statement.
        g_sql = (QString::fromStdString(p["sql"].get<std::string>())
                     .replace(u":PCONTA_ID"_s, u"'%1'"_s.arg(g_conta))
                     .replace(u":PDATA_INICIO"_s, u"'%1'"_s.arg(inicio().toString(Qt::ISODate)))
                     .replace(u":PDATA_FIM"_s, u"'%1'"_s.arg(fim().toString(Qt::ISODate))) +
                 u" ORDER BY "_s + QString::fromStdString(p["orderBy"].get<std::string>()))
                    .toUtf8();
        // The server starts once the data is in place.
        server->start();
        return server;
    }();
    return *s;
}

TAmostras g_dm, g_libpq;

void BM_ExtratoConta(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(conn.get());
    // The lookups and settings as the program has them, for the head office.
    static const bool registrado = [&] {
        registrarParametrosBench(conn, u"{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5D}"_s,
                                 u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s, [](TParamManager& m) {
                                     RegistrarRegisters(m);
                                     RegistrarFinance(m);
                                 });
        return true;
    }();
    Q_UNUSED(registrado);
    std::unique_ptr<TDmExtratoConta> dm(TCustomDM::Criar<TDmExtratoConta>());
    // The module and its dataset take their authorization separately, so each is given one before
    // the first Open.
    dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
    dm->cdsExtratoConta->setClientConnection(conn);
    dm->cdsExtratoConta->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TQueryDataSet& ds = *dm->cdsExtratoConta;
        // Closing comes first so that Open fetches again with the conditions just set, instead of
        // keeping the rows of the previous iteration. The clock takes in the closing, the
        // conditions and the fetch.
        ds.Close();
        dm->AdicionarCondicoes(g_conta, inicio(), fim());
        ds.Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked after the clock has stopped. A wrong count leaves before the sample is stored,
        // so a short answer cannot pass for a fast one.
        if (ds.RecordCount() != kNoPeriodo + kDias) {
            state.SkipWithError("o extrato não trouxe os movimentos e saldos do período");
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// Iterations repeat until about two seconds of the reported time add up; reading changes no data,
// so the count need not be fixed.
BENCHMARK(BM_ExtratoConta)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_ExtratoContaLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Executing the statement and reading its rows are both inside the clock, as on the other
        // side.
        const int linhas = lerResultadoCompleto(db, g_sql);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas != kNoPeriodo + kDias) {
            state.SkipWithError("a consulta não trouxe os movimentos e saldos do período");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ExtratoContaLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // servidor() is called ahead of the benchmarks, so the loading does not fall into the first
    // measurement.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = QString::asprintf(
            "Extrato de conta de %d dias numa conta de %d movimentações (%d no período)", kDias, kMovimentos, kNoPeriodo);
        return relatarRazao(oQue, "TDmExtratoConta", g_dm, "libpq", g_libpq, kMaxRatio, 2);
    });
    // The result is already in r, so a failure to clean up does not change the exit code; the next
    // load on the same database deletes the leftovers first.
    try {
        limpar(servidor().db());
    } catch (const Exception&) {
    }
    return r;
}
