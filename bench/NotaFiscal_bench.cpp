/*
 * Times two ways of reading 30 000 service invoices with their items from one local server:
 * through the TDmNotaFiscal module and through two bare TQueryDataSet objects. The first call to
 * servidor seeds the tables and starts the server, and main makes that call as preparation, ahead
 * of the timings. Both benchmarks filter by the same series, check the number of records before
 * keeping a sample, and put their times in g_dm and g_bare. The final report compares the two
 * against kMaximo.
 */
#include "BenchNotasFiscais.h"
#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

// Opening the service invoices of a company with their items through the invoice module (its
// fields, lookups, views and events) against the same two providers read by bare datasets: 30 000
// invoices of one item each.
namespace {

constexpr int kNotas = 30000;
constexpr double kMaximo = 2.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_notas.json"_s);
        // The seeded ids come from md5 of the row number and repeat on every run, so the invoices
        // of an earlier run must go before the insert.
        TBenchLocalServer::exec(server->db(), "DELETE FROM nota_fiscal WHERE nome_razao_social = 'Bench tomador'");
        // Values derive from g. For g = 1000 the number is 101000, the date lies 1000 % 365 = 270
        // days back and the total is 1000 % 997 + 0.5 = 3.5.
        const QByteArray sql = "INSERT INTO nota_fiscal (nota_fiscal_id, empresa_id, numero, serie, data_emissao, "
                               "nome_razao_social, natureza_operacao, valor_total, cpf_cnpj) "
                               "SELECT md5('bench-nf-' || g)::uuid::text, '" + kEmpresa.toUtf8() +
                               "', 100000 + g, 'B', current_date - (g % 365), 'Bench tomador', 'Prestação de Serviço', "
                               "g % 997 + 0.5, '12345678909' FROM generate_series(1, " + QByteArray::number(kNotas) + ") g";
        TBenchLocalServer::exec(server->db(), sql.constData());
        TBenchLocalServer::exec(server->db(),
                                "INSERT INTO nota_fiscal_item (nota_fiscal_id, descricao, valor_total) "
                                "SELECT nota_fiscal_id, 'Prestação de serviço de intermediação de venda', valor_total "
                                "FROM nota_fiscal WHERE nome_razao_social = 'Bench tomador'");
        server->start();
        return server;
    }();
    return *s;
}

std::shared_ptr<TClientConnectionRest> conexao() { return conexaoNotasFiscais(servidor()); }

TAmostras g_dm, g_bare;

// The same rows both ways: the series of the bench.
const QString kCondicao = u"NF.serie = 'B'"_s;

void BM_AbrirNotasFiscaisDm(benchmark::State& state)
{
    auto conn = conexao();
    for (auto _ : state) {
        std::unique_ptr<TDmNotaFiscal> nf(TCustomDM::Criar<TDmNotaFiscal>());
        for (TQueryDataSet* ds : nf->QueryDataSets())
            ds->setClientConnection(conn);
        // Creating the module and setting its connections is left out of the time; adding the
        // condition, opening and fetching the items are in it.
        const auto t0 = std::chrono::steady_clock::now();
        nf->cdsNotaFiscal->AddCondition(kCondicao);
        nf->cdsNotaFiscal->Open();
        nf->cdsNotaFiscal->FetchAllDetails({nf->cdsNotaFiscalItem}, true);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (nf->cdsNotaFiscal->RecordCount() != kNotas) {
            state.SkipWithError("notas lidas a menos");
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_AbrirNotasFiscaisDm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_AbrirNotasFiscaisDataSets(benchmark::State& state)
{
    auto conn = conexao();
    for (auto _ : state) {
        TQueryDataSet notas, itens;
        notas.setProviderName(u"dspNotaFiscal"_s);
        itens.setProviderName(u"dspNotaFiscalItem"_s);
        notas.setClientConnection(conn);
        itens.setClientConnection(conn);
        const auto t0 = std::chrono::steady_clock::now();
        notas.AddCondition(kCondicao);
        // The bare dataset is given the company explicitly, while the module benchmark adds only
        // the series.
        notas.AddCondition(u"NF.empresa_id = '%1'"_s.arg(kEmpresa));
        notas.Open();
        // The items are chosen through their invoices, by repeating the series condition in a
        // subquery. With one item per invoice, both datasets must end up with kNotas records.
        itens.AddCondition(u"i.nota_fiscal_id IN (SELECT NF.nota_fiscal_id FROM nota_fiscal NF WHERE %1)"_s.arg(kCondicao));
        itens.Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (notas.RecordCount() != kNotas || itens.RecordCount() != kNotas) {
            state.SkipWithError("notas lidas a menos");
            return;
        }
        guardarAmostra(g_bare, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_AbrirNotasFiscaisDataSets)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        return relatarRazao(u"Abertura de 30 000 notas fiscais com seus itens"_s, "TDmNotaFiscal", g_dm,
                            "TQueryDataSet", g_bare, kMaximo, 1);
    });
}
