#pragma once

#include "BenchLancamentosLote.h"
#include "BenchParametros.h"
#include "BenchRatios.h"
#include "BenchServicos.h"
#include "billing/BoletoCarneReportData.h"
#include "billing/RegistrarBilling.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/RegistrarFinance.h"
#include "platform/Exception.h"
#include "registers/RegistrarRegisters.h"
#include "shell/AutorizacaoDataClient.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>

// What the boleto back-end benchmarks share: the lots on a billing account, the logged-in
// connection with every right, and the timed first issue of a lot through one back-end.
namespace BenchBoletos {

inline const QString Empresa = QStringLiteral("6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11");
inline const char* const Categoria = "2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701";

inline int Lancamentos()
{
    const int n = qEnvironmentVariableIntValue("ZINVO_BENCH_BOLETOS");
    return n > 0 ? n : 1000;
}

// A lot of open receivables on that billing account (numbered by the server).
inline QByteArray CriarLote(TBenchLancamentosLote& Lotes, const QByteArray& Marca, const QByteArray& Conta)
{
    Lotes.CriarLote(Marca, Lancamentos(), Empresa.toLatin1(), "C", Categoria);
    TBenchLocalServer::execParams(Lotes.Servidor().db(), "UPDATE financeiro SET conta_boleto_id = $1 WHERE descricao = $2",
                                  {Conta, Marca});
    return Marca;
}

// The lots' server logged in, with the registers, finance and billing parameters; Depois runs once
// after them.
inline std::shared_ptr<TClientConnectionRest> Conectar(TBenchLancamentosLote& Lotes, const std::function<void()>& Depois = {})
{
    std::shared_ptr<TClientConnectionRest> c = Lotes.Servidor().conectar();
    registrarServicosBench(c.get());
    registrarParametrosBench(c, QStringLiteral("{6A1D2C3B-4E5F-4A7B-8C9D-0E1F2A3B4C5F}"), Empresa, [](TParamManager& m) {
        RegistrarRegisters(m);
        RegistrarFinance(m);
        RegistrarBilling(m);
    });
    if (Depois)
        Depois();
    // The full-access scope of the applies, then every right again.
    DmAutorizacao();
    TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoBenchLivre>(), true);
    return c;
}

inline QStringList IdsDoLote(PGconn* Db, const QByteArray& Marca)
{
    QStringList ids;
    PGresult* r = PQexecParams(Db, "SELECT financeiro_id FROM financeiro WHERE descricao = $1 ORDER BY numero", 1, nullptr,
                               std::array<const char*, 1>{Marca.constData()}.data(), nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i)
        ids << QString::fromLatin1(PQgetvalue(r, i, 0));
    PQclear(r);
    return ids;
}

// Each iteration: a new lot issued by TCobranca (its usage event muted), timed from the entries'
// open to the end of the run, then checked by Conferir.
template <class TCobranca>
void MedirEmissao(benchmark::State& State, TBenchLancamentosLote& Lotes, const std::function<QByteArray(int)>& NovoLote,
                  const std::function<bool(const QByteArray&)>& Conferir, TAmostras& Amostras)
{
    static int lote = 0;
    for (auto _ : State) {
        const QByteArray marca = NovoLote(++lote);
        const QStringList ids = IdsDoLote(Lotes.Servidor().db(), marca);
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoBenchLivre>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{Empresa}; };
        std::unique_ptr<TDmContaCobrancaClient> contas(TCustomDM::Criar<TDmContaCobrancaClient>());
        TDmBoleto boletos;
        const auto t0 = std::chrono::steady_clock::now();
        try {
            dm->cdsFinanceiro->AddCondition(dm->DESCRICAO, qcEqual, QString::fromLatin1(marca));
            dm->cdsFinanceiro->Open();
            dm->setNaoValidarCategorias(true);
            contas->OpenLookups();
            TCobranca::OnTrackEvent = [](const QString&, const QString&, int, const QString&) {};
            TCobranca cobranca(*dm, TTipoImpressaoCobranca::ticBoleto, *contas, boletos);
            if (!cobranca.GerarBoletos(ids))
                throw Exception(QStringLiteral("nenhum boleto emitido"));
        } catch (const Exception& e) {
            State.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!Conferir(marca)) {
            State.SkipWithError("boletos não emitidos");
            return;
        }
        guardarAmostra(Amostras, segundos);
        State.SetIterationTime(segundos);
    }
}

// Each iteration: Preparar (untimed) makes the iteration's lot, Medir runs timed on it, Conferir
// (untimed) must then hold, else the benchmark stops with Falha; an Exception stops it with its
// message.
template <class TLote>
void MedirLote(benchmark::State& State, TAmostras& Amostras, const std::function<TLote()>& Preparar,
               const std::function<void(TLote&)>& Medir, const std::function<bool(TLote&)>& Conferir, const char* Falha)
{
    for (auto _ : State) {
        TLote lote = Preparar();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            Medir(lote);
        } catch (const Exception& e) {
            State.SkipWithError(qPrintable(e.message()));
            return;
        }
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!Conferir(lote)) {
            State.SkipWithError(Falha);
            return;
        }
        guardarAmostra(Amostras, segundos);
        State.SetIterationTime(segundos);
    }
}

} // namespace BenchBoletos
