/*
 * Times the saving of a batch of new finance entries with their lines, once through the entry
 * module and once as plain inserts over libpq. servidor() removes old entries, creates the person
 * they refer to and starts the server, so it has to run before g_pessoa is read. The module side
 * builds the batch in memory, times ApplyUpdates alone and then counts the stored lines; the libpq
 * side computes the same values and sends them in one transaction. Both number their lots, so that
 * each iteration's rows can be told apart. main reports the ratio and deletes the entries.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "BenchParametros.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/RegistrarFinance.h"
#include "registers/RegistrarRegisters.h"

#include <QUuid>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Saving a batch of finance entries through the entry module and the local server against
// hand-written libpq on the same data: 1 000 new receivables with three category lines and two
// cost-centre lines each in one save (the same inserts, and the change-log rows the server
// writes for the entries, in one transaction).
namespace {

// Entries per lot. The expected line counts are derived from it, but the report's text repeats the
// number as a literal.
constexpr int kLancamentos = 1000;
constexpr double kMaximo = 2.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
// The order matters: the libpq side writes the third category as 'D' and subtracts it, and the
// first two as 'R'.
const char* const kCategorias[] = {"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701", "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702",
                                   "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"};
const char* const kCentros[] = {"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801", "3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802"};

QByteArray g_pessoa;

// Set up once, on the first call, which main makes before the measurements. Old entries are
// deleted because lot numbers restart at 1 in each process and leftovers would upset the line
// counts.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_financeiro.json"_s);
        TBenchLocalServer::exec(server->db(), "DELETE FROM financeiro WHERE descricao LIKE 'Bench %'");
        PGresult* r = PQexec(server->db(), "INSERT INTO pessoa (nome, tipo) VALUES ('Bench cliente', 'F') RETURNING pessoa_id");
        // Copies the id out of the result before PQclear frees it.
        g_pessoa = QByteArray(PQgetvalue(r, 0, 0));
        PQclear(r);
        server->start();
        return server;
    }();
    return *s;
}

// The pattern takes the rows of both sides, such as "Bench 1-0" and "Bench libpq 1-0", and would
// match any other entry whose description starts with "Bench ".
void limpar() { TBenchLocalServer::exec(servidor().db(), "DELETE FROM financeiro WHERE descricao LIKE 'Bench %'"); }

TAmostras g_dm, g_libpq;

// Filling the batch takes many calls on the module but is left out of the sample; what is measured
// is the single ApplyUpdates that sends it.
void BM_GravarLancamentosDmFinanceiro(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(conn.get());
    // The settings as the program has them: stored on the server, for the head office.
    static const bool registrado = [&] {
        // Runs once per process through the static initialiser, even if the library enters this
        // function again for a repetition.
        registrarParametrosBench(conn, QStringLiteral("{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5D}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
        });
        return true;
    }();
    Q_UNUSED(registrado);
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        // A new module for each lot, so its datasets start without rows or pending changes from
        // the last one.
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{kEmpresa}; };
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conn);
        // The category module is reached through dm, so this reference must not be used once dm is
        // gone; both end with the iteration.
        TDmFinanceiroCategoriaClient& cat = *dm->Categorias();
        cat.cds->setClientConnection(conn);
        dm->cdsFinanceiro->setFilterDetails(true);
        // Entries and lines are opened empty, since the batch only adds rows and needs none from
        // the server.
        dm->cdsFinanceiro->OpenEmpty();
        dm->cdsFinanceiroCentroCusto->OpenEmpty();
        cat.cds->OpenEmpty();
        ++lote;
        for (int i = 0; i < kLancamentos; ++i) {
            dm->cdsFinanceiro->Append();
            dm->PESSOA_ID->setAsString(QString::fromLatin1(g_pessoa));
            dm->DESCRICAO->setAsString(u"Bench %1-%2"_s.arg(lote).arg(i));
            // The day stays between 1 and 28: entry 0 falls on the 1st, entry 27 on the 28th and
            // entry 28 on the 1st again.
            dm->VENCIMENTO->setAsDate(QDate(2027, 1, 1 + i % 28));
            for (int c = 0; c < 3; ++c) {
                // Entry i gets 10.00, 11.00 and 12.00 plus i cents, so the values change from one
                // entry to the next.
                cat.Adicionar(QString::fromLatin1(kCategorias[c]), QString(), coManual, Currency::fromCents(1000 + c * 100 + i));
                cat.cds->Post();
            }
            // Read after the three lines are posted, because the entry takes its value from their
            // total.
            dm->VALOR->setAsCurrency(cat.ValorTotalCategorias());
            for (int c = 0; c < 2; ++c) {
                dm->cdsFinanceiroCentroCusto->Append();
                dm->CC_CENTRO_CUSTO_ID->setAsString(QString::fromLatin1(kCentros[c]));
                dm->CC_PERCENTUAL->setAsFloat(c == 0 ? 60 : 40);
                dm->cdsFinanceiroCentroCusto->Post();
            }
            // Closes the entry before the next Append. Saving the batch is left to ApplyUpdates.
            dm->cdsFinanceiro->Post();
        }
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = false;
        try {
            // Can fail in two ways, by an exception or by returning false. Both end the benchmark
            // with an error and no sample.
            ok = dm->ApplyUpdates();
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("gravação recusada");
            return;
        }
        // Every line reached the tables.
        const QByteArray lotes = "'Bench " + QByteArray::number(lote) + "-%'";
        const QByteArray sql = QByteArray("SELECT (SELECT count(*) FROM financeiro_categoria fc JOIN financeiro f USING "
                                          "(financeiro_id) WHERE f.descricao LIKE ") +
                               lotes + ") || '/' || (SELECT count(*) FROM financeiro_centro_custo fcc JOIN financeiro f "
                                       "USING (financeiro_id) WHERE f.descricao LIKE " + lotes + ")";
        PGresult* r = PQexec(servidor().db(), sql.constData());
        const QByteArray contagem(PQgetvalue(r, 0, 0));
        PQclear(r);
        // For 1000 entries the expected text is "3000/2000". Both counts join to the entry, so a
        // line stored without its entry is missed and fails the check.
        if (contagem != QByteArray::number(3 * kLancamentos) + '/' + QByteArray::number(2 * kLancamentos)) {
            state.SkipWithError(QByteArray(QByteArray("linhas gravadas: ") + contagem).constData());
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// Fixed at three iterations, as each one adds a thousand entries to the tables.
BENCHMARK(BM_GravarLancamentosDmFinanceiro)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The baseline: the same rows as prepared statements' worth of work done by hand, with text
// formatting and line ids inside the clock.
void BM_GravarLancamentosLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        ++lote;
        // The ids of the entries are made before the clock starts.
        std::vector<QByteArray> ids;
        for (int i = 0; i < kLancamentos; ++i)
            ids.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1());
        const auto t0 = std::chrono::steady_clock::now();
        try {
            TPipelineLibpq p(db);
            p.comando("BEGIN");
            for (int i = 0; i < kLancamentos; ++i) {
                const QByteArray& id = ids[size_t(i)];
                const QByteArray descricao = "Bench libpq " + QByteArray::number(lote) + '-' + QByteArray::number(i);
                QByteArray valores[3];
                Currency total;
                for (int c = 0; c < 3; ++c) {
                    const Currency v = Currency::fromCents(1000 + c * 100 + i);
                    // The third line is an expense and is taken off: entry 0 is 10.00 + 11.00 -
                    // 12.00 = 9.00, and entry i is 9.00 plus i cents, so the total stays positive.
                    // The line itself keeps its amount without a sign.
                    total += c == 2 ? -v : v;
                    valores[c] = v.toString(4).toLatin1();
                }
                const QByteArray valor = total.toString(4).toLatin1();
                // $5 goes into both valor and valor_final, and the due date follows the same
                // 28-day cycle as on the module side.
                p.executarSql(
                              "INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, valor, valor_final, "
                              "movimento, pessoa_id, cancelado, emissao, moeda, boleto_cambio, boleto_valor, boleto_emitido, "
                              "cobranca_situacao, cobranca_situacao_anterior, status_pagamento, periodicidade, tipo_recorrencia, "
                              "gerado_sistema, conferido, tipo, fatura_invalida, fatura_fechada) VALUES ($1, $2, $3, $4, $5, $5, "
                              "'C', $6, '0', current_date, 'BRL', 1, 0, '0', 0, 0, 0, 0, 0, false, false, 'normal', false, false)",
                              {id, kEmpresa.toLatin1(), descricao, QDate(2027, 1, 1 + i % 28).toString(Qt::ISODate).toLatin1(),
                               valor, g_pessoa});
                // One log row per entry, under the entry's own id; the category and cost-centre
                // lines get none.
                p.executarSql("INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ($1, 'Inserção', $2, 'financeiro')",
                              {id, "Descrição: \"" + descricao + "\"\r\nValor: \"" + valor + "\""});
                // The type goes with the sign used in the total: 'R' for the two lines added and
                // 'D' for the one subtracted.
                for (int c = 0; c < 3; ++c)
                    p.executarSql(
                                  "INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, "
                                  "tipo, valor, valor_original, origem) VALUES ($1, $2, $3, $4, $5, 0, 'manual')",
                                  {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(), id, kCategorias[c],
                                   c == 2 ? "D" : "R", valores[c]});
                // Shares of 60 and 40, as in the module's batch.
                for (int c = 0; c < 2; ++c)
                    p.executarSql(
                                  "INSERT INTO financeiro_centro_custo (financeiro_centro_custo_id, financeiro_id, centro_custo_id, "
                                  "percentual) VALUES ($1, $2, $3, $4)",
                                  {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(), id, kCentros[c],
                                   c == 0 ? "60" : "40"});
            }
            // The transaction covers the whole lot, so its entries and lines are stored together
            // or not at all.
            p.comando("COMMIT");
            p.concluir();
        } catch (const Exception& e) {
            // Closes the transaction left open by the failure, because servidor() hands the same
            // connection to later callers; PQclear frees the result of the command.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_GravarLancamentosLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

// The setup callback brings the server up before the benchmarks, and the second one reports the
// ratio against kMaximo. A failure while deleting the entries is ignored, so the exit code remains
// that of the run.
int main(int argc, char** argv)
{
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = u"Gravação de 1 000 lançamentos com 3 categorias e 2 centros de custo cada"_s;
        return relatarRazao(oQue, "TDmFinanceiro", g_dm, "libpq", g_libpq, kMaximo, 1);
    });
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
