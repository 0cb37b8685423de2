/*
 * Times a list search and a rule lookup, each beside a hand-written counterpart, and reports the
 * two ratios against their limits. servidor() seeds the database and starts the server on first
 * use, and later calls share that one instance. The search benchmark stores the statement it ran
 * in g_sql, and the libpq benchmark reads it from there, so the search has to run first. The rule
 * benchmarks need no database: both take their rules and products from generators with fixed
 * seeds. Times are collected in the four global sample sets, which main's report turns into ratios
 * before the seeded sales are deleted.
 */
#include "BenchLocalServer.h"
#include "BenchNotasFiscais.h"
#include "data/QueryDataSet.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <tuple>

using namespace Qt::StringLiterals;

// Two measures of the sold products in one run.
// The search of the sales-by-product list through the local server against hand-written libpq
// with the same statement: 100 000 product lines of both demo companies over the last year, the
// list's period, companies and product states and its 30 000-row limit.
// The rule of each of 10 000 sold products among 1 000 service-invoice rules against a
// hand-written ordered map searched with the same precedence.
namespace {

constexpr int kLinhas = 100000;
constexpr int kLimite = 30000;
constexpr int kRegras = 1000;
constexpr int kProdutos = 10000;
constexpr double kMaxRazaoPesquisa = 2.0;
constexpr double kMaxRazaoRegra = 3.0;
const QString kCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString kPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

QDate inicio() { return QDate::currentDate().addYears(-1); }
QDate fim() { return QDate::currentDate(); }

// Finds the seeded sales by their remark, which must stay identical to the text in the INSERT of
// servidor(). It also runs before seeding, so sales left by an interrupted run don't add to the
// new ones.
void limpar(PGconn* db)
{
    TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench vendas por produto'");
}

TBenchLocalServer& servidor()
{
    // A function-local static runs its initialiser once. If that throws, the static stays
    // uninitialised and the next call tries again.
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_vendas_por_produto.json"_s);
        PGconn* db = server->db();
        limpar(db);
        // 50 000 sales of two lines each: air tickets and insurance, some cancelled, some deleted.
        TBenchLocalServer::exec(db, "CREATE TEMP TABLE bench_vpp AS SELECT i, gen_random_uuid()::text AS id, "
                                    "coalesce((SELECT max(numero) FROM vendas), 0) + i AS numero FROM generate_series(1, 50000) i");
        // The remainders spread the sales evenly: i % 365 gives dates from today back to 364 days
        // ago, all inside the list's one-year period, and i % 2 alternates the two companies. The
        // company ids must match kCentral and kPraia, or the list would not find the rows.
        TBenchLocalServer::exec(db, "INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, "
                                    "total_produtos, valor_final, observacoes) "
                                    "SELECT b.id, md5('vendas-demo-vendedor-' || (b.i % 3))::uuid::text, "
                                    "md5('vendas-demo-cliente-' || (b.i % 4))::uuid::text, b.numero, current_date - (b.i % 365), "
                                    "CASE WHEN b.i % 2 = 0 THEN '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11' "
                                    "ELSE '9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22' END, (ARRAY['A', 'F', 'C'])[1 + b.i % 3], "
                                    "100 + b.i % 900, 100 + b.i % 900, 'Bench vendas por produto' FROM bench_vpp b");
        // The cross join makes two lines per sale, l = 1 as PA and l = 2 as SV. The status is an
        // integer division: (i + l) % 7 / 5 is 0 for remainders 0 to 4 and 1 for 5 and 6, so i = 5
        // with l = 1 gives 6 / 5 = 1.
        TBenchLocalServer::exec(db, "INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, "
                                    "valor_unitario, total_produtos, taxa_du, taxa_cc_du, valor_comissao, status) "
                                    "SELECT b.id, CASE WHEN l = 2 THEN '0fe9c36f-586d-48e9-b74f-25df4d532273' "
                                    "ELSE '39476d8f-d375-4daa-94ea-4136da2be63a' END, "
                                    "CASE WHEN l = 2 THEN md5('fornecimento-seguro-horizonte')::uuid::text "
                                    "ELSE md5('fornecimento-aereo-azul')::uuid::text END, "
                                    "CASE WHEN l = 2 THEN 'SV' ELSE 'PA' END, current_date + 20, 100 + b.i % 900, "
                                    "100 + b.i % 900, 40, 2, 10 + b.i % 90, (b.i + l) % 7 / 5 "
                                    "FROM bench_vpp b CROSS JOIN generate_series(1, 2) l");
        TBenchLocalServer::exec(db, "DROP TABLE bench_vpp");
        // Refreshes the planner's statistics after the bulk insert, so that the queries are not
        // planned on figures from before it.
        TBenchLocalServer::exec(db, "ANALYZE vendas");
        TBenchLocalServer::exec(db, "ANALYZE vendas_produtos");
        // Dates as the server's sessions read them.
        TBenchLocalServer::exec(db, "SET datestyle TO 'ISO, DMY'");
        server->start();
        return server;
    }();
    return *s;
}

// The list's conditions in the order it adds them.
void condicoesDaLista(TDmVendasPorProduto& dm)
{
    TQueryDataSet& ds = *dm.cdsVendasProdutos;
    // Conditions from the previous iteration are dropped first; otherwise they would pile up and
    // the statement would grow with each search.
    ds.Close();
    ds.ClearConditions();
    ds.setLimit(kLimite);
    ds.AddCondition(dm.DATA_VENDA, qcMajorOrEqual, inicio());
    ds.AddCondition(dm.DATA_VENDA, qcLessOrEqual, fim());
    dm.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(QString(), QString());
    ds.AddCondition(dm.EMPRESA_ID, QStringList{kCentral, kPraia});
    ds.AddCondition(dm.STATUS, qcNotEqual, 2);
}

TAmostras g_dm, g_libpq, g_regras, g_mapa;
// Filled by the first successful iteration of BM_VendasPorProduto and read by
// BM_VendasPorProdutoLibpq, so the registration order of the two matters.
QByteArray g_sql;

void BM_VendasPorProduto(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = conexaoNotasFiscais(servidor());
    std::unique_ptr<TDmVendasPorProduto> dm(TCustomDM::Criar<TDmVendasPorProduto>());
    dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
    dm->cdsVendasProdutos->setClientConnection(conn);
    for (auto _ : state) {
        // The timed part is building the conditions and opening the dataset. The row check and the
        // capture of the statement come after the clock is read, and manual timing keeps them out
        // of the result.
        const auto t0 = std::chrono::steady_clock::now();
        condicoesDaLista(*dm);
        dm->cdsVendasProdutos->Open();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // More rows match than the limit lets through, so a full search returns exactly kLimite.
        // Any other count means the two sides would not be compared on the same amount of data.
        if (dm->cdsVendasProdutos->RecordCount() != kLimite) {
            state.SkipWithError("a lista não chegou ao limite");
            return;
        }
        if (g_sql.isEmpty())
            g_sql = sqlDoProvedor(u"vendas-por-produto.json"_s, "dspVendasPorProduto", dm->cdsVendasProdutos->Where(), kLimite);
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_VendasPorProduto)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_VendasPorProdutoLibpq(benchmark::State& state) { medirConsultaLibpq(state, servidor().db(), g_sql, kLimite, g_libpq); }
BENCHMARK(BM_VendasPorProdutoLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// --- rules ---------------------------------------------------------------------------------------

QString idBench(const char* tipo, int n) { return u"%1-%2"_s.arg(QLatin1StringView(tipo)).arg(n); }

struct TRegraBench
{
    bool existe;
    QString produto, pagante, fornecedor, representante;
};

// 1 000 distinct rules over 40 products, 200 payers, 25 suppliers and 15 representatives, each
// key naming some of them; and 10 000 sold products over the same values and some unknown ones.
const std::vector<TRegraBench>& regrasBench()
{
    static const std::vector<TRegraBench> r = [] {
        std::vector<TRegraBench> v;
        // Rejects repeated keys, so the loop runs until there are 1,000 distinct rules.
        // BM_LocalizarRegraMapa depends on this: emplace ignores a key it already has, and the map
        // would end up with fewer rules than the dataset.
        std::set<std::tuple<bool, QString, QString, QString, QString>> vistas;
        QRandomGenerator g(117);
        while (v.size() < size_t(kRegras)) {
            // An empty string means the rule leaves that field open. About two rules in three name
            // a product, one in four a payer, one in two a supplier and one in three a
            // representative. The braces evaluate the draws from left to right, so the seed yields
            // the same rules in each run.
            TRegraBench b{g.bounded(2) == 0, g.bounded(3) ? idBench("produto", g.bounded(40)) : QString(),
                          g.bounded(4) == 0 ? idBench("pagante", g.bounded(200)) : QString(),
                          g.bounded(2) ? idBench("fornecedor", g.bounded(25)) : QString(),
                          g.bounded(3) == 0 ? idBench("representante", g.bounded(15)) : QString()};
            // Done before the key is checked for repeats, as two rules may differ only in a
            // representative that is cleared here.
            if (!b.existe)
                b.representante.clear();
            if (vistas.insert({b.existe, b.produto, b.pagante, b.fornecedor, b.representante}).second)
                v.push_back(b);
        }
        return v;
    }();
    return r;
}

const std::vector<TDmRegraNotaFiscal::TParametros>& produtosBench()
{
    static const std::vector<TDmRegraNotaFiscal::TParametros> p = [] {
        std::vector<TDmRegraNotaFiscal::TParametros> v;
        QRandomGenerator g(9122);
        for (int i = 0; i < kProdutos; ++i) {
            TDmRegraNotaFiscal::TParametros x;
            // The ranges are wider than in the rules: produto-40 to produto-49 occur in no rule,
            // so such a product can only match a rule that leaves the product open.
            x.Produto = idBench("produto", g.bounded(50));
            x.Pagante = idBench("pagante", g.bounded(250));
            x.Fornecedor = idBench("fornecedor", g.bounded(30));
            x.ExisteRepresentante = g.bounded(2) == 0;
            x.Representante = x.ExisteRepresentante ? idBench("representante", g.bounded(20)) : QString();
            v.push_back(x);
        }
        return v;
    }();
    return p;
}

void BM_LocalizarRegra(benchmark::State& state)
{
    std::unique_ptr<TDmRegraNotaFiscal> dm(TCustomDM::Criar<TDmRegraNotaFiscal>());
    dm->cds->OpenEmpty();
    int n = 0;
    for (const TRegraBench& r : regrasBench()) {
        dm->cds->Append();
        dm->REGRA_NOTA_FISCAL_ID->setAsString(idBench("regra", n++));
        dm->DESCRICAO->setAsString(idBench("Regra", n));
        dm->EXISTE_REPRESENTANTE->setAsBoolean(r.existe);
        // Fields the rule leaves open are not set at all, instead of being given an empty text.
        for (const auto& [campo, valor] : {std::pair{dm->PRODUTO_ID, r.produto}, std::pair{dm->PAGANTE_ID, r.pagante},
                                           std::pair{dm->FORNECEDOR_ID, r.fornecedor},
                                           std::pair{dm->REPRESENTANTE_ID, r.representante}})
            if (!valor.isEmpty())
                campo->setAsString(valor);
        dm->cds->Post();
    }
    dm->cds->MergeChangeLog();
    int achadas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Reset for each pass, so the counter shows the finds of one pass over the 10,000 products
        // and can be compared with that of the map.
        achadas = 0;
        for (const TDmRegraNotaFiscal::TParametros& p : produtosBench())
            if (dm->LocalizarRegra(p)) {
                benchmark::DoNotOptimize(dm->REGRA_NOTA_FISCAL_ID->AsString());
                ++achadas;
            }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_regras, segundos);
        state.SetIterationTime(segundos);
    }
    state.counters["achadas"] = achadas;
}
BENCHMARK(BM_LocalizarRegra)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

void BM_LocalizarRegraMapa(benchmark::State& state)
{
    using TChave = std::tuple<bool, QString, QString, QString, QString>;
    std::map<TChave, QString> mapa;
    int n = 0;
    // Walks the rules in the same order as BM_LocalizarRegra, so a rule gets the same id on both
    // sides.
    for (const TRegraBench& r : regrasBench())
        mapa.emplace(TChave{r.existe, r.produto, r.pagante, r.fornecedor, r.representante}, idBench("regra", n++));
    // The value itself comes before the open field, so a rule that names the value wins over one
    // that doesn't. An empty value has a single candidate, which avoids searching the same key
    // twice.
    const auto candidatos = [](const QString& v) { return v.isEmpty() ? QStringList{QString()} : QStringList{v, QString()}; };
    int achadas = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        achadas = 0;
        for (const TDmRegraNotaFiscal::TParametros& p : produtosBench()) {
            const QString* regra = nullptr;
            // The nesting sets the precedence: product, payer, supplier, representative. A rule
            // naming only the product is tried before one naming payer and supplier but no
            // product. At most 2 * 2 * 2 * 2 = 16 keys are searched, and the first hit leaves all
            // four loops through the checks on regra.
            for (const QString& produto : candidatos(p.Produto)) {
                for (const QString& pagante : candidatos(p.Pagante)) {
                    for (const QString& fornecedor : candidatos(p.Fornecedor)) {
                        for (const QString& representante : candidatos(p.Representante)) {
                            const auto it = mapa.find(TChave{p.ExisteRepresentante, produto, pagante, fornecedor, representante});
                            if (it != mapa.end()) {
                                regra = &it->second;
                                break;
                            }
                        }
                        if (regra)
                            break;
                    }
                    if (regra)
                        break;
                }
                if (regra)
                    break;
            }
            // Last resort is the rule with the flag true and the other fields open. It can also
            // serve a product without a representative, whose searches above used false.
            if (!regra)
                if (const auto it = mapa.find(TChave{true, {}, {}, {}, {}}); it != mapa.end())
                    regra = &it->second;
            if (regra) {
                benchmark::DoNotOptimize(*regra);
                ++achadas;
            }
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_mapa, segundos);
        state.SetIterationTime(segundos);
    }
    state.counters["achadas"] = achadas;
}
BENCHMARK(BM_LocalizarRegraMapa)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString pesquisa = QString::asprintf(
            "Vendas por produto em %d linhas (um ano, duas empresas, situações, limite %d)", kLinhas, kLimite);
        const int a = relatarRazao(pesquisa, "TDmVendasPorProduto", g_dm, "libpq", g_libpq, kMaxRazaoPesquisa, 2);
        const QString regras = QString::asprintf("Regra de %d produtos em %d regras", kProdutos, kRegras);
        const int b = relatarRazao(regras, "LocalizarRegra", g_regras, "std::map", g_mapa, kMaxRazaoRegra, 2);
        // The first non-zero result becomes the exit code; both reports have been made by then.
        return a ? a : b;
    });
    // A failed cleanup must not replace the result in r. servidor() is inside the try as well,
    // because it would seed again, and could throw, if the server had not come up before.
    try {
        limpar(servidor().db());
    } catch (const Exception&) {
    }
    return r;
}
