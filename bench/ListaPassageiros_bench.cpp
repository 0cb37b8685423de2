/*
 * Compares a filtered, limited passenger search made through the data module with the same SQL run
 * directly on libpq. The server's first use removes leftover bench rows, inserts sales, tickets,
 * legs and passengers in bulk, and only then starts serving. The module benchmark has to run
 * first, because it stores in g_sql the statement that the libpq benchmark repeats. After the
 * comparison, main deletes the bench rows again.
 */
#include "BenchLocalServer.h"
#include "BenchNotasFiscais.h"
#include "commissions/ListaPassageirosDataClient.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The passenger list's "Embarque" search through the local server against hand-written libpq with
// the same statement: 100 000 passengers (50 000 air tickets of two passengers and two legs each)
// of both demo companies over the last year; the list's period on the start or a leg's departure,
// sale states, companies, the not-cancelled rule and its 30 000-row limit.
namespace {

// Used only in the report's text; the real number comes from the inserts, 50 000 tickets times 2
// passengers, so the two must be changed together.
constexpr int kPassageiros = 100000;
// Serves as the dataset's limit and as the exact row count expected from both sides. The generated
// data has about 56 000 passengers meeting the conditions, enough to reach it.
constexpr int kLimite = 30000;
constexpr double kMaxRazao = 2.0;
// These two ids are repeated as literals in the INSERT into vendas; if they differed, the company
// condition would drop the generated sales.
const QString kCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString kPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

QDate inicio() { return QDate::currentDate().addYears(-1); }
QDate fim() { return QDate::currentDate(); }

// Finds the bench's sales by their text in observacoes, which must match the INSERT below exactly.
void limpar(PGconn* db)
{
    TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench lista de passageiros'");
}

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_lista_passageiros.json"_s);
        PGconn* db = server->db();
        limpar(db);
        // Keeps the generated ids in a temporary table so that the later inserts can refer to the
        // same sale and line. Numbers continue after the highest one in use: with a maximum of 120
        // they run from 121 to 50120; an empty table starts at 1.
        TBenchLocalServer::exec(db, "CREATE TEMP TABLE bench_lp AS SELECT i, gen_random_uuid()::text AS id, "
                                    "gen_random_uuid()::text AS linha, "
                                    "coalesce((SELECT max(numero) FROM vendas), 0) + i AS numero FROM generate_series(1, 50000) i");
        // The remainders spread the rows evenly: two companies, three states, 400 days. SQL arrays
        // start at 1, so i = 1 gives 'F', i = 2 gives 'C' and i = 3 gives 'A'; two thirds of the
        // sales therefore pass the state condition.
        TBenchLocalServer::exec(db, "INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, "
                                    "total_produtos, valor_final, observacoes) "
                                    "SELECT b.id, md5('vendas-demo-vendedor-' || (b.i % 3))::uuid::text, "
                                    "md5('vendas-demo-cliente-' || (b.i % 4))::uuid::text, b.numero, current_date - (b.i % 400), "
                                    "CASE WHEN b.i % 2 = 0 THEN '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' "
                                    "ELSE '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' END, (ARRAY['A', 'F', 'C'])[1 + b.i % 3], "
                                    "1000, 1000, 'Bench lista de passageiros' FROM bench_lp b");
        // Start dates run from 389 days ago to 10 days ahead, so some fall outside the one-year
        // period at each end. Each trip lasts 7 days.
        TBenchLocalServer::exec(db, "INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, "
                                    "data_inicio, data_fim, valor_unitario, total_produtos, passageiros) "
                                    "SELECT b.linha, b.id, '39476d8f-d375-4daa-94ea-4136da2be63a', "
                                    "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date - (b.i % 400) + 10, "
                                    "current_date - (b.i % 400) + 17, 1000, 1000, '1' FROM bench_lp b");
        // Leg 1 leaves on the ticket's start date and leg 2 on its end date: the offset 3 + t * 7
        // gives 10 and 17, the same as in the insert above.
        TBenchLocalServer::exec(db, "INSERT INTO trecho_aereo (vendas_produtos_id, origem, destino, saida, chegada, codigo_cia_aerea) "
                                    "SELECT b.linha, CASE WHEN t = 1 THEN 'GRU' ELSE 'REC' END, "
                                    "CASE WHEN t = 1 THEN 'REC' ELSE 'GRU' END, "
                                    "(current_date - (b.i % 400) + 3 + t * 7)::timestamp, "
                                    "(current_date - (b.i % 400) + 3 + t * 7)::timestamp + interval '3 hours', 'ACL' "
                                    "FROM bench_lp b CROSS JOIN generate_series(1, 2) t");
        // Cancels about one passenger in eleven: for i = 10, passenger 1 gets a date (10 + 1 = 11)
        // and passenger 2 does not. Without an ELSE, the others get NULL, which the list's last
        // condition looks for.
        TBenchLocalServer::exec(db, "INSERT INTO vendas_produtos_passageiros (vendas_produtos_id, passageiro_nome, valor, "
                                    "valor_total, data_cancelamento) "
                                    "SELECT b.linha, 'Passageiro ' || b.i || '-' || p, 500, 500, "
                                    "CASE WHEN (b.i + p) % 11 = 0 THEN current_date END "
                                    "FROM bench_lp b CROSS JOIN generate_series(1, 2) p");
        TBenchLocalServer::exec(db, "DROP TABLE bench_lp");
        // Refreshes the planner's statistics after the bulk inserts, so query plans are not based
        // on the tables as they were before.
        for (const char* t : {"vendas", "vendas_produtos", "trecho_aereo", "vendas_produtos_passageiros"})
            TBenchLocalServer::exec(db, QByteArray(QByteArray("ANALYZE ") + t).constData());
        // Holds for this session only, where the libpq benchmark runs its SQL: an ambiguous 03/04
        // is read as 3 April.
        TBenchLocalServer::exec(db, "SET datestyle TO 'ISO, DMY'");
        server->start();
        return server;
    }();
    return *s;
}

// The list's conditions for a one-year "Embarque" search, in the order it adds them.
void condicoesDaLista(TDmListaPassageiros& dm)
{
    // Closing and clearing first lets the same dataset be used in each iteration without piling up
    // conditions.
    TQueryDataSet& ds = *dm.cdsListaPassageiros;
    ds.Close();
    ds.ClearConditions();
    ds.setLimit(kLimite);
    // The outer group holds both alternatives, giving ((start in period) OR (leg in period)) AND
    // the rest; without it the OR would not be confined to the dates.
    ds.StartGroupConditions();
    ds.StartGroupConditions();
    ds.AddCondition(dm.DATA_INICIO, qcMajorOrEqual, inicio());
    ds.AddCondition(dm.DATA_INICIO, qcLessOrEqual, fim());
    ds.EndGroupConditions();
    // OR applies just to the joining of the next group; it goes back to AND once that group is
    // open, for the two departure limits and the conditions that follow.
    ds.DefaultOperator = qoOR;
    ds.StartGroupConditions();
    ds.DefaultOperator = qoAND;
    // The cast drops the time of day, so a leg leaving at 14:00 on the last day still counts. A
    // ticket that started 370 days ago is found this way through its return leg, 363 days ago.
    ds.AddCondition(u"CAST(TA.SAIDA AS DATE) >= "_s + TSQLUtils::FormatarData(inicio()));
    ds.AddCondition(u"CAST(TA.SAIDA AS DATE) <= "_s + TSQLUtils::FormatarData(fim()));
    ds.EndGroupConditions();
    ds.EndGroupConditions();
    ds.AddCondition(dm.SITUACAO, QStringList{u"A"_s, u"F"_s});
    ds.AddCondition(dm.EMPRESA_ID, QStringList{kCentral, kPraia});
    ds.AddCondition(dm.DATA_CANCELAMENTO, qcIsNull);
}

TAmostras g_dm, g_libpq;
QByteArray g_sql;

void BM_ListaPassageiros(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = conexaoNotasFiscais(servidor());
    std::unique_ptr<TDmListaPassageiros> dm(TCustomDM::Criar<TDmListaPassageiros>());
    dm->cdsListaPassageiros->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Building the conditions is timed as part of the search.
        condicoesDaLista(*dm);
        dm->cdsListaPassageiros->Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dm->cdsListaPassageiros->RecordCount() != kLimite) {
            state.SkipWithError("a lista não chegou ao limite");
            return;
        }
        // Taken once, off the clock, from the conditions the dataset really used, so the libpq
        // side runs an equal filter and limit.
        if (g_sql.isEmpty())
            g_sql = sqlDoProvedor(u"relatorios-vendas.json"_s, "dspListaPassageiros", dm->cdsListaPassageiros->Where(), kLimite);
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// Repeats until at least 2 s of manual time have been measured, unlike a fixed iteration count.
BENCHMARK(BM_ListaPassageiros)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_ListaPassageirosLibpq(benchmark::State& state) { medirConsultaLibpq(state, servidor().db(), g_sql, kLimite, g_libpq); }
BENCHMARK(BM_ListaPassageirosLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The result is kept until after the cleanup, so deleting the rows cannot change the exit
    // code.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString pesquisa = QString::asprintf(
            "Lista de passageiros em %d passageiros (embarque em um ano, trechos, duas empresas, limite %d)", kPassageiros,
            kLimite);
        return relatarRazao(pesquisa, "TDmListaPassageiros", g_dm, "libpq", g_libpq, kMaxRazao, 2);
    });
    // A failed cleanup is ignored: the next run calls limpar before inserting its own rows.
    try {
        limpar(servidor().db());
    } catch (const Exception&) {
    }
    return r;
}
