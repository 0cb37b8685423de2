/*
 * Measures adding three tags to each of 1 000 persons, 3 000 rows in all, through the client data
 * module and through a pipelined libpq transaction. The first call of servidor() seeds persons and
 * tags and keeps their ids in two global lists that both sides read. Each iteration empties the
 * pair table, times the insertion alone and then counts the table, so a sample is kept only when
 * all the pairs are there.
 */
#include "BenchLocalServer.h"
#include "data/QueryDataSet.h"
#include "registers/PessoaPorMarcadorDataClient.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Tagging 1 000 persons with 3 tags in one apply through the local server (the tags they carry
// read first, the missing pairs inserted and saved at once), against a hand-written libpq
// transaction of the same inserts.
namespace {

// These sizes are also written into the seeding SQL, as generate_series(1, 1000) and as three tag
// names. The check after each iteration expects their product, 3 000 pairs.
constexpr int kPessoas = 1000;
constexpr int kMarcadores = 3;
constexpr double kMaxRatio = 2.0;

// Ids of the seeded rows, filled on the first call of servidor(); they are empty before it.
QStringList g_pessoas, g_marcadores;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_marcador.json"_s);
        PGconn* db = server->db();
        // The pairs go before the tags and persons they refer to. The whole table is emptied, not
        // just the bench rows, because paresGravados counts it without a condition.
        TBenchLocalServer::exec(db, "DELETE FROM pessoa_por_marcador");
        TBenchLocalServer::exec(db, "DELETE FROM marcador WHERE nome LIKE 'Bench %'");
        TBenchLocalServer::exec(db, "DELETE FROM pessoa WHERE nome LIKE 'Bench %'");
        // RETURNING hands back the generated ids with the insert itself, so no second query is
        // needed to find the new persons.
        PGresult* p = PQexec(db, "INSERT INTO pessoa (nome, tipo) SELECT 'Bench ' || g, 'F' FROM generate_series(1, 1000) g "
                                 "RETURNING pessoa_id");
        for (int i = 0; i < PQntuples(p); ++i)
            g_pessoas << QString::fromLatin1(PQgetvalue(p, i, 0));
        PQclear(p);
        PGresult* m = PQexec(db, "INSERT INTO marcador (nome) VALUES ('Bench A'), ('Bench B'), ('Bench C') RETURNING marcador_id");
        for (int i = 0; i < PQntuples(m); ++i)
            g_marcadores << QString::fromLatin1(PQgetvalue(m, i, 0));
        PQclear(m);
        TBenchLocalServer::exec(db, "ANALYZE pessoa_por_marcador");
        server->start();
        return server;
    }();
    return *s;
}

int paresGravados()
{
    PGresult* r = PQexec(servidor().db(), "SELECT count(*) FROM pessoa_por_marcador");
    const int n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
    PQclear(r);
    return n;
}

TAmostras g_dm, g_libpq;

void BM_AdicionarMarcadoresEmMassa(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    for (auto _ : state) {
        // Adicionar inserts the missing pairs only. With those of the last iteration still in
        // place there would be nothing left to insert or measure.
        TBenchLocalServer::exec(servidor().db(), "DELETE FROM pessoa_por_marcador");
        // Made anew for each iteration and before the clock starts, so it holds no rows from the
        // last one and its creation is not counted.
        std::unique_ptr<TDmPessoaPorMarcador> dm(TCustomDM::Criar<TDmPessoaPorMarcador>());
        dm->cds->setClientConnection(conn);
        const auto t0 = std::chrono::steady_clock::now();
        dm->Adicionar(g_marcadores, g_pessoas);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Counted over the server's own connection, so it checks what reached the database and not
        // what the module believes it saved.
        if (paresGravados() != kPessoas * kMarcadores) {
            state.SkipWithError("marcação incompleta");
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
    // An item is one pair here, 3 000 per iteration, so the rate shown is pairs per second.
    state.SetItemsProcessed(state.iterations() * kPessoas * kMarcadores);
}
BENCHMARK(BM_AdicionarMarcadoresEmMassa)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_InsercoesLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        TBenchLocalServer::exec(db, "DELETE FROM pessoa_por_marcador");
        const auto t0 = std::chrono::steady_clock::now();
        // One prepared insert, pipelined in one transaction, as the server sends them.
        try {
            // The pipeline object lives inside the try block. When something throws, it is
            // destroyed before the catch sends its ROLLBACK over the same connection.
            TPipelineLibpq p(db);
            p.comando("BEGIN");
            for (const QString& pessoa : std::as_const(g_pessoas))
                for (const QString& marcador : std::as_const(g_marcadores))
                    p.executarSql("INSERT INTO demo.pessoa_por_marcador (marcador_id, pessoa_id) VALUES ($1, $2)",
                                  {marcador.toLatin1(), pessoa.toLatin1()});
            p.comando("COMMIT");
            // Inside the timed stretch, so the manual side's figure covers finishing the pipeline
            // and not just queueing the commands.
            p.concluir();
        } catch (const Exception& e) {
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (paresGravados() != kPessoas * kMarcadores) {
            state.SkipWithError("transação incompleta");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
    state.SetItemsProcessed(state.iterations() * kPessoas * kMarcadores);
}
BENCHMARK(BM_InsercoesLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The first function forces the seeding; the second reads the samples once both benchmarks
    // have filled them.
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        return relatarRazao(u"Marcação de %1 pessoas com %2 marcadores"_s.arg(kPessoas).arg(kMarcadores),
                            "TDmPessoaPorMarcador", g_dm, "libpq", g_libpq, kMaxRatio, 0);
    });
}
