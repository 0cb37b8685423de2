/*
 * Times the generation and saving of additional instalments by the finance module, and the
 * equivalent inserts sent through libpq. servidor() prepares the database, creates the person the
 * entries refer to and starts the server, and both benchmarks go through it first. The module side
 * fills an entry and its lines untimed, times the single post that does the work, then counts the
 * stored rows before it accepts the sample. The libpq side repeats the same amounts, dates and
 * line counts by hand, so a change to the data on one side has to be made on the other too. main
 * compares the two sample sets and removes the entries.
 */
#include "BenchLocalServer.h"
#include "BenchServicos.h"
#include "BenchParametros.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DateUtilsZinvo.h"
#include "data/QueryDataSet.h"
#include "data/RESTApiVerbsIntf.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/RegistrarFinance.h"
#include "platform/ClientDataSet.h"
#include "registers/RegistrarRegisters.h"

#include <QUuid>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// Additional instalments through the generator and the local server against hand-written libpq:
// a new payable with five category, two cost-centre and two apportionment lines split into 200
// more instalments, the entry and every instalment with its lines saved in one apply (the same
// inserts, and the change-log rows the server writes for the entries, in one transaction). The
// generator's time is the whole run: reading the entry, writing the instalments, the save.
namespace {

// Counts the additional instalments only; with the entry itself 201 rows are written, which is why
// both benchmarks work with kParcelas + 1.
constexpr int kParcelas = 200;
constexpr double kMaximo = 2.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString kEmpresaPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
// The loops below run to 5 over this list and to 2 over kCentros with literal bounds, so a change
// in length needs those bounds, the value 510.0000 and the expected counts changed too.
const char* const kCategorias[] = {"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704", "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705",
                                   "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706", "126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2",
                                   "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a708"};
const char* const kCentros[] = {"3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b801", "3b2c4d5e-6f7a-4b81-8c92-d4e5f6a7b802"};

// Id of the person inserted by servidor(); empty until that function has run.
QByteArray g_pessoa;

// Runs its setup once, on the first call. Entries left by an interrupted run are deleted first,
// because the lot numbers start at 1 again in each process and old rows would be counted with the
// new ones.
TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_parcelas.json"_s);
        TBenchLocalServer::exec(server->db(), "DELETE FROM financeiro WHERE descricao LIKE 'Bench parcela%'");
        // RETURNING brings back the id the database gave the row; it is copied into g_pessoa
        // before PQclear frees the result that holds it.
        PGresult* r = PQexec(server->db(), "INSERT INTO pessoa (nome, tipo) VALUES ('Bench locador', 'J') RETURNING pessoa_id");
        g_pessoa = QByteArray(PQgetvalue(r, 0, 0));
        PQclear(r);
        server->start();
        return server;
    }();
    return *s;
}

// The pattern covers both sides: "Bench parcela 1 ..." from the module and "Bench parcela libpq 1
// ..." from the direct inserts.
void limpar() { TBenchLocalServer::exec(servidor().db(), "DELETE FROM financeiro WHERE descricao LIKE 'Bench parcela%'"); }

// Lower-case text without braces, as bytes ready to be passed as a statement parameter.
QByteArray novoId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(); }

TAmostras g_dm, g_libpq;

// Preparation, generation and checking share an iteration, but the clock runs only around the post
// of the entry.
void BM_ParcelasAdicionaisGerador(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
    registrarServicosBench(conn.get());
    static const bool registrado = [&] {
        // The static initialiser registers the settings once per process, although the library may
        // enter this function again for a repetition.
        registrarParametrosBench(conn, QStringLiteral("{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5D}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
        });
        return true;
    }();
    Q_UNUSED(registrado);
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        // A new module for each iteration, so no rows or pending changes carry over from the
        // previous lot.
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{kEmpresa}; };
        // Makes the entry a payable; the libpq side writes the matching 'D' as movimento.
        dm->setTipoLancamento(tlPagar);
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conn);
        // The category lines live in a module of their own, whose dataset is given the connection
        // separately from the loop above.
        TDmFinanceiroCategoriaClient& cat = *dm->Categorias();
        cat.cds->setClientConnection(conn);
        dm->cdsFinanceiro->setFilterDetails(true);
        dm->cdsFinanceiro->OpenEmpty();
        ++lote;
        const QString descricao = u"Bench parcela %1"_s.arg(lote);
        dm->cdsFinanceiro->Append();
        dm->NUMERO->setAsString(u"B%1"_s.arg(lote));
        dm->PESSOA_ID->setAsString(QString::fromLatin1(g_pessoa));
        dm->DESCRICAO->setAsString(descricao);
        // The first due date. The libpq side starts from the same day and adds seven days per
        // instalment.
        dm->VENCIMENTO->setAsDate(QDate(2031, 1, 31));
        dm->cdsFinanceiro->FetchDetails({cat.cds, dm->cdsFinanceiroCentroCusto, dm->cdsFinanceiroRateio});
        for (int c = 0; c < 5; ++c) {
            // The lines are worth 100.00, 101.00, 102.00, 103.00 and 104.00.
            cat.Adicionar(QString::fromLatin1(kCategorias[c]), u"Linha %1"_s.arg(c), coManual, Currency::fromCents(10000 + c * 100));
            cat.cds->Post();
        }
        // Has to come after the lines are posted, since the value is taken from their total. The
        // five amounts add up to 510.00, the figure the libpq side writes as a literal.
        dm->VALOR->setAsCurrency(cat.ValorTotalCategorias());
        for (int c = 0; c < 2; ++c) {
            dm->cdsFinanceiroCentroCusto->Append();
            dm->CC_CENTRO_CUSTO_ID->setAsString(QString::fromLatin1(kCentros[c]));
            // The shares add up to 100: 60 and 40 for the cost centres, 70 and 30 for the
            // apportionment below.
            dm->CC_PERCENTUAL->setAsFloat(c == 0 ? 60 : 40);
            dm->cdsFinanceiroCentroCusto->Post();
            dm->cdsFinanceiroRateio->Append();
            dm->RT_EMPRESA_ID->setAsString(c == 0 ? kEmpresa : kEmpresaPraia);
            dm->RT_EMPRESA->setAsString(c == 0 ? u"Central"_s : u"Praia"_s);
            dm->RT_PERCENTUAL->setAsFloat(c == 0 ? 70 : 30);
            dm->cdsFinanceiroRateio->Post();
        }
        // The request for instalments is a row in its own dataset: 200 of them, weekly. It has to
        // be posted before the entry, because the entry's post is what acts on it.
        TClientDataSet& pedido = *dm->cdsParcelas;
        pedido.Append();
        pedido.FieldByName(u"QUANTIDADE"_s).setAsInteger(kParcelas);
        pedido.FieldByName(u"PERIODICIDADE"_s).setAsInteger(int(TPeriodicidade::pSemanal));
        pedido.Post();
        // Starts here so that filling in the entry and its lines stays out of the sample.
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // The post generates the instalments and saves them with the entry.
            dm->cdsFinanceiro->Post();
        } catch (const Exception& e) {
            // Leaves the benchmark without keeping a sample, so a failed save cannot pass for a
            // fast one.
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The space after the lot number keeps lot 1 from matching lot 10. It also means that a
        // description must go on after the number, the first entry's included, since 201 are
        // expected. The libpq rows do not match, as "libpq" stands where the number would be.
        const QByteArray filtro = "f.descricao LIKE 'Bench parcela " + QByteArray::number(lote) + " %'";
        const QByteArray sql = "SELECT (SELECT count(*) FROM financeiro f WHERE " + filtro + ") || '/' || "
                               "(SELECT count(*) FROM financeiro_categoria x JOIN financeiro f USING (financeiro_id) WHERE " +
                               filtro + ") || '/' || (SELECT count(*) FROM financeiro_centro_custo x JOIN financeiro f USING "
                               "(financeiro_id) WHERE " + filtro + ") || '/' || (SELECT count(*) FROM financeiro_rateio x "
                               "JOIN financeiro f USING (financeiro_id) WHERE " + filtro + ")";
        // Counts directly in the database, over the benchmark's own connection, so the check does
        // not rest on what the module believes it saved.
        PGresult* r = PQexec(servidor().db(), sql.constData());
        const QByteArray contagem(PQgetvalue(r, 0, 0));
        PQclear(r);
        // For 201 entries the expected text is "201/1005/402/402": entries, then five category,
        // two cost-centre and two apportionment lines for each.
        const int n = kParcelas + 1;
        if (contagem != QByteArray::number(n) + '/' + QByteArray::number(5 * n) + '/' + QByteArray::number(2 * n) + '/' +
                            QByteArray::number(2 * n)) {
            state.SkipWithError(QByteArray(QByteArray("gravados: ") + contagem).constData());
            return;
        }
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
}
// The number of iterations is fixed because each one writes a full lot; left to the library, it
// would grow to fill a minimum time.
BENCHMARK(BM_ParcelasAdicionaisGerador)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Sends the inserts by hand in one transaction. Building the ids and texts is inside the clock as
// well.
void BM_ParcelasAdicionaisLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    static int lote = 0; // across repetitions too: each lot is new
    for (auto _ : state) {
        ++lote;
        const auto t0 = std::chrono::steady_clock::now();
        try {
            TPipelineLibpq p(db);
            p.comando("BEGIN");
            const int total = kParcelas + 1;
            // k = 1 stands for the entry itself and 2 to 201 for the additional instalments.
            for (int k = 1; k <= total; ++k) {
                const QByteArray id = novoId();
                const QByteArray descricao =
                    "Bench parcela libpq " + QByteArray::number(lote) + ' ' + QByteArray::number(k) + '/' + QByteArray::number(total);
                // Only the first row gets the suffix: in lot 3 it is "L3-1" and the others are
                // "L3".
                const QByteArray numero = "L" + QByteArray::number(lote) + (k == 1 ? "-1" : "");
                const QByteArray valor = "510.0000";
                // $6 fills both valor and valor_final. The due date moves by 7 * (k - 1) days, so
                // k = 1 is 2031-01-31 and k = 2 is 2031-02-07. The last parameter,
                // status_pagamento, differs between the first row and the rest.
                p.executarSql(
                              "INSERT INTO financeiro (financeiro_id, empresa_id, numero, descricao, vencimento, valor, valor_final, "
                              "movimento, pessoa_id, cancelado, emissao, moeda, boleto_cambio, boleto_valor, boleto_emitido, "
                              "cobranca_situacao, cobranca_situacao_anterior, status_pagamento, periodicidade, tipo_recorrencia, "
                              "gerado_sistema, conferido, tipo, fatura_invalida, fatura_fechada) VALUES ($1, $2, $3, $4, $5, $6, $6, "
                              "'D', $7, '0', current_date, 'BRL', 1, 0, '0', 0, 0, $8, 0, 0, false, false, 'normal', false, false)",
                              {id, kEmpresa.toLatin1(), numero, descricao,
                               QDate(2031, 1, 31).addDays(7 * (k - 1)).toString(Qt::ISODate).toLatin1(), valor, g_pessoa,
                               k == 1 ? "0" : "3"});
                // One log row per entry and none for its lines; log_id repeats the entry's id, and
                // $2 carries the description and the value.
                p.executarSql("INSERT INTO log (log_id, log_acao, descricao, origem) VALUES ($1, 'Inserção', $2, 'financeiro')",
                              {id, "Descrição: \"" + descricao + "\"\r\nValor: \"" + valor + "\""});
                // The same amounts and line descriptions as on the module side, with a new id for
                // each line.
                for (int c = 0; c < 5; ++c)
                    p.executarSql(
                                  "INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, "
                                  "tipo, descricao, valor, valor_original, origem) VALUES ($1, $2, $3, 'D', $4, $5, 0, 'manual')",
                                  {novoId(), id, kCategorias[c], "Linha " + QByteArray::number(c),
                                   Currency::fromCents(10000 + c * 100).toString(4).toLatin1()});
                for (int c = 0; c < 2; ++c) {
                    p.executarSql(
                                  "INSERT INTO financeiro_centro_custo (financeiro_centro_custo_id, financeiro_id, centro_custo_id, "
                                  "percentual) VALUES ($1, $2, $3, $4)",
                                  {novoId(), id, kCentros[c], c == 0 ? "60" : "40"});
                    p.executarSql(
                                  "INSERT INTO financeiro_rateio (financeiro_rateio_id, financeiro_id, empresa_id, percentual) "
                                  "VALUES ($1, $2, $3, $4)",
                                  {novoId(), id, (c == 0 ? kEmpresa : kEmpresaPraia).toLatin1(), c == 0 ? "70" : "30"});
                }
            }
            p.comando("COMMIT");
            // Still inside the clock and the try, so the end of the pipeline counts in the sample
            // and an exception raised here reaches the handler.
            p.concluir();
        } catch (const Exception& e) {
            // Ends the transaction opened by BEGIN. The connection is shared with the other users
            // of servidor(), which would otherwise go on inside the failed one.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}
BENCHMARK(BM_ParcelasAdicionaisLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

// The first callback prepares the server and the second reports the ratio against kMaximo. The
// entries are removed afterwards, and an exception there is swallowed so that the code of the run
// is still returned.
int main(int argc, char** argv)
{
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue =
            u"200 parcelas adicionais de um lançamento com 5 categorias, 2 centros de custo e 2 rateios, numa gravação"_s;
        return relatarRazao(oQue, "TFinanceiroParcelas", g_dm, "libpq", g_libpq, kMaximo, 1);
    });
    try {
        limpar();
    } catch (const Exception&) {
    }
    return r;
}
