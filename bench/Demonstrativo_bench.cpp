/*
 * Times cdsAfterOpen() of the statement by categories against the same calculation over a vector
 * of structs. A shared TBase fills the lookup and encodes the fetched rows once, and both
 * benchmarks start from that packet. Each leaves its samples, total and row count in globals.
 * main() first requires equal totals and row counts and only then checks the time ratio, with a
 * different exit code for each failure.
 */
#include "BenchRatios.h"
#include "billing/DemonstrativosDataClient.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QSet>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// The statement by categories after an open of 100 000 rows: the value of every row (the line's
// share of what moved, the company's share, the expense sign, four decimals to even) and the zero
// rows of the 50 categories without movement, against the same arithmetic (from the same floating
// values the server sends) and the same zero rows in a plain loop over a std::vector. The server's
// read is the same for both and left out.
namespace {

constexpr int kLinhas = 100000;
constexpr int kCategorias = 250;
// Rows use categories 0 to 199 only, so 200 to 249 need a zero row: the vector ends with 100 050
// rows, and main() requires the same number from the module.
constexpr int kComMovimento = 200;
constexpr double kMaxRatio = 3.0;

QString categoria(int i) { return u"Categoria %1"_s.arg(i, 3, 10, QChar(u'0')); }

struct TBase
{
    std::unique_ptr<TDmDemostrativoPorCategorias> dm{TCustomDM::Criar<TDmDemostrativoPorCategorias>()};
    QByteArray pacote;

    // Must run before either measure: it registers groups and categories in the lookup, then
    // builds the rows and keeps them as a packet.
    TBase()
    {
        // The category lookup the zero rows come from, as the session would hold it.
        auto grupos = std::unique_ptr<TDmGrupoCategoriaFinanceiro>(TCustomDM::Criar<TDmGrupoCategoriaFinanceiro>());
        grupos->cds->OpenEmpty();
        for (int i = 0; i < 12; ++i) {
            grupos->cds->Append();
            grupos->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(u"g-%1"_s.arg(i));
            grupos->DESCRICAO->setAsString(u"Grupo %1"_s.arg(i));
            // Groups 0, 3, 6 and 9 get type R and the others D. BM_DemonstrativoVetor repeats this
            // rule for its zero rows, so the two must change together.
            grupos->TIPO->setAsString(i % 3 ? u"D"_s : u"R"_s);
            grupos->cds->Post();
        }
        grupos->cds->MergeChangeLog();
        // Ownership passes to the lookup; grupos is empty from here on. The same goes for
        // categorias below, which is why c is not used after its own move.
        GetLookup().Registrar(std::move(grupos));
        auto categorias = std::unique_ptr<TDmCategoriaFinanceiro>(TCustomDM::Criar<TDmCategoriaFinanceiro>());
        TDmCategoriaFinanceiro& c = *categorias;
        c.cds->OpenEmpty();
        for (int i = 0; i < kCategorias; ++i) {
            c.cds->Append();
            c.CATEGORIA_FINANCEIRO_ID->setAsString(u"cat-%1"_s.arg(i));
            c.DESCRICAO->setAsString(categoria(i));
            c.GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(u"g-%1"_s.arg(i % 12));
            c.REPASSE->setAsString(u"0"_s);
            c.cds->Post();
        }
        c.cds->MergeChangeLog();
        GetLookup().Registrar(std::move(categorias));

        TDmDemostrativoPorCategorias& d = *dm;
        const auto depois = d.cds->AfterOpen;
        // The handler is taken off so that opening does not start the pass that is to be measured.
        // It is put back only after the packet has been taken.
        d.cds->AfterOpen = nullptr;
        d.cds->OpenEmpty();
        const QDate inicio(2026, 1, 1);
        for (int i = 0; i < kLinhas; ++i) {
            d.cds->Append();
            d.FINANCEIRO_ID->setAsString(u"f-%1"_s.arg(i / 2));
            d.EMPRESA_ID->setAsString(u"empresa-%1"_s.arg(i % 3));
            d.EMPRESA_NOME->setAsString(u"Empresa %1"_s.arg(i % 3));
            d.PESSOA_NOME->setAsString(u"Pessoa %1"_s.arg(i % 700));
            d.GRUPO_DESCRICAO->setAsString(u"Grupo %1"_s.arg(i % 12));
            d.CATEGORIA_DESCRICAO->setAsString(categoria(i % kComMovimento));
            d.TIPO->setAsString(i % 3 ? u"D"_s : u"R"_s);
            d.DATA->setAsDate(inicio.addDays(i % 365));
            d.VALOR_CATEGORIA->setAsFloat(100.0 + (i % 9000) * 0.37);
            d.VALOR_FINAL->setAsFloat(1000.0 + (i % 500));
            // Three rows in four are settled, with a negative movement. The others leave both
            // fields Null, so their value starts from the category amount alone.
            if (i % 4) {
                d.LIQUIDACAO->setAsDate(inicio.addDays(i % 365 + 2));
                d.VALOR_MOVIMENTACAO->setAsFloat(-(500.0 + (i % 300)));
            }
            // Every fifth row has a share, from 25 to 70 per cent; a Null in the others means that
            // no share is applied.
            if (i % 5 == 0)
                d.RATEIO->setAsFloat(25 + i % 50);
            d.cds->Post();
        }
        // Folded in before Data() is read, so that the packet holds the rows as plain data, as a
        // fetch would deliver them.
        d.cds->MergeChangeLog();
        pacote = d.cds->Data();
        d.cds->AfterOpen = depois;
    }

    // Back to the rows as fetched, without the pass (outside the measure).
    void recarregar()
    {
        TDmDemostrativoPorCategorias& d = *dm;
        const auto depois = d.cds->AfterOpen;
        // With the handler in place, setData could run the pass here, and the timed call would
        // then work on rows already processed.
        d.cds->AfterOpen = nullptr;
        d.cds->setData(pacote);
        d.cds->AfterOpen = depois;
    }
};

// Built at the first benchmark that asks for it, so after main() has created the QCoreApplication.
TBase& base()
{
    static TBase b;
    return b;
}

TAmostras g_modulo, g_vetor;
Currency g_totalModulo, g_totalVetor;
int g_linhasModulo = 0, g_linhasVetor = 0;

void BM_DemonstrativoModulo(benchmark::State& state)
{
    TBase& b = base();
    TDmDemostrativoPorCategorias& d = *b.dm;
    for (auto _ : state) {
        b.recarregar();
        // Calls the handler directly, so that only the pass is timed, without decoding the packet.
        const double s = segundosDe([&] { d.cdsAfterOpen(); });
        guardarAmostra(g_modulo, s);
        state.SetIterationTime(s);
    }
    // The library may call this function more than once while it looks for an iteration count, so
    // the total restarts from zero. It is read from the rows the last iteration left.
    g_totalModulo = Currency();
    for (d.cds->First(); !d.cds->Eof(); d.cds->Next())
        g_totalModulo += d.VALOR->AsCurrency();
    g_linhasModulo = d.cds->RecordCount();
}
BENCHMARK(BM_DemonstrativoModulo)->Unit(benchmark::kMillisecond)->UseManualTime();

// By hand: the rows as plain structs, the same steps, the zero rows appended to the vector.
struct TLinha
{
    double valorCategoria, movimentacao, valorFinal;
    Currency valor;
    double rateio;
    bool temRateio, liquidado;
    QString tipo, categoria, grupo, empresaID, empresa;
    QDate data;
};

void BM_DemonstrativoVetor(benchmark::State& state)
{
    TBase& b = base();
    // The dataset is shared, and the module benchmark leaves it with computed values and added
    // rows.
    b.recarregar();
    TDmDemostrativoPorCategorias& d = *b.dm;
    std::vector<TLinha> lidas;
    lidas.reserve(kLinhas);
    for (d.cds->First(); !d.cds->Eof(); d.cds->Next())
        lidas.push_back({d.VALOR_CATEGORIA->AsFloat(), d.VALOR_MOVIMENTACAO->AsFloat(), d.VALOR_FINAL->AsFloat(),
                         Currency(), d.RATEIO->AsFloat(), !d.RATEIO->IsNull(), !d.LIQUIDACAO->IsNull(), d.TIPO->AsString(),
                         d.CATEGORIA_DESCRICAO->AsString(), d.GRUPO_DESCRICAO->AsString(), d.EMPRESA_ID->AsString(),
                         d.EMPRESA_NOME->AsString(), d.DATA->AsDate()});
    std::vector<std::pair<QString, std::pair<QString, QString>>> categorias; // description, (type, group)
    for (int i = 0; i < kCategorias; ++i)
        categorias.push_back({categoria(i), {(i % 12) % 3 ? u"D"_s : u"R"_s, u"Grupo %1"_s.arg(i % 12)}});
    std::vector<TLinha> linhas;
    for (auto _ : state) {
        // Each iteration starts from the rows as read, without the zero rows added by the previous
        // one; the copy is not timed.
        linhas = lidas;
        const double s = segundosDe([&] {
            // Row 5, for example: 101.85 x 505 / 1005 gives 51.1784, its share of 30 per cent
            // gives 15.3535, and type D makes it -15.3535. Each step rounds to four decimals, so
            // changing their order could change the total that main() compares.
            for (TLinha& l : linhas) {
                const Currency categoria = Currency::fromDouble(l.valorCategoria);
                Currency v = categoria;
                if (l.liquidado) {
                    const Currency final_ = Currency::fromDouble(l.valorFinal);
                    // A final value of zero cannot be divided by, so the category amount stands as
                    // it is.
                    if (!final_.isZero())
                        v = categoria.mulTiesToEven(Currency::fromDouble(l.movimentacao).abs()).divTiesToEven(final_);
                }
                if (l.temRateio)
                    v = v.mulTiesToEven(Currency::fromDouble(l.rateio)).divTiesToEven(100);
                l.valor = l.tipo == u"R"_s ? v : -v;
            }
            QSet<QString> retornadas;
            QDate primeira;
            for (const TLinha& l : linhas) {
                retornadas.insert(l.categoria);
                // Finds the earliest date of the rows, which every zero row then receives.
                if (!primeira.isValid() || l.data < primeira)
                    primeira = l.data;
            }
            QStringList ordenadas(retornadas.cbegin(), retornadas.cend());
            std::sort(ordenadas.begin(), ordenadas.end());
            // A copy and not a reference, because the push_back below can reallocate the vector.
            const TLinha primeiraLinha = linhas.front();
            for (const auto& [descricao, tipoGrupo] : categorias) {
                if (retornadas.contains(descricao))
                    continue;
                // Marks the description as present, so that a second category of the same name
                // would not add another zero row.
                retornadas.insert(descricao);
                linhas.push_back({0, 0, 0, Currency(), 0, false, false, tipoGrupo.first, descricao,
                                  tipoGrupo.second, primeiraLinha.empresaID, primeiraLinha.empresa, primeira});
            }
        });
        guardarAmostra(g_vetor, s);
        state.SetIterationTime(s);
    }
    g_totalVetor = Currency();
    for (const TLinha& l : linhas)
        g_totalVetor += l.valor;
    g_linhasVetor = int(linhas.size());
}
BENCHMARK(BM_DemonstrativoVetor)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    // The ratio means something only if both sides did the same work, so the exact totals and the
    // row counts are compared first. If only one of the two benchmarks runs, the other's count
    // stays 0 and the program ends here with 3.
    if (g_totalModulo != g_totalVetor || g_linhasModulo != g_linhasVetor) {
        std::printf("different results: %s in %d rows / %s in %d rows\n", qPrintable(g_totalModulo.toString()),
                    g_linhasModulo, qPrintable(g_totalVetor.toString()), g_linhasVetor);
        return 3;
    }
    const Target targets[] = {
        {"Demonstrativo 100 000 linhas / vetor", TRazao::de(g_modulo, g_vetor), kMaxRatio, "x"},
    };
    // Exit code 2 is a missed target, distinct from 1 for a run that did not complete and 3 for
    // different results.
    return printTargets(targets) ? 0 : 2;
}
