/*
 * Compares settling a batch of payables with one cheque through the application's own classes
 * against the equivalent SQL sent directly. Each iteration of either benchmark creates a fresh
 * batch under its own mark, times only the reading and settling, and then has conferir() check the
 * database before the sample is kept. The server and client connection are built once and shared,
 * as are the hooks that replace the cheque form and the printer. The two lists of samples meet in
 * the ratio reported at the end of main().
 */
#include "BenchLancamentosLote.h"
#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "billing/BaseImpressaoCheque.h"
#include "billing/ChequeDataClient.h"
#include "billing/ImpressaoCheque.h"
#include "billing/RegistrarBilling.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/RegistrarFinance.h"
#include "platform/Field.h"
#include "registers/RegistrarRegisters.h"
#include "reports/SaidaRelatorio.h"

#include <QGuiApplication>
#include <QUuid>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

// One cheque for 1 000 open payables through TImpressaoCheque and the local server (the form
// filled at once, every entry settled with a movement of its own value and saved in one call,
// the dot-matrix text made) against hand-written libpq doing the same reads (the entries, then
// their category lines and movements in one query each) and writes (the settlement date and
// one movement per entry) in one transaction.
namespace {

// ZINVO_BENCH_CHEQUE sets another count (a quick look at how the time grows).
const int kLancamentos = qEnvironmentVariableIntValue("ZINVO_BENCH_CHEQUE") > 0
                             ? qEnvironmentVariableIntValue("ZINVO_BENCH_CHEQUE")
                             : 1000;
constexpr double kMaximo = 3.0;
// The batches are created for this company, and the data module is allowed to see only this one,
// so the two uses must agree.
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
// Both paths draw the cheque on this account, so they write comparable movements.
const QByteArray kConta = "c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01";
const char* const kCategoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705";

// Built on the first call and kept until the process ends. The server belongs to this object, so
// servidor() creates it too if it is called first.
TBenchLancamentosLote& lotes()
{
    static TBenchLancamentosLote l(u"bench_cheque.json"_s, "Bench fornecedor");
    return l;
}

TBenchLocalServer& servidor() { return lotes().Servidor(); }

// A batch of open payables of the bench's person, with one category line each.
QByteArray criarLote(const QByteArray& marca)
{
    return lotes().CriarLote(marca, kLancamentos, kEmpresa.toLatin1(), "D", kCategoria);
}

// The number 4711 must match the one typed in by the OnEditarCheque hook and the one in the
// hand-written INSERT; change all three together.
bool conferir(const QByteArray& marca) { return lotes().Liquidados(marca, kLancamentos, "m.cheque_numero = 4711"); }

// Takes the place of screen and printer, so no device time is measured. ImprimirTexto() accepts
// only text that is not empty, so a cheque that produced none is reported to the caller as not
// printed.
class TSaidaTextoBench : public TSaidaRelatorio
{
public:
    void Visualizar(TCustomDmReport&) override {}
    bool Imprimir(TRelatorio&) override { return true; }
    bool ImprimirTexto(TRelatorio&, const QString& texto) override { return !texto.isEmpty(); }
};

std::shared_ptr<TClientConnectionRest> conexao()
{
    // Runs once: the output and the cheque hook installed here are global and serve every later
    // iteration.
    static const std::shared_ptr<TClientConnectionRest> conn = [] {
        std::shared_ptr<TClientConnectionRest> c = servidor().conectar();
        registrarServicosBench(c.get());
        registrarParametrosBench(c, QStringLiteral("{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5E}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
            RegistrarBilling(m);
        });
        TSaidaRelatorio::Instalar(std::make_shared<TSaidaTextoBench>());
        // Stands in for the user at the cheque form: fills in account, number and date, posts the
        // record and returns true to confirm.
        TBaseImpressaoCheque::OnEditarCheque = [](TDmCheque& c) {
            c.CONTA_ID->setAsString(QString::fromLatin1(kConta));
            c.NUMERO->setAsInteger(4711);
            c.DATA->setAsDate(QDate::currentDate());
            c.cdsCheque->Post();
            return true;
        };
        return c;
    }();
    return conn;
}

TAmostras g_cheque, g_libpq;

void BM_ChequeMultiplo(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = conexao();
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        // The run settles the entries it reads, so a batch cannot be used twice. The mark, such as
        // Bench cheque 1, is also what the query below selects by.
        const QByteArray marca = criarLote("Bench cheque " + QByteArray::number(++lote));
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{kEmpresa}; };
        // Every dataset of the module needs the connection before the first Open(); this is set up
        // before the clock starts.
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conn);
        // The clock covers opening the entries as well as settling them, just as the libpq side
        // times its reads and writes.
        const auto t0 = std::chrono::steady_clock::now();
        try {
            dm->cdsFinanceiro->AddCondition(dm->DESCRICAO, qcEqual, QString::fromLatin1(marca));
            dm->cdsFinanceiro->Open();
            // Declared after dm and inside the try, so it is destroyed before the module it points
            // to, and its destruction is timed too.
            TImpressaoCheque cheque;
            cheque.SetFinanceiro(dm.get());
            cheque.ImprimirMultiplos();
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked after the clock has stopped. A batch that was not fully settled ends the
        // benchmark without a sample, so incomplete work cannot pass for speed.
        if (!conferir(marca)) {
            state.SkipWithError("lançamentos não liquidados pelo cheque");
            return;
        }
        guardarAmostra(g_cheque, segundos);
        // The benchmarks are registered with manual time, so this is the figure reported; creating
        // and checking the batch stay out of it.
        state.SetIterationTime(segundos);
    }
}

void BM_ChequeMultiploLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        const QByteArray marca = criarLote("Bench libpq cheque " + QByteArray::number(++lote));
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // The column list fixes the positions used below: l[0] is the entry's id and l[1] its
            // final value. The two extra queries match the reads of the application's path.
            const auto linhas = TBenchLancamentosLote::LerLote(
                db, marca, "financeiro_id, valor_final",
                {"SELECT * FROM financeiro_categoria WHERE financeiro_id = ANY($1)",
                 "SELECT * FROM conta_movimento WHERE financeiro_id = ANY($1)"});
            const QByteArray hoje = QDate::currentDate().toString(Qt::ISODate).toLatin1();
            const char* const liquidar = "UPDATE financeiro SET liquidacao = $2 WHERE financeiro_id = $1";
            // The value is negated in the SQL because money leaves the account: an entry of 150.00
            // gives a movement of -150.00. The cast gives the parameter a type before the minus is
            // applied. With an exchange rate of 1, valor and valor_origem are equal.
            const char* const movimento =
                "INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, data, valor, "
                "valor_origem, cambio, moeda_financeiro, cheque_numero) VALUES ($1, $2, $3, $4, $5, -$6::numeric, "
                "-$6::numeric, 1, 'BRL', 4711)";
            // One save: every statement pipelined in one transaction, as the server sends them.
            TPipelineLibpq p(db);
            p.comando("BEGIN");
            for (const auto& l : linhas) {
                p.executarSql(liquidar, {l[0], hoje});
                // The values follow the order of $1 to $6; the movement's id is generated here,
                // inside the timed stretch.
                p.executarSql(movimento, {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(), l[0], kConta,
                                          QByteArray(TDmFormaPagamento::Cheque), hoje, l[1]});
            }
            p.comando("COMMIT");
            // Kept inside the try, so an error raised here also reaches the rollback below.
            p.concluir();
        } catch (const Exception& e) {
            // The pipeline object is already destroyed here, as it lives inside the try. The
            // rollback keeps an open transaction from carrying over on the shared connection; if
            // BEGIN was never reached, PostgreSQL merely warns.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(marca)) {
            state.SkipWithError("lançamentos não liquidados pelo libpq");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}

BENCHMARK(BM_ChequeMultiplo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ChequeMultiploLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The cheque's text is laid out by the report layer, which measures with fonts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable when the application object is constructed, so it has to be
    // set before this call.
    return rodarBenchmarks<QGuiApplication>(argc, argv, [] { servidor(); }, [] {
        return relatarRazao(u"Um cheque para %1 lançamentos a pagar, liquidados numa gravação"_s.arg(kLancamentos),
                            "TImpressaoCheque", g_cheque, "libpq", g_libpq, kMaximo, 1);
    });
}
