/*
 * Runs two benchmarks against one local server that TBenchServer sets up with its own tables and
 * providers. The first reads the same 100 000 rows through the connection, through TQueryDataSet
 * and through libpq, and keeps a sample of each for the ratios main reports. The second starts one
 * thread per TCliente, each with its own connection, lets them fetch, insert and update, and then
 * compares the table with what each client believes it saved. Tables must exist before the server
 * starts, and the threads must be joined before their results are read.
 */
#include "BenchLocalServer.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "data/RESTParams.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "support/PgTestCluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

// The client connection against the local server on loopback: a large fetch measured against
// libpq reading the same rows, and a bounded run of concurrent clients that fetch and save.
namespace {

constexpr int kRows = 100000;
constexpr int kClients = 20;
constexpr int kCallsPerClient = 200;
constexpr double kMaxFetchRatio = 1.3;
constexpr double kMaxQueryDataSetRatio = 1.05;

// The names here are used as literals further down: TCliente::fetch supplies the CLIENTE
// parameter, and its rows are saved through the same provider, with CLIENTE and SEQ as the key.
const char* const kBenchProviders = R"({"providers": {
  "dspBenchItem": {
    "sql": "SELECT i.item_id, i.codigo, i.nome, i.valor, i.quantidade, i.criado_em, i.validade, i.ativo, i.observacao FROM bench_item i",
    "orderBy": "i.item_id",
    "table": "bench_item",
    "keyFields": ["ITEM_ID"]
  },
  "dspBenchCarga": {
    "sql": "SELECT c.cliente, c.seq, c.valor FROM bench_carga c",
    "where": "c.cliente = :CLIENTE",
    "orderBy": "c.seq",
    "table": "bench_carga",
    "keyFields": ["CLIENTE", "SEQ"]
  }
}})";

// Has to stay in step with dspBenchItem: the same columns in the same order, or the ratio would
// compare different work.
const char* const kFetchSql = "SELECT i.item_id, i.codigo, i.nome, i.valor, i.quantidade, i.criado_em, i.validade, "
                              "i.ativo, i.observacao FROM demo.bench_item i ORDER BY i.item_id";

void exec(PGconn* c, const char* sql) { TBenchLocalServer::exec(c, sql); }

// The server with the shipped catalogue and schema plus the bench's providers and tables.
class TBenchServer
{
public:
    // Built on the first call and kept until the program ends, so both benchmarks share one server
    // and one set of tables.
    static TBenchServer& instance()
    {
        static TBenchServer s;
        return s;
    }

    QString address() const { return m_server.address(); }
    PGconn* db() const { return m_server.db(); }
    std::unique_ptr<TClientConnectionRest> conectar() const { return m_server.conectar(); }

private:
    // m_server is constructed before the body runs, so db() already works here. The tables, rows
    // and grants are put in place first and start() comes last.
    TBenchServer() : m_server(kBenchProviders, u"bench.json"_s, kClients + 4)
    {
        exec(db(), "CREATE TABLE bench_item (item_id integer PRIMARY KEY, codigo varchar(20) NOT NULL, "
                   "nome varchar(100) NOT NULL, valor numeric(18,2) NOT NULL, quantidade integer, "
                   "criado_em timestamp NOT NULL, validade date, ativo boolean NOT NULL, observacao text)");
        // The row count is a literal in the SQL and must equal kRows, which the fetch checks
        // against. The data mixes types and Nulls: quantidade is Null in every 11th row, validade
        // in every 5th, and observacao is filled in every 4th only. Row 7 has the value 1.00 and
        // was created at 08:04:19.
        exec(db(), "INSERT INTO bench_item SELECT g, 'PRD-' || lpad(g::text, 8, '0'), "
                   "'Pacote turístico ' || g || ' São Paulo - Lisboa', (g % 100000) / 7.0, "
                   "CASE WHEN g % 11 = 0 THEN NULL ELSE g % 500 END, "
                   "timestamp '2024-01-01 08:00' + g * interval '37 seconds', "
                   "CASE WHEN g % 5 = 0 THEN NULL ELSE date '2025-01-01' + (g % 700) END, g % 3 <> 0, "
                   "CASE WHEN g % 4 = 0 THEN 'Observação do item ' || g ELSE NULL END "
                   "FROM generate_series(1, 100000) g");
        exec(db(), "CREATE TABLE bench_carga (cliente integer NOT NULL, seq integer NOT NULL, valor integer NOT NULL, "
                   "PRIMARY KEY (cliente, seq))");
        exec(db(), "GRANT SELECT ON bench_item, bench_carga TO zinvo_leitor_demo");
        // Gives PostgreSQL fresh statistics after the bulk insert, so that its plans do not rest
        // on guesses about the table.
        exec(db(), "ANALYZE bench_item");
        m_server.start();
    }

    TBenchLocalServer m_server;
};

// Every sample of one fetch per way, for the ratios printed at the end.
TAmostras g_cliente, g_libpq, g_queryDataSet;

// The three ways in turn within each iteration, so that all meet the same load of a shared
// machine: the raw fetch through the connection, the same rows opened by the data clients'
// dataset (which finds the connection in the registry), and libpq reading them itself.
void BM_FetchEmTurnos(benchmark::State& state)
{
    // Declared before the dataset that uses it, so it is destroyed after it.
    auto conn = TBenchServer::instance().conectar();
    TQueryDataSet aberto;
    aberto.setProviderName(u"dspBenchItem"_s);
    aberto.setLimit(-1);
    PGconn* db = TBenchServer::instance().db();
    int recs = 0, linhasLibpq = 0;
    for (auto _ : state) {
        TClientDataSet ds; // freed after the timing, as before
        const double cliente = segundosDe([&] {
            QByteArray data;
            conn->GetRecords(u"dspBenchItem"_s, -1, recs, 0, {}, {}, {}, data);
            ds.setData(data);
            // The count reported by GetRecords and the rows actually decoded must agree; -1 makes
            // the check after the timings fail when they do not.
            recs = ds.RecordCount() == recs ? recs : -1;
        });
        aberto.Close(); // the previous rows go outside the timing, as the raw fetch's dataset does
        const double dataset = segundosDe([&] { aberto.Open(); });
        const double libpq = segundosDe([&] {
            PGresult* r = PQexec(db, kFetchSql);
            size_t bytes = 0;
            linhasLibpq = PQntuples(r);
            const int nf = PQnfields(r);
            // Touches the length and first byte of each value, so that libpq's side also visits
            // every cell. An empty text is fine, as its first byte is the terminator.
            for (int row = 0; row < linhasLibpq; ++row)
                for (int c = 0; c < nf; ++c)
                    if (!PQgetisnull(r, row, c))
                        bytes += size_t(PQgetlength(r, row, c)) + size_t(PQgetvalue(r, row, c)[0]);
            PQclear(r);
            benchmark::DoNotOptimize(bytes);
        });
        // A failed query gives no tuples, so it ends here too. The samples are stored only after
        // both checks, which keeps a failed iteration out of the ratios.
        if (recs != kRows || aberto.RecordCount() != kRows || linhasLibpq != kRows) {
            state.SkipWithError("busca incompleta");
            return;
        }
        // The dataset looks up its connection by itself; with another one, the ratio between the
        // two would mean nothing. The cast makes both sides pointers to the interface, so the same
        // object compares equal.
        if (aberto.ClientConnection().get() != static_cast<IClientConnection*>(conn.get())) {
            state.SkipWithError("conexão do registro não é a do bench");
            return;
        }
        guardarAmostra(g_cliente, cliente);
        guardarAmostra(g_queryDataSet, dataset);
        guardarAmostra(g_libpq, libpq);
        // Only the raw fetch counts as the iteration's time, so the two seconds of MinTime are
        // filled by it alone and the benchmark lasts longer than that.
        state.SetIterationTime(cliente);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FetchEmTurnos)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// One client of the load run: fetches its rows, inserts new ones and updates fetched ones, each
// through its own connection. Returns what went wrong, empty when nothing did.
struct TCliente
{
    int id = 0;
    std::unique_ptr<TClientConnectionRest> conn;
    int inseridos = 0;
    qint64 soma = 0; // expected sum of the client's values
    QString erro;

    // Also a check in passing: the client is the only writer of its rows, so it must get back
    // exactly as many as it has inserted, none at the first call and two at the fifth.
    void fetch(TClientDataSet& ds)
    {
        TParams p;
        p.CreateParam(TFieldType::ftInteger, u"CLIENTE"_s, TParamType::ptInput).Value = id;
        int recs = 0;
        QByteArray data;
        conn->GetRecords(u"dspBenchCarga"_s, -1, recs, 0, {}, TRESTParams::PackageParams(p), {}, data);
        ds.setProviderName(u"dspBenchCarga"_s);
        ds.setData(data);
        if (ds.RecordCount() != inseridos)
            throw Exception(u"cliente %1: %2 linhas, %3 esperadas"_s.arg(id).arg(ds.RecordCount()).arg(inseridos));
    }

    void salvar(TClientDataSet& ds)
    {
        const int erros = TApplyClientDataSet::Aplicar(*conn, {&ds}, 0);
        if (erros != 0)
            throw Exception(u"cliente %1: %2 linhas recusadas"_s.arg(id).arg(erros));
    }

    // Repeats a round of one fetch, two inserts and one update. The 200 calls make 50 rounds,
    // leaving 100 rows whose values add up to 9 950 from the inserts and 50 from the updates, so
    // soma ends at 10 000.
    void rodar()
    {
        try {
            TClientDataSet ds;
            for (int i = 0; i < kCallsPerClient; ++i) {
                switch (i % 4) {
                // The first call of all is a fetch: though it brings no rows, it gives ds the
                // columns that the appends need.
                case 0: fetch(ds); break;
                case 1:
                case 2: // insert
                    ds.Append();
                    ds.FieldByName(u"CLIENTE"_s).setAsInteger(id);
                    // Numbers run from 1 without gaps, and with the client's id they form a key no
                    // other client uses.
                    ds.FieldByName(u"SEQ"_s).setAsInteger(inseridos + 1);
                    ds.FieldByName(u"VALOR"_s).setAsInteger(i);
                    ds.Post();
                    salvar(ds);
                    // Counted only after the save: a refusal throws before this line, so the
                    // totals hold accepted rows only.
                    ++inseridos;
                    soma += i;
                    break;
                case 3: // update of a row fetched before
                    ds.First();
                    ds.Edit();
                    ds.FieldByName(u"VALOR"_s).setAsInteger(ds.FieldByName(u"VALOR"_s).AsInteger() + 1);
                    ds.Post();
                    salvar(ds);
                    // The update adds 1 to a single value, so the expected sum grows by 1 and the
                    // row count stays.
                    ++soma;
                    break;
                }
            }
        } catch (const Exception& e) {
            // An exception that left the thread's function would end the whole program, so the
            // message is kept for the main thread to read after the join.
            erro = e.message();
        }
    }
};

void BM_CargaClientesConcorrentes(benchmark::State& state)
{
    TBenchServer& server = TBenchServer::instance();
    for (auto _ : state) {
        // Each iteration starts from an empty table, since the clients number their rows from 1
        // again and would otherwise repeat keys.
        exec(server.db(), "TRUNCATE demo.bench_carga");
        // Sized once and not changed later, because the threads hold references to its elements.
        std::vector<TCliente> clientes(kClients);
        for (int i = 0; i < kClients; ++i) {
            clientes[size_t(i)].id = i + 1;
            clientes[size_t(i)].conn = server.conectar();
        }
        // The clock starts after all connections are made, so the time covers starting the
        // threads, their calls and the joins.
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (TCliente& c : clientes)
            threads.emplace_back([&c] { c.rodar(); });
        for (std::thread& t : threads)
            t.join();
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

        // No error, and the table holds exactly what every client saved.
        for (const TCliente& c : clientes) {
            // coalesce turns the Null sum of a client without rows into 0. The count shows lost or
            // duplicated rows, and the sum shows updates that did not arrive.
            const QByteArray sql = "SELECT count(*), coalesce(sum(valor), 0) FROM demo.bench_carga WHERE cliente = " +
                                   QByteArray::number(c.id);
            PGresult* r = PQexec(server.db(), sql.constData());
            const int linhas = QByteArray(PQgetvalue(r, 0, 0)).toInt();
            const qint64 soma = QByteArray(PQgetvalue(r, 0, 1)).toLongLong();
            PQclear(r);
            QString falha = c.erro;
            // The client's own error comes first, as wrong totals would merely follow from it.
            if (falha.isEmpty() && (linhas != c.inseridos || soma != c.soma))
                falha = u"cliente %1: %2 linhas (soma %3), esperadas %4 (soma %5)"_s.arg(c.id).arg(linhas).arg(soma)
                            .arg(c.inseridos).arg(c.soma);
            if (!falha.isEmpty()) {
                state.SkipWithError(falha.toStdString().c_str());
                return;
            }
        }
        state.SetIterationTime(segundos);
        // 20 clients with 200 calls each make 4 000 calls: a run of 2 s gives 2 000 a second.
        state.counters["chamadas_por_s"] = double(kClients * kCallsPerClient) / segundos;
        std::printf("Carga: %d clientes x %d chamadas em %.2f s: %.0f chamadas/s, sem erros, sem linhas perdidas "
                    "ou duplicadas\n",
                    kClients, kCallsPerClient, segundos, double(kClients * kCallsPerClient) / segundos);
    }
}
BENCHMARK(BM_CargaClientesConcorrentes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { TBenchServer::instance(); }, [] {
        // The dataset is compared with the raw fetch and the raw fetch with libpq, so each ratio
        // shows the cost of one layer. The larger result is returned.
        const int abertura = relatarRazao(u"Abertura de %1 linhas"_s.arg(kRows), "TQueryDataSet", g_queryDataSet,
                                          "busca direta", g_cliente, kMaxQueryDataSetRatio, 0);
        const int busca =
            relatarRazao(u"Busca de %1 linhas"_s.arg(kRows), "conexão", g_cliente, "libpq", g_libpq, kMaxFetchRatio, 0);
        return std::max(abertura, busca);
    });
}
