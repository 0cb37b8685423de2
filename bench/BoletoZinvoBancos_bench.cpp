/*
 * Times the issue of a whole lot of boletos through a single service request, first with the
 * billing class and then with JSON and SQL written by hand. Both use the database held by lotes()
 * and the same conferir check, which looks the lot up by its mark. The manual path reads the
 * entries and the account, builds one request, passes it to TBoletosBancos and writes the returned
 * numbers. main compares the times gathered in g_servico and g_libpq.
 */
#include "BenchBoletos.h"
#include "BoletosBancos.h"
#include "billing/CobrancaBoletoZinvoBancos.h"
#include "platform/Field.h"

#include <QGuiApplication>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

// 1 000 first boleto issues of the bank-service billing account in one request of the local
// service, written back and applied, through TCobrancaBoletoZinvoBancos; against hand-written
// nlohmann JSON and libpq doing the same: the entries, payers and billing account read, the request
// built, the same service computation, the answer read and the numbers written in one transaction.
namespace {

constexpr double kMaximo = 3.0;
const QByteArray kContaCobranca = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01";

TBenchLancamentosLote& lotes()
{
    // The payer's fee is switched off here, so issuing has no charge to add and conferir needs to
    // look only at the flag and the number.
    static TBenchLancamentosLote l = [] {
        TBenchLancamentosLote r(u"bench_boleto_zinvobancos.json"_s, "Bench pagador");
        PGconn* db = r.Servidor().db();
        TBenchLocalServer::exec(db, "UPDATE pessoa SET cobrar_taxa_boleto = '0' WHERE nome = 'Bench pagador'");
        return r;
    }();
    return l;
}

// Every entry of the lot issued once with the service's number.
bool conferir(const QByteArray& marca)
{
    // An entry counts only when it has both the issued flag and a number of 17 characters. The
    // total must equal the lot size, so a single entry left out of the answer fails the whole lot.
    const QByteArray sql = "SELECT count(*) FROM financeiro f WHERE f.descricao = '" + marca +
                           "' AND f.boleto_emitido = '1' AND length(f.boleto_nosso_numero) = 17";
    PGresult* r = PQexec(lotes().Servidor().db(), sql.constData());
    const bool ok = QByteArray(PQgetvalue(r, 0, 0)).toInt() == BenchBoletos::Lancamentos();
    PQclear(r);
    return ok;
}

TAmostras g_servico, g_libpq;

void BM_BoletosZinvoBancos(benchmark::State& state)
{
    // Opened before the measurement and kept for the life of the program, so later runs reuse the
    // same login.
    static const std::shared_ptr<TClientConnectionRest> conn = BenchBoletos::Conectar(lotes());
    BenchBoletos::MedirEmissao<TCobrancaBoletoZinvoBancos>(
        state, lotes(),
        [](int n) { return BenchBoletos::CriarLote(lotes(), "Bench boleto " + QByteArray::number(n), kContaCobranca); },
        conferir, g_servico);
}

void BM_BoletosZinvoBancosLibpq(benchmark::State& state)
{
    using json = nlohmann::ordered_json;
    PGconn* db = lotes().Servidor().db();
    static int lote = 0;
    for (auto _ : state) {
        const QByteArray marca =
            BenchBoletos::CriarLote(lotes(), "Bench boleto libpq " + QByteArray::number(++lote), kContaCobranca);
        const auto t0 = std::chrono::steady_clock::now();
        try {
            // Note the order of the last two columns: l[3] is the due date and l[4] the issue
            // date, while the request below names the issue date first.
            const auto lidas = TBenchLancamentosLote::LerLote(
                db, marca, "financeiro_id, valor_final, boleto_numero, vencimento, emissao",
                {"SELECT * FROM pessoa WHERE pessoa_id IN (SELECT pessoa_id FROM financeiro WHERE financeiro_id = ANY($1))"});
            // The bank is optional: without one the row still comes back, and its null number
            // reads as an empty string. An account with no matching conta gives no row at all.
            PGresult* conta = PQexecParams(db, "SELECT b.numero, k.agencia, k.numero, c.carteira, c.convenio "
                                               "FROM conta_cobranca c JOIN conta k ON k.conta_id = c.conta_id "
                                               "LEFT JOIN banco b ON b.banco_id = k.banco_id WHERE c.conta_cobranca_id = $1",
                                           1, nullptr, std::array<const char*, 1>{kContaCobranca.constData()}.data(),
                                           nullptr, nullptr, 0);
            // Row 0 is read for every boleto below, so it must exist. The result is freed before
            // the throw because nothing else owns it.
            if (PQntuples(conta) != 1) {
                PQclear(conta);
                throw Exception(u"conta cobrança não encontrada"_s);
            }
            // One object with an array that grows by one element per entry, so 1 000 entries still
            // make one request.
            json pedido = {{"boletos", json::array()}};
            for (const auto& l : lidas)
                pedido["boletos"].push_back({{"id", l[0].toStdString()},
                                             {"codigo_banco", PQgetvalue(conta, 0, 0)},
                                             {"valor", l[1].toStdString()},
                                             {"agencia", PQgetvalue(conta, 0, 1)},
                                             {"conta_corrente", PQgetvalue(conta, 0, 2)},
                                             {"carteira", PQgetvalue(conta, 0, 3)},
                                             {"convenio", PQgetvalue(conta, 0, 4)},
                                             {"boleto_numero", l[2].toStdString()},
                                             {"data_documento", l[4].toStdString()},
                                             {"data_vencimento", l[3].toStdString()}});
            // Freed only after the loop, which reads the account fields again for each entry; the
            // request holds its own copies by then.
            PQclear(conta);
            bool ok = false;
            // The service is called in process, so both the request and the answer go through text
            // and back. This puts the cost of writing and parsing JSON on both sides of the call
            // into the time.
            const json resposta = json::parse(TBoletosBancos::emitir(json::parse(pedido.dump()), ok).dump());
            // One transaction covers the whole lot: either every number in the answer is stored
            // or, on an error, none is.
            TBenchLocalServer::exec(db, "BEGIN");
            // Each answer is matched to its entry by the id it carries, not by position, so the
            // order of the answers does not matter.
            for (const json& r : resposta["boletos"])
                TBenchLocalServer::execParams(db, "UPDATE financeiro SET boleto_nosso_numero = $2, boleto_emitido = '1' "
                                                  "WHERE financeiro_id = $1",
                                              {QByteArray::fromStdString(r["id"].get<std::string>()),
                                               QByteArray::fromStdString(r["boleto"]["nosso_numero_boleto"].get<std::string>())});
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const std::exception& e) {
            // Also reached when reading or parsing fails before BEGIN; the server then only warns
            // that there is no transaction.
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(e.what());
            return;
        }
        // Taken before conferir, so the counting query is not measured.
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(marca)) {
            state.SkipWithError("boletos não emitidos");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}

// Each run issues one lot. The manual time leaves out the creation of that lot, which also happens
// inside the loop.
BENCHMARK(BM_BoletosZinvoBancos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BoletosZinvoBancosLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Lets the program run without a display, unless the caller has chosen a platform. It has to
    // come before the application object is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The boleto dataset draws its bank logos.
    return rodarBenchmarks<QGuiApplication>(argc, argv, [] { lotes(); }, [] {
        return relatarRazao(u"%1 boletos em uma requisição do serviço bancário"_s.arg(BenchBoletos::Lancamentos()),
                            "TCobrancaBoletoZinvoBancos", g_servico, "nlohmann + libpq", g_libpq, kMaximo, 1);
    });
}
