/*
 * Fills the person table with generated rows, then times the same birthday search through the
 * client dataset and through plain libpq. The server builder also assembles the statement text and
 * counts its rows once, and both benchmarks use that count to reject a run that returned something
 * else. Each side keeps its own samples for the final ratio. The generated rows are deleted after
 * the report, and a failed deletion does not alter the exit code.
 */
#include "BenchLocalServer.h"
#include "data/QueryDataSet.h"
#include "platform/Params.h"
#include "registers/MarketingDataClient.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The birthdays list's search through the local server against hand-written libpq with the same
// statement: 100 000 persons born on every day of the year, a 31-day period across the turn of the
// year (the widest the screen allows, in both halves of the provider's condition).
namespace {

// The INSERT below repeats this number as a literal in generate_series, so the two must change
// together. Here it only feeds the report text.
constexpr int kPessoas = 100000;
constexpr double kMaxRatio = 2.5;
const QDate kInicio(2026, 12, 16);
const QDate kFim(2027, 1, 15);

QByteArray g_sql;
int g_esperadas = 0;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_aniversariantes.json"_s);
        PGconn* db = server->db();
        // Rows left by an interrupted run are removed first, otherwise they would add to the new
        // ones and enlarge the result. The name prefix is what marks a row as belonging to this
        // benchmark.
        TBenchLocalServer::exec(db, "DELETE FROM pessoa WHERE nome LIKE 'Bench aniversário %'");
        // As 7 and 20000 share no factor, g * 7 % 20000 visits all 20000 day offsets before
        // repeating, so each birth date gets exactly 5 of the 100000 persons. For g = 1 the date
        // is 1950-01-08.
        TBenchLocalServer::exec(db, "INSERT INTO pessoa (nome, tipo, data_nascimento, email, telefone) "
                                    "SELECT 'Bench aniversário ' || g, 'F', DATE '1950-01-01' + (g * 7 % 20000), "
                                    "'bench' || g || '@example.com', '1133334444' FROM generate_series(1, 100000) g");
        // Refreshes the planner's statistics after the bulk insert, so plans are not chosen from
        // the table's earlier contents.
        TBenchLocalServer::exec(db, "ANALYZE pessoa");
        // The provider's statement as the server runs it, the period written in.
        QFile f(TServerSettings::defaultShareDir() + u"/providers/marketing.json"_s);
        f.open(QIODevice::ReadOnly);
        const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
        const auto& p = catalogo["providers"]["dspAniversariante"];
        // Reading the text from the provider catalogue keeps the libpq side in step with it when
        // the statement is edited.
        QString sql = QString::fromStdString(p["sql"].get<std::string>()) + u" WHERE "_s +
                      QString::fromStdString(p["where"].get<std::string>()) + u" ORDER BY "_s +
                      QString::fromStdString(p["orderBy"].get<std::string>());
        // Each occurrence of the placeholder becomes a quoted ISO date, such as '2026-12-16',
        // which leaves a statement that needs no parameters.
        sql.replace(u":DATA_INICIO"_s, u"'%1'"_s.arg(kInicio.toString(Qt::ISODate)));
        sql.replace(u":DATA_FIM"_s, u"'%1'"_s.arg(kFim.toString(Qt::ISODate)));
        g_sql = sql.toUtf8();
        // Must come after the insert, since this count is the reference for both benchmarks.
        g_esperadas = lerResultadoCompleto(db, g_sql);
        server->start();
        return server;
    }();
    return *s;
}

// Goes through servidor(), so calling it when the setup never completed tries the whole setup
// again and may throw.
void limpar() { TBenchLocalServer::exec(servidor().db(), "DELETE FROM pessoa WHERE nome LIKE 'Bench aniversário %'"); }

TAmostras g_dm, g_libpq;

void BM_Aniversariantes(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmAniversariantes> dm(TCustomDM::Criar<TDmAniversariantes>());
    TQueryDataSet& ds = *dm->cdsAniversariantes;
    ds.setClientConnection(conn);
    for (auto _ : state) {
        // Closing, setting the period and opening are all timed, as one search from the screen
        // would do them.
        const auto t0 = std::chrono::steady_clock::now();
        ds.Close();
        ds.Params().ParamByName(u"DATA_INICIO"_s).Value = kInicio;
        ds.Params().ParamByName(u"DATA_FIM"_s).Value = kFim;
        ds.Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // An expected count of zero is refused too: an empty list would match it and the benchmark
        // would time nothing useful. Returning here keeps the bad sample out of the list.
        if (ds.RecordCount() != g_esperadas || g_esperadas == 0) {
            state.SkipWithError("a lista não trouxe os aniversariantes da consulta");
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_Aniversariantes)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_AniversariantesLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int linhas = lerResultadoCompleto(db, g_sql);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Only the row count is compared, so a change in the table during the run shows up when it
        // alters the number of rows.
        if (linhas != g_esperadas) {
            state.SkipWithError("a consulta mudou de tamanho");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_AniversariantesLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The result is kept while the rows are deleted, because the report must be finished and its
    // code preserved before the cleanup.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = QString::asprintf("Aniversariantes de %s a %s em %d pessoas (%d linhas)",
            qPrintable(kInicio.toString(u"dd/MM/yyyy"_s)), qPrintable(kFim.toString(u"dd/MM/yyyy"_s)), kPessoas,
            g_esperadas);
        return relatarRazao(oQue, "TDmAniversariantes", g_dm, "libpq", g_libpq, kMaxRatio, 2);
    });
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
