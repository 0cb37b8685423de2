/*
 * Times the validation of a closing period and the linking of its lines to supplier items, once
 * with the engine classes and once with plain hash maps. Both read the same constant data from
 * periodo(), built once before any clock starts. Each pass first gathers what is known per receipt
 * and sale, then rules on the items, and last links the lines. The data is made so that every item
 * is valid and half of the lines become additional items, which gives both passes the same totals
 * to check. main compares the collected times.
 */
#include "BenchRatios.h"
#include "imports/CVCFechamentoExtratoItensFatura.h"
#include "imports/CVCFechamentoExtratoValidacao.h"

#include <QCoreApplication>
#include <QHash>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

// One closing period of 20 000 statement lines and 10 000 supplier items, ruled line by line and
// linked to the items, against a hand-written pass over hash maps by receipt and sale and by
// product and value.
namespace {

// Each step adds two statement items, two lines and one supplier item, so the period holds 20 000,
// 20 000 and 10 000 of them.
constexpr int kItens = 10000;
constexpr double kMaximo = 2.0;

struct TPeriodoBench
{
    std::vector<TItemFechamentoExtrato> Itens;
    QList<TLinhaFechamentoExtrato> Linhas;
    QList<TItemFaturaFechamento> ItensFatura;
};

// Per sale product: its sale line (closed, balance equal to the statement), linked to its item,
// and a write-off of a receipt sold elsewhere that goes in as an item of its own.
const TPeriodoBench& periodo()
{
    static const TPeriodoBench p = [] {
        TPeriodoBench p;
        for (int i = 0; i < kItens; ++i) {
            const QString recibo = QString::number(7000000 + i);
            const QString venda = QString::number(100000 + i);
            const QString produto = u"produto-%1"_s.arg(i);
            // Values run from 100.00 (i = 0) to 226.88 (i = 976) and start again at i = 977. Many
            // products thus share a value, and only product and value together identify an item.
            const Currency valor = Currency::fromCents(10000 + (i % 977) * 13);
            // Movement type 0 with status F and two equal balances, which the manual rule below
            // accepts.
            TItemFechamentoExtrato venda0{recibo, u"F"_s, venda, 0, false, valor, valor, Currency()};
            // Has no sale number, so the manual pass accepts it without looking at its receipt.
            TItemFechamentoExtrato baixa{recibo + u"B"_s, QString(), QString(), 3, false, -valor, Currency(), Currency()};
            p.Itens.push_back(venda0);
            p.Itens.push_back(baixa);
            TLinhaFechamentoExtrato l{u"e%1"_s.arg(i), recibo, produto, true, valor, Currency(), Currency(),
                                      QDate(2025, 3, 3), false};
            p.Linhas.append(l);
            TLinhaFechamentoExtrato e{u"b%1"_s.arg(i), recibo + u"B"_s, QString(), false, -valor, Currency(), Currency(),
                                      QDate(2025, 3, 4), true};
            p.Linhas.append(e);
            p.ItensFatura.append(TItemFaturaFechamento{produto, u"FAT"_s, valor, QDate(2025, 3, 10)});
        }
        return p;
    }();
    return p;
}

TAmostras g_motor, g_manual;

void BM_FechamentoMotor(benchmark::State& state)
{
    const TPeriodoBench& p = periodo();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TCVCFechamentoExtratoRecibos recibos;
        // The whole period is registered before the first ruling, just as the manual pass
        // completes its masks first.
        for (const TItemFechamentoExtrato& i : p.Itens)
            recibos.Adicionar(i.NumeroRecibo, i.VendaNumero, i.SaldoExtrato, i.TipoMovimento);
        TCVCFechamentoExtratoValidacao validacao(&recibos);
        int validos = 0;
        for (const TItemFechamentoExtrato& i : p.Itens)
            validos += validacao.Valido(i);
        const auto r = TCVCFechamentoExtratoItensFatura::Vincular(p.Linhas, p.ItensFatura, u"cvc"_s, u"emp"_s);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // All 20 000 items must be valid and 10 000 lines must become additional items; otherwise
        // the run is reported as an error.
        if (validos != int(p.Itens.size()) || r.Adicionais.size() != kItens)
            state.SkipWithError("resultado errado");
        benchmark::DoNotOptimize(r.ItemDaLinha.data());
        g_motor.add(s);
        state.SetIterationTime(s);
    }
}
// Repeats until half a second of manual time has built up, so g_motor normally gathers several
// samples.
BENCHMARK(BM_FechamentoMotor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

// The same decisions written straight: one map of movement-type masks by receipt and sale, one map
// of item queues by product and value.
void BM_FechamentoManual(benchmark::State& state)
{
    const TPeriodoBench& p = periodo();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QHash<QString, uint64_t> tipos;
        tipos.reserve(qsizetype(p.Itens.size()));
        // One bit per movement type: types 0 and 12 on the same sale give 1 + 4096 = 4097. Types
        // must stay within 0 to 63. The separator keeps receipt 12 with sale 3 apart from receipt
        // 1 with sale 23.
        for (const TItemFechamentoExtrato& i : p.Itens)
            tipos[i.NumeroRecibo + u'\x1f' + i.VendaNumero] |= uint64_t(1) << i.TipoMovimento;
        int validos = 0;
        for (const TItemFechamentoExtrato& i : p.Itens) {
            if (i.VendaNumero.isEmpty()) {
                ++validos;
                continue;
            }
            const uint64_t m = tipos.value(i.NumeroRecibo + u'\x1f' + i.VendaNumero);
            // 0x70 covers types 4 to 6. If the sale has any of them, the item needs status C, or a
            // cancelled product with a zero sale balance. Only without them is a type 0 item
            // judged by type 12 or by a closed sale with equal balances.
            if (m & 0x70)
                validos += i.SituacaoVenda == u"C"_s || (i.ProdutoCancelado && i.SaldoVenda == Currency());
            else if (i.TipoMovimento == 0)
                validos += (m & (1u << 12)) || (i.SituacaoVenda == u"F"_s && i.SaldoVenda == i.SaldoExtrato);
        }
        QHash<QString, std::vector<int>> filas;
        filas.reserve(p.ItensFatura.size());
        QDate vencimento;
        for (qsizetype k = 0; k < p.ItensFatura.size(); ++k) {
            const TItemFaturaFechamento& it = p.ItensFatura[k];
            // Ends as the latest due date, since a null QDate sorts before any valid one. The
            // additional items below use it, so this loop must finish first.
            vencimento = std::max(vencimento, it.Vencimento);
            filas[it.VendaProdutoID + u'\x1f' + QString::number(it.ValorGerar.raw())].push_back(int(k));
        }
        // Next free position in each queue. With two items under one key, the first two lines take
        // them in order and a third gets -1.
        QHash<QString, size_t> proximo;
        QList<int> ligacao;
        ligacao.reserve(p.Linhas.size());
        QList<TItemAdicional> adicionais;
        for (const TLinhaFechamentoExtrato& l : p.Linhas) {
            if (l.IncluirItemAdicional) {
                adicionais.append(TItemAdicional{QUuid::createUuid().toString(QUuid::WithoutBraces), u"cvc"_s, u"emp"_s,
                                                 l.ExtratoID, QVariant(), u"F"_s, u"CVC"_s, u"BRL"_s, l.Saldo, vencimento});
                // Keeps ligacao at one entry per line, in line order; -1 means no supplier item.
                ligacao.append(-1);
                continue;
            }
            const QString chave = l.VendaProdutoID + u'\x1f' + QString::number(l.Saldo.raw());
            const auto f = filas.constFind(chave);
            // Starts at 0 for a new key. The reference is used at once, before another insertion
            // could move it.
            size_t& n = proximo[chave];
            ligacao.append(f != filas.constEnd() && n < f->size() ? (*f)[n++] : -1);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (validos != int(p.Itens.size()) || adicionais.size() != kItens)
            state.SkipWithError("resultado errado");
        // Keeps the compiler from dropping the linking work, whose result is not read otherwise.
        benchmark::DoNotOptimize(ligacao.data());
        g_manual.add(s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_FechamentoManual)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    // No setup is passed, as the first benchmark to run builds the period itself.
    return rodarBenchmarks(argc, argv, {}, [] {
        return relatarRazao(u"Fechamento CVC de 20 000 linhas e 10 000 itens"_s, "motor", g_motor, "manual", g_manual,
                            kMaximo, 1);
    });
}
