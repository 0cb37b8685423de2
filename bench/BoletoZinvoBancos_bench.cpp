#include "BenchLancamentosLote.h"
#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "billing/BoletoCarneReportData.h"
#include "billing/BaseCobrancaBoletoZinvoBancos.h"
#include "billing/CobrancaBoletoZinvoBancos.h"
#include "BoletosBancos.h"
#include "billing/RegistrarBilling.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/RegistrarFinance.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/RegistrarRegisters.h"
#include "shell/AutorizacaoDataClient.h"

#include <QGuiApplication>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

// 1 000 first boleto issues of the bank-service billing account in one request of the local
// service, written back and applied, through TCobrancaBoletoZinvoBancos; against hand-written
// nlohmann JSON and libpq doing the same: the entries, payers and billing account read, the request
// built, the same service computation, the answer read and the numbers written in one transaction.
namespace {

const int kLancamentos = qEnvironmentVariableIntValue("ZINVO_BENCH_BOLETOS") > 0
                             ? qEnvironmentVariableIntValue("ZINVO_BENCH_BOLETOS")
                             : 1000;
constexpr double kMaximo = 3.0;
const QString kEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QByteArray kContaCobranca = "d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01";
const char* const kCategoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701";

TBenchLancamentosLote& lotes()
{
    static TBenchLancamentosLote l = [] {
        TBenchLancamentosLote r(u"bench_boleto_zinvobancos.json"_s, "Bench pagador");
        PGconn* db = r.Servidor().db();
        TBenchLocalServer::exec(db, "UPDATE pessoa SET cobrar_taxa_boleto = '0' WHERE nome = 'Bench pagador'");
        return r;
    }();
    return l;
}

// A lot of open receivables on the bank-service billing account (numbered by the server).
QByteArray criarLote(const QByteArray& marca)
{
    lotes().CriarLote(marca, kLancamentos, kEmpresa.toLatin1(), "C", kCategoria);
    TBenchLocalServer::execParams(lotes().Servidor().db(),
                                  "UPDATE financeiro SET conta_boleto_id = $1 WHERE descricao = $2", {kContaCobranca, marca});
    return marca;
}

// Every entry of the lot issued once with the service's number.
bool conferir(const QByteArray& marca)
{
    const QByteArray sql = "SELECT count(*) FROM financeiro f WHERE f.descricao = '" + marca +
                           "' AND f.boleto_emitido = '1' AND length(f.boleto_nosso_numero) = 17";
    PGresult* r = PQexec(lotes().Servidor().db(), sql.constData());
    const bool ok = QByteArray(PQgetvalue(r, 0, 0)).toInt() == kLancamentos;
    PQclear(r);
    return ok;
}

std::shared_ptr<TClientConnectionRest> conexao()
{
    static const std::shared_ptr<TClientConnectionRest> conn = [] {
        std::shared_ptr<TClientConnectionRest> c = lotes().Servidor().conectar();
        registrarServicosBench(c.get());
        registrarParametrosBench(c, QStringLiteral("{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5F}"), kEmpresa, [](TParamManager& m) {
            RegistrarRegisters(m);
            RegistrarFinance(m);
            RegistrarBilling(m);
        });
        // The full-access scope of the fee's apply, then every right again.
        DmAutorizacao();
        TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoBenchLivre>(), true);
        return c;
    }();
    return conn;
}

QStringList idsDoLote(const QByteArray& marca)
{
    QStringList ids;
    PGresult* r = PQexecParams(lotes().Servidor().db(), "SELECT financeiro_id FROM financeiro WHERE descricao = $1 ORDER BY numero",
                               1, nullptr, std::array<const char*, 1>{marca.constData()}.data(), nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i)
        ids << QString::fromLatin1(PQgetvalue(r, i, 0));
    PQclear(r);
    return ids;
}

TAmostras g_servico, g_libpq;

void BM_BoletosZinvoBancos(benchmark::State& state)
{
    std::shared_ptr<TClientConnectionRest> conn = conexao();
    static int lote = 0;
    for (auto _ : state) {
        const QByteArray marca = criarLote("Bench boleto " + QByteArray::number(++lote));
        const QStringList ids = idsDoLote(marca);
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{kEmpresa}; };
        std::unique_ptr<TDmContaCobrancaClient> contas(TCustomDM::Criar<TDmContaCobrancaClient>());
        TDmBoleto boletos;
        const auto t0 = std::chrono::steady_clock::now();
        try {
            dm->cdsFinanceiro->AddCondition(dm->DESCRICAO, qcEqual, QString::fromLatin1(marca));
            dm->cdsFinanceiro->Open();
            dm->setNaoValidarCategorias(true);
            contas->OpenLookups();
            TBaseCobrancaBoletoZinvoBancos::OnTrackEvent = [](const QString&, const QString&, int, const QString&) {};
            TCobrancaBoletoZinvoBancos cobranca(*dm, TTipoImpressaoCobranca::ticBoleto, *contas, boletos);
            if (!cobranca.GerarBoletos(ids))
                throw Exception(u"nenhum boleto emitido"_s);
        } catch (const Exception& e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(marca)) {
            state.SkipWithError("boletos não emitidos");
            return;
        }
        guardarAmostra(g_servico, segundos);
        state.SetIterationTime(segundos);
    }
}

void BM_BoletosZinvoBancosLibpq(benchmark::State& state)
{
    using json = nlohmann::ordered_json;
    PGconn* db = lotes().Servidor().db();
    static int lote = 0;
    for (auto _ : state) {
        const QByteArray marca = criarLote("Bench boleto libpq " + QByteArray::number(++lote));
        const auto t0 = std::chrono::steady_clock::now();
        try {
            const auto lidas = TBenchLancamentosLote::LerLote(
                db, marca, "financeiro_id, valor_final, boleto_numero, vencimento, emissao",
                {"SELECT * FROM pessoa WHERE pessoa_id IN (SELECT pessoa_id FROM financeiro WHERE financeiro_id = ANY($1))"});
            PGresult* conta = PQexecParams(db, "SELECT b.numero, k.agencia, k.numero, c.carteira, c.convenio "
                                               "FROM conta_cobranca c JOIN conta k ON k.conta_id = c.conta_id "
                                               "LEFT JOIN banco b ON b.banco_id = k.banco_id WHERE c.conta_cobranca_id = $1",
                                           1, nullptr, std::array<const char*, 1>{kContaCobranca.constData()}.data(),
                                           nullptr, nullptr, 0);
            if (PQntuples(conta) != 1) {
                PQclear(conta);
                throw Exception(u"conta cobrança não encontrada"_s);
            }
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
            PQclear(conta);
            bool ok = false;
            const json resposta = json::parse(TBoletosBancos::emitir(json::parse(pedido.dump()), ok).dump());
            TBenchLocalServer::exec(db, "BEGIN");
            for (const json& r : resposta["boletos"])
                TBenchLocalServer::execParams(db, "UPDATE financeiro SET boleto_nosso_numero = $2, boleto_emitido = '1' "
                                                  "WHERE financeiro_id = $1",
                                              {QByteArray::fromStdString(r["id"].get<std::string>()),
                                               QByteArray::fromStdString(r["boleto"]["nosso_numero_boleto"].get<std::string>())});
            TBenchLocalServer::exec(db, "COMMIT");
        } catch (const std::exception& e) {
            PQclear(PQexec(db, "ROLLBACK"));
            state.SkipWithError(e.what());
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!conferir(marca)) {
            state.SkipWithError("boletos não emitidos");
            return;
        }
        guardarAmostra(g_libpq, segundos);
        state.SetIterationTime(segundos);
    }
}

BENCHMARK(BM_BoletosZinvoBancos)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BoletosZinvoBancosLibpq)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The boleto dataset draws its bank logos.
    return rodarBenchmarks<QGuiApplication>(argc, argv, [] { lotes(); }, [] {
        return relatarRazao(u"%1 boletos em uma requisição do serviço bancário"_s.arg(kLancamentos),
                            "TCobrancaBoletoZinvoBancos", g_servico, "nlohmann + libpq", g_libpq, kMaximo, 1);
    });
}
