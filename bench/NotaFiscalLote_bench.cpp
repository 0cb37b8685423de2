/*
 * Measures numbering a lot of service invoices and raising their item values, once through the
 * data module and the local server and once with plain SQL over libpq. Each iteration inserts a
 * fresh lot, clears its series, times the two saves by hand and deletes the lot again. Both
 * benchmarks use the same server and database and collect their seconds in two global sample
 * lists. The report at the end compares those lists, so it needs both benchmarks to have run.
 */
#include "BenchNotasFiscais.h"
#include "data/QueryDataSet.h"
#include "invoices/AjustarValorNF.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "platform/Field.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

// Numbering 5 000 service invoices and raising their 15 000 items by 10 %, each in one save,
// through the invoice module and the local server, against hand-written libpq making the same
// updates in one transaction each.
namespace {

constexpr int kNotas = 5000;
constexpr int kItensPorNota = 3;
constexpr double kMaximo = 3.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
// Grows with each lot, so lots made in one run get different series and therefore different
// invoice ids.
int g_lote = 0;

void benchExec(PGconn* db, const QByteArray& sql) { TBenchLocalServer::exec(db, sql.constData()); }
// The caller owns the result and must release it with PQclear.
PGresult* benchConsulta(PGconn* db, const QByteArray& sql) { return PQexec(db, sql.constData()); }

// Started on the first call and kept until the program ends; main calls it during setup so that
// the start does not fall inside a benchmark.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_notas_lote.json"_s);
        server->start();
        return server;
    }();
    return *s;
}

std::shared_ptr<TClientConnectionRest> conexao() { return conexaoNotasFiscais(servidor()); }

// A series of fresh invoices without numbers, three items each; the series names them.
QByteArray novoLote()
{
    const QByteArray serie = "L" + QByteArray::number(++g_lote);
    PGconn* db = servidor().db();
    // Ids are derived from the series and the row number. Issue dates cover 30 days, from today
    // back to 29 days ago, so numbering in date order differs from insertion order.
    benchExec(db, "INSERT INTO nota_fiscal (nota_fiscal_id, empresa_id, serie, data_emissao, nome_razao_social, "
                                 "natureza_operacao, valor_total) SELECT md5('bench-lote-" + serie + "-' || g)::uuid::text, '" +
                                 kEmpresa.toUtf8() + "', '" + serie + "', current_date - (g % 30), 'Bench lote', "
                                 "'Prestação de Serviço', 300 FROM generate_series(1, " + QByteArray::number(kNotas) + ") g");
    // Joins on the series, so the invoices must be in place first: 5000 invoices times 3 gives
    // 15000 items of 100, matching the invoice total of 300.
    benchExec(db, "INSERT INTO nota_fiscal_item (nota_fiscal_id, descricao, valor_total) SELECT n.nota_fiscal_id, "
                                 "'Serviço ' || k, 100 FROM nota_fiscal n CROSS JOIN generate_series(1, " +
                                 QByteArray::number(kItensPorNota) + ") k WHERE n.serie = '" + serie + "'");
    return serie;
}

TAmostras g_dm, g_libpq;

void BM_NumerarEAjustarDm(benchmark::State& state)
{
    auto conn = conexao();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray serie = novoLote();
        // The numbering takes its series from this parameter, since the rows themselves will have
        // none when it runs.
        GetParamManager().SetParamValue(u"SerieRPS"_s, QString::fromLatin1(serie));
        std::unique_ptr<TDmNotaFiscal> nf(TCustomDM::Criar<TDmNotaFiscal>());
        // Every dataset of the module needs the connection before the first open.
        for (TQueryDataSet* ds : nf->QueryDataSets())
            ds->setClientConnection(conn);
        nf->cdsNotaFiscal->AddCondition(nf->SERIE, qcEqual, QString::fromLatin1(serie));
        nf->cdsNotaFiscal->Open();
        // The numbering reads the next number of the series: the rows' own series stays.
        benchExec(servidor().db(), "UPDATE nota_fiscal SET serie = NULL WHERE serie = '" + serie + "'");
        nf->cdsNotaFiscal->Close();
        // The old condition on the series must go: the rows now have a null series, so together
        // with the new conditions it would match nothing.
        nf->cdsNotaFiscal->ClearConditions();
        nf->cdsNotaFiscal->AddCondition(nf->NOME_RAZAO_SOCIAL, qcEqual, u"Bench lote"_s);
        nf->cdsNotaFiscal->AddCondition(nf->NUMERO, qcIsNull);
        state.ResumeTiming();
        // The timed part starts before the open because the libpq side also counts its reads.
        const auto t0 = std::chrono::steady_clock::now();
        try {
            nf->cdsNotaFiscal->Open();
            TNotaFiscalNumeracao::GerarNumeros(*nf);
            if (!nf->ApplyUpdates()) {
                state.SkipWithError("numeração recusada");
                return;
            }
            // The keys come from the rows still loaded. Reopening first would find none of them,
            // as the condition asks for a null number and they have just been numbered.
            TAjustarValorNF::Executar(*nf, nf->cdsNotaFiscal->Keys(), Currency::fromUnits(10));
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Counts items that went from 100 to 110 and whose invoice has a number and the lot's
        // series again. This proves that both saves reached the database, and a wrong count stops
        // the run before its time is recorded.
        const QByteArray conta = QByteArray("SELECT count(*) FROM nota_fiscal_item i JOIN nota_fiscal n USING (nota_fiscal_id) "
                                            "WHERE n.serie = '") + serie + "' AND i.valor_total = 110 AND n.numero IS NOT NULL";
        PGresult* r = PQexec(servidor().db(), conta.constData());
        const int ajustados = atoi(PQgetvalue(r, 0, 0));
        PQclear(r);
        TBenchLocalServer::exec(servidor().db(), "DELETE FROM nota_fiscal WHERE nome_razao_social = 'Bench lote'");
        state.ResumeTiming();
        if (ajustados != kNotas * kItensPorNota) {
            state.SkipWithError(qPrintable(u"itens ajustados: %1"_s.arg(ajustados)));
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// Manual time makes the reported figure the one given to SetIterationTime, so lot creation,
// checking and deletion stay out of it. Three fixed iterations keep the number of lots small.
BENCHMARK(BM_NumerarEAjustarDm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_NumerarEAjustarLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray serie = novoLote();
        // Puts the rows in the same starting state as the module's benchmark: no series and no
        // number.
        benchExec(db, "UPDATE nota_fiscal SET serie = NULL WHERE serie = '" + serie + "'");
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // What the module reads, then numbers in date order and updates row by row.
            TBenchLocalServer::exec(db, "BEGIN");
            PGresult* r = PQexec(db, "SELECT nota_fiscal_id FROM nota_fiscal WHERE nome_razao_social = 'Bench lote' "
                                     "AND numero IS NULL ORDER BY data_emissao");
            // The ids are copied because the pointers from PQgetvalue belong to the result and end
            // with PQclear.
            std::vector<QByteArray> ids;
            for (int i = 0; i < PQntuples(r); ++i)
                ids.emplace_back(PQgetvalue(r, i, 0));
            PQclear(r);
            // No row has the new series yet, so max is null, coalesce gives 0 and numbering starts
            // at 1 and ends at 5000.
            PGresult* p = benchConsulta(db, "SELECT coalesce(max(numero), 0) + 1 FROM nota_fiscal WHERE serie = '" + serie + "'");
            int numero = atoi(PQgetvalue(p, 0, 0));
            PQclear(p);
            for (const QByteArray& id : ids)
                TBenchLocalServer::execParams(db, "UPDATE nota_fiscal SET numero = $1, serie = $2 WHERE nota_fiscal_id = $3",
                                              {QByteArray::number(numero++), serie, id});
            TBenchLocalServer::exec(db, "COMMIT");
            TBenchLocalServer::exec(db, "BEGIN");
            // Finds the items through the series written by the first transaction, so that one
            // must be committed or at least done before this query.
            PGresult* it = benchConsulta(db, "SELECT i.nota_fiscal_item_id, i.valor_total FROM nota_fiscal_item i JOIN nota_fiscal n "
                                       "USING (nota_fiscal_id) WHERE n.serie = '" + serie + "'");
            std::vector<std::pair<QByteArray, QByteArray>> itens;
            for (int i = 0; i < PQntuples(it); ++i)
                itens.emplace_back(PQgetvalue(it, i, 0), PQgetvalue(it, i, 1));
            PQclear(it);
            // Each item is updated by its own statement, as the comparison is row by row: 100
            // times 1.1, rounded to two places, gives 110.00.
            for (const auto& [id, valor] : itens)
                TBenchLocalServer::execParams(db, "UPDATE nota_fiscal_item SET valor_total = round($1::numeric * 1.1, 2) "
                                                  "WHERE nota_fiscal_item_id = $2", {valor, id});
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const Exception& e) {
            // Ends the open transaction, so the connection shared with the other steps can be used
            // again.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        TBenchLocalServer::exec(db, "DELETE FROM nota_fiscal WHERE nome_razao_social = 'Bench lote'");
        state.ResumeTiming();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_NumerarEAjustarLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The first function starts the server and the second builds the report from the samples,
    // whose result goes back as the exit code.
    return rodarBenchmarks<QApplication>(argc, argv, [] { servidor(); }, [] {
        return relatarRazao(u"Numeração de 5 000 notas fiscais e ajuste de 15 000 itens em 10 %"_s, "TDmNotaFiscal", g_dm,
                            "libpq", g_libpq, kMaximo, 1);
    });
}
