#include "BenchRatios.h"
#include "nfse/NFEAssinadorXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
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
// hand-written libxmlsec loop over the same document, with the same key.
namespace {

constexpr int kRps = 1000;
constexpr double kMaximo = 1.5;

struct TChaveBench
{
    QTemporaryDir pasta;
    QByteArray pkcs12;
    bool ok = false;
    TChaveBench()
    {
        const QString dir = pasta.path();
        const auto rodar = [](const QStringList& args) {
            QProcess p;
            p.start(u"openssl"_s, args);
            return p.waitForFinished(60000) && p.exitCode() == 0;
        };
        ok = rodar({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, dir + u"/k.pem"_s,
                    u"-out"_s, dir + u"/c.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Bench"_s}) &&
             rodar({u"pkcs12"_s, u"-export"_s, u"-inkey"_s, dir + u"/k.pem"_s, u"-in"_s, dir + u"/c.pem"_s, u"-out"_s,
                    dir + u"/c.pfx"_s, u"-passout"_s, u"pass:bench"_s});
        QFile f(dir + u"/c.pfx"_s);
        ok = ok && f.open(QIODevice::ReadOnly);
        pkcs12 = f.readAll();
    }
};

TChaveBench& chave()
{
    static TChaveBench c;
    return c;
}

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

void BM_AssinarLoteEngine(benchmark::State& state)
{
    const QString lote = loteBench();
    for (auto _ : state) {
        TNFEAssinadorXML assinador([] { return TCertificadoAssinatura{chave().pkcs12, u"bench"_s}; });
        const auto t0 = std::chrono::steady_clock::now();
        const QString r = assinador.AssinarTag(assinador.AssinarTag(lote, u"InfRps"_s), u"LoteRps"_s);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(r.size());
        g_engine.add(s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_AssinarLoteEngine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same signatures written straight on libxml2 and libxmlsec, from the same text to the same text.
xmlNode* assinarManual(xmlDoc* doc, xmlNode* alvo, xmlSecKey* k)
{
    xmlAttr* id = xmlHasProp(alvo, BAD_CAST "Id");
    xmlChar* valor = xmlNodeListGetString(doc, id->children, 1);
    xmlAddID(nullptr, doc, valor, id);
    const std::string uri = std::string("#") + reinterpret_cast<const char*>(valor);
    xmlFree(valor);
    xmlNode* sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddNextSibling(alvo, sig);
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.c_str(), nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr));
    xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = xmlSecKeyDuplicate(k);
    xmlSecDSigCtxSign(ctx, sig);
    xmlSecDSigCtxDestroy(ctx);
    return sig;
}

void coletarManual(xmlNode* n, const char* nome, std::vector<xmlNode*>& v)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            if (xmlStrEqual(n->name, BAD_CAST nome))
                v.push_back(n);
            coletarManual(n->children, nome, v);
        }
}

void BM_AssinarLoteManual(benchmark::State& state)
{
    const QByteArray lote = loteBench().toUtf8();
    xmlSecKey* k = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(chave().pkcs12.constData()),
                                                static_cast<xmlSecSize>(chave().pkcs12.size()), xmlSecKeyDataFormatPkcs12,
                                                "bench", nullptr, nullptr);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QByteArray texto = lote;
        for (const char* tag : {"InfRps", "LoteRps"}) {
            xmlDoc* doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8", XML_PARSE_NONET);
            std::vector<xmlNode*> alvos;
            coletarManual(xmlDocGetRootElement(doc), tag, alvos);
            for (xmlNode* a : alvos)
                assinarManual(doc, a, k);
            xmlChar* out = nullptr;
            int n = 0;
            xmlDocDumpMemoryEnc(doc, &out, &n, "UTF-8");
            texto = QByteArray(reinterpret_cast<const char*>(out), n);
            xmlFree(out);
            xmlFreeDoc(doc);
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(texto.size());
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
    if (!chave().ok) {
        std::fprintf(stderr, "openssl indisponível: sem certificado para o benchmark\n");
        return 1;
    }
    // Five repetitions unless the command line says otherwise; the engine's signer starts the
    // library, the manual loop runs after it.
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return relatarRazao(u"Assinatura de um lote de 1 000 RPS"_s, "motor", g_engine, "libxmlsec", g_manual, kMaximo, 1);
}
