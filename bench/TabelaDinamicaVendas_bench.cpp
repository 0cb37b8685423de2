/*
 * Fills the demo database with generated sales, times the pivot path and the libpq path over them,
 * and fails the run when their grand totals differ. The two benchmarks are coupled through
 * globals: the first leaves the statement text, the row count and its total; the second skips
 * itself without the statement, must fetch the same number of rows and leaves its own total. They
 * therefore have to stay registered in this order. Both depend on servidor(), which builds the
 * server and the rows on first use, and main deletes the marked sales at the end.
 */
#include "BenchLocalServer.h"
#include "BenchNotasFiscais.h"
#include "commissions/TabelaDinamicaVendasDataClient.h"
#include "data/QueryDataSet.h"
#include "forms/PivotGridData.h"
#include "forms/PivotGridField.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

using namespace Qt::StringLiterals;

// The sales pivot's fetch and its default arrangement (company, year and month over the columns,
// the salesperson on the rows, the total value summed in every cell and total) against
// hand-written libpq running the same statement and summing the same cells in a
// std::unordered_map: 100 000 sold lines of both demo companies over the last year.
namespace {

// Equals the 50 000 generated sales times the two lines inserted for each, so a change here must
// go with the generate_series bounds below.
constexpr int kLinhas = 100000;
constexpr double kMaxRazao = 3.0;

// Generated sales go back at most 364 days (b.i % 365 runs from 0 to 364), so all of them fall
// between these two dates.
QDate inicio() { return QDate::currentDate().addYears(-1); }
QDate fim() { return QDate::currentDate(); }

// The text in observacoes is what tells bench sales from demo sales, so it has to match the one
// the insert in servidor() writes.
void limpar(PGconn* db)
{
    TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench tabela dinamica'");
}

TBenchLocalServer& servidor()
{
    // If the lambda throws, the static stays unset and the next call runs it again from the start,
    // where limpar drops what an earlier attempt left.
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_tabela_dinamica.json"_s);
        PGconn* db = server->db();
        limpar(db);
        // The ids are drawn into a temporary table first because two inserts need the same ones, a
        // sale and then its lines. Numbers continue after the highest existing one: with a maximum
        // of 120 the new sales get 121 to 50 120.
        TBenchLocalServer::exec(db, "CREATE TEMP TABLE bench_td AS SELECT i, gen_random_uuid()::text AS id, "
                                    "coalesce((SELECT max(numero) FROM vendas), 0) + i AS numero FROM generate_series(1, 50000) i");
        // Remainders of i spread the sales: i = 7 gives salesperson 1, client 3, a date 7 days
        // ago, the second company and, from array position 2, situation 'F'. Company and situation
        // both hang on i % 2, so a search for 'A' alone would lose the second company's generated
        // sales.
        TBenchLocalServer::exec(db, "INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, "
                                    "total_produtos, valor_final, observacoes) "
                                    "SELECT b.id, md5('vendas-demo-vendedor-' || (b.i % 3))::uuid::text, "
                                    "md5('vendas-demo-cliente-' || (b.i % 4))::uuid::text, b.numero, current_date - (b.i % 365), "
                                    "CASE WHEN b.i % 2 = 0 THEN '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' "
                                    "ELSE '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' END, (ARRAY['A', 'F'])[1 + b.i % 2], "
                                    "2000, 2000, 'Bench tabela dinamica' FROM bench_td b");
        // Sale i = 100 gets lines of 1004 and 1005 (100 % 97 = 3, plus l). Status 0 is the one
        // condicoes asks for.
        TBenchLocalServer::exec(db, "INSERT INTO vendas_produtos (vendas_produtos_id, vendas_id, produto_id, fornecimento_id, tipo, "
                                    "data_inicio, data_fim, valor_unitario, total_produtos, passageiros, status) "
                                    "SELECT gen_random_uuid()::text, b.id, '39476d8f-d375-4daa-94ea-4136da2be63a', "
                                    "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date, current_date + 7, "
                                    "1000 + (b.i % 97) + l, 1000 + (b.i % 97) + l, '0', 0 "
                                    "FROM bench_td b CROSS JOIN generate_series(1, 2) l");
        TBenchLocalServer::exec(db, "DROP TABLE bench_td");
        for (const char* t : {"vendas", "vendas_produtos"})
            TBenchLocalServer::exec(db, QByteArray(QByteArray("ANALYZE ") + t).constData());
        // Dates in the condition text are written day first, as the server's sessions read them.
        TBenchLocalServer::exec(db, "SET datestyle TO 'ISO, DMY'");
        server->start();
        return server;
    }();
    return *s;
}

// The same dataset passes through here on each iteration, so the old conditions are cleared before
// the new ones are added.
void condicoes(TDmTabelaDinamicaVendasDataClient& dm)
{
    TQueryDataSet& ds = *dm.cds;
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(dm.SITUACAO, QStringList{u"A"_s, u"F"_s});
    ds.AddCondition(dm.DATA_VENDA, qcMajorOrEqual, inicio());
    ds.AddCondition(dm.DATA_VENDA, qcLessOrEqual, fim());
    ds.AddCondition(dm.EMPRESA_ID, QStringList{u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s, u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s});
    ds.AddCondition(dm.STATUS, QList<int>{0});
}

TAmostras g_pivot, g_libpq;
// Taken from the pivot's first iteration, so that libpq runs the provider's own statement with the
// same conditions.
QByteArray g_sql;
std::string g_totalPivot, g_totalLibpq;
int g_linhasPivot = 0;

void BM_TabelaDinamicaVendas(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = conexaoNotasFiscais(servidor());
    std::unique_ptr<TDmTabelaDinamicaVendasDataClient> dm(TCustomDM::Criar<TDmTabelaDinamicaVendasDataClient>());
    dm->cds->setClientConnection(conn);
    // "Padrão": company, year and month as columns, the salesperson as rows, the total value summed.
    const auto campo = [](const char* nome, TPivotGridFieldArea area, int indice) {
        // The fields stay owned by the benchmark, which deletes them after the loop. The area
        // index sets the nesting inside an area: company, then year, then month.
        auto* f = new TPivotGridField;
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetArea(area);
        f->SetAreaIndex(indice);
        return f;
    };
    std::vector<TPivotGridField*> campos{campo("EMPRESA", faColumn, 0), campo("DATA_VENDA", faColumn, 1),
                                         campo("DATA_VENDA", faColumn, 2), campo("VENDEDOR", faRow, 0),
                                         campo("VALOR_TOTAL", faData, 0)};
    // Entries 1 and 2 both read DATA_VENDA; only the interval makes one the year level and the
    // other the month level.
    campos[1]->SetGroupInterval(giDateYear);
    campos[2]->SetGroupInterval(giDateMonth);
    TPivotGridData dados;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        condicoes(*dm);
        dm->cds->Open();
        dados.Calcular(dm->cds, campos, TPivotGridData::TOpcoes{});
        // The grand total, the counterpart of the "#" cell on the libpq side. Reading it is the
        // last timed step.
        const QVariant total = dados.Valor(0, 0, 0);
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The demo sales of the period come along with the bench's lines.
        if (dm->cds->RecordCount() < kLinhas) {
            state.SkipWithError("a tabela não trouxe todas as linhas");
            return;
        }
        g_linhasPivot = dm->cds->RecordCount();
        g_totalPivot = total.value<Currency>().toString(2).toStdString();
        if (g_sql.isEmpty())
            g_sql = sqlDoProvedor(u"relatorios-vendas.json"_s, "dspTabelaDinamicaVendas", dm->cds->Where());
        guardarAmostra(g_pivot, segundos);
        state.SetIterationTime(segundos);
    }
    for (TPivotGridField* f : campos)
        delete f;
}
BENCHMARK(BM_TabelaDinamicaVendas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The same cells by hand: every pair of a row node (all, salesperson) and a column node (all,
// company, company and year, company, year and month), summed in cents of 1/10 000.
void BM_TabelaDinamicaVendasLibpq(benchmark::State& state)
{
    if (g_sql.isEmpty()) {
        state.SkipWithError("a consulta da tabela não foi medida antes");
        return;
    }
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        PGresult* r = PQexec(db, g_sql.constData());
        const int n = PQntuples(r);
        const int cData = PQfnumber(r, "data_venda"), cVendedor = PQfnumber(r, "vendedor"),
                  cEmpresa = PQfnumber(r, "empresa"), cValor = PQfnumber(r, "valor_total");
        // Keys are row, '#', column, and each record adds to eight of them (2 rows by 4 columns).
        // For Ana, company X and 2024-03-15 they run from "#" through "#X|2024" to
        // "Ana#X|2024|03".
        std::unordered_map<std::string, long long> celulas;
        std::string linha[2], coluna[4];
        for (int i = 0; i < n; ++i) {
            const char* data = PQgetvalue(r, i, cData); // yyyy-mm-dd
            const std::string empresa = PQgetvalue(r, i, cEmpresa);
            linha[0].clear();
            linha[1] = PQgetvalue(r, i, cVendedor);
            coluna[0].clear();
            coluna[1] = empresa;
            coluna[2] = empresa + '|' + std::string(data, 4);
            coluna[3] = coluna[2] + '|' + std::string(data + 5, 2);
            const char* valor = PQgetvalue(r, i, cValor);
            char* fimNumero = nullptr;
            // "1002.2500" becomes 1002 * 10000 + 2500 = 10022500. The fraction is added as it
            // stands, so it has to come with four digits; it takes the sign of the whole part,
            // which makes "-3.5000" -35000.
            long long inteiro = std::strtoll(valor, &fimNumero, 10) * 10000;
            if (*fimNumero == '.')
                inteiro += (inteiro < 0 ? -1 : 1) * std::strtoll(fimNumero + 1, nullptr, 10);
            for (const std::string& l : linha)
                for (const std::string& c : coluna)
                    celulas[l + '#' + c] += inteiro;
        }
        const long long total = celulas["#"];
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Frees the result after the clock has stopped, on the early return as well as at the end
        // of the iteration, while the error message below can still read it.
        const auto limparResultado = qScopeGuard([r] { PQclear(r); });
        // A failed statement yields zero tuples, passes the loop untouched and is caught here.
        if (n != g_linhasPivot) {
            std::fprintf(stderr, "%d de %d linhas: %s\n%s\n", n, g_linhasPivot, PQresultErrorMessage(r), g_sql.right(600).constData());
            state.SkipWithError("a consulta não trouxe todas as linhas");
            return;
        }
        g_totalLibpq = Currency::fromRaw(total).toString(2).toStdString();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_TabelaDinamicaVendasLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // The totals are compared before the ratio is reported, since times of two different results
    // would say nothing.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        if (g_totalPivot != g_totalLibpq) {
            std::fprintf(stderr, "totais diferentes: %s e %s\n", g_totalPivot.c_str(), g_totalLibpq.c_str());
            return 1;
        }
        const QString pesquisa = QString::asprintf(
            "Tabela dinâmica de vendas em %d linhas vendidas (um ano, duas empresas, arranjo Padrão)", kLinhas);
        return relatarRazao(pesquisa, "TDmTabelaDinamicaVendasDataClient + TPivotGridData", g_pivot, "libpq + unordered_map",
                            g_libpq, kMaxRazao, 2);
    });
    // A failed cleanup must not replace the benchmark's exit code, so the exception ends here.
    try {
        limpar(servidor().db());
    } catch (const Exception&) {
    }
    return r;
}
