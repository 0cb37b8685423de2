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
QString g_saidaEngine;
QByteArray g_saidaManual;

// Each sample takes about a second a side: the two run in turn within each iteration, so that both
// meet the same load of a shared machine.
void BM_AssinarLote(benchmark::State& state)
{
    const QString lote = loteBench();
    const QByteArray loteUtf8 = lote.toUtf8();
    xmlSecKey* k = chaveManual();
    medirEmPares(
        state, g_engine, g_manual,
        [&] {
            TNFEAssinadorXML assinador([] { return TCertificadoAssinatura{chave().pkcs12, u"bench"_s}; });
            g_saidaEngine = assinador.AssinarTag(assinador.AssinarTag(lote, u"InfRps"_s), u"LoteRps"_s);
            benchmark::DoNotOptimize(g_saidaEngine.size());
        },
        [&] {
            g_saidaManual = assinarTagsManual(loteUtf8, {"InfRps", "LoteRps"}, k, assinarEmDocumentoPequeno);
            benchmark::DoNotOptimize(g_saidaManual.size());
        });
    xmlSecKeyDestroy(k);
}
BENCHMARK(BM_AssinarLote)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!chavePronta())
        return 1;
    // The engine's signer starts the libraries. Five repetitions unless the command line says
    // otherwise.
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
    for (const auto& [lado, texto] : {std::pair{"motor", g_saidaEngine.toUtf8()}, std::pair{"manual", g_saidaManual}})
        if (!texto.isEmpty() && !assinaturasConferem(texto, k, true)) {
            std::printf("Lote: as assinaturas do %s não conferem\n", lado);
            r = 1;
        }
    xmlSecKeyDestroy(k);
    return std::max(r, relatarRazao(u"Assinatura de um lote de 1 000 RPS"_s, "motor", g_engine, "libxmlsec", g_manual, kMaximo, 1));
}
