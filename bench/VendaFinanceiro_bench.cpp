/*
 * Times the saving of a card payment in instalments, first through the sale's data module and then
 * through hand-written statements. Each iteration starts from a fresh sale made by novaVenda, gets
 * its open balances ready outside the clock and times only the writing of the payment. The
 * builder's result is counted in the database afterwards; the libpq side relies on its transaction
 * going through without an exception. Both sides share the server and the registered ids from
 * servidor(), and their sales carry one mark in observacoes by which limpar finds them at the end.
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

// The entries of a sale's card payment through the builder and the local server against
// hand-written libpq: an agency credit card in 50 instalments over a sale of 500 lines, each
// instalment paying ten lines; the builder writes the 50 entries with their category line and
// card data, links the 500 client items to them and saves the sale in one apply; libpq inserts the
// same entries, category lines, card data and items, updates the 500 sale lines, removes their paid
// balances and writes the change-log rows the server writes for the entries, in one transaction.
// The sale, its balances and the payment's items are prepared before the clock starts.
namespace {

constexpr int kLinhas = 500;
constexpr int kParcelas = 50;
// Ten lines per instalment. The division has to come out even, or the last lines would belong to
// no instalment and the item count checked later would fall short of kLinhas.
constexpr int kPorParcela = kLinhas / kParcelas;
constexpr double kMaximo = 3.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QByteArray kConta = "c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01";
const QByteArray kCategoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701";
const QByteArray kCartao = "348e3bd9-7e6a-47cf-a387-8e685996a56f";

// Handed to criarServidorVendaBench inside servidor(), so the server has to be asked for before
// these ids are used.
TVendaBenchCadastros g_cadastros;

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = criarServidorVendaBench(u"bench_venda_financeiro.json"_s, g_cadastros);
    return *s;
}

// Plain text form without braces, ready to be passed as a statement parameter.
QByteArray novoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(); }

// A saved open sale of the 500 lines, 100.00 each; its id.
QByteArray novaVenda(PGconn* db)
{
    // One person stands as both salesperson and payer. The id is made by the database and comes
    // back through RETURNING.
    PGresult* r = PQexec(db, QByteArray("INSERT INTO vendas (vendedor_id, pagante_id, empresa_id, data_venda, situacao, observacoes) "
                              "VALUES ('" + g_cadastros.pagante + "', '" + g_cadastros.pagante + "', '" + kEmpresa.toLatin1() +
                              "', current_date, 'A', 'Bench financeiro') RETURNING id")
                                 .constData());
    // Copies the text, because PQclear frees the memory PQgetvalue points into.
    const QByteArray id(PQgetvalue(r, 0, 0));
    PQclear(r);
    // One statement inserts all the lines, generate_series supplying one row for each.
    TBenchLocalServer::exec(db, QByteArray("INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, passageiros, "
                                 "data_inicio, valor_unitario, total_produtos, total_cliente) SELECT '" + id + "', '" + g_cadastros.produto + "', '" +
                                 g_cadastros.fornecimento + "', 'OU', '0', current_date + 30, 100, 100, 100 FROM generate_series(1, " +
                                 QByteArray::number(kLinhas) + ")")
                                    .constData());
    return id;
}

TAmostras g_dm, g_libpq;

void BM_ParcelasCartaoBuilder(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(conn.get());
    TServicosVendaTeste servicos;
    // A static, so the parameters are registered once per process even if the benchmark function
    // is entered again.
    static const bool registrado = [&] {
        registrarParametrosBench(conn, QStringLiteral("{0C2E4A6B-8D1F-4E3A-9B5C-7D9E1F3A5B7C}"), kEmpresa, [](TParamManager& m) {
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
        // A new sale for each iteration, since the lines of the previous one are already paid.
        const QByteArray vendaId = novaVenda(servidor().db());
        std::unique_ptr<TDmBaseVendaClient> v(TCustomDM::Criar<TDmBaseVendaClient>());
        if (!v->AbrirVenda(QString::fromLatin1(vendaId))) {
            state.SkipWithError("venda não encontrada");
            return;
        }
        // The lines as the sale editor leaves them: their figures and open client balances saved.
        QStringList linhas;
        // The ids are kept in dataset order and later cut into blocks of ten. FecharProdutoAtual
        // works on the current record, so it has to be called inside the walk.
        for (v->cdsVendasProdutos->First(); !v->cdsVendasProdutos->Eof(); v->cdsVendasProdutos->Next()) {
            linhas << v->VP_VENDAS_PRODUTOS_ID->AsString();
            v->FecharProdutoAtual();
        }
        // Saved here so that the timed apply carries the payment's changes and not the closing of
        // the lines. Anything but zero means the sale was not accepted.
        if (v->ApplyUpdates() != 0) {
            state.SkipWithError("venda recusada");
            return;
        }
        std::vector<TParcelaVenda> parcelas;
        for (int p = 0; p < kParcelas; ++p) {
            TParcelaVenda parcela;
            parcela.FormaPagamento = TFormaPagamentoVenda::fpvCartaoAgencia;
            parcela.ContaID = QString::fromLatin1(kConta);
            // The first instalment falls due one month from today and the last 50 months on. A day
            // the month lacks becomes its last day, so 31 January is followed by 28 or 29
            // February.
            parcela.Vencimento = QDate::currentDate().addMonths(p + 1);
            parcela.PaganteID = QString::fromLatin1(g_cadastros.pagante);
            parcela.Cartao = {u"5500000000000004"_s, u"BENCH"_s, u"Mastercard"_s, QDate(2030, 12, 31), QString(), QString()};
            parcela.CartaoUltimosDigitos = u"0004"_s;
            std::vector<TProdutoPagamento> produtos;
            for (int k = 0; k < kPorParcela; ++k)
                produtos.push_back({linhas[p * kPorParcela + k], Currency::fromUnits(100), Currency()});
            TDadosPagamento dados;
            dados.PaganteID = parcela.PaganteID;
            dados.Vencimento = parcela.Vencimento;
            // Run before the clock, and in instalment order; the returned items tell GerarParcelas
            // what each entry pays.
            parcela.Itens = v->AdicionarPagamentoFaturar(produtos, dados);
            parcelas.push_back(std::move(parcela));
        }
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        QStringList ids;
        try {
            ids = TVendaFinanceiroCliente::GerarParcelas(*v, parcelas);
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Counts what really reached the tables, after the clock has stopped. The expected text is
        // "50/500": one entry per instalment and one item per sale line.
        PGresult* r = PQexec(servidor().db(), QByteArray(
                             "SELECT (SELECT count(*) FROM financeiro WHERE venda_id = '" + vendaId + "') || '/' || "
                              "(SELECT count(*) FROM financeiro_item i JOIN financeiro f USING (financeiro_id) WHERE f.venda_id = '" +
                              vendaId + "')")
                                 .constData());
        const QByteArray contagem(PQgetvalue(r, 0, 0));
        PQclear(r);
        // A failed count query gives an empty text and is refused here too.
        if (ids.size() != kParcelas || contagem != QByteArray::number(kParcelas) + '/' + QByteArray::number(kLinhas)) {
            state.SkipWithError(QByteArray("gravados: " + contagem).constData());
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// A fixed number of iterations instead of a minimum time, so three sales with 1500 lines in all
// are written.
BENCHMARK(BM_ParcelasCartaoBuilder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ParcelasCartaoLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    for (auto _ : state) {
        const QByteArray vendaId = novaVenda(db);
        // The lines' open client balances, as the builder's sale has them saved.
        TBenchLocalServer::exec(db, QByteArray("INSERT INTO financeiro_item (vendas_produtos_id, empresa_id, cliente_fornecedor, "
                                               "tipo, valor, pessoa_id, vencimento) SELECT vendas_produtos_id, '" +
                                               kEmpresa.toLatin1() + "', 'C', 'SAL', 100, '" + g_cadastros.pagante +
                                               "', current_date FROM vendas_produtos WHERE vendas_id = '" + vendaId + "'")
                                        .constData());
        // Two lists in step: saldos[n] is the balance item of linhas[n]. The join gives one row
        // per line because the insert above made one balance for each.
        QList<QByteArray> linhas, saldos;
        PGresult* r = PQexec(db, QByteArray("SELECT vp.vendas_produtos_id, i.financeiro_item_id FROM vendas_produtos vp JOIN "
                                            "financeiro_item i USING (vendas_produtos_id) WHERE vp.vendas_id = '" + vendaId +
                                            "' ORDER BY vp.vendas_produtos_id")
                                     .constData());
        for (int i = 0; i < PQntuples(r); ++i) {
            linhas << QByteArray(PQgetvalue(r, i, 0));
            saldos << QByteArray(PQgetvalue(r, i, 1));
        }
        PQclear(r);
        // The clock runs from before BEGIN to after COMMIT, so the cost of making the data durable
        // is counted.
        const auto t0 = std::chrono::steady_clock::now();
        // Both settings are local to the transaction (SET LOCAL, and true as the third argument of
        // set_config), so they have to follow BEGIN and vanish at COMMIT or ROLLBACK.
        try {
            // As the server opens a write: the schema with the card cipher, the card key of the session.
            TBenchLocalServer::exec(db, "BEGIN; SET LOCAL search_path TO demo, public; "
                                        "SELECT set_config('zinvo.chave_cartao', 'chave-de-cartoes-do-bench-0123456789', true)");
            for (int p = 0; p < kParcelas; ++p) {
                // Links what is written for this instalment: the log row reuses it as its own id,
                // and the category line, the card data and the ten items refer to it. The entry is
                // therefore inserted first.
                const QByteArray id = novoId();
                const QByteArray vencimento = QDate::currentDate().addMonths(p + 1).toString(Qt::ISODate).toLatin1();
                // Ten lines of 100 each. It is bound once as $5 and fills both valor and
                // valor_final.
                const QByteArray valor = "1000.0000";
                TBenchLocalServer::execParams(
                    db,
                    "INSERT INTO financeiro (financeiro_id, empresa_id, venda_id, descricao, emissao, vencimento, valor, "
                    "valor_final, movimento, pessoa_id, cancelado, moeda, conta_id, forma_pagamento_id, status_pagamento, tipo) "
                    "VALUES ($1, $2, $3, 'Pagamento venda', current_date, $4, $5, $5, 'C', $6, '0', 'BRL', $7, $8, $9, "
                    "'pagamento_venda')",
                    {id, kEmpresa.toLatin1(), vendaId, vencimento, valor, g_cadastros.pagante, kConta, kCartao, p == 0 ? "0" : "3"});
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ($1, 'Inserção', "
                                              "$2, 'financeiro')",
                                              {id, "Descrição: \"Pagamento venda\"\r\nValor: \"" + valor + "\""});
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, "
                                              "categoria_financeiro_id, tipo, valor, valor_original, origem) VALUES ($1, $2, "
                                              "$3, 'R', $4, 0, 'venda')",
                                              {novoId(), id, kCategoria, valor});
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO financeiro_dados_pagamento (financeiro_dados_pagamento_id, "
                                              "financeiro_id, cartao_numero, cartao_nome, cartao_operadora, cartao_validade, "
                                              "cartao_ultimos_digitos) VALUES ($1, $2, $3, 'BENCH', 'Mastercard', '2030-12-31', "
                                              "'0004')",
                                              {novoId(), id, "5500000000000004"});
                // For p = 3 and k = 4, n is 34: the same split into blocks as in the builder's
                // benchmark.
                for (int k = 0; k < kPorParcela; ++k) {
                    const int n = p * kPorParcela + k;
                    // The line's figures and stamp, its balance paid off, its item of this instalment.
                    TBenchLocalServer::execParams(db,
                                                  "UPDATE vendas_produtos SET total_cliente = 100, atualizado_em = "
                                                  "localtimestamp WHERE vendas_produtos_id = $1",
                                                  {linhas[n]});
                    // The 'SAL' item of 100 gives way to a 'FAT' item of 100 tied to the entry, so
                    // the line's amount moves from open balance to instalment without changing its
                    // sum.
                    TBenchLocalServer::execParams(db, "DELETE FROM financeiro_item WHERE financeiro_item_id = $1", {saldos[n]});
                    TBenchLocalServer::execParams(db,
                                                  "INSERT INTO financeiro_item (financeiro_item_id, vendas_produtos_id, "
                                                  "empresa_id, cliente_fornecedor, tipo, valor, pessoa_id, financeiro_id, "
                                                  "vencimento) VALUES ($1, $2, $3, 'C', 'FAT', 100, $4, $5, $6)",
                                                  {novoId(), linhas[n], kEmpresa.toLatin1(), g_cadastros.pagante, id, vencimento});
                }
            }
            // Zero is right because the payment covers the whole sale: 50 instalments of 1000
            // equal 500 lines of 100.
            TBenchLocalServer::execParams(db, "UPDATE vendas SET saldo = 0, atualizado_em = localtimestamp WHERE id = $1", {vendaId});
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const Exception& e) {
            // Ends the failed transaction. Until then PostgreSQL would refuse further statements
            // on this connection, which limpar uses later.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ParcelasCartaoLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The order matters: entries and lines are found through their sale's mark, so the sales go last.
// Deleted first, they would leave the two subselects with nothing to match.
void limpar()
{
    PGconn* db = servidor().db();
    TBenchLocalServer::exec(db, "DELETE FROM financeiro WHERE venda_id IN (SELECT id FROM vendas WHERE observacoes = 'Bench financeiro')");
    TBenchLocalServer::exec(db, "DELETE FROM vendas_produtos WHERE vendas_id IN (SELECT id FROM vendas WHERE observacoes = 'Bench financeiro')");
    TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench financeiro'");
}

} // namespace

int main(int argc, char** argv)
{
    // The setup call builds the server, which the benchmarks would otherwise do on first use.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = u"50 parcelas de cartão sobre 500 produtos numa gravação"_s;
        return relatarRazao(oQue, "TVendaFinanceiroCliente", g_dm, "libpq", g_libpq, kMaximo, 1);
    });
    // Cleanup errors are swallowed so that the exit code stays the one of the measurement.
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
