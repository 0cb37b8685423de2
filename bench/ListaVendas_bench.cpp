/*
 * Times one filtered sales search twice, through the client data module talking to a local server
 * and through a single SQL text sent straight over libpq, then reports the two sets of samples
 * against each other. Both sides share one server, its connection and its seeded rows: the first
 * call of servidor() clears old rows, inserts new ones, builds the SQL text and starts the server.
 * Each benchmark accepts a run only if it brought back exactly the row limit, and stores its
 * seconds in a global. After the runs main reads those globals for the report and deletes the
 * seeded rows.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "ServicosVendaTeste.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The sales list's search through the local server against hand-written libpq with the same
// statement: 100 000 sales of both demo companies in every situation over the last year, the
// list's default situations (open and closed), both companies, a year's period, the product
// condition of an air ticket and the list's 30 000-row limit.
namespace {

// The seeding SQL repeats this count as a literal in generate_series(1, 100000), so the two have
// to change together. The constant itself only feeds the text of the report.
constexpr int kVendas = 100000;
// Both benchmarks demand exactly this many rows, so the seed must match more than that. Of 100 000
// sales, two thirds are in situation A or F and four fifths carry the 'PA' item, which leaves
// about 53 300 rows for the limit to cut.
constexpr int kLimite = 30000;
constexpr double kMaxRatio = 2.0;
// The seeding SQL writes the same two company ids as literals in its CASE. If only one place
// changed, the company condition would no longer find the seeded sales.
const QString kCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString kPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

// Filled while servidor() runs for the first time. The libpq benchmark calls servidor() before it
// reads this text.
QByteArray g_sql;
// The seeded dates run from today back to 364 days ago (i % 365), so they all fall between these
// two bounds and the period condition drops none of them.
QDate inicio() { return QDate::currentDate().addYears(-1); }
QDate fim() { return QDate::currentDate(); }

TBenchLocalServer& servidor()
{
    // A function-local static: the lambda runs on the first call alone, and later calls return the
    // same server without seeding again.
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_vendas.json"_s);
        PGconn* db = server->db();
        // Clears what an interrupted run may have left. The items go first because they are found
        // through the marker text of their sales.
        TBenchLocalServer::exec(db, "DELETE FROM vendas_produtos WHERE vendas_id IN (SELECT id FROM vendas WHERE observacoes = 'Bench lista')");
        TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench lista'");
        // Fixes one generated id and number per i, so that a sale and its item, inserted by two
        // statements, share the id. Calling gen_random_uuid() in each insert would give two
        // different ones. Numbers go on after the highest existing one, or start at 1 when the
        // table is empty.
        TBenchLocalServer::exec(db, "CREATE TEMP TABLE bench_vendas AS SELECT i, gen_random_uuid()::text AS id, "
                                    "coalesce((SELECT max(numero) FROM vendas), 0) + i AS numero FROM generate_series(1, 100000) i");
        // The remainders of i spread the rows. For i = 7: odd, so the second company; 7 % 3 = 1,
        // so array index 2, situation F; seven days back; both totals 107.
        TBenchLocalServer::exec(db, "INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, "
                                    "total_produtos, valor_final, observacoes) "
                                    "SELECT b.id, md5('vendas-demo-vendedor-' || (b.i % 3))::uuid::text, "
                                    "md5('vendas-demo-cliente-' || (b.i % 4))::uuid::text, b.numero, current_date - (b.i % 365), "
                                    "CASE WHEN b.i % 2 = 0 THEN '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' "
                                    "ELSE '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' END, (ARRAY['A', 'F', 'C'])[1 + b.i % 3], "
                                    "100 + b.i % 900, 100 + b.i % 900, 'Bench lista' FROM bench_vendas b");
        // One item per sale, with the sale's own value. When i is a multiple of 5 it is the 'SV'
        // product, otherwise the 'PA' one that the search looks for.
        TBenchLocalServer::exec(db, "INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, valor_unitario) "
                                    "SELECT b.id, CASE WHEN b.i % 5 = 0 THEN '0fe9c36f-586d-48e9-b74f-25df4d532273' "
                                    "ELSE '39476d8f-d375-4daa-94ea-4136da2be63a' END, "
                                    "CASE WHEN b.i % 5 = 0 THEN md5('fornecimento-seguro-horizonte')::uuid::text "
                                    "ELSE md5('fornecimento-aereo-azul')::uuid::text END, "
                                    "CASE WHEN b.i % 5 = 0 THEN 'SV' ELSE 'PA' END, current_date + 20, 100 + b.i % 900 FROM bench_vendas b");
        TBenchLocalServer::exec(db, "DROP TABLE bench_vendas");
        // Gives the query planner statistics for the rows just inserted; without them it could
        // still plan for the tables as they were before the seed.
        TBenchLocalServer::exec(db, "ANALYZE vendas");
        TBenchLocalServer::exec(db, "ANALYZE vendas_produtos");
        // The provider's statement as the server runs it: the list's conditions, the provider's
        // order, the row limit.
        QFile f(TServerSettings::defaultShareDir() + u"/providers/vendas.json"_s);
        f.open(QIODevice::ReadOnly);
        const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
        const auto& p = catalogo["providers"]["dspVendas"];
        // The placeholders are filled in order: two companies, two dates, the product. arg applies
        // to the WHERE literal alone, because the catalogue's SQL and order are joined outside it,
        // so a percent sign in them stays as it is.
        g_sql = (QString::fromStdString(p["sql"].get<std::string>()) +
                 u" WHERE (V.situacao IN ('A', 'F')) AND (V.empresa_id IN ('%1', '%2')) AND (V.data_venda >= DATE '%3') AND "
                 u"(V.data_venda <= DATE '%4') AND (EXISTS (SELECT 1 FROM VENDAS_PRODUTOS VP WHERE VP.VENDAS_ID = V.ID AND "
                 u"VP.STATUS <> 2 AND VP.PRODUTO_ID = '%5')) ORDER BY "_s.arg(kCentral, kPraia, inicio().toString(Qt::ISODate),
                                                                             fim().toString(Qt::ISODate),
                                                                             QString::fromLatin1(ProdutoConsts::PassagemAerea)) +
                 QString::fromStdString(p["orderBy"].get<std::string>()) + u" LIMIT "_s + QString::number(kLimite))
                    .toUtf8();
        server->start();
        return server;
    }();
    return *s;
}

void limpar()
{
    PGconn* db = servidor().db();
    TBenchLocalServer::exec(db, "DELETE FROM vendas_produtos WHERE vendas_id IN (SELECT id FROM vendas WHERE observacoes = 'Bench lista')");
    TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench lista'");
}

TAmostras g_dm, g_libpq;
int g_linhasDm = 0, g_linhasLibpq = 0;

// Connection, module and authorisation are set up once, before the loop. Each iteration then
// repeats the whole search on the same data set, from closing it to having the rows, and all of
// that is timed.
void BM_ListaVendas(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    TServicosVendaTeste servicos;
    TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoBenchLivre>(), true);
    std::unique_ptr<TDmBaseVendaClient> dm(TCustomDM::Criar<TDmBaseVendaClient>());
    dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
    dm->cdsVendas->setClientConnection(conn);
    dm->cdsVendas->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The conditions in the order the sales list adds them.
        TQueryDataSet& ds = *dm->cdsVendas;
        // The data set is reused, so the last iteration's result and conditions have to go before
        // the same conditions are added again.
        ds.Close();
        ds.ClearConditions();
        ds.setLimit(kLimite);
        ds.AddCondition(dm->SITUACAO, QStringList{u"A"_s, u"F"_s});
        ds.AddCondition(dm->EMPRESA_ID, QStringList{kCentral, kPraia});
        // Called with no seller and no intermediary; the hand-written WHERE has no counterpart for
        // it.
        dm->AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(QString(), QString());
        ds.AddCondition(dm->DATA_VENDA, qcMajorOrEqual, inicio());
        ds.AddCondition(dm->DATA_VENDA, qcLessOrEqual, fim());
        dm->AdicionarCondicaoFiltrarPorProduto(QString::fromLatin1(ProdutoConsts::PassagemAerea));
        ds.Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A different row count means the two sides did not do the same work. The run then ends
        // with an error and its time is not kept.
        if (ds.RecordCount() != kLimite) {
            state.SkipWithError("a lista não chegou ao limite");
            return;
        }
        g_linhasDm = ds.RecordCount();
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// With manual time the library counts what SetIterationTime is given, so the row check stays out
// of the figure. MinTime repeats the search until about two seconds have been gathered.
BENCHMARK(BM_ListaVendas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_ListaVendasLibpq(benchmark::State& state)
{
    // The same connection that seeded the rows; calling servidor() here also makes sure that g_sql
    // has been built.
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int linhas = lerResultadoCompleto(db, g_sql);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (linhas != kLimite) {
            state.SkipWithError("a consulta não chegou ao limite");
            return;
        }
        g_linhasLibpq = linhas;
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ListaVendasLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = QString::asprintf(
            "Lista de vendas em %d vendas (situações, empresas, um ano, produto, limite %d)", kVendas, kLimite);
        return relatarRazao(oQue, "TDmBaseVendaClient", g_dm, "libpq", g_libpq, kMaxRatio, 2);
    });
    // An error while cleaning up is swallowed on purpose, so that the process still returns the
    // result of the benchmarks held in r.
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
