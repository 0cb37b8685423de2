/*
 * Settles the same kind of lot of receivables in two ways, through TDmProcessarRetorno and through
 * plain libpq, and reports the two times against a limit. Each benchmark gives MedirLote three
 * callables: one registers a new lot, one settles it, and one checks the outcome in the database.
 * The lots come from the single fixture behind lotes(), whose connection also serves the checks
 * and the libpq side. A lot is known by its mark, stored in descricao, so no two lots may share
 * one. The samples gather in g_retorno and g_libpq, which main compares at the end.
 */
#include "BenchBoletos.h"
#include "billing/ProcessarRetornoDataClient.h"
#include "billing/ProcessarRetornoIntf.h"
#include "platform/Field.h"

#include <QFile>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdio>

using namespace Qt::StringLiterals;

// A return of 50 000 paid titles against 50 000 registered receivables of the service wallet,
// through TDmProcessarRetorno and the local server (each title matched to its entry, settled by
// boleto on the wallet's bank account, everything saved in one apply), against hand-written libpq
// doing the same reads (the candidates by number, their category lines and movements) and writes
// (the settlement, the state and one movement per entry) in one transaction.
namespace {

constexpr double kMaximo = 3.0;
// The lots are tied to this wallet and both sides settle against it, so the fee update in lotes(),
// novoLote and the two benchmarks must all use the same id.
const QByteArray kContaCobranca = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e04";
const QByteArray kContaBancaria = "c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10";

int quantidade()
{
    // An unset or non-numeric variable reads as 0, so it falls back to 50000, as a negative number
    // does. The result is therefore at least 1.
    const int n = qEnvironmentVariableIntValue("ZINVO_BENCH_RETORNO");
    return n > 0 ? n : 50000;
}

TBenchLancamentosLote& lotes()
{
    // Built on the first call and kept until the program ends. The wallet's fee is cleared inside
    // the initialiser, so no lot can be created before that update has been sent.
    static TBenchLancamentosLote l = [] {
        TBenchLancamentosLote r(u"bench_processar_retorno.json"_s, "Bench sacado retorno");
        // Credited as charged: no bank fee, interest nor discount lines.
        TBenchLocalServer::execParams(r.Servidor().db(),
                                      "UPDATE conta_cobranca SET taxa_banco = 0 WHERE conta_cobranca_id = $1", {kContaCobranca});
        return r;
    }();
    return l;
}

// A lot of registered receivables on the wallet, numbered by the server; their numbers and values.
std::vector<std::pair<qint64, QByteArray>> novoLote(const QByteArray& Marca)
{
    PGconn* db = lotes().Servidor().db();
    lotes().CriarLote(Marca, quantidade(), BenchBoletos::Empresa.toLatin1(), "C", BenchBoletos::Categoria);
    TBenchLocalServer::execParams(db, "UPDATE financeiro SET conta_boleto_id = $1, boleto_emitido = '1' WHERE descricao = $2",
                                  {kContaCobranca, Marca});
    TBenchLocalServer::execParams(db, "UPDATE financeiro SET cobranca_situacao = 3 WHERE descricao = $1", {Marca});
    std::vector<std::pair<qint64, QByteArray>> r;
    // The temporary array lives until the end of this full expression, which covers the call.
    // Ordering by numero gives the titles a fixed order.
    PGresult* p = PQexecParams(db, "SELECT boleto_numero, valor_final FROM financeiro WHERE descricao = $1 ORDER BY numero",
                               1, nullptr, std::array<const char*, 1>{Marca.constData()}.data(), nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(p); ++i)
        r.emplace_back(QByteArray(PQgetvalue(p, i, 0)).toLongLong(), QByteArray(PQgetvalue(p, i, 1)));
    PQclear(p);
    return r;
}

// Every entry settled by the bank with one movement.
bool conferir(const QByteArray& Marca)
{
    const QByteArray sql = "SELECT count(*) FROM financeiro WHERE descricao = '" + Marca + "' AND cobranca_situacao = 5";
    PGresult* r = PQexec(lotes().Servidor().db(), sql.constData());
    // The whole lot must be in the final state, so a partly settled one fails. A failed query has
    // no row to read, which counts as 0 and fails too.
    const bool pelaSituacao = QByteArray(PQgetvalue(r, 0, 0)).toInt() == quantidade();
    PQclear(r);
    return pelaSituacao && lotes().Liquidados(Marca, quantidade());
}

// The bank's file as its reader would give it: each title paid as charged.
class TLeitorBench : public IProcessarRetorno
{
public:
    // Keeps references only: the module and the list of titles must both outlive the reader.
    TLeitorBench(TDmProcessarRetorno& p, const std::vector<std::pair<qint64, QByteArray>>& t) : FP(p), FTitulos(t) {}
    // The file names are ignored; the rows come from FTitulos, one per title.
    void Processar(const QStringList&) override
    {
        TQueryDataSet& cds = *FP.cdsRetorno;
        cds.Close();
        cds.CreateDataSet();
        // Read once, so all rows carry one date even if midnight passes during the loop.
        const QDate hoje = QDate::currentDate();
        for (const auto& [numero, valor] : FTitulos) {
            cds.Append();
            FP.BoletoNumero->setAsLargeInt(numero);
            FP.TipoOcorrencia->setAsInteger(2);
            FP.Pagamento->setAsBoolean(true);
            FP.DataOcorrencia->setAsDate(hoje);
            FP.DataCredito->setAsDate(hoje);
            // The value is still the text the server returned, and it must parse, because the
            // result is dereferenced directly.
            FP.ValorCredito->setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
            FP.Ocorrencia->setAsString(u"06 Liquidação"_s);
            cds.Post();
        }
    }

private:
    TDmProcessarRetorno& FP;
    const std::vector<std::pair<qint64, QByteArray>>& FTitulos;
};

TAmostras g_retorno, g_libpq;

struct TLoteRetorno
{
    QByteArray marca;
    std::vector<std::pair<qint64, QByteArray>> titulos;
};

TLoteRetorno prepararLote(const QByteArray& Prefixo)
{
    static int lote = 0; // across repetitions too: each lot is new
    // Both benchmarks share the counter: if "Bench retorno " gets 1, a following call for the
    // other prefix yields "Bench retorno libpq 2".
    TLoteRetorno l{Prefixo + QByteArray::number(++lote), {}};
    l.titulos = novoLote(l.marca);
    return l;
}

bool conferirLote(TLoteRetorno& Lote) { return conferir(Lote.marca); }

void BM_ProcessarRetorno(benchmark::State& state)
{
    // Static, so repetitions reuse one connection, and it is opened before MedirLote is entered.
    static const std::shared_ptr<TClientConnectionRest> conn = BenchBoletos::Conectar(lotes(), [] {
        for (const char* nome : {"CategoriaPadraoAcrescimo", "CategoriaPadraoDesconto", "CategoriaPadraoTaxaBanco"})
            GetParamManager().SetParamValue(QString::fromLatin1(nome), QString::fromLatin1(BenchBoletos::Categoria));
    });
    QTemporaryDir pasta;
    BenchBoletos::MedirLote<TLoteRetorno>(
        state, g_retorno, [] { return prepararLote("Bench retorno "); },
        [&pasta](TLoteRetorno& l) {
            const QString arquivo = pasta.filePath(QString::fromLatin1(l.marca) + u".ret"_s);
            QFile f(arquivo);
            f.open(QIODevice::WriteOnly);
            f.write("retorno\r\n");
            // Closing flushes the text to disk before Processar is given the path.
            f.close();
            TDmProcessarRetorno::CriarLeitor = [&l](TDmProcessarRetorno& d, TDmContaCobrancaClient&) {
                return std::make_unique<TLeitorBench>(d, l.titulos);
            };
            // The hook holds a reference to l, so it has to be cleared before l goes, on an
            // exception as well. Being declared before retorno, the guard runs after retorno is
            // destroyed, and the hook stays set for that object's whole life.
            const auto semLeitor = qScopeGuard([] { TDmProcessarRetorno::CriarLeitor = nullptr; });
            TDmProcessarRetorno retorno;
            if (!retorno.Processar(QString::fromLatin1(kContaCobranca), {arquivo}))
                throw Exception(u"retorno não gravado"_s);
        },
        conferirLote, "títulos não liquidados");
}

void BM_ProcessarRetornoLibpq(benchmark::State& state)
{
    PGconn* db = lotes().Servidor().db();
    BenchBoletos::MedirLote<TLoteRetorno>(
        state, g_libpq, [] { return prepararLote("Bench retorno libpq "); },
        [db](TLoteRetorno& l) {
            try {
                // Builds a PostgreSQL array literal. The size is 1 only while the brace stands
                // alone, so the comma is left out just before the first number: "{", "{101",
                // "{101,102".
                QByteArray numeros = "{";
                for (const auto& t : l.titulos)
                    numeros += (numeros.size() > 1 ? "," : "") + QByteArray::number(t.first);
                numeros += '}';
                PGresult* r = PQexecParams(db, "SELECT financeiro_id, boleto_numero, valor_final, liquidacao FROM financeiro "
                                               "WHERE conta_boleto_id = $1 AND boleto_numero = ANY($2::bigint[])",
                                           2, nullptr, std::array<const char*, 2>{kContaCobranca.constData(), numeros.constData()}.data(),
                                           nullptr, nullptr, 0);
                QHash<qint64, std::pair<QByteArray, QByteArray>> porNumero;
                QByteArray ids = "{";
                for (int i = 0; i < PQntuples(r); ++i) {
                    // The values are copied into byte arrays here, since the pointers from
                    // PQgetvalue die with PQclear below.
                    porNumero.insert(QByteArray(PQgetvalue(r, i, 1)).toLongLong(), {PQgetvalue(r, i, 0), PQgetvalue(r, i, 2)});
                    ids += (ids.size() > 1 ? "," : "") + QByteArray(PQgetvalue(r, i, 0));
                }
                ids += '}';
                PQclear(r);
                // The rows are fetched and dropped: these queries only make this side carry the
                // cost of the same reads.
                for (const char* sql : {"SELECT * FROM financeiro_categoria WHERE financeiro_id = ANY($1)",
                                        "SELECT * FROM conta_movimento WHERE financeiro_id = ANY($1)"})
                    PQclear(PQexecParams(db, sql, 1, nullptr, std::array<const char*, 1>{ids.constData()}.data(), nullptr,
                                         nullptr, 0));
                const QByteArray hoje = QDate::currentDate().toString(Qt::ISODate).toLatin1();
                TPipelineLibpq p(db);
                p.comando("BEGIN");
                for (const auto& [numero, valor] : l.titulos) {
                    const auto achado = porNumero.constFind(numero);
                    // A title without its entry stops the lot before COMMIT, so none of its
                    // updates remain.
                    if (achado == porNumero.cend())
                        throw Exception(u"título não encontrado"_s);
                    p.executarSql("UPDATE financeiro SET liquidacao = $2, cobranca_situacao = 5 WHERE financeiro_id = $1",
                                  {achado->first, hoje});
                    // $6 fills both valor and valor_origem, which agree because the exchange rate
                    // is 1. The zero fee matches the wallet as lotes() sets it.
                    p.executarSql("INSERT INTO conta_movimento (conta_movimento_id, financeiro_id, conta_id, forma_pagamento_id, "
                                  "data, valor, valor_origem, cambio, moeda_financeiro, valor_taxa_banco) VALUES ($1, $2, $3, $4, "
                                  "$5, $6, $6, 1, 'BRL', 0)",
                                  {QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1(), achado->first, kContaBancaria,
                                   QByteArray(TDmProcessarRetorno::FormaPagamentoBoleto), hoje, valor});
                }
                p.comando("COMMIT");
                p.concluir();
            } catch (...) {
                // p belongs to the try block, so its destructor has already run when ROLLBACK goes
                // out on the same connection. If the failure came before BEGIN, the server merely
                // warns that no transaction is open.
                PQclear(PQexec(db, "ROLLBACK"));
                throw;
            }
        },
        conferirLote, "títulos não liquidados");
}

// A settled lot cannot be settled again as new, so the count is fixed at one iteration instead of
// letting the library choose it.
BENCHMARK(BM_ProcessarRetorno)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ProcessarRetornoLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is created, so this must come
    // first. A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return rodarBenchmarks<QGuiApplication>(argc, argv, [] { lotes(); }, [] {
        return relatarRazao(u"retorno de %1 títulos pagos, conciliados e liquidados numa gravação"_s.arg(quantidade()),
                            "TDmProcessarRetorno", g_retorno, "libpq", g_libpq, kMaximo, 1);
    });
}
