/*
 * Times the invoicing of a batch of open supplier items, once through TDmFaturaFornecedorClient
 * and once through statements sent one by one over libpq. servidor() creates the suppliers on its
 * first call, and novosItens adds a new batch before each measurement, because invoicing ties the
 * items to an entry and they cannot serve twice. Item i belongs to supplier i % kFornecedores on
 * both sides, so a batch always gives one invoice per supplier. The times go to g_dm and g_libpq,
 * and main reports their ratio.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "BenchParametros.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/RegistrarBilling.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/RegistrarFinance.h"
#include "registers/RegistrarRegisters.h"

#include <QUuid>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Supplier invoices of 500 open items of five suppliers through the generation module and the
// local server, in one apply, against hand-written libpq doing the same inserts and updates (five
// entries with their change-log rows and category lines, 500 items linked) in one transaction.
namespace {

// 500 items over five suppliers make 100 items an invoice.
constexpr int kItens = 500;
constexpr int kFornecedores = 5;
constexpr double kMaximo = 3.0;
// The items, the registered settings and the hand-written invoices all use this company.
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const char* const kCategoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701";

// The position is the supplier's number: novosItens and the hand-written invoices both index by
// it, so the order must not change once servidor() has filled it.
std::vector<QByteArray> g_fornecedores;

TBenchLocalServer& servidor()
{
    // Runs once, on the first call. The suppliers are in the database before the server starts,
    // and their ids are kept for the whole run.
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_fatura.json"_s);
        for (int f = 0; f < kFornecedores; ++f) {
            const QByteArray sql = "INSERT INTO pessoa (nome, tipo) VALUES ('Bench fornecedor " + QByteArray::number(f) +
                                   "', 'J') RETURNING pessoa_id";
            PGresult* r = PQexec(server->db(), sql.constData());
            // Copies the id, since PQclear frees the memory PQgetvalue points into.
            g_fornecedores.emplace_back(PQgetvalue(r, 0, 0));
            PQclear(r);
        }
        server->start();
        return server;
    }();
    return *s;
}

// 500 new open supplier items of the bench suppliers; their keys.
std::vector<QByteArray> novosItens(int lote)
{
    std::vector<QByteArray> ids;
    // One transaction for the batch, so the 500 inserts share a single commit.
    TBenchLocalServer::exec(servidor().db(), "BEGIN");
    for (int i = 0; i < kItens; ++i) {
        // Ids are kept in the order of i, which lets the caller work out the supplier and value of
        // each from its position. Item 8 belongs to supplier 3 and is worth 10 + 8 % 7 = 11.
        ids.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1());
        TBenchLocalServer::execParams(servidor().db(),
                                      "INSERT INTO financeiro_item (financeiro_item_id, empresa_id, pessoa_id, descricao, "
                                      "cliente_fornecedor, tipo, moeda, valor, vencimento) VALUES ($1, $2, $3, $4, 'F', "
                                      "'FAT', 'BRL', $5, current_date + 10)",
                                      {ids.back(), kEmpresa.toLatin1(), g_fornecedores[size_t(i % kFornecedores)],
                                       "Bench fatura " + QByteArray::number(lote), QByteArray::number(10 + i % 7)});
    }
    // Has to come before returning: another connection cannot see the items until they are
    // committed.
    TBenchLocalServer::exec(servidor().db(), "COMMIT");
    return ids;
}

QStringList textos(const std::vector<QByteArray>& ids)
{
    QStringList l;
    for (const QByteArray& id : ids)
        l << QString::fromLatin1(id);
    return l;
}

TAmostras g_dm, g_libpq;

void BM_GerarFaturasFornecedor(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(conn.get());
    // The function can be entered more than once in a run, as with repetitions, while the settings
    // are registered a single time, with the first call's connection.
    static const bool registrado = [&] {
        registrarParametrosBench(conn, QStringLiteral("{3B7E1A9C-5D2F-4C8B-9E6A-1F0D2C3B4A59}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
            RegistrarBilling(m);
        });
        return true;
    }();
    Q_UNUSED(registrado);
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        const QStringList itens = textos(novosItens(++lote));
        std::unique_ptr<TDmFaturaFornecedorClient> dm(TCustomDM::Criar<TDmFaturaFornecedorClient>());
        // The hook receives the work as a function and has to call it, or that work would not run.
        // Here it is called directly, with nothing around it.
        dm->ExecutarComAcessoTotal = [](const std::function<void()>& f) { f(); };
        // Limits the list to this batch's ids and must be set before Open, so that open items of
        // other batches do not enter the invoices.
        dm->cds->AddCondition(dm->FINANCEIRO_ITEM_ID, itens);
        dm->cds->Open();
        if (dm->cds->RecordCount() != kItens) {
            state.SkipWithError("itens abertos não encontrados");
            return;
        }
        // The list is already open, so the clock covers GerarFaturas alone.
        const auto t0 = std::chrono::steady_clock::now();
        bool ok = false;
        // A refusal by exception becomes a skipped benchmark with its message, and the report can
        // still run.
        try {
            ok = dm->GerarFaturas();
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Returning true is not enough: there must also be exactly one invoice per supplier, or
        // the time is not stored.
        if (!ok || dm->FaturasGeradas().size() != kFornecedores) {
            state.SkipWithError("geração recusada");
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// The count is fixed because each iteration needs 500 new items, whose creation is not part of the
// reported time.
BENCHMARK(BM_GerarFaturasFornecedor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_GerarFaturasFornecedorLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    // Starts far from the other counter so that the descriptions of the two sides differ: the
    // first batch here is Bench fatura 1001, there Bench fatura 1.
    static int lote = 1000; // across repetitions too: each lot is new
    for (auto _ : state) {
        const std::vector<QByteArray> itens = novosItens(++lote);
        std::vector<QByteArray> faturas;
        // Invoice ids are made before the clock and on the client, so the later statements can
        // name them without a read.
        for (int f = 0; f < kFornecedores; ++f)
            faturas.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1());
        const auto t0 = std::chrono::steady_clock::now();
        try {
            TBenchLocalServer::exec(db, "BEGIN");
            for (int f = 0; f < kFornecedores; ++f) {
                Currency total;
                // Steps through the items of supplier f and repeats the value rule of novosItens
                // in cents; the two formulas have to change together. Supplier 0 has items 0, 5,
                // 10 up to 495, and its total is 1299.
                for (int i = f; i < kItens; i += kFornecedores)
                    total += Currency::fromCents((10 + i % 7) * 100);
                const QByteArray valor = total.toString(4).toLatin1();
                // $3 is used twice, so the value and the final value are equal.
                TBenchLocalServer::execParams(
                    db,
                    "INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, valor, valor_final, "
                    "movimento, pessoa_id, cancelado, emissao, moeda, boleto_cambio, boleto_valor, boleto_emitido, "
                    "cobranca_situacao, cobranca_situacao_anterior, status_pagamento, periodicidade, tipo_recorrencia, "
                    "gerado_sistema, conferido, tipo, fatura_invalida, fatura_fechada) VALUES ($1, $2, 'Fatura Fornecedor', "
                    "current_date + 10, $3, $3, 'C', $4, '0', current_date, 'BRL', 1, 0, '0', 0, 0, 0, 0, 0, false, false, "
                    "'fatura_fornecedor', false, false)",
                    {faturas[size_t(f)], kEmpresa.toLatin1(), valor, g_fornecedores[size_t(f)]});
                // The log row takes the invoice's own id as log_id, which works because there is
                // one such row per invoice.
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ($1, "
                                              "'Inserção', $2, 'financeiro')",
                                              {faturas[size_t(f)], "Descrição: \"Fatura Fornecedor\"\r\nValor: \"" + valor + "\""});
                // A single category line carries the whole total of the invoice.
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, "
                                              "categoria_financeiro_id, tipo, valor, valor_original, origem) VALUES ($1, $2, "
                                              "$3, 'R', $4, 0, 'fatura')",
                                              {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(),
                                               faturas[size_t(f)], kCategoria, valor});
            }
            // One update per item, matched by position: the same remainders as in novosItens pick
            // the supplier's invoice and write back the value the item already had, so items and
            // total agree.
            for (int i = 0; i < kItens; ++i)
                TBenchLocalServer::execParams(db,
                                              "UPDATE financeiro_item SET financeiro_id = $1, valor = $2 WHERE "
                                              "financeiro_item_id = $3",
                                              {faturas[size_t(i % kFornecedores)], QByteArray::number(10 + i % 7),
                                               itens[size_t(i)]});
            // The commit is inside the clock, so the time includes making the batch durable.
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const Exception& e) {
            // Without this the shared connection would stay in a failed transaction and refuse
            // later statements. PQexec is called directly, so a failing rollback does not throw
            // out of the handler.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_GerarFaturasFornecedorLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // servidor() runs before the benchmarks, which keeps starting the server and creating the
    // suppliers out of the times.
    return rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = u"Faturas de 500 itens de 5 fornecedores numa gravação"_s;
        return relatarRazao(oQue, "TDmFaturaFornecedorClient", g_dm, "libpq", g_libpq, kMaximo, 1);
    });
}
