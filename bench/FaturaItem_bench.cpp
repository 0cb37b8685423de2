/*
 * Times a client invoice's item module against direct libpq reads of the same rows. The first call
 * to servidor() seeds the invoice, builds the SQL for the direct read, works out the expected
 * total and only then starts the server, and the three benchmarks depend on that state. An
 * iteration checks what it read before it keeps its sample, so a short read cannot enter the
 * ratio. The samples gather in globals, which the report callback in main turns into ratios; main
 * then deletes the seeded rows and returns the code of the run.
 */
#include "BenchLocalServer.h"
#include "data/QueryDataSet.h"
#include "finance/FaturaItemDataClient.h"
#include "platform/Currency.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The items of a client invoice through the local server against hand-written libpq on the same
// rows: opening an invoice of 5 000 items, ticking every other one and totalling the selection
// (the provider's statement, read whole, the same values summed exactly).
namespace {

// Must match the generate_series bound in the seeding SQL, which repeats 5000 as a literal; the
// checks on the record count and on the ticked half rest on it.
constexpr int kItens = 5000;
constexpr double kMaximo = 2.0;
const char* const kFatura = "b3e1c5a7-0000-4000-8000-00000000fa01";
// Filled inside servidor(), like g_esperado, so a benchmark has to call servidor() before it reads
// either of them.
QByteArray g_sql;
Currency g_esperado;

// The function-local static runs the seeding once, on the first call, and later calls return the
// same server. main makes that first call in its setup callback, so the seeding stays out of the
// measured iterations.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_fatura_item.json"_s);
        PGconn* db = server->db();
        // Clears what an interrupted run may have left. The items go before their invoice, so no
        // item is left pointing at a deleted entry.
        TBenchLocalServer::exec(db, "DELETE FROM financeiro_item WHERE financeiro_id = 'b3e1c5a7-0000-4000-8000-00000000fa01'");
        TBenchLocalServer::exec(db, "DELETE FROM financeiro WHERE financeiro_id = 'b3e1c5a7-0000-4000-8000-00000000fa01'");
        TBenchLocalServer::exec(
            db, "INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                "pessoa_id, tipo, gerado_sistema) SELECT 'b3e1c5a7-0000-4000-8000-00000000fa01', "
                "'6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Bench fatura', current_date, 0, 0, 'C', "
                "md5('cliente-financeiro-marina')::uuid::text, 'fatura_cliente', true");
        // Item i is worth (i % 997) + 0.25: item 1 is 1.25, item 996 is 996.25 and item 997 falls
        // back to 0.25. The zero-padded number makes the descriptions sort as text in the same
        // order as i.
        TBenchLocalServer::exec(
            db, "INSERT INTO financeiro_item (financeiro_id, empresa_id, pessoa_id, descricao, produto, cliente_fornecedor, "
                "tipo, moeda, valor, vencimento, emissao, centro_custo) SELECT 'b3e1c5a7-0000-4000-8000-00000000fa01', "
                "'6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', md5('cliente-financeiro-marina')::uuid::text, "
                "'Bench item ' || lpad(i::text, 5, '0'), 'Hotel', 'C', 'FAT', 'BRL', (i % 997) + 0.25, current_date, "
                "current_date, 'Comercial' FROM generate_series(1, 5000) i");
        // Refreshes the planner's statistics after the bulk insert, so the queries are not planned
        // on figures from before it.
        TBenchLocalServer::exec(db, "ANALYZE financeiro_item");
        QFile f(TServerSettings::defaultShareDir() + u"/providers/financeiro-itens.json"_s);
        f.open(QIODevice::ReadOnly);
        const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
        const auto& p = catalogo["providers"]["dspFaturaItem"];
        // The filter and the order are appended as text, so the provider's statement has to end
        // where a WHERE can follow and must use the alias fi. Taking the text from the provider
        // file keeps the libpq side on the same columns and joins when that file changes.
        g_sql = (QString::fromStdString(p["sql"].get<std::string>()) + u" WHERE fi.financeiro_id = '"_s +
                 QLatin1String(kFatura) + u"' ORDER BY "_s + QString::fromStdString(p["orderBy"].get<std::string>()))
                    .toUtf8();
        // Every other item in the provider's order is ticked.
        for (int i = 1; i <= kItens; ++i)
            if (i % 2 == 1)
                g_esperado += Currency::fromCents((i % 997) * 100 + 25);
        // Starts after the rows and the expected total are ready, so no request can meet a
        // half-seeded invoice.
        server->start();
        return server;
    }();
    return *s;
}

TAmostras g_dm, g_libpq, g_abertura;

// The clock covers closing, reopening with the filter, ticking and totalling. The connection and
// the module are made once, outside the loop, so their cost is not in the samples.
void BM_FaturaItemSelecao(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmFaturaItemClient> dm(TCustomDM::Criar<TDmFaturaItemClient>());
    dm->cds->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        dm->cds->Close();
        // Without this the condition added below would pile up on the one from the previous
        // iteration.
        dm->cds->ClearConditions();
        dm->cds->AddCondition(dm->FINANCEIRO_ID, qcEqual, QString::fromLatin1(kFatura));
        dm->cds->Open();
        bool marcar = true;
        // The toggle sits in the loop's increment, so it also flips after a continue. The first
        // record is ticked, the second is not, and so on, which gives 2500 of 5000.
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next(), marcar = !marcar) {
            if (!marcar)
                continue;
            dm->cds->Edit();
            dm->SELECIONADO->setAsInteger(1);
            dm->cds->Post();
        }
        // Totalling is inside the measured time; the checks that follow are outside it, because
        // segundos is fixed first.
        const Currency total = dm->ValorTotalItensSelecionados();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The sum is compared exactly, so a wrong set of ticked items fails even when their number
        // is right.
        if (dm->cds->RecordCount() != kItens || dm->TotalItensSelecionados() != kItens / 2 || total != g_esperado) {
            state.SkipWithError("seleção incompleta");
            return;
        }
        guardarAmostra(g_dm, segundos);
        // The benchmark is registered with UseManualTime, so this value, not the library's own
        // clock, is what it reports.
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_FaturaItemSelecao)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The opening alone, to tell the transport's share from the selection's.
void BM_FaturaItemAbertura(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    std::unique_ptr<TDmFaturaItemClient> dm(TCustomDM::Criar<TDmFaturaItemClient>());
    dm->cds->setClientConnection(conn);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        dm->cds->Close();
        dm->cds->ClearConditions();
        dm->cds->AddCondition(dm->FINANCEIRO_ID, qcEqual, QString::fromLatin1(kFatura));
        dm->cds->Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (dm->cds->RecordCount() != kItens) {
            state.SkipWithError("abertura incompleta");
            return;
        }
        // Kept apart from g_dm: this figure feeds the extra line printed in main, not the ratio
        // held against kMaximo.
        guardarAmostra(g_abertura, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_FaturaItemAbertura)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// Reads the whole result and sums the ticked half without a module or a server in between. Calling
// servidor() first also guarantees that g_sql and g_esperado are filled.
void BM_FaturaItemLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PGresult* r = PQexec(db, g_sql.constData());
        const int linhas = PQntuples(r);
        const int colValor = PQfnumber(r, "valor");
        qint64 bytes = 0;
        Currency total;
        for (int i = 0; i < linhas; ++i) {
            // Touches the length of each column, so the baseline visits the whole result and not
            // just the summed column.
            for (int c = 0; c < PQnfields(r); ++c)
                bytes += PQgetlength(r, i, c);
            // Rows count from 0 here while the seeded items count from 1, so even rows are the odd
            // items. A value that does not parse adds zero, and the comparison with g_esperado
            // then exposes it.
            if (i % 2 == 0)
                total += Currency::parse(QString::fromLatin1(PQgetvalue(r, i, colValor))).value_or(Currency());
        }
        PQclear(r);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(bytes);
        if (linhas != kItens || total != g_esperado) {
            state.SkipWithError("leitura incompleta");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_FaturaItemLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        // A filter on the command line can leave a benchmark out; the line is printed only when
        // the three sample sets are positive, which also keeps the division off zero.
        if (g_abertura > 0 && g_dm > 0 && g_libpq > 0)
            std::printf("Só a abertura: %.1f ms, razão %.2f sobre a libpq\n", g_abertura * 1000, g_abertura / g_libpq);
        const QString oQue = QString::asprintf("Fatura de %d itens, metade selecionada e totalizada", kItens);
        return relatarRazao(oQue, "TDmFaturaItemClient", g_dm, "libpq", g_libpq, kMaximo, 1);
    });
    // The cleanup runs after the report, and a failure in it is swallowed so that r still reaches
    // the caller.
    try {
        TBenchLocalServer::exec(servidor().db(),
                                "DELETE FROM financeiro_item WHERE financeiro_id = 'b3e1c5a7-0000-4000-8000-00000000fa01'");
        TBenchLocalServer::exec(servidor().db(),
                                "DELETE FROM financeiro WHERE financeiro_id = 'b3e1c5a7-0000-4000-8000-00000000fa01'");
    } catch (const Exception&) {
    }
    return r;
}
