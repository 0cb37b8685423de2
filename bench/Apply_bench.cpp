/*
 * Creates a fresh table, then times two ways of writing new values to all its rows: a client
 * dataset's ApplyUpdates and a pipelined libpq transaction. Both benchmarks work on the same table
 * through the shared server object. Each round reads the rows again, because the updates are
 * matched against the values last read. Reading and editing stay outside the clock, and a round
 * counts only if every row was written. The main function reports the ratio of the two sample
 * lists.
 */
#include "BenchLocalServer.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Saving 1 000 changed rows of a client dataset in one apply through the local server, measured
// against a hand-written libpq transaction doing the same writes, pipelined.
namespace {

// The INSERT below repeats this count as a literal. If they differ, both benchmarks stop with an
// error.
constexpr int kRows = 1000;
constexpr double kMaxApplyRatio = 1.1;

const char* const kBenchProviders = R"({"providers": {
  "dspBenchApply": {
    "sql": "SELECT a.apply_id, a.nome, a.valor, a.quantidade FROM bench_apply a",
    "orderBy": "a.apply_id",
    "table": "bench_apply",
    "keyFields": ["APPLY_ID"]
  }
}})";

// The server with the bench's table of 1 000 rows.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(kBenchProviders, u"bench_apply.json"_s);
        // The order matters: the drop clears a table left by an earlier run, and the grant and
        // ANALYZE need the new one. Row 1 starts with value 0.3333 and quantity 1, since g / 3.0
        // is rounded to the column's four decimals.
        for (const char* sql :
             {"DROP TABLE IF EXISTS bench_apply",
              "CREATE TABLE bench_apply (apply_id integer PRIMARY KEY, nome varchar(60) NOT NULL, "
              "valor numeric(18,4), quantidade integer)",
              "INSERT INTO bench_apply SELECT g, 'Item ' || g, g / 3.0, g % 17 FROM generate_series(1, 1000) g",
              "GRANT SELECT ON bench_apply TO zinvo_leitor_demo", "ANALYZE bench_apply"})
            TBenchLocalServer::exec(server->db(), sql);
        // The table exists and is readable before the server starts.
        server->start();
        return server;
    }();
    return *s;
}

TAmostras g_apply, g_libpq;


// Every row's value and quantity change; the save is one ApplyUpdates.
void BM_ApplyQueryDataSet(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    TQueryDataSet ds;
    ds.setName(u"benchApply"_s);
    ds.setProviderName(u"dspBenchApply"_s);
    ds.setClientConnection(conn);
    // Across runs of this function too: a run repeating the last run's values would save nothing.
    static int rodada = 0;
    for (auto _ : state) {
        // Reopening loads the values stored by the previous round, so the edits start from what
        // the table really holds.
        ds.Close();
        ds.Open();
        ++rodada;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            // Record number 5 gets 10005 in round 1 and 20005 in round 2. The step of 10000 is
            // larger than the row count, so no value repeats between rounds and every row is a
            // real change.
            ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromUnits(rodada * 10000 + ds.RecNo()));
            ds.FieldByName(u"QUANTIDADE"_s).setAsInteger(rodada);
            ds.Post();
        }
        // The clock starts after the edits, leaving only the save in the sample.
        const auto t0 = std::chrono::steady_clock::now();
        const int erros = ds.ApplyUpdates(0);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // All three must hold: no errors, no change still pending, and the dataset still at its
        // full size.
        if (erros != 0 || ds.ChangeCount() != 0 || ds.RecordCount() != kRows) {
            state.SkipWithError("apply incompleto");
            return;
        }
        guardarAmostra(g_apply, segundos);
        state.SetIterationTime(segundos);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ApplyQueryDataSet)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The same updates as one transaction of one prepared statement, every row located by all the
// columns it was read with and the executions pipelined, as the server sends them.
void BM_ApplyLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    // Quantities here start above a million while the dataset side counts up from 1, which keeps
    // the two sides' values apart.
    static int rodada = 1000000;
    for (auto _ : state) {
        // The old values are fetched before the clock starts. They serve as the locating values of
        // the updates.
        PGresult* lidos = PQexec(db, "SELECT apply_id, nome, valor, quantidade FROM demo.bench_apply ORDER BY apply_id");
        ++rodada;
        const auto t0 = std::chrono::steady_clock::now();
        qint64 tocados = 0;
        try {
            // Declared inside the try block, so the pipeline object is destroyed before the clock
            // is read and its teardown is part of the sample.
            TPipelineLibpq p(db);
            // IS NOT DISTINCT FROM treats two nulls as equal, where a plain = would never match a
            // row whose old value is null.
            p.preparar("bench_apply_update",
                       "UPDATE demo.bench_apply SET valor = $1, quantidade = $2 WHERE apply_id = $3 "
                       "AND nome IS NOT DISTINCT FROM $4 AND valor IS NOT DISTINCT FROM $5::numeric "
                       "AND quantidade IS NOT DISTINCT FROM $6::integer",
                       6);
            p.comando("BEGIN");
            const QByteArray qtd = QByteArray::number(rodada);
            // Holds the text behind the pointers passed to executar until concluir returns. It
            // gets its full size up front, so no growth moves the elements.
            std::vector<QByteArray> valores(size_t(PQntuples(lidos)));
            for (int row = 0; row < PQntuples(lidos); ++row) {
                valores[size_t(row)] = QByteArray::number(rodada + row);
                // PQgetvalue returns an empty string for a null column, which is not valid numeric
                // or integer text. Such columns are passed as a null pointer instead.
                p.executar("bench_apply_update",
                           {valores[size_t(row)].constData(), qtd.constData(), PQgetvalue(lidos, row, 0),
                            PQgetvalue(lidos, row, 1), PQgetisnull(lidos, row, 2) ? nullptr : PQgetvalue(lidos, row, 2),
                            PQgetisnull(lidos, row, 3) ? nullptr : PQgetvalue(lidos, row, 3)});
            }
            p.comando("COMMIT");
            tocados = p.concluir();
        } catch (const Exception& e) {
            // A PGresult is not freed by leaving the scope, so each way out after the query clears
            // it.
            PQclear(lidos);
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        PQclear(lidos);
        // A row altered since it was read would match no update, and the total would fall below
        // 1000.
        if (tocados != kRows) {
            state.SkipWithError("transação incompleta");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ApplyLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

// The server and its table are built by the preparation callback, ahead of the measurements.
int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        return relatarRazao(u"Gravação de %1 linhas"_s.arg(kRows), "ApplyUpdates", g_apply, "libpq", g_libpq,
                            kMaxApplyRatio, 0);
    });
}
