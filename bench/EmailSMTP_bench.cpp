#include "BenchRatios.h"
#include "ParSMTP.h"
#include "platform/Exception.h"
#include "registers/EnviadorEmailCliente.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>

using namespace Qt::StringLiterals;

// 500 messages (text and HTML alternatives and a 10 KB attachment) to the loopback SMTP peer: the
// sender thread, with its handlers called on the main thread as the compose form has them,
// against a bare libcurl loop sending the same MIME messages over one kept connection, the two in
// turn within each iteration.
namespace {

constexpr int kMensagens = 500;
constexpr double kMaxRatio = 1.5;
const char* const kHTML = "<html><body><h3>Ol\xc3\xa1!</h3><p>Segue o roteiro da sua viagem.</p></body></html>";
const char* const kTexto = "Segue o roteiro da sua viagem.";

struct TAmbienteEmail
{
    std::unique_ptr<TParSMTP> par;
    QTemporaryDir pasta;
    QString anexo;
};

TAmbienteEmail& ambienteEmail()
{
    static const std::unique_ptr<TAmbienteEmail> a = [] {
        auto e = std::make_unique<TAmbienteEmail>();
        e->par = std::make_unique<TParSMTP>();
        if (!e->par->Pronto())
            throw Exception(u"O servidor SMTP de teste não iniciou (python3-aiosmtpd)."_s);
        e->anexo = e->pasta.filePath(u"Roteiro.pdf"_s);
        QFile f(e->anexo);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(10 * 1024, 'r')) != 10 * 1024)
            throw Exception(u"Não foi possível gravar o anexo do benchmark."_s);
        return e;
    }();
    return *a;
}

TAmostras g_enviador, g_curl;

// The sender's seconds for the messages, from its start to its end; sent counts them.
double enviarPeloEnviador(int& enviados)
{
    TEnviadorEmailCliente e;
    e.SMTP().Host = u"127.0.0.1"_s;
    e.SMTP().Porta = ambienteEmail().par->Porta();
    e.SetRemetenteEndereco(u"ana@agencia.com.br"_s);
    e.SetRemetenteNome(u"Ana Freitas"_s);
    e.SetAssunto(u"Roteiro da viagem"_s);
    e.SetHTML(QString::fromUtf8(kHTML));
    e.SetTexto(QString::fromUtf8(kTexto));
    e.Anexar(ambienteEmail().anexo);
    for (int i = 0; i < kMensagens; ++i)
        e.Destinatarios().Enderecos.Add(u"cliente%1@exemplo.com.br"_s.arg(i), u"Cliente %1"_s.arg(i));
    QStringList log;
    int progresso = 0;
    e.OnLog = [&](const QString& t) { log << t; };
    e.OnSend = [&](bool&, int env, int falhas) { progresso = env + falhas; };
    QEventLoop loop;
    e.OnTerminate = [&] { loop.quit(); };
    const auto t0 = std::chrono::steady_clock::now();
    e.start();
    loop.exec();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    enviados = e.Enviados();
    benchmark::DoNotOptimize(progresso);
    return s;
}

size_t descartarEmail(char*, size_t t, size_t n, void*) { return t * n; }

// The same messages by hand over one kept libcurl connection.
double enviarPelaLibcurl(int& enviados)
{
    const std::string url = "smtp://127.0.0.1:" + std::to_string(ambienteEmail().par->Porta());
    const std::string anexo = ambienteEmail().anexo.toStdString();
    enviados = 0;
    const auto t0 = std::chrono::steady_clock::now();
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, descartarEmail);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, "<ana@agencia.com.br>");
    for (int i = 0; i < kMensagens; ++i) {
        const std::string para = "cliente" + std::to_string(i) + "@exemplo.com.br";
        curl_slist* rcpt = curl_slist_append(nullptr, ("<" + para + ">").c_str());
        curl_slist* h = nullptr;
        h = curl_slist_append(h, "From: \"Ana Freitas\" <ana@agencia.com.br>");
        h = curl_slist_append(h, ("To: \"Cliente " + std::to_string(i) + "\" <" + para + ">").c_str());
        h = curl_slist_append(h, "Subject: Roteiro da viagem");
        curl_mime* mime = curl_mime_init(c);
        curl_mime* alt = curl_mime_init(c);
        curl_mimepart* p = curl_mime_addpart(alt);
        curl_mime_data(p, kTexto, CURL_ZERO_TERMINATED);
        curl_mime_type(p, "text/plain; charset=UTF-8");
        curl_mime_encoder(p, "quoted-printable");
        p = curl_mime_addpart(alt);
        curl_mime_data(p, kHTML, CURL_ZERO_TERMINATED);
        curl_mime_type(p, "text/html; charset=UTF-8");
        curl_mime_encoder(p, "quoted-printable");
        p = curl_mime_addpart(mime);
        curl_mime_subparts(p, alt);
        curl_mime_type(p, "multipart/alternative");
        p = curl_mime_addpart(mime);
        curl_mime_filedata(p, anexo.c_str());
        curl_mime_type(p, "application/pdf");
        curl_mime_encoder(p, "base64");
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
        enviados += curl_easy_perform(c) == CURLE_OK;
        curl_mime_free(mime);
        curl_slist_free_all(h);
        curl_slist_free_all(rcpt);
    }
    curl_easy_cleanup(c);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Both ways in turn within each iteration, so that both meet the same load of the machine and of
// the peer they share (a Python process, the slower end of either conversation); the iteration's
// time is the sender's.
void BM_EnviadorEmailClienteELibcurl(benchmark::State& state)
{
    int enviados = 0, enviadosCurl = 0;
    for (auto _ : state) {
        const double s = enviarPeloEnviador(enviados);
        g_curl.add(enviarPelaLibcurl(enviadosCurl));
        g_enviador.add(s);
        state.SetIterationTime(s);
        if (enviados != kMensagens || enviadosCurl != kMensagens) {
            state.SkipWithError("nem todas as mensagens foram enviadas");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMensagens);
}
BENCHMARK(BM_EnviadorEmailClienteELibcurl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, ambienteEmail, [] {
        return relatarRazao(u"%1 mensagens SMTP"_s.arg(kMensagens), "enviador", g_enviador, "libcurl", g_curl, kMaxRatio, 0);
    });
}
