#include "nfse/BenchAssinaturaXml.h"
#include "BenchRatios.h"
#include "nfse/NFEAssinadorXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <exception>
#include <cstdio>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

using namespace Qt::StringLiterals;

// Signing a batch of 1 000 RPS (every InfRps, then LoteRps) through the engine's signer against a
// hand-written libxmlsec loop over the same document, with the same key. The loop signs each
// element found by its Id in a small document of its own, as a careful hand signer does (xmlsec
// canonicalises the whole document for each such reference); both sides' signatures are checked
// by xmlsec after the run.
namespace {

constexpr int kRps = 1000;
constexpr double kMaximo = 1.5;

QString loteBench()
{
    QString x = u"<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"L1\" versao=\"2.02\">"
                "<NumeroLote>1</NumeroLote><ListaRps>"_s;
    for (int i = 1; i <= kRps; ++i)
        x += u"<Rps><InfRps Id=\"R%1\"><Numero>%1</Numero><Discriminacao>Prestação de serviço de intermediação de venda "
             "de Aéreo</Discriminacao><Valor>%1.00</Valor></InfRps></Rps>"_s.arg(i);
    return x + u"</ListaRps></LoteRps></EnviarLoteRpsEnvio>"_s;
}

TAmostras g_engine, g_manual;
// The last batch each side signed.
QByteArray g_saidaEngine, g_saidaManual;

void BM_AssinarLoteEngine(benchmark::State& state)
{
    const QString lote = loteBench();
    for (auto _ : state) {
        TNFEAssinadorXML assinador([] { return TCertificadoAssinatura{chave().pkcs12, u"bench"_s}; });
        const auto t0 = std::chrono::steady_clock::now();
        const QString r = assinador.AssinarTag(assinador.AssinarTag(lote, u"InfRps"_s), u"LoteRps"_s);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(r.size());
        g_saidaEngine = r.toUtf8();
        g_engine.add(s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_AssinarLoteEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_AssinarLoteManual(benchmark::State& state)
{
    const QByteArray lote = loteBench().toUtf8();
    xmlSecKey* k = chaveManual();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QByteArray texto = assinarTagsManual(lote, {"InfRps", "LoteRps"}, k, assinarEmDocumentoPequeno);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(texto.size());
        g_saidaManual = texto;
        g_manual.add(s);
        state.SetIterationTime(s);
    }
    xmlSecKeyDestroy(k);
}
BENCHMARK(BM_AssinarLoteManual)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!chavePronta())
        return 1;
    // The engine's signer starts the libraries, also for a run of the manual loop alone. Five
    // repetitions unless the command line says otherwise.
    try {
        TNFEAssinadorXML([] { return TCertificadoAssinatura{chave().pkcs12, u"bench"_s}; }).AssinarXML(u"<a/>"_s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Assinatura indisponível: %s\n", e.what());
        return 1;
    }
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int r = 0;
    xmlSecKey* k = chaveManual();
    for (const auto& [lado, texto] : {std::pair{"motor", g_saidaEngine}, std::pair{"manual", g_saidaManual}})
        if (!texto.isEmpty() && !assinaturasConferem(texto, k, true)) {
            std::printf("Lote: as assinaturas do %s não conferem\n", lado);
            r = 1;
        }
    xmlSecKeyDestroy(k);
    return std::max(r, relatarRazao(u"Assinatura de um lote de 1 000 RPS"_s, "motor", g_engine, "libxmlsec", g_manual, kMaximo, 1));
}
