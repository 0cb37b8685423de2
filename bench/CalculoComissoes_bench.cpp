/*
 * Computes and saves the commissions of one role twice, through the client data module and through
 * plain loops over libpq, and compares the times. On first use servidor seeds the database and
 * starts the local server, and conexao builds the single client connection on top of it. Each
 * benchmark deletes the plan commissions before starting its clock, so both sides begin from the
 * same state. Their seconds go to separate sample stores, which main turns into a ratio once the
 * benchmarks are done. At the end main removes the seeded sales and their commissions, while the
 * plan and the people stay.
 */
#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "commissions/DmPlanoComissao.h"
#include "commissions/RegistrarComissoes.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// The salesperson role's commissions over 100 000 closed sale lines of 100 salespeople, computed
// and saved, against a hand-written client: the same statement through libpq, a loop with the
// same goals, bands and rules, and the rows inserted in one libpq transaction.
namespace {

// The seeding SQL below repeats these sizes as literals: 50000 sales, two lines each and 100
// salespeople. They must change together, or the checks against kLinhas compare with the wrong
// total.
constexpr int kVendas = 50000;
constexpr int kLinhas = 2 * kVendas;
constexpr int kVendedores = 100;
constexpr double kMaxRazao = 3.0;
// This id and the next one also appear as literals in the seeding statements, so a change here has
// to be made there as well.
const char* const kVendedor = "f453b283-750d-4c5d-a493-a6bf8064090e";
const QString kCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;

// Rows are found by the start of their description, so the text that the libpq benchmark builds
// must keep beginning with 'Plano:'; otherwise its rows would survive into the next round.
void limparComissoes(PGconn* db) { TBenchLocalServer::exec(db, "DELETE FROM vendas_comissao WHERE descricao LIKE 'Plano:%'"); }

void limpar(PGconn* db)
{
    // Commissions go first, because their rows carry the id of the sale they belong to.
    limparComissoes(db);
    TBenchLocalServer::exec(db, "DELETE FROM vendas WHERE observacoes = 'Bench comissões'");
}

TBenchLocalServer& servidor()
{
    static const std::unique_ptr<TBenchLocalServer> s = [] {
        auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_comissoes.json"_s);
        PGconn* db = server->db();
        // Sales left by a run that ended early are removed here. The plan, its bands and the
        // people have fixed ids and are inserted with ON CONFLICT DO NOTHING, so a second run on
        // the same database keeps the existing rows.
        limpar(db);
        // A plan of bands 0, 80 and 100 % paying 1, 2 and 3 % of the total; 100 salespeople under it
        // with a month goal each, and 50 000 closed sales of two lines in the head office this month.
        TBenchLocalServer::exec(db, "INSERT INTO plano_comissao (plano_comissao_id, descricao) VALUES "
                                    "(md5('bench-plano')::uuid::text, 'Plano Bench') ON CONFLICT DO NOTHING");
        // The md5 of a fixed text, cast to uuid, gives the same id every time. Statements that
        // refer to a band or a person can therefore compute the key again without looking it up.
        TBenchLocalServer::exec(db, "INSERT INTO plano_comissao_meta (plano_comissao_meta_id, plano_comissao_id, "
                                    "percentual_atingido) SELECT md5('bench-faixa-' || f)::uuid::text, "
                                    "md5('bench-plano')::uuid::text, f FROM unnest(ARRAY[0, 80, 100]) f ON CONFLICT DO NOTHING");
        TBenchLocalServer::exec(db, "INSERT INTO plano_comissao_produto (plano_comissao_produto_id, plano_comissao_meta_id) "
                                    "SELECT md5('bench-geral-' || f)::uuid::text, md5('bench-faixa-' || f)::uuid::text "
                                    "FROM unnest(ARRAY[0, 80, 100]) f ON CONFLICT DO NOTHING");
        TBenchLocalServer::exec(db, "INSERT INTO plano_comissao_pessoa (plano_comissao_pessoa_id, plano_comissao_produto_id, "
                                    "funcao_pessoa_id, tipo_comissao, percentual, valor, percentual_sobre) "
                                    "SELECT md5('bench-regra-' || f)::uuid::text, md5('bench-geral-' || f)::uuid::text, "
                                    "'f453b283-750d-4c5d-a493-a6bf8064090e', 'P', 1 + f / 40, 0, 'ValorTotal' "
                                    "FROM unnest(ARRAY[0, 80, 100]) f ON CONFLICT DO NOTHING");
        TBenchLocalServer::exec(db, "INSERT INTO pessoa (pessoa_id, nome, tipo) SELECT md5('bench-vendedor-' || i)::uuid::text, "
                                    "'Vendedor Bench ' || i, 'F' FROM generate_series(1, 100) i ON CONFLICT DO NOTHING");
        TBenchLocalServer::exec(db, "INSERT INTO vendedor (vendedor_id) SELECT md5('bench-vendedor-' || i)::uuid::text "
                                    "FROM generate_series(1, 100) i ON CONFLICT DO NOTHING");
        TBenchLocalServer::exec(db, "INSERT INTO funcao_pessoa_pessoa (funcao_pessoa_pessoa_id, funcao_pessoa_id, "
                                    "plano_comissao_id, pessoa_id) SELECT md5('bench-fpp-' || i)::uuid::text, "
                                    "'f453b283-750d-4c5d-a493-a6bf8064090e', md5('bench-plano')::uuid::text, "
                                    "md5('bench-vendedor-' || i)::uuid::text FROM generate_series(1, 100) i ON CONFLICT DO NOTHING");
        // The twelve months carry the same goal, so the month of the run does not matter. Goals go
        // from 405000 for salesperson 1 to 900000 for salesperson 100, which puts people at
        // different distances from their goal.
        TBenchLocalServer::exec(db, "INSERT INTO meta (funcao_pessoa_pessoa_id, ano, mes_01, mes_02, mes_03, mes_04, mes_05, "
                                    "mes_06, mes_07, mes_08, mes_09, mes_10, mes_11, mes_12) SELECT md5('bench-fpp-' || i)::uuid::text, "
                                    "extract(year FROM current_date)::int, g, g, g, g, g, g, g, g, g, g, g, g "
                                    "FROM generate_series(1, 100) i, LATERAL (SELECT 400000 + i * 5000 AS g) x ON CONFLICT DO NOTHING");
        // The random ids are stored first because two inserts need them, one for the sales and one
        // for their lines. Numbers continue after the highest one already in the table.
        TBenchLocalServer::exec(db, "CREATE TEMP TABLE bench_com AS SELECT i, gen_random_uuid()::text AS id, "
                                    "coalesce((SELECT max(numero) FROM vendas), 0) + i AS numero FROM generate_series(1, 50000) i");
        // 1 + i % 100 deals the sales out in turn, 500 to each salesperson. All are dated the
        // first day of the current month, so they count towards the goal of that month.
        TBenchLocalServer::exec(db, "INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, "
                                    "total_produtos, valor_final, observacoes) SELECT b.id, "
                                    "md5('bench-vendedor-' || (1 + b.i % 100))::uuid::text, md5('vendas-demo-cliente-0')::uuid::text, "
                                    "b.numero, date_trunc('month', current_date)::date, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'F', "
                                    "0, 0, 'Bench comissões' FROM bench_com b");
        // The cross join gives two lines per sale with values from 100 to 999. Sale 500 gets 100 +
        // 500 = 600 on its first line and 100 + 1000 % 900 = 200 on its second.
        TBenchLocalServer::exec(db, "INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, "
                                    "valor_unitario, total_cliente, status) SELECT b.id, '39476d8f-d375-4daa-94ea-4136da2be63a', "
                                    "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date + 20, 100 + (b.i * l) % 900, "
                                    "100 + (b.i * l) % 900, 0 FROM bench_com b CROSS JOIN generate_series(1, 2) l");
        TBenchLocalServer::exec(db, "DROP TABLE bench_com");
        // After the bulk inserts the planner's statistics are out of date, which could distort the
        // plans that both sides are timed with.
        for (const char* t : {"vendas", "vendas_produtos", "vendas_comissao", "financeiro_item"}) {
            const QByteArray sql = "ANALYZE " + QByteArray(t);
            TBenchLocalServer::exec(db, sql.constData());
        }
        TBenchLocalServer::exec(db, "SET datestyle TO 'ISO, DMY'");
        // Started only now, so that no request can meet half-seeded tables.
        server->start();
        return server;
    }();
    return *s;
}

std::shared_ptr<TClientConnectionRest> conexao()
{
    // One connection serves every repetition, so its set-up is paid once. Calling servidor first
    // makes sure the server is already running.
    static const std::shared_ptr<TClientConnectionRest> c = [] {
        std::shared_ptr<TClientConnectionRest> conn = servidor().conectar();
        registrarServicosBench(conn.get());
        registrarParametrosBench(conn, u"{5B7D9F1A-3C5E-4A7B-9D1F-3A5C7E9B1D2F}"_s, kCentral,
                                 [](TParamManager& m) { RegistrarComissoes(m); });
        GetLookup().Registrar<TDmBaseVendaClient>();
        // Makes the goal count the total value of the lines, the same figure the libpq side adds
        // up per person.
        GetParamManager().SetParamValue(u"CalcularMetaSobre"_s, u"ValorTotal"_s);
        return conn;
    }();
    return c;
}

// The open lines' statement of the catalogue with the run's values in place of its parameters.
QByteArray sqlDasLinhas()
{
    QFile f(TServerSettings::defaultShareDir() + u"/providers/comissoes.json"_s);
    f.open(QIODevice::ReadOnly);
    // Taking the text from the catalogue keeps both sides on the same query: a change to the
    // provider reaches the libpq side without an edit here.
    const auto catalogo = nlohmann::ordered_json::parse(f.readAll().toStdString());
    const auto& p = catalogo["providers"]["dspComissoesEmAberto"];
    QString sql = QString::fromStdString(p["sql"].get<std::string>()) + u" WHERE "_s +
                  QString::fromStdString(p["where"].get<std::string>()) + u" ORDER BY "_s +
                  QString::fromStdString(p["orderBy"].get<std::string>());
    // Parameters are replaced as plain text, so each value brings its own quotes, and every
    // occurrence of a name is replaced. No name in this list is the beginning of another, so the
    // order of the replacements does not matter.
    sql.replace(u":FUNCAO_ID"_s, u"'%1'"_s.arg(QLatin1StringView(kVendedor)));
    sql.replace(u":EMPRESA_ID"_s, u"'%1'"_s.arg(kCentral));
    sql.replace(u":DATA_FECHAMENTO_META"_s, u"'%1'"_s.arg(QDate::currentDate().toString(Qt::ISODate)));
    // The run is not limited to one person, so both person parameters become a bare NULL without
    // quotes.
    sql.replace(u":VENDEDOR_ID"_s, u"NULL"_s);
    sql.replace(u":COMISSIONADO_ID"_s, u"NULL"_s);
    return sql.toUtf8();
}

TAmostras g_dm, g_libpq;
int g_linhasDm = 0;

void BM_CalculoComissoes(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = conexao();
    // Created once, outside the loop and the clock, so the time covers only the query, the
    // calculation and the saving.
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    for (auto _ : state) {
        limparComissoes(servidor().db());
        const auto t0 = std::chrono::steady_clock::now();
        dm->ConsultarComissoesEmAberto(QString::fromLatin1(kVendedor), QDate::currentDate());
        TQueryDataSet& rows = *dm->VendasComissao()->cdsVendasComissao;
        // Counted before ApplyUpdates, while the new rows are still pending changes.
        const int gravadas = rows.ChangeCount();
        if (rows.ApplyUpdates(0) != 0) {
            state.SkipWithError("o servidor recusou as comissões");
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Only a shortfall is an error. The tables can hold other sales besides the seeded ones,
        // so more than 100 000 lines is acceptable.
        if (gravadas < kLinhas) {
            state.SkipWithError("faltaram linhas");
            return;
        }
        g_linhasDm = gravadas;
        guardarAmostra(g_dm, segundos);
        state.SetIterationTime(segundos);
    }
    state.counters["linhas"] = g_linhasDm;
}
BENCHMARK(BM_CalculoComissoes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

// Null becomes the bare word NULL; any other text is quoted, with inner quotes doubled, so D'Avila
// becomes 'D''Avila'. An empty string that is not null stays an empty literal.
QByteArray literal(const QString& v) { return v.isNull() ? QByteArray("NULL") : "'" + QString(v).replace(u'\'', u"''"_s).toUtf8() + "'"; }

void BM_CalculoComissoesLibpq(benchmark::State& state)
{
    PGconn* db = servidor().db();
    // Built before the loop, so reading and parsing the catalogue is not timed.
    const QByteArray sql = sqlDasLinhas();
    const QDate hoje = QDate::currentDate();
    int linhas = 0;
    for (auto _ : state) {
        limparComissoes(db);
        const auto t0 = std::chrono::steady_clock::now();
        // Goals, bands and rules of the role's people.
        QHash<QString, std::pair<QString, Currency>> pessoas; // person → plan, goal
        {
            // The column is chosen by the month, padded to two digits: March reads mes_03. The
            // left joins keep a person who has no plan or no goal, with an empty plan id and a
            // goal of 0.
            const QByteArray q = "SELECT fpp.pessoa_id, coalesce(fpp.plano_comissao_id, ''), coalesce(pc.descricao, ''), "
                                 "coalesce(m.mes_" + QByteArray::number(hoje.month()).rightJustified(2, '0') + ", 0) "
                                 "FROM funcao_pessoa_pessoa fpp LEFT JOIN plano_comissao pc ON pc.plano_comissao_id = "
                                 "fpp.plano_comissao_id LEFT JOIN meta m ON m.funcao_pessoa_pessoa_id = fpp.funcao_pessoa_pessoa_id "
                                 "AND m.ano = " + QByteArray::number(hoje.year()) + " WHERE fpp.funcao_pessoa_id = '" + kVendedor + "'";
            PGresult* r = PQexec(db, q.constData());
            // Ids are trimmed here and again where the lines are read, because they serve as hash
            // keys and trailing blanks would make equal ids differ.
            for (int i = 0; i < PQntuples(r); ++i)
                pessoas.insert(QString::fromUtf8(PQgetvalue(r, i, 0)).trimmed(),
                               {QString::fromUtf8(PQgetvalue(r, i, 1)).trimmed(),
                                *Currency::parse(QString::fromUtf8(PQgetvalue(r, i, 3)))});
            PQclear(r);
        }
        struct TFaixa
        {
            Currency percentual, regra;
        };
        QHash<QString, std::vector<TFaixa>> faixas;
        {
            // Only rules that apply to no particular product are read. The ORDER BY matters: the
            // choice of a band further down relies on the list going from the lowest percentage to
            // the highest.
            PGresult* r = PQexec(db, "SELECT pm.plano_comissao_id, pm.percentual_atingido, pr.percentual FROM plano_comissao_meta pm "
                                     "JOIN plano_comissao_produto pp ON pp.plano_comissao_meta_id = pm.plano_comissao_meta_id "
                                     "AND pp.produto_id IS NULL JOIN plano_comissao_pessoa pr ON pr.plano_comissao_produto_id = "
                                     "pp.plano_comissao_produto_id AND pr.funcao_pessoa_id = 'f453b283-750d-4c5d-a493-a6bf8064090e' "
                                     "ORDER BY pm.percentual_atingido");
            for (int i = 0; i < PQntuples(r); ++i)
                faixas[QString::fromUtf8(PQgetvalue(r, i, 0)).trimmed()].push_back(
                    {*Currency::parse(QString::fromUtf8(PQgetvalue(r, i, 1))), *Currency::parse(QString::fromUtf8(PQgetvalue(r, i, 2)))});
            PQclear(r);
        }
        // The lines, every value read.
        PGresult* r = PQexec(db, sql.constData());
        const int n = PQntuples(r);
        struct TLinha
        {
            QString vendas, linha, pessoa;
            Currency total;
        };
        std::vector<TLinha> lidas;
        lidas.reserve(size_t(n));
        qint64 bytes = 0;
        // Adding up the length of every column makes this side touch all the values, not only the
        // four it keeps, and DoNotOptimize stops the compiler from dropping the sum.
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < PQnfields(r); ++c)
                bytes += PQgetlength(r, i, c);
            // Fields are taken by position, 0, 6, 12 and 13, so they depend on the column order of
            // the catalogue statement.
            lidas.push_back({QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 6)),
                             QString::fromUtf8(PQgetvalue(r, i, 12)).trimmed(),
                             *Currency::parse(QString::fromUtf8(PQgetvalue(r, i, 13)))});
        }
        benchmark::DoNotOptimize(bytes);
        PQclear(r);
        // Goal reached, band, one row per line.
        QHash<QString, Currency> atingido;
        // A separate pass is needed, because the percentage reached depends on all the lines of a
        // person and must be known before the first commission is worked out.
        for (const TLinha& l : lidas)
            atingido[l.pessoa] += l.total;
        QByteArray insert;
        int valores = 0;
        TBenchLocalServer::exec(db, "BEGIN");
        // Sends the rows gathered so far and starts a new statement. With nothing gathered it does
        // nothing, which covers the last call when the row count is an exact multiple of 1000.
        const auto enviar = [&] {
            if (valores == 0)
                return;
            TBenchLocalServer::exec(db, insert.constData());
            insert.clear();
            valores = 0;
        };
        for (const TLinha& l : lidas) {
            // A person who is not in the map gives an empty plan and a zero goal, which leads to a
            // commission of zero and not to a failure.
            const auto& [plano, meta] = pessoas.value(l.pessoa);
            const Currency base = atingido.value(l.pessoa);
            // The division truncates to hundredths of a percent: 350000 against a goal of 420000
            // gives 8333, and the factor 100 turns that into the raw value 833300, or 83.33. The
            // 128-bit product keeps base.raw() * 10000 from overflowing. A goal of zero or less
            // skips the division and counts as 0 %.
            const Currency pct = meta.sign() > 0 ? Currency::fromRaw(int64_t(__int128(base.raw()) * 10000 / meta.raw()) * 100)
                                                 : Currency();
            Currency regra;
            bool achou = false;
            // There is no early exit: since the bands ascend, the last one not above pct wins. At
            // 83.33 the bands 0 and 80 match and 100 does not, so the rate of band 80 is used.
            for (const TFaixa& f : faixas.value(plano))
                if (f.percentual <= pct) {
                    regra = f.regra;
                    achou = true;
                }
            // The rate is a percentage, so a line of 600 at 1 % gives 6.00, rounded to cents only
            // after the multiplication. Without a matching band the row is still written, with the
            // value zero.
            const Currency valor = achou ? (l.total * regra / Currency::fromUnits(100)).roundToCents() : Currency();
            const QString descricao = u"Plano: Bench, meta do mês: R$ %1, meta atingida: %2% (R$ %3), cálculo: %4% sobre "
                                      u"Valor Total (R$ %5)."_s.arg(meta.toString(2, u','), pct.toString(2, u','),
                                                                    base.toString(2, u','), regra.toString(2, u','),
                                                                    l.total.toString(2, u','));
            // The first row of a batch brings the INSERT header and the others only a comma. The
            // values appended next must follow the column order given here; the balance repeats
            // the value because nothing is withheld.
            insert += valores == 0 ? QByteArray("INSERT INTO vendas_comissao (vendas_id, vendas_produtos_id, pessoa_id, "
                                                "funcao_pessoa_id, descricao, calculada, empresa_id, valor, valor_retido, saldo) VALUES ")
                                   : QByteArray(", ");
            insert += "(" + literal(l.vendas) + ", " + literal(l.linha) + ", " + literal(l.pessoa) + ", '" + kVendedor + "', " +
                      literal(descricao) + ", '1', '" + kCentral.toUtf8() + "', " + valor.toString(2).toUtf8() + ", 0, " +
                      valor.toString(2).toUtf8() + ")";
            if (++valores == 1000)
                enviar();
        }
        // Sends the last, shorter batch, which must happen before the COMMIT.
        enviar();
        TBenchLocalServer::exec(db, "COMMIT");
        // Read after the COMMIT, so the time includes making the rows permanent.
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        linhas = n;
        if (n < kLinhas) {
            state.SkipWithError("faltaram linhas");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
    state.counters["linhas"] = linhas;
}
BENCHMARK(BM_CalculoComissoesLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    // The start-up callback seeds the database and starts the server, so that this long step does
    // not fall inside the first benchmark.
    const int r = rodarBenchmarks(argc, argv, [] { servidor(); }, [] {
        const QString oQue = QString::asprintf("Comissões da função vendedor: %d linhas fechadas de %d vendedores, "
                                               "calculadas e gravadas", kLinhas, kVendedores);
        return relatarRazao(oQue, "TDmPlanoComissao", g_dm, "libpq", g_libpq, kMaxRazao, 2);
    });
    // A failed clean-up is ignored and r is returned as it stands, so the exit code still tells
    // the outcome of the benchmarks. If the server could not be built earlier, the call to
    // servidor tries again, and its exception ends here too.
    try {
        limpar(servidor().db());
    } catch (const Exception&) {
    }
    return r;
}
