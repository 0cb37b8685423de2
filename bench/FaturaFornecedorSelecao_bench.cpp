#include "BenchRatios.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/SelecaoItensFatura.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>

using namespace Qt::StringLiterals;

// The marks and values to invoice of 5 000 supplier items kept across a refresh of the
// generation list (saved by item key, put back row by row), against a hand-written
// std::unordered_map save and restore of the same three values over the same rows. The server's
// read in between is the same for both and left out.
namespace {

constexpr int kItens = 5000;
constexpr double kMaxRatio = 3.0;

struct TLista
{
    std::unique_ptr<TDmFaturaFornecedorClient> dm{TCustomDM::Criar<TDmFaturaFornecedorClient>()};

    TLista()
    {
        TDmFaturaFornecedorClient& d = *dm;
        d.setMarcarCampoGerarPorPadrao(false);
        d.cds->OpenEmpty();
        for (int i = 0; i < kItens; ++i) {
            d.cds->Append();
            d.FINANCEIRO_ITEM_ID->setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
            d.TIPO->setAsString(u"FAT"_s);
            d.PESSOA_ID->setAsString(u"pessoa-%1"_s.arg(i % 40));
            d.MOEDA->setAsString(u"BRL"_s);
            d.EMPRESA_ID->setAsString(u"empresa"_s);
            d.VALOR->setAsCurrency(Currency::fromCents(-(1000 + i)));
            d.GERAR->setAsBoolean(i % 3 == 0);
            d.VALOR_GERAR->setAsCurrency(Currency::fromCents(-(500 + i)));
            d.cds->Post();
        }
        d.cds->MergeChangeLog();
    }
    // Marked rows and their values, to check both ways leave the rows alike.
    QString resumo() const
    {
        TDmFaturaFornecedorClient& d = *dm;
        int marcados = 0;
        Currency total;
        TDataSetHelper::ForEach(*d.cds, [&] {
            marcados += d.GERAR->AsBoolean();
            total += d.VALOR_GERAR->AsCurrency();
        });
        return u"%1|%2"_s.arg(marcados).arg(total.toString());
    }
};

TLista& lista()
{
    static TLista l;
    return l;
}

TAmostras g_selecao, g_manual;

void BM_SelecaoItensFatura(benchmark::State& state)
{
    TLista& l = lista();
    TDmFaturaFornecedorClient& d = *l.dm;
    const QString antes = l.resumo();
    medirAmostras(state, g_selecao, [&] {
        TSelecaoItensFatura selecao(d.FINANCEIRO_ITEM_ID, d.GERAR, d.VALOR, d.VALOR_GERAR);
        selecao.Salvar(*d.cds);
        selecao.Restaurar(*d.cds);
        d.cds->MergeChangeLog();
    });
    if (l.resumo() != antes)
        state.SkipWithError("marcas perdidas");
}
BENCHMARK(BM_SelecaoItensFatura)->Unit(benchmark::kMillisecond)->UseManualTime();

// By hand: the same three values in a hash by key, the same writes back.
void BM_SelecaoManual(benchmark::State& state)
{
    TLista& l = lista();
    TDmFaturaFornecedorClient& d = *l.dm;
    TQueryDataSet& ds = *d.cds;
    const QString antes = l.resumo();
    struct TSalvo
    {
        bool gerar;
        Currency valor, valorGerar;
    };
    medirAmostras(state, g_manual, [&] {
        std::unordered_map<QString, TSalvo> salvos;
        salvos.reserve(size_t(ds.RecordCount()));
        for (ds.First(); !ds.Eof(); ds.Next())
            salvos.emplace(d.FINANCEIRO_ITEM_ID->AsString(),
                           TSalvo{d.GERAR->AsBoolean(), d.VALOR->AsCurrency(), d.VALOR_GERAR->AsCurrency()});
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto s = salvos.find(d.FINANCEIRO_ITEM_ID->AsString());
            ds.Edit();
            if (s == salvos.end()) {
                d.GERAR->setAsBoolean(true);
            } else if (d.VALOR->AsCurrency() == s->second.valor) {
                d.GERAR->setAsBoolean(s->second.gerar);
                d.VALOR_GERAR->setAsCurrency(s->second.valorGerar);
            } else {
                d.GERAR->setAsBoolean(true);
            }
            ds.Post();
        }
        ds.MergeChangeLog();
    });
    if (l.resumo() != antes)
        state.SkipWithError("marcas perdidas");
}
BENCHMARK(BM_SelecaoManual)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    const Target targets[] = {
        {"Seleção mantida em 5 000 itens / hash", TRazao::de(g_selecao, g_manual), kMaxRatio, "x"},
    };
    return printTargets(targets) ? 0 : 2;
}
