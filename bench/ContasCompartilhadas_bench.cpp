#include "BenchRatios.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

// The accounts every one of some companies may use, over an accounts lookup of 2 000 accounts
// spread over 20 companies, against a hand-written intersection of the same rows in a hash.
namespace {

constexpr int kContas = 2000;
constexpr int kEmpresas = 20;
constexpr double kMaxRatio = 3.0;

QString empresa(int e) { return u"empresa-%1"_s.arg(e, 2, 10, QChar(u'0')); }

struct TLinha
{
    QString conta, empresa;
};

// Account i is in company e when (i + e) % 3 != 0 or e is a multiple of 7: about two thirds of
// the companies each, every row of the lookup one pair.
std::vector<TLinha> linhas()
{
    std::vector<TLinha> l;
    for (int i = 0; i < kContas; ++i)
        for (int e = 0; e < kEmpresas; ++e)
            if ((i + e) % 3 != 0 || e % 7 == 0)
                l.push_back({u"conta-%1"_s.arg(i, 4, 10, QChar(u'0')), empresa(e)});
    return l;
}

const QStringList kFiltro = {empresa(0), empresa(7), empresa(10)};

struct TContas
{
    std::vector<TLinha> pares = linhas();
    std::unique_ptr<TDmConta> dm;

    TContas()
    {
        // What the accounts module reads beside its lookup, empty: no billing accounts, no
        // restriction by user.
        auto cobrancas = std::unique_ptr<TDmContaCobrancaClient>(TCustomDM::Criar<TDmContaCobrancaClient>());
        cobrancas->cds->OpenEmpty();
        GetLookup().Registrar(std::move(cobrancas));
        GetLookup().Registrar(std::unique_ptr<TCustomDM>(TCustomDM::Criar<TDmContaPorUsuarioClient>()));
        dm.reset(TCustomDM::Criar<TDmConta>());
        TQueryDataSet& l = *dm->cdsContaLookup();
        l.OpenEmpty();
        for (const TLinha& p : pares) {
            l.Append();
            dm->LOOKUP_CONTA_ID->setAsString(p.conta);
            dm->LOOKUP_EMPRESA_ID->setAsString(p.empresa);
            dm->LOOKUP_DESCRICAO->setAsString(p.conta);
            dm->LOOKUP_TIPO->setAsString(u"CCO"_s);
            l.Post();
        }
        l.MergeChangeLog();
    }
};

TContas& contas()
{
    static TContas c;
    return c;
}

// The expected accounts: in all three companies.
int esperadas()
{
    int n = 0;
    for (int i = 0; i < kContas; ++i) {
        bool todas = true;
        for (int e : {0, 7, 10})
            todas = todas && ((i + e) % 3 != 0 || e % 7 == 0);
        n += todas ? 1 : 0;
    }
    return n;
}

// By hand: the same rows counted per account in a hash, the accounts of every company kept.
int intersecaoManual(const std::vector<TLinha>& pares)
{
    std::unordered_map<QString, int> empresasDaConta;
    for (const TLinha& p : pares)
        if (kFiltro.contains(p.empresa))
            ++empresasDaConta[p.conta];
    std::vector<QString> compartilhadas;
    for (const auto& [conta, n] : empresasDaConta)
        if (n == kFiltro.size())
            compartilhadas.push_back(conta);
    benchmark::DoNotOptimize(compartilhadas.data());
    return int(compartilhadas.size());
}

TAmostras g_modulo, g_manual;

// Both ways in turn within each iteration, so that they meet the same load of a shared machine.
void BM_FiltrarContasCompartilhadas(benchmark::State& state)
{
    TContas& c = contas();
    int achadas = 0, manuais = 0;
    medirEmPares(
        state, g_modulo, g_manual,
        [&] {
            c.dm->FiltrarContasCompartilhadas(kFiltro);
            achadas = c.dm->cdsContaLookup()->RecordCount();
            benchmark::DoNotOptimize(achadas);
        },
        [&] { manuais = intersecaoManual(c.pares); });
    if (achadas != esperadas() || manuais != esperadas())
        state.SkipWithError("contas compartilhadas erradas");
}
BENCHMARK(BM_FiltrarContasCompartilhadas)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    return relatarRazao(u"Contas de todas as %1 empresas entre %2 contas"_s.arg(kFiltro.size()).arg(kContas),
                        "FiltrarContasCompartilhadas", g_modulo, "hash", g_manual, kMaxRatio, 0);
}
