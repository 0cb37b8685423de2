/*
 * Times how long it takes to issue a lot of boletos with a fee, once through the engine class and
 * once through plain libpq, both against the server and database held by lotes(). Each measurement
 * creates a new lot under its own mark, issues it, and then has conferir count the rows that came
 * out right. The times go into g_motor and g_libpq, which main compares at the end. The libpq side
 * commits entry by entry, so its cost includes one transaction for each boleto.
 */
#include "BenchBoletos.h"
#include "billing/CobrancaBoletoCobreBem.h"
#include "billing/cobranca/DigitosBoleto.h"
#include "platform/Field.h"

#include <QGuiApplication>
#include <QUuid>
#include <cstdio>

using namespace Qt::StringLiterals;

// 1 000 first boleto issues of the engine's billing account, with the payer's fee, through
// TCobrancaBoletoCobreBem and the local server, against hand-written libpq doing the same reads
// (the entries, their payers, category lines and billing account) and one transaction per entry
// (the fee on the final value, its category line, nosso número and issued flag).
namespace {

constexpr double kMaximo = 3.0;
const QByteArray kContaCobranca = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e03";
const char* const kCategoriaTaxa = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a709";

// Built on the first call and then shared, so both benchmarks work on the same database. The
// payer's fee flag and the fee of 2 are set here because conferir expects exactly that amount.
TBenchLancamentosLote& lotes()
{
    static TBenchLancamentosLote l = [] {
        TBenchLancamentosLote r(u"bench_boleto_cobrebem.json"_s, "Bench pagador");
        PGconn* db = r.Servidor().db();
        TBenchLocalServer::exec(db, "UPDATE pessoa SET cobrar_taxa_boleto = '1' WHERE nome = 'Bench pagador'");
        TBenchLocalServer::execParams(db, "UPDATE conta_cobranca SET taxa_boleto = 2 WHERE conta_cobranca_id = $1",
                                      {kContaCobranca});
        return r;
    }();
    return l;
}

// Every entry of the lot issued once with the fee of 2.00 and its line.
bool conferir(const QByteArray& marca)
{
    // An entry of 100.00 counts only with a final value of 102.00 and a single fee line. One
    // charged twice would stand at 104.00 and drop out of the count, so a repeated fee fails the
    // check just as a missing one does.
    const QByteArray sql = "SELECT count(*) FROM financeiro f WHERE f.descricao = '" + marca +
                           "' AND f.boleto_emitido = '1' AND length(f.boleto_nosso_numero) = 17 AND f.valor_final = "
                           "f.valor + 2 AND (SELECT count(*) FROM financeiro_categoria c WHERE c.financeiro_id = "
                           "f.financeiro_id AND c.categoria_financeiro_id = '" + QByteArray(kCategoriaTaxa) + "') = 1";
    PGresult* r = PQexec(lotes().Servidor().db(), sql.constData());
    const bool ok = QByteArray(PQgetvalue(r, 0, 0)).toInt() == BenchBoletos::Lancamentos();
    PQclear(r);
    return ok;
}

TAmostras g_motor, g_libpq;

void BM_BoletosCobreBem(benchmark::State& state)
{
    // Static, so the login happens once and the connection stays alive for later runs. The
    // parameter names the category under which conferir looks for the fee line.
    static const std::shared_ptr<TClientConnectionRest> conn = BenchBoletos::Conectar(lotes(), [] {
        GetParamManager().SetParamValue(u"CategoriaPadraoTaxaCobranca"_s, QString::fromLatin1(kCategoriaTaxa));
    });
    // The first callback creates lot n under a mark of its own; conferir then rules on that lot by
    // its mark.
    BenchBoletos::MedirEmissao<TCobrancaBoletoCobreBem>(
        state, lotes(),
        [](int n) { return BenchBoletos::CriarLote(lotes(), "Bench boleto " + QByteArray::number(n), kContaCobranca); },
        conferir, g_motor);
}

void BM_BoletosCobreBemLibpq(benchmark::State& state)
{
    PGconn* db = lotes().Servidor().db();
    // Static, so the number keeps growing if the function is entered again and no mark is reused.
    // The word libpq in the mark keeps these lots apart from the engine's.
    static int lote = 0;
    for (auto _ : state) {
        const QByteArray marca =
            BenchBoletos::CriarLote(lotes(), "Bench boleto libpq " + QByteArray::number(++lote), kContaCobranca);
        // Started after the lot is written, so creating the entries is not part of the time.
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // The column order fixes the indices used below: l[0] id, l[1] final value, l[2]
            // boleto number, l[3] due date.
            const auto lidas = TBenchLancamentosLote::LerLote(
                db, marca, "financeiro_id, valor_final, boleto_numero, vencimento",
                {"SELECT * FROM pessoa WHERE pessoa_id IN (SELECT pessoa_id FROM financeiro WHERE financeiro_id = ANY($1))",
                 "SELECT * FROM financeiro_categoria WHERE financeiro_id = ANY($1)"});
            PGresult* conta = PQexecParams(db, "SELECT cobre_bem_config3, carteira, taxa_boleto FROM conta_cobranca WHERE "
                                               "conta_cobranca_id = $1",
                                           1, nullptr, std::array<const char*, 1>{kContaCobranca.constData()}.data(),
                                           nullptr, nullptr, 0);
            // These are copies, so they stay valid after PQclear frees the result.
            const QString convenio = QString::fromLatin1(PQgetvalue(conta, 0, 0));
            const QString carteira = QString::fromLatin1(PQgetvalue(conta, 0, 1));
            const QByteArray taxa = PQgetvalue(conta, 0, 2);
            PQclear(conta);
            for (const auto& l : lidas) {
                const QString nosso = TDigitosBoleto::NossoNumeroBancoBrasil(convenio, QString::fromLatin1(l[2]));
                TDigitosBoleto::LinhaDigitavel(TDigitosBoleto::CodigoBarras(
                    u"001"_s, QDate::fromString(QString::fromLatin1(l[3]), Qt::ISODate), *Currency::parse(QString::fromLatin1(l[1])),
                    TDigitosBoleto::CampoLivreBancoBrasil(convenio, nosso, {}, {}, carteira)));
                // The fee, its category line and the number commit together. A failure midway
                // undoes the current entry only; those already committed stay issued.
                TBenchLocalServer::exec(db, "BEGIN");
                TBenchLocalServer::execParams(db, "UPDATE financeiro SET valor_final = valor_final + $2 WHERE financeiro_id = $1",
                                              {l[0], taxa});
                TBenchLocalServer::execParams(db,
                                              "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, "
                                              "descricao, valor) VALUES ($1, $2, 'R', 'Taxa de cobrança', $3)",
                                              {l[0], kCategoriaTaxa, taxa});
                TBenchLocalServer::execParams(db, "UPDATE financeiro SET boleto_nosso_numero = $2, boleto_emitido = '1' "
                                                  "WHERE financeiro_id = $1",
                                              {l[0], nosso.toLatin1()});
                TBenchLocalServer::exec(db, "COMMIT");
            }
        } catch (const Exception& e) {
            // Closes a transaction left open by the failure, so the shared connection can be used
            // again. Outside a transaction the server answers with just a warning.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked after the clock is read; a lot that fails leaves no sample.
        if (!conferir(marca)) {
            state.SkipWithError("boletos não emitidos");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}

// Manual time is needed because creating and checking the lot happen inside the loop. One
// iteration means one whole lot, instead of the library repeating until its minimum time is
// reached.
BENCHMARK(BM_BoletosCobreBem)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BoletosCobreBemLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object exists, since Qt picks its platform plugin then. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The boleto dataset draws its bank logos.
    return rodarBenchmarks<QGuiApplication>(argc, argv, [] { lotes(); }, [] {
        return relatarRazao(u"%1 primeiras emissões de boleto com taxa, conta do motor de boletos"_s.arg(BenchBoletos::Lancamentos()),
                            "TCobrancaBoletoCobreBem", g_motor, "libpq", g_libpq, kMaximo, 1);
    });
}
