// The custom client invoice's sums over a large invoice: the retention totals and the cost-centre
// totals against a hand-written loop summing the same values from plain arrays.
#include "BenchRatios.h"
#include "data/QueryDataSet.h"
#include "platform/ClientDataSet.h"
#include "reports/DadosRelatorioIntf.h"
#include "reports/FaturaPersonalizadaData.h"
#include "reports/RetencaoFaturaProdutos.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Both the dataset and the arrays get this many rows, and the hand-written loop indexes the arrays
// up to it.
constexpr int kProdutos = 100000;
constexpr double kMaximo = 1.5;

// The position in this list is the index k of TArrays::campos. VALOR_FATURADO has to stay first,
// because the fill makes refunds only at k = 0 and the hand-written loop takes the invoiced value
// from there.
const char* const CamposValor[] = {"VALOR_FATURADO", "TOTAL_PRODUTOS", "ABATIMENTOS", "DESCONTO", "TAXA_DU",
                                   "DESCONTO_TAXA_DU", "TAXA_RAV", "DESCONTO_TAXA_RAV", "TAXA_SERVICO", "RETENCAO_ISS"};

// The dataset's values laid out by column. campos[k][i] is value field k of row i;
// retencao[b][p][i] is the retention field with suffix b and prefix p, in the order
// nomesRetencao() builds them.
struct TArrays
{
    std::vector<Currency> campos[std::size(CamposValor)];
    std::vector<Currency> retencao[4][10];
    std::vector<QString> centro, id;
};

// Serves as the invoice source for the class under test and holds the same values in plain arrays.
// Both are filled in one loop from the same variables, so the two benchmarks sum identical data.
class TFaturaBench : public IFaturaClienteRelatorio
{
public:
    TFaturaBench()
    {
        ds.FieldDefs().Add(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftString, 36);
        ds.FieldDefs().Add(u"TIPO"_s, TFieldType::ftString, 2);
        ds.FieldDefs().Add(u"CENTRO_CUSTO"_s, TFieldType::ftString, 50);
        for (const char* c : CamposValor)
            ds.FieldDefs().Add(QString::fromLatin1(c), TFieldType::ftBCD);
        for (const QString& n : nomesRetencao())
            ds.FieldDefs().Add(n, TFieldType::ftBCD);
        ds.CreateDataSet();
        for (int i = 0; i < kProdutos; ++i) {
            ds.Append();
            // Two neighbouring rows share an id: rows 0 and 1 are "0", rows 2 and 3 are "1". Their
            // centres differ, since i % 7 changes from one row to the next, so an id shows up
            // under two centres.
            const QString id = QString::number(i / 2);
            const QString centro = u"Centro %1"_s.arg(i % 7);
            ds.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsString(id);
            ds.FieldByName(u"TIPO"_s).setAsString(u"PA"_s);
            ds.FieldByName(u"CENTRO_CUSTO"_s).setAsString(centro);
            a.id.push_back(id);
            a.centro.push_back(centro);
            int k = 0;
            for (const char* c : CamposValor) {
                // Every fiftieth row is a refund. The regular part of the invoiced value is at
                // most 97.00, so taking off 200.00 always leaves it negative: row 0 gets 1.00 -
                // 200.00 = -199.00. The k * 7 cents make the fields of a row differ.
                const Currency v = Currency::fromCents((i % 97 + 1) * 100 + k * 7 - (k == 0 && i % 50 == 0 ? 20000 : 0));
                ds.FieldByName(QString::fromLatin1(c)).setAsCurrency(v);
                a.campos[k++].push_back(v);
            }
            int n = 0;
            for (const QString& nome : nomesRetencao()) {
                // One row in three has no retention at all, which exercises the skip; the others
                // get 1.50 to 1.89 across the 40 fields.
                const Currency v = Currency::fromCents(i % 3 == 0 ? 0 : 150 + n);
                ds.FieldByName(nome).setAsCurrency(v);
                // n / 10 is the suffix and n % 10 the prefix: n = 23 is PIS_TX_DURAV and lands in
                // retencao[2][3].
                a.retencao[n / 10][n % 10].push_back(v);
                ++n;
            }
            ds.Post();
        }
        ds.MergeChangeLog();
        ds.First();
    }
    // Ten prefixes for each of four suffixes, suffix by suffix. The fill's index arithmetic and
    // the loop's test on prefix 0, RETENCAO_SOBRE_, depend on this order.
    static QStringList nomesRetencao()
    {
        QStringList r;
        for (const char* b : {"VALOR", "TX_EMBARQUE", "TX_DURAV", "TX_SERVICO"})
            for (const char* p : {"RETENCAO_SOBRE_", "IR_", "CSLL_", "PIS_", "COFINS_", "PERCENTUAL_SOBRE_",
                                  "PERCENTUAL_IR_", "PERCENTUAL_CSLL_", "PERCENTUAL_PIS_", "PERCENTUAL_COFINS_"})
                r.append(QString::fromLatin1(p) + QString::fromLatin1(b));
        return r;
    }
    // Hands out a pointer to the member, so this object keeps ownership and must outlive whoever
    // reads through it.
    TQueryDataSet* Produtos() override { return &ds; }
    TDataSet* Passageiros() override { return nullptr; }
    TDataSet* Trechos() override { return nullptr; }
    bool NumeroExternoConfigurado() override { return false; }

    TQueryDataSet ds;
    // Gets no fields or rows here; it is passed as the second argument of
    // TFaturaPersonalizadaData.
    TClientDataSet financeiro;
    TArrays a;
};

TFaturaBench& fatura()
{
    static TFaturaBench f;
    return f;
}

// A new object in each iteration keeps results held by an earlier one from being reused, while the
// dataset itself is shared.
void BM_FaturaPersonalizada(benchmark::State& state)
{
    TFaturaBench& f = fatura();
    for (auto _ : state) {
        TFaturaPersonalizadaData d(f, f.financeiro);
        benchmark::DoNotOptimize(d.TotalRetencao().TotalLiquido);
        benchmark::DoNotOptimize(d.TotaisFatura().size());
    }
}
BENCHMARK(BM_FaturaPersonalizada)->Unit(benchmark::kMillisecond);

// The same sums from plain arrays, written by hand.
void BM_FaturaArrays(benchmark::State& state)
{
    const TArrays& a = fatura().a;
    for (auto _ : state) {
        Currency soma[std::size(CamposValor)];
        Currency ret[4][10];
        Currency reembolso;
        QHash<QString, std::pair<Currency, QSet<QString>>> centros;
        for (int i = 0; i < kProdutos; ++i) {
            const Currency faturado = a.campos[0][i];
            // Looked up before the refund test, so a centre gets an entry even if its rows are all
            // refunds.
            auto& c = centros[a.centro[i]];
            // A refund adds its absolute value to the refunds and nothing else: row 0 adds 199.00
            // and is left out of its centre, the other sums and the retentions.
            if (faturado < Currency()) {
                reembolso += faturado.abs();
                continue;
            }
            c.first += faturado;
            c.second.insert(a.id[i]);
            for (size_t k = 1; k < std::size(CamposValor); ++k)
                soma[k] += a.campos[k][i];
            // A suffix is summed only when its first field is positive, so the rows with zero
            // retention skip the ten additions.
            for (int b = 0; b < 4; ++b)
                if (a.retencao[b][0][i] > Currency())
                    for (int p = 0; p < 10; ++p)
                        ret[b][p] += a.retencao[b][p][i];
        }
        benchmark::DoNotOptimize(soma);
        benchmark::DoNotOptimize(ret);
        benchmark::DoNotOptimize(centros.size());
    }
}
BENCHMARK(BM_FaturaArrays)->Unit(benchmark::kMillisecond);

} // namespace

// Exit codes: 1 when the run fails, 2 when the ratio misses the target, 0 otherwise. The data is
// built before the run so that no iteration pays for it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fatura();
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const Target targets[] = {{"retenção + totais / arrays", reporter.ratio("BM_FaturaPersonalizada", "BM_FaturaArrays"),
                               kMaximo, "x"}};
    return printTargets(targets) ? 0 : 2;
}
