/*
 * Times the deletion of all client payments of a sale, once through the sale's data module and
 * once with plain SQL, and compares the seconds. Each iteration of either benchmark writes its own
 * sale with novaVenda, because a deletion uses up its payments, and starts the clock only
 * afterwards. The server is created on the first call of servidor, together with the shared
 * records in g_cadastros that novaVenda needs, so it has to exist before a sale is written. The
 * samples gather in two globals; main reports their ratio and then removes the sales.
 */
#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "BenchVendaServidor.h"
#include "ServicosVendaTeste.h"
#include "billing/RegistrarBilling.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "finance/RegistrarFinance.h"
#include "payments/RegistrarPayments.h"
#include "payments/VendaFinanceiroCliente.h"
#include "platform/Field.h"
#include "registers/RegistrarRegisters.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/RegistrarSales.h"

#include <QUuid>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Deleting every client payment of a sale through the builder and the local server against
// hand-written libpq: a sale of 100 lines paid by 300 open entries, three items per line; the
// builder cancels the 300 items, soft-deletes the 300 entries and saves the sale in one apply;
// libpq makes the same updates of the entries with the change-log rows the server writes for them
// and stamps the sale, in one transaction. The sale and its payments are written before the clock
// starts.
namespace {

constexpr int kLinhas = 100;
constexpr int kPagamentos = 300;
// Has to divide exactly: 300 / 100 = 3. With 250 payments the integer division would give 2 per
// line, only 200 entries would be written, and the builder's check against kPagamentos would fail.
constexpr int kPorLinha = kPagamentos / kLinhas;
constexpr double kMaximo = 3.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QByteArray kConta = "c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01";
const QByteArray kCategoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701";

// Handed to criarServidorVendaBench when the server is created, and read by novaVenda for the
// payer, product and supply ids.
TVendaBenchCadastros g_cadastros;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = criarServidorVendaBench(u"bench_excluir_pagamentos.json"_s, g_cadastros);
    return *s;
}

// A saved open sale of the 100 lines, 300.00 each, paid by 300 open entries of 100.00; its id.
QByteArray novaVenda(PGconn* db)
{
    // The text in observacoes marks the sale as the benchmark's own: limpar finds the sales by it,
    // so both places must keep the same words. The payer also serves as the seller, and RETURNING
    // gives the new id without a second query.
    PGresult* r = PQexec(db, QByteArray("INSERT INTO vendas (vendedor_id, pagante_id, empresa_id, data_venda, situacao, observacoes) "
                              "VALUES ('" + g_cadastros.pagante + "', '" + g_cadastros.pagante + "', '" + kEmpresa.toLatin1() +
                              "', current_date, 'A', 'Bench exclusao pagamentos') RETURNING id")
                                 .constData());
    const QByteArray id(PQgetvalue(r, 0, 0));
    PQclear(r);
    // generate_series repeats the one product for all the lines. The 300 of each line equals its
    // three payments of 100, so the sale is paid in full.
    TBenchLocalServer::exec(db, QByteArray("INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, passageiros, "
                                 "data_inicio, valor_unitario, total_produtos, total_cliente) SELECT '" + id + "', '" + g_cadastros.produto + "', '" +
                                 g_cadastros.fornecimento + "', 'OU', '0', current_date + 30, 300, 300, 300 FROM generate_series(1, " +
                                 QByteArray::number(kLinhas) + ")")
                                    .constData());
    // Each line's three payments: an open entry and the client item it gathers.
    TBenchLocalServer::exec(db, QByteArray("WITH p AS (SELECT vp.vendas_produtos_id, gen_random_uuid()::text AS fid, "
                                 "current_date + n AS venc FROM vendas_produtos vp, generate_series(1, " +
                                 QByteArray::number(kPorLinha) + ") n WHERE vp.vendas_id = '" + id + "'), f AS (INSERT INTO "
                                 "financeiro (financeiro_id, empresa_id, venda_id, descricao, emissao, vencimento, valor, "
                                 "valor_final, movimento, pessoa_id, cancelado, moeda, status_pagamento, tipo) SELECT fid, '" +
                                 kEmpresa.toLatin1() + "', '" + id + "', 'Pagamento venda', current_date, venc, 100, 100, 'C', '" +
                                 g_cadastros.pagante + "', '0', 'BRL', 0, 'pagamento_venda' FROM p) INSERT INTO financeiro_item "
                                 "(vendas_produtos_id, empresa_id, cliente_fornecedor, tipo, valor, pessoa_id, financeiro_id, "
                                 "vencimento) SELECT vendas_produtos_id, '" + kEmpresa.toLatin1() + "', 'C', 'FAT', 100, '" +
                                 g_cadastros.pagante + "', fid, venc FROM p")
                                    .constData());
    // Gives each entry one category row for its full 100. It selects from financeiro, so it must
    // come after the statement that writes the entries.
    TBenchLocalServer::exec(db, QByteArray("INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, "
                                 "categoria_financeiro_id, tipo, valor, valor_original, origem) SELECT gen_random_uuid()::text, "
                                 "financeiro_id, '" + kCategoria + "', 'R', 100, 0, 'venda' FROM financeiro WHERE venda_id = '" +
                                 id + "'")
                                    .constData());
    return id;
}

TAmostras g_dm, g_libpq;

// Returns the first column of the first row as text, so the query has to yield a row, as a count
// does. The value is copied before PQclear frees the result it points into.
QByteArray contar(const QByteArray& sql)
{
    PGresult* r = PQexec(servidor().db(), sql.constData());
    const QByteArray v(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

void BM_ExcluirPagamentosBuilder(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(conn.get());
    // Lives outside the loop, so it outlasts the data module that each iteration creates.
    TServicosVendaTeste servicos;
    // A static initialiser runs once per process, so the modules are not registered again if the
    // library calls this function more than once.
    static const bool registrado = [&] {
        registrarParametrosBench(conn, QStringLiteral("{5E1B7C3A-9D2F-4A6E-8B1C-3F5D7A9E1C20}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
            RegistrarSales(m);
            RegistrarPayments(m);
            RegistrarBilling(m);
        });
        return true;
    }();
    Q_UNUSED(registrado);
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray vendaId = novaVenda(servidor().db());
        std::unique_ptr<TDmBaseVendaClient> v(TCustomDM::Criar<TDmBaseVendaClient>());
        // Opening the sale and loading its client payments stay ahead of the clock; the
        // measurement covers the deletion and its save, not the reading.
        if (!v->AbrirVenda(QString::fromLatin1(vendaId))) {
            state.SkipWithError("venda não encontrada");
            return;
        }
        v->AtualizarFinanceiroCliente();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // Cancels, soft-deletes and saves in this one call; an exception from it ends the
            // benchmark with its message and leaves no sample.
            TVendaFinanceiroCliente::ExcluirPagamentos(*v);
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Asks the database and not the data module, so the count shows that the save really
        // arrived. The query runs after the clock has stopped.
        const QByteArray excluidos = contar("SELECT count(*) FROM financeiro WHERE cancelado = '1' AND venda_id = '" + vendaId + "'");
        // Compared as text, since contar returns the digits as they came: 300 against 300.
        if (excluidos != QByteArray::number(kPagamentos)) {
            state.SkipWithError(QByteArray("excluídos: " + excluidos).constData());
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// Three iterations give three samples, each from a sale of its own.
BENCHMARK(BM_ExcluirPagamentosBuilder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExcluirPagamentosLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const QByteArray vendaId = novaVenda(db);
        QList<QByteArray> entradas;
        // The ids are fetched before the clock starts, so the SQL side, like the builder, is not
        // charged for finding the payments.
        PGresult* r = PQexec(db, QByteArray("SELECT financeiro_id FROM financeiro WHERE venda_id = '" + vendaId + "'").constData());
        for (int i = 0; i < PQntuples(r); ++i)
            entradas << QByteArray(PQgetvalue(r, i, 0));
        PQclear(r);
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // SET LOCAL lasts only until the transaction ends, so the connection, which the other
            // functions here share, gets its former search path back.
            TBenchLocalServer::exec(db, "BEGIN; SET LOCAL search_path TO demo, public");
            // Two statements per entry, an update and its log row, make 600 for the 300 entries.
            // They are sent one at a time, so the measured time includes as many round trips.
            for (const QByteArray& id : entradas) {
                TBenchLocalServer::execParams(db,
                                              "UPDATE financeiro SET cancelado = '1', atualizado_em = localtimestamp WHERE "
                                              "financeiro_id = $1",
                                              {id});
                // The log row takes the entry's own id and describes the change from 0 to 1 in
                // words, with the quotation marks as part of the stored text.
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ($1, 'Edição', "
                                              "$2, 'financeiro')",
                                              {id, "Cancelado: \"0\" -> \"1\""});
            }
            TBenchLocalServer::execParams(db, "UPDATE vendas SET atualizado_em = localtimestamp WHERE id = $1", {vendaId});
            // The commit lies inside the timed part, because the builder's time includes its save
            // as well.
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const Exception& e) {
            // After an error PostgreSQL refuses further commands until the transaction is ended.
            // Rolling back frees the shared connection for later work such as limpar, and PQclear
            // releases the result of the rollback itself.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ExcluirPagamentosLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Removes the sales of both benchmarks, found by their mark in observacoes, not by remembered ids.
void limpar()
{
    PGconn* db = servidor().db();
    const QByteArray vendas = "(SELECT id FROM vendas WHERE observacoes = 'Bench exclusao pagamentos')";
    // The order matters: the first three statements find their rows through the marked sales, and
    // the first also through the lines. If the sales went first, the subquery would be empty and
    // the rest would stay behind.
    for (const QByteArray& sql : std::initializer_list<QByteArray>{
             "DELETE FROM financeiro_item WHERE vendas_produtos_id IN (SELECT vendas_produtos_id FROM vendas_produtos WHERE "
          "vendas_id IN " + vendas + ")",
          "DELETE FROM financeiro WHERE venda_id IN " + vendas, "DELETE FROM vendas_produtos WHERE vendas_id IN " + vendas,
          QByteArray("DELETE FROM vendas WHERE observacoes = 'Bench exclusao pagamentos'")})
        TBenchLocalServer::exec(db, sql.constData());
}

} // namespace

int main(int argc, char** argv)
{
    // Creating the server as the preparation step keeps its start-up out of the benchmarks. The
    // result is kept in r so that the clean-up can run before the program returns it.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        // The counts in this label are fixed text and have to follow kPagamentos and kLinhas by
        // hand.
        const QString oQue = u"300 pagamentos de 100 produtos excluídos numa gravação"_s;
        return relatarRazao(oQue, "TVendaFinanceiroCliente", g_dm, "libpq", g_libpq, kMaximo, 1);
    });
    // An exception in the clean-up is swallowed, so the exit code still tells how the benchmarks
    // went.
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
