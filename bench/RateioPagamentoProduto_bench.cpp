/*
 * Times three ways of spreading instalments over product lines: TRateioPagamentoProduto directly,
 * the sale payment module, and a greedy loop over integers. All three take their amounts from
 * entrada(), which is built once and never changed, so each benchmark loads or copies them into
 * its own objects. main then looks the results up by benchmark name and turns the two ratios to
 * the greedy loop into the exit status.
 */
#include "BenchRatios.h"
#include "VendaMemoria.h"

#include "payments/ParcelasData.h"
#include "payments/RateioPagamentoProduto.h"
#include "payments/VendaPagamentoData.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QCoreApplication>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;

// The apportionment of a payment in 50 instalments over 500 product lines (fee 3.5 %), alone and
// through the sale payment module, against a greedy fill written by hand over plain integer
// vectors: the same order, parts and fees.
namespace {

constexpr int kParcelas = 50;
constexpr int kProdutos = 500;
// Raw amounts carry four decimals, so 3.5 is 35000 and one cent is 100.
constexpr int64_t kTaxaRaw = 35000; // 3.5 %

struct Entrada
{
    std::vector<int64_t> produtosRaw;
    std::vector<int64_t> parcelasRaw;
    std::vector<QString> ids;
};

const Entrada& entrada()
{
    static const Entrada e = [] {
        Entrada r;
        // The fixed seed gives the same products on every run, which keeps results comparable.
        std::mt19937 gerador(56);
        int64_t total = 0;
        for (int i = 0; i < kProdutos; ++i) {
            // From 1000 to 400999 cents, that is 10.00 to 4009.99, scaled to raw units.
            r.produtosRaw.push_back((1000 + int64_t(gerador() % 400000)) * 100);
            r.ids.push_back(u"produto-%1"_s.arg(i));
            total += r.produtosRaw.back();
        }
        // Rounded down to a whole cent; the last instalment takes what is left, so the sums match
        // exactly. For a total of 1000.07 (raw 10000700), 49 instalments get 20.00 and the last
        // gets 20.07.
        const int64_t parcela = total / kParcelas / 100 * 100;
        for (int i = 0; i < kParcelas; ++i)
            r.parcelasRaw.push_back(i + 1 == kParcelas ? total - parcela * (kParcelas - 1) : parcela);
        return r;
    }();
    return e;
}

void BM_Ratear(benchmark::State& state)
{
    const Entrada& e = entrada();
    // The caller's objects are made once; each run starts them over, as the baseline copies its vectors.
    std::vector<std::unique_ptr<TPagamento>> pagamentos;
    // These vectors own the objects, while p and q only borrow them. Growing a vector moves the
    // pointers, not the objects, so the borrowed addresses stay valid.
    std::vector<std::unique_ptr<TProduto>> produtos;
    std::vector<TPagamento*> p;
    std::vector<TProduto*> q;
    for (int i = 0; i < kParcelas; ++i) {
        pagamentos.push_back(std::make_unique<TPagamento>(i + 1, Currency(), Currency::fromRaw(kTaxaRaw)));
        p.push_back(pagamentos.back().get());
    }
    for (int i = 0; i < kProdutos; ++i) {
        produtos.push_back(std::make_unique<TProduto>(e.ids[size_t(i)], Currency(), Currency()));
        q.push_back(produtos.back().get());
    }
    for (auto _ : state) {
        for (int i = 0; i < kParcelas; ++i)
            p[size_t(i)]->setValor(Currency::fromRaw(e.parcelasRaw[size_t(i)]));
        for (int i = 0; i < kProdutos; ++i)
            q[size_t(i)]->setValor(Currency::fromRaw(e.produtosRaw[size_t(i)]));
        auto r = TRateioPagamentoProduto::Ratear(p, q);
        benchmark::DoNotOptimize(r->Count());
    }
}
BENCHMARK(BM_Ratear)->Unit(benchmark::kMicrosecond);

// The same payment entered on the sale payment module: 500 balance rows, 50 instalments, the
// agency card fee; DadosParcelas reads both datasets and hands back the instalments with parts.
void BM_DadosParcelas(benchmark::State& state)
{
    const Entrada& e = entrada();
    // Declared before m, which receives a pointer to its contents, so that it is destroyed after
    // m.
    TVendaMemoria venda;
    std::unique_ptr<TDmVendaPagamento> m(TDmVendaPagamento::Criar(nullptr, &venda.v()));
    m->PossuiContaBoleto = [](const QString&) { return false; };
    m->NovoPagamento(TFormaPagamentoVenda::fpvCartaoAgencia, QString());
    for (int k = 0; k < kProdutos; ++k) {
        m->cdsSaldo->Append();
        m->cdsSaldoProdutoID->setAsString(e.ids[size_t(k)]);
        m->cdsSaldoGerar->setAsBoolean(true);
        m->cdsSaldoSaldo->setAsCurrency(Currency::fromRaw(e.produtosRaw[size_t(k)]));
        m->cdsSaldo->Post();
    }
    m->cdsTaxaCartaoAgencia->setAsCurrency(Currency::fromRaw(kTaxaRaw));
    m->cdsParcelas->setAsInteger(kParcelas);
    // The generated split differs by cents from the input's; the instalments are set to the same values.
    TClientDataSet& lista = *m->Parcelas()->cds;
    int i = 0;
    // The rows must already exist here, and there may be no more than kParcelas of them, because i
    // indexes parcelasRaw without a check.
    for (lista.First(); !lista.Eof(); lista.Next()) {
        lista.Edit();
        lista.FieldByName(u"Valor"_s).setAsCurrency(Currency::fromRaw(e.parcelasRaw[size_t(i++)]));
        lista.Post();
    }
    m->cds->Post();
    for (auto _ : state) {
        auto parcelas = m->DadosParcelas();
        benchmark::DoNotOptimize(parcelas.data());
    }
}
BENCHMARK(BM_DadosParcelas)->Unit(benchmark::kMicrosecond);

struct Parte
{
    int parcela;
    int produto;
    QString id;
    int64_t valor;
    int64_t taxa;
};

// The fee on a raw amount, rounded to the cent with halves away from zero. Amount and rate each
// carry a factor of 10000, so dividing by 100000000 leaves cents of a percentage. For 1.00: 10000
// * 35000 = 350000000, quotient 3, remainder 50000000, which doubled reaches the divisor, so the
// fee is 4 cents, returned as 400. The 128-bit product cannot overflow.
int64_t taxaCentavos(int64_t valorRaw)
{
    const __int128 x = __int128(valorRaw) * kTaxaRaw;
    const __int128 q = x / 100000000;
    const __int128 resto = x % 100000000;
    const __int128 ajuste = (resto < 0 ? -resto : resto) * 2 >= 100000000 ? (x < 0 ? -1 : 1) : 0;
    return int64_t(q + ajuste) * 100;
}

void BM_BaseGulosaInteiros(benchmark::State& state)
{
    const Entrada& e = entrada();
    for (auto _ : state) {
        std::vector<int64_t> restoParcela(e.parcelasRaw);
        std::vector<int64_t> restoProduto(e.produtosRaw);
        std::vector<int> ordem(kProdutos);
        std::iota(ordem.begin(), ordem.end(), 0);
        // Smallest product first, judged by the original amounts and not by what remains.
        std::sort(ordem.begin(), ordem.end(), [&](int a, int b) { return e.produtosRaw[size_t(a)] < e.produtosRaw[size_t(b)]; });
        std::vector<std::vector<Parte>> partes(kParcelas);
        // Each product draws on the first instalments that still have money. With products 30 and
        // 50 and instalments 40 and 40, the first product takes 30 from instalment 0; the second
        // takes the 10 left there, then 40 from instalment 1. As both sides have equal sums, every
        // product ends fully covered.
        for (int prod : ordem) {
            int64_t& falta = restoProduto[size_t(prod)];
            for (int par = 0; par < kParcelas; ++par) {
                int64_t& tem = restoParcela[size_t(par)];
                if (tem == 0)
                    continue;
                // Equality counts as fitting: the product is complete and the loop stops.
                // Otherwise it would go on with nothing missing and add a part of zero to the next
                // instalment.
                const bool cabe = tem >= falta;
                const int64_t valor = cabe ? falta : tem;
                partes[size_t(par)].push_back({par, prod, e.ids[size_t(prod)], valor, taxaCentavos(valor)});
                tem -= valor;
                falta -= valor;
                if (cabe)
                    break;
            }
        }
        benchmark::DoNotOptimize(partes.data());
    }
}
BENCHMARK(BM_BaseGulosaInteiros)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The sale module's timers and paths want an application.
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    // The names must match the registered functions exactly, since results are found by that text.
    const Target alvos[] = {
        {"Ratear / greedy fill by hand", reporter.ratio("BM_Ratear", "BM_BaseGulosaInteiros"), 2.0, "x"},
        {"DadosParcelas / greedy fill", reporter.ratio("BM_DadosParcelas", "BM_BaseGulosaInteiros"), 5.0, "x"},
    };
    return printTargets(alvos) ? 0 : 1;
}
