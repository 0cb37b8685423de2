/*
 * Fetches one folder of files over FTP in two ways and turns the difference in time into the
 * process exit code. The server and its files are built once by ambienteFTP, which main calls
 * before any benchmark so that a start-up failure ends with a plain message. Each benchmark gives
 * medirEmPares two lambdas and two sample stores, and each lambda downloads into a temporary
 * folder of its own. Both download functions leave the size of their last folder in a global,
 * which the benchmark compares with the expected total. After the run, main compares the stores
 * with the limit of each mode.
 */
#include "BenchRatios.h"
#include "ParFTP.h"
#include "platform/ClienteFTP.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <curl/curl.h>

using namespace Qt::StringLiterals;

// 10 MB of statement and passenger files on the loopback FTP peer, listed ("*.txt") and
// downloaded through the CVC import's FTP client, against a hand-written libcurl loop doing the
// same over one kept connection, in turn within each iteration. The baseline goes active: in
// passive mode this libcurl's own loop often notices the peer's reply to EPSV/PASV only at its
// one-second poll tick. The client is measured active and passive (which it drives itself, without
// that wait) against the same active baseline.
namespace {

// Ten files of each kind make 20 files and 10 * (819200 + 229376) = 10485760 bytes in all.
constexpr int kPares = 10;
constexpr qsizetype kExtrato = 800 * 1024, kPax = 224 * 1024;
constexpr double kMaxRatio = 1.3;
// Passive opens and accepts one more listening socket per file on the peer (about twice the
// active time here); one idle poll tick per file would put it past 100.
constexpr double kMaxRatioPassivo = 3.0;

struct TAmbienteFTP
{
    std::unique_ptr<TParFTP> par;
    QTemporaryDir destino;
};

TAmbienteFTP& ambienteFTP()
{
    // Built on the first call and kept until the program ends. If the lambda throws, the static
    // stays unset and the next call tries again.
    static const std::unique_ptr<TAmbienteFTP> a = [] {
        auto e = std::make_unique<TAmbienteFTP>();
        e->par = std::make_unique<TParFTP>();
        if (!e->par->Pronto())
            throw Exception(u"O servidor FTP de teste não iniciou (python3-pyftpdlib)."_s);
        const QByteArray linha = "10/03/2026;;77000001;01/03/2026;0;1;E1;1000.00;100.00;50.00;0;120.00;0;0;0;0;PACOTE\r\n";
        for (int i = 0; i < kPares; ++i)
            for (const auto& [nome, tamanho] : {std::pair{u"Extrato_2024%1.txt"_s, kExtrato}, std::pair{u"Pax_2024%1.txt"_s, kPax}}) {
                // The index is padded to four digits, so i = 3 gives Extrato_20240003.txt and
                // Pax_20240003.txt.
                QFile f(e->par->Pasta() + u'/' + nome.arg(i, 4, 10, QChar(u'0')));
                QByteArray conteudo;
                // Whole lines are added until the size is reached and left() then cuts to the
                // exact byte count, so a file can end in the middle of a line.
                while (conteudo.size() < tamanho)
                    conteudo += linha;
                if (!f.open(QIODevice::WriteOnly) || f.write(conteudo.left(tamanho)) != tamanho)
                    throw Exception(u"Não foi possível gravar os arquivos do benchmark."_s);
            }
        return e;
    }();
    return *a;
}

// The baseline is active in both modes but has a store for each, so that every client sample is
// compared with baseline runs taken beside it.
TAmostras g_cliente, g_curl, g_passivo, g_curlPassivo;
qint64 g_bytesCliente = 0, g_bytesCurl = 0;

qint64 tamanhoPasta(const QString& pasta)
{
    qint64 t = 0;
    for (const QFileInfo& i : QDir(pasta).entryInfoList(QDir::Files))
        t += i.size();
    return t;
}

void baixarCliente(const QString& pasta, bool passivo)
{
    TClienteFTP c;
    c.Host = ambienteFTP().par->Servidor();
    c.Usuario = TParFTP::Usuario;
    c.Senha = TParFTP::Senha;
    c.Passivo = passivo;
    c.Conectar();
    for (const QString& nome : c.ListarNomes(u"*.txt"_s))
        c.Baixar(nome, pasta + u'/' + nome);
    c.Desconectar();
    g_bytesCliente = tamanhoPasta(pasta);
}

// libcurl expects the number of bytes handled and stops the transfer on any other value, while
// fwrite returns items; hence the product with t.
size_t gravarCurl(char* dados, size_t t, size_t n, void* destino)
{
    return std::fwrite(dados, t, n, static_cast<FILE*>(destino)) * t;
}

size_t juntarCurl(char* dados, size_t t, size_t n, void* destino)
{
    static_cast<std::string*>(destino)->append(dados, t * n);
    return t * n;
}

void baixarCurl(const QString& pasta)
{
    const std::string base = "ftp://" + ambienteFTP().par->Servidor().toStdString() + "/";
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_USERNAME, TParFTP::Usuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, TParFTP::Senha.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, 10000L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 10L);
    std::string lista;
    curl_easy_setopt(c, CURLOPT_URL, base.c_str());
    // With a URL that ends in a slash this asks for bare names. It has to go back to 0 before the
    // downloads, which reuse the handle and so its connection.
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, juntarCurl);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &lista);
    curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, gravarCurl);
    for (const QByteArray& l : QByteArray::fromStdString(lista).split('\n')) {
        // Trimming drops the carriage return of each listed line. The empty piece after the last
        // newline fails the suffix test.
        const QByteArray nome = l.trimmed();
        if (!nome.toLower().endsWith(".txt"))
            continue;
        FILE* f = std::fopen((pasta.toStdString() + "/" + nome.toStdString()).c_str(), "wb");
        const std::string url = base + nome.toStdString();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
        curl_easy_perform(c);
        // Closing flushes the buffered bytes to disk, which tamanhoPasta needs to see the full
        // size.
        std::fclose(f);
    }
    curl_easy_cleanup(c);
    g_bytesCurl = tamanhoPasta(pasta);
}

template<bool Passivo>
void BM_ClienteFTPeCurl(benchmark::State& state)
{
    medirEmPares(
        state, Passivo ? g_passivo : g_cliente, Passivo ? g_curlPassivo : g_curl,
        [] {
            QTemporaryDir d;
            baixarCliente(d.path(), Passivo);
        },
        [] {
            QTemporaryDir d;
            baixarCurl(d.path());
        });
    const qint64 esperado = kPares * (kExtrato + kPax);
    if (g_bytesCliente != esperado || g_bytesCurl != esperado)
        state.SkipWithError("os arquivos não foram baixados por inteiro");
    state.SetBytesProcessed(state.iterations() * esperado);
}
BENCHMARK(BM_ClienteFTPeCurl<false>)->Name("BM_ClienteFTPeCurl")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ClienteFTPeCurl<true>)->Name("BM_ClienteFTPPassivoeCurl")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    try {
        ambienteFTP();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const int ativo = relatarRazao(u"%1 arquivos CVC por FTP (10 MB)"_s.arg(2 * kPares), "TClienteFTP", g_cliente,
                                   "libcurl", g_curl, kMaxRatio, 0);
    const int passivo = relatarRazao(u"%1 arquivos CVC por FTP passivo (10 MB)"_s.arg(2 * kPares), "TClienteFTP passivo",
                                     g_passivo, "libcurl ativo", g_curlPassivo, kMaxRatioPassivo, 0);
    // The larger result is returned, so a failure in one mode is not hidden by a zero from the
    // other.
    return std::max(ativo, passivo);
}
