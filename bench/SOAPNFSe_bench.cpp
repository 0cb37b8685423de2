/*
 * Compares the engine with hand-written code on two halves of a SOAP call, sending a large batch
 * and reading a large answer. TServicoBench holds what both need: a test authority, a TLS server
 * on its own thread, the batch and an answer that wraps the same batch. servico() builds it on
 * first use, and the benchmarks take their texts and address from there. medirEmPares receives the
 * two sides of each comparison, and main reports sending and reading separately.
 */
#include "BenchRatios.h"
#include "nfse/ACTeste.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/WebServiceUtils.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace Qt::StringLiterals;

// A 2 MB batch posted to a loopback TLS service through the engine's SOAP caller against a bare
// libcurl post of the same envelope, and a 2 MB answer read by the engine's reader against a bare
// libxml2 parse of the same text. Both sides open a new TLS connection per call, as a city call does.
namespace {

constexpr double kMaximo = 1.5;
constexpr int kTamanho = 2 * 1024 * 1024;

QString loteDe(int bytes)
{
    QString x = u"<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"L1\"><ListaRps>"_s;
    // The size is tested between whole Rps elements, so the text ends well formed and goes past
    // the target by less than one element. It counts UTF-16 units; accented letters take two bytes
    // in UTF-8, so the body sent is somewhat larger.
    for (int i = 1; x.size() < bytes; ++i)
        x += u"<Rps><InfRps Id=\"R%1\"><Numero>%1</Numero><Discriminacao>Prestação de serviço de intermediação de venda "
             "de Aéreo</Discriminacao><Valor>%1.00</Valor></InfRps></Rps>"_s.arg(i);
    return x + u"</ListaRps></LoteRps></EnviarLoteRpsEnvio>"_s;
}

// Members are initialised in the order declared, so pasta has to stand before pem, which takes its
// path from it.
struct TServicoBench
{
    TACTeste ac{"AC Bench SOAP"};
    QTemporaryDir pasta;
    QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
    std::unique_ptr<httplib::SSLServer> srv;
    std::thread thread;
    int porta = 0;
    QString lote = loteDe(kTamanho);
    QByteArray resposta;

    TServicoBench()
    {
        ac.GravarPEM(pem);
        // The certificate is issued for the address that url() uses, so a client that trusts the
        // authority's file can check the host as well.
        TACTeste::TEmitido servidor = ac.Emitir("Servidor", "127.0.0.1", 2);
        // The callback is run while the server object is being constructed, so the reference to
        // the local certificate is still valid. OpenSSL keeps its own references to the
        // certificate and the key.
        srv = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
            SSL_CTX_use_certificate(&ctx, servidor.cert);
            SSL_CTX_use_PrivateKey(&ctx, servidor.chave);
            return true;
        });
        // The reply is short and fixed, so sending the batch makes up the bulk of the traffic in
        // BM_Envio.
        srv->Post("/nfse", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><Protocolo>1</Protocolo></soap:Body></soap:Envelope>)",
                            "text/xml; charset=utf-8");
        });
        // The system picks a free port, and binding happens before the thread starts so that porta
        // is known when url() is called.
        porta = srv->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv->listen_after_bind(); });
        // Waits until the server accepts calls; otherwise the first post could arrive too early.
        while (!srv->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        resposta = (u"<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                    u"xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"_s +
                    lote + u"</soap:Body></soap:Envelope>"_s)
                       .toUtf8();
        // The first parse pays the allocator's first pages; neither side should.
        benchmark::DoNotOptimize(LerRespostaSOAP(resposta).Corpo.size());
    }
    ~TServicoBench()
    {
        // Stopping makes listen_after_bind return; without it join would wait forever.
        srv->stop();
        thread.join();
    }
    QString url() const { return u"https://127.0.0.1:%1/nfse"_s.arg(porta); }
};

TServicoBench& servico()
{
    static TServicoBench s;
    return s;
}

TAmostras g_envioMotor, g_envioCurl, g_leituraMotor, g_leituraLibxml;

size_t guardar(char* d, size_t s, size_t n, void* u)
{
    // libcurl may deliver a reply in several pieces, so they are appended. Returning another count
    // than the one received would abort the transfer.
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
}

// Tens of milliseconds a side: the engine and the hand-written call take turns within each
// iteration, so that a burst of load on the machine meets both.
void BM_Envio(benchmark::State& state)
{
    // The engine and libcurl are given the same authority file, the engine here and libcurl
    // through CURLOPT_CAINFO.
    TWebServiceUtils::DefinirAutoridades(servico().pem);
    const std::string url = servico().url().toStdString();
    const std::string ca = servico().pem.toStdString();
    const auto motor = [] {
        const QString r = TWebServiceUtils::EnviarSOAP(servico().lote, servico().url(), u"RecepcionarLoteRps"_s);
        benchmark::DoNotOptimize(r.size());
    };
    medirEmPares(state, g_envioMotor, g_envioCurl, motor, [&] {
        // What the caller has to do as well: the text into the envelope, UTF-8 out and back.
        const QByteArray corpo = TWebServiceUtils::EnvelopePadrao().replace(u"%s"_s, servico().lote).toUtf8();
        // A new handle per call has no open connection to reuse, so the TLS handshake is paid each
        // time.
        CURL* c = curl_easy_init();
        std::string resposta;
        curl_slist* h = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
        h = curl_slist_append(h, "SOAPAction: \"RecepcionarLoteRps\"");
        // An empty Expect header stops libcurl from asking for a 100-continue and waiting for it
        // before a large body.
        h = curl_slist_append(h, "Expect:");
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
        // libcurl does not copy this buffer, so corpo must stay alive until curl_easy_perform
        // returns. The size is given apart, so the body's length is not searched for.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, guardar);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
        curl_easy_perform(c);
        // The header list is used during the transfer and may go only after it.
        curl_slist_free_all(h);
        curl_easy_cleanup(c);
        const QString r = QString::fromUtf8(resposta);
        benchmark::DoNotOptimize(r.size());
    });
}
BENCHMARK(BM_Envio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

void BM_Leitura(benchmark::State& state)
{
    const QByteArray& texto = servico().resposta;
    const auto motor = [] {
        const TRespostaSOAP r = LerRespostaSOAP(servico().resposta);
        benchmark::DoNotOptimize(r.Corpo.size());
    };
    medirEmPares(state, g_leituraMotor, g_leituraLibxml, motor, [&] {
        xmlDoc* doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, nullptr, XML_PARSE_NONET);
        xmlNode* corpo = xmlDocGetRootElement(doc)->children;
        // libxml2 keeps the prefix apart from the name, so soap:Body matches "Body". If there is
        // none, the loop ends with null and the text below is empty.
        while (corpo && !(corpo->type == XML_ELEMENT_NODE && xmlStrEqual(corpo->name, BAD_CAST "Body")))
            corpo = corpo->next;
        xmlBuffer* buf = xmlBufferCreate();
        // xmlNodeDump appends to the buffer, so several children of Body follow one another. The
        // two zeros mean no indentation and no reformatting.
        for (xmlNode* n = corpo ? corpo->children : nullptr; n; n = n->next)
            xmlNodeDump(buf, doc, n, 0, 0);
        // The text is copied into the QString before the buffer is released.
        const QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
        xmlBufferFree(buf);
        xmlFreeDoc(doc);
        benchmark::DoNotOptimize(r.size());
    });
}
BENCHMARK(BM_Leitura)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    // Unlike the other benchmarks' main functions, this one makes the application object and runs
    // the benchmarks itself, because it has two results to report.
    QCoreApplication app(argc, argv);
    if (!runBenchmarks(argc, argv))
        return 1;
    const int envio = relatarRazao(u"Lote de 2 MB enviado por TLS"_s, "motor", g_envioMotor, "libcurl", g_envioCurl, kMaximo, 1);
    const int leitura =
        relatarRazao(u"Resposta de 2 MB lida"_s, "motor", g_leituraMotor, "libxml2", g_leituraLibxml, kMaximo, 1);
    // Both reports have been made by now, so a bad result for sending does not hide the one for
    // reading; the larger code is returned.
    return std::max(envio, leitura);
}
