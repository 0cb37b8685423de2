/*
 * Times the settlement of a fresh batch of entries through the data module and the local server,
 * and again with plain SQL on the server's libpq connection, in two variants each. Each iteration
 * creates a batch under a new mark, starts the clock, reads and settles the batch, stops the clock
 * and only then asks conferir whether the whole batch was settled. The server, the client
 * connection and the batch factory are created once and shared by the runs. Times collect in four
 * sample lists, which main compares in pairs once the benchmarks are done.
 */
#include "BenchLancamentosLote.h"
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "BenchParametros.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "data/RESTApiVerbsIntf.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/LiquidarLancamentos.h"
#include "finance/RegistrarFinance.h"
#include "registers/RegistrarRegisters.h"

#include <QUuid>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Settling 10 000 open receivables through TLiquidarLancamentos and the local server against
// hand-written libpq doing the same reads (the entries, then their category lines, movements and
// payment data in one query each) and writes (the settlement date and one movement per entry):
// Executar against one transaction per entry, ExecutarComFormasPagamentoVenda against one
// transaction for all.
namespace {

// ZINVO_BENCH_LIQUIDAR sets another count (a quick look at how the time grows).
const int kLancamentos = qEnvironmentVariableIntValue("ZINVO_BENCH_LIQUIDAR") > 0
                             ? qEnvironmentVariableIntValue("ZINVO_BENCH_LIQUIDAR")
                             : 10000;
// Ceilings handed to relatarRazao for module time over libpq time: at 2.0, a libpq run of 3 s
// leaves the module 6 s.
constexpr double kMaximoPorLancamento = 2.0;
constexpr double kMaximoNumaGravacao = 2.0;
// The batches are created under this company, the parameters are registered for it and the
// module's permission list holds just this id, so all three have to use the same value.
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QByteArray kConta = "c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01";
const char* const kCategoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701";

// Built on the first call and kept until the program ends. servidor() reaches the server through
// it, so batches, checks and both kinds of run work on one server.
TBenchLancamentosLote& lotes()
{
    static TBenchLancamentosLote l(u"bench_liquidar.json"_s, "Bench cliente");
    return l;
}

TBenchLocalServer& servidor() { return lotes().Servidor(); }

// A batch of open receivables of the bench's person, with one category line each.
QByteArray criarLote(const QByteArray& marca)
{
    return lotes().CriarLote(marca, kLancamentos, kEmpresa.toLatin1(), "C", kCategoria,
                             QByteArray(TDmFormaPagamento::Dinheiro));
}

bool conferir(const QByteArray& marca) { return lotes().Liquidados(marca, kLancamentos); }

// Connects and registers services and parameters on the first call, then returns the same
// connection. liquidarPeloModulo calls it before starting the clock, which keeps that cost out of
// the samples.
std::shared_ptr<TClientConnectionRest> conexao()
{
    static const std::shared_ptr<TClientConnectionRest> conn = [] {
        std::shared_ptr<TClientConnectionRest> c = servidor().conectar();
        registrarServicosBench(c.get());
        registrarParametrosBench(c, QStringLiteral("{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5E}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
        });
        return c;
    }();
    return conn;
}

TAmostras g_executar, g_executarLibpq, g_venda, g_vendaLibpq;

// dadosVenda selects the settlement method and the wording of the mark; amostras has to be the
// list of that same variant, because main knows the variants only by their lists.
void liquidarPeloModulo(benchmark::State& state, bool dadosVenda, TAmostras& amostras)
{
    std::shared_ptr<TClientConnectionRest> conn = conexao();
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        // Both variants share the counter, so one run of each gives "Bench liquidar 1" and "Bench
        // liquidar venda 2". A reused mark would mix entries already settled into the new batch.
        const QByteArray marca = criarLote("Bench liquidar " + QByteArray(dadosVenda ? "venda " : "") + QByteArray::number(++lote));
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{kEmpresa}; };
        // Each dataset of the module gets the connection before the first Open, including those
        // used only while settling.
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conn);
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // Limits the read to this batch. The read is timed on purpose, since the libpq side
            // also reads its batch after starting the clock.
            dm->cdsFinanceiro->AddCondition(dm->DESCRICAO, qcEqual, QString::fromLatin1(marca));
            dm->cdsFinanceiro->Open();
            TLiquidarLancamentos liquidar(*dm);
            if (dadosVenda) {
                liquidar.ExecutarComFormasPagamentoVenda(QString::fromLatin1(kConta), QDate::currentDate());
            } else {
                // Just the date and the account are set; the other fields keep the defaults of
                // TDadosLiquidacao.
                TDadosLiquidacao d;
                d.Data = QDate::currentDate();
                d.ContaID = QString::fromLatin1(kConta);
                liquidar.Executar(d);
            }
        } catch (const Exception& e) {
            // SkipWithError does not leave the loop by itself, hence the return; a failed run adds
            // no sample.
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(marca)) {
            state.SkipWithError("lançamentos não liquidados");
            return;
        }
        guardarAmostra(amostras, segundos);
        state.SetIterationTime(segundos);
    }
}

// Both modes read alike and differ in how they write. For 10 000 entries, umaTransacao sends 20
// 002 statements with one commit; otherwise it is 40 000 statements with 10 000 commits.
void liquidarPeloLibpq(benchmark::State& state, bool umaTransacao, TAmostras& amostras)
{
    PGconn* db = servidor().db();
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        const QByteArray marca = criarLote("Bench libpq " + QByteArray(umaTransacao ? "venda " : "") + QByteArray::number(++lote));
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // The three child queries are here for their cost. The writes below use just the
            // entry's own columns, in the order named in this list.
            const auto lidas = TBenchLancamentosLote::LerLote(
                db, marca, "financeiro_id, valor_final, forma_pagamento_id",
                {"SELECT * FROM financeiro_categoria WHERE financeiro_id = ANY($1)",
                 "SELECT * FROM conta_movimento WHERE financeiro_id = ANY($1)",
                 "SELECT * FROM financeiro_dados_pagamento WHERE financeiro_id = ANY($1)"});
            // A fixed-size array lets the loops unpack each row as id, valor and forma; a
            // structured binding cannot do that with a list sized at run time.
            std::vector<std::array<QByteArray, 3>> linhas;
            for (const auto& l : lidas)
                linhas.push_back({l[0], l[1], l[2]});
            const QByteArray hoje = QDate::currentDate().toString(Qt::ISODate).toLatin1();
            const char* const liquidar = "UPDATE financeiro SET liquidacao = $2 WHERE financeiro_id = $1";
            // NULLIF stores an empty $4 as NULL. $6 fills both valor and valor_origem, which
            // agrees with the exchange rate of 1: an entry of 150.00 writes 150.00 twice.
            const char* const movimento =
                "INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, valor, "
                "valor_origem, cambio, moeda_financeiro) VALUES ($1, $2, $3, NULLIF($4, ''), $5, $6, $6, 1, 'BRL')";
            if (umaTransacao) {
                // One save: every statement pipelined in one transaction, as the server sends them.
                TPipelineLibpq p(db);
                p.comando("BEGIN");
                for (const auto& [id, valor, forma] : linhas) {
                    p.executarSql(liquidar, {id, hoje});
                    p.executarSql(movimento, {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(), id, kConta,
                                              forma, hoje, valor});
                }
                p.comando("COMMIT");
                // Has to come before the clock is read, so the pipelined work counts in the
                // sample, and inside the try, so a failure reaches the handler below.
                p.concluir();
            } else {
                for (const auto& [id, valor, forma] : linhas) {
                    TBenchLocalServer::exec(db, "BEGIN");
                    TBenchLocalServer::execParams(db, liquidar, {id, hoje});
                    // The payment method is passed empty here and ends up NULL, while the
                    // single-transaction branch passes the entry's own forma.
                    TBenchLocalServer::execParams(db, movimento,
                                                  {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(), id,
                                                   kConta, QByteArray(), hoje, valor});
                    TBenchLocalServer::exec(db, "COMMIT");
                }
            }
        } catch (const Exception& e) {
            // Ends a transaction left open by the failure, which would otherwise block later
            // statements on this shared connection. The result is freed unread, so the message
            // reported is that of the first error.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(marca)) {
            state.SkipWithError("lançamentos não liquidados");
            return;
        }
        guardarAmostra(amostras, segundos);
        state.SetIterationTime(segundos);
    }
}

void BM_LiquidarExecutar(benchmark::State& s) { liquidarPeloModulo(s, false, g_executar); }
void BM_LiquidarExecutarLibpq(benchmark::State& s) { liquidarPeloLibpq(s, false, g_executarLibpq); }
void BM_LiquidarDadosVenda(benchmark::State& s) { liquidarPeloModulo(s, true, g_venda); }
void BM_LiquidarDadosVendaLibpq(benchmark::State& s) { liquidarPeloLibpq(s, true, g_vendaLibpq); }
// One iteration per run, because each one needs a whole new batch. Manual time keeps creating and
// checking that batch out of the reported figure.
BENCHMARK(BM_LiquidarExecutar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LiquidarExecutarLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LiquidarDadosVenda)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LiquidarDadosVendaLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The first lambda brings the server up before the benchmarks; the second compares the lists
    // afterwards, each module variant with the libpq run that writes in the same transaction
    // pattern.
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const int porLancamento =
            relatarRazao(u"%1 lançamentos liquidados, uma gravação por lançamento"_s.arg(kLancamentos),
                         "TLiquidarLancamentos", g_executar, "libpq", g_executarLibpq, kMaximoPorLancamento, 1);
        const int numaGravacao =
            relatarRazao(u"%1 lançamentos liquidados com os dados da venda numa gravação"_s.arg(kLancamentos),
                         "TLiquidarLancamentos", g_venda, "libpq", g_vendaLibpq, kMaximoNumaGravacao, 1);
        // Both comparisons are made before either result counts; results of 0 and 1 give 1.
        return std::max(porLancamento, numaGravacao);
    });
}
