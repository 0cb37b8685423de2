/*
 * Builds one shared environment on first use (local server, connection, login token, a generated
 * file on disk) and has both benchmarks send that file up and bring it back into the same
 * destination path. Each iteration deletes the destination, times the round trip itself and stores
 * the seconds in its own sample list. After its loop, each benchmark compares the downloaded file
 * with the bytes held in memory. The main function hands the environment builder to the runner as
 * preparation and then reports the two sample lists as a ratio against the limit.
 */
#include "BenchLocalServer.h"
#include "registers/AnexoS3Client.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

using namespace Qt::StringLiterals;

// A 20 MB attachment up to the storage and back through the loopback files API: the attachment
// client (gzip, upload slot, PUT, download address, GET, inflate into the file) against the same
// steps written by hand over zlib and libcurl, in the same run.
namespace {

constexpr qint64 kTamanho = 20LL * 1024 * 1024;
constexpr double kMaxRatio = 1.5;

struct TAmbiente
{
    // Members are destroyed in reverse order, so the connection goes away before the server it was
    // opened on.
    std::unique_ptr<TBenchLocalServer> servidor;
    std::unique_ptr<TClientConnectionRest> conexao;
    QTemporaryDir pasta;
    QString origem, destino;
    QByteArray dados;
};

// Text-like content (words of a small vocabulary), so deflate has real work to do.
QByteArray conteudo()
{
    // The draw below uses bounded(12), which must stay equal to the number of words in this table.
    static const char* const palavras[] = {"passagem ", "hotel ", "Recife ", "2026-03-14 ", "R$ 1.234,56 ", "voo ",
                                           "reserva ", "cliente\n", "AZ4512 ", "pacote ", "seguro ", "cruzeiro "};
    // The fixed seed gives the same bytes on every run, so compression cost stays comparable
    // between runs.
    QRandomGenerator g(42);
    QByteArray d;
    // The loop can pass the target by at most 21 bytes: from one byte short, a 12-byte word and a
    // 10-digit number may still be added. The 32 spare bytes absorb that without a reallocation,
    // and truncate then cuts to the exact size.
    d.reserve(kTamanho + 32);
    while (d.size() < kTamanho) {
        d.append(palavras[g.bounded(12)]);
        if (g.bounded(8) == 0)
            d.append(QByteArray::number(g.generate()));
    }
    d.truncate(kTamanho);
    return d;
}

TAmbiente& ambiente()
{
    // The lambda runs once, on the first call. If it throws, the static stays unset and the next
    // call builds the environment again.
    static const std::unique_ptr<TAmbiente> a = [] {
        auto e = std::make_unique<TAmbiente>();
        e->servidor = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", u"bench_anexo.json"_s);
        e->servidor->start();
        e->conexao = e->servidor->conectar();
        TZinvoApiAutenticacao::SetDominioLogin(u"web.zinvo.test"_s);
        // The hand-written benchmark later reads its Authorization value from this same instance,
        // so the token has to be generated before either benchmark runs.
        TZinvoApiAutenticacao::Instance()->GerarToken();
        e->dados = conteudo();
        e->origem = e->pasta.filePath(u"anexo.pdf"_s);
        e->destino = e->pasta.filePath(u"baixado.pdf"_s);
        // The stream is closed, and its buffer flushed, when f leaves the lambda, so the file is
        // complete before anyone can use the environment.
        QFile f(e->origem);
        if (!f.open(QIODevice::WriteOnly) || f.write(e->dados) != e->dados.size())
            throw Exception(u"Não foi possível gravar o anexo do benchmark."_s);
        return e;
    }();
    return *a;
}

// Checks what the last iteration left on disk, outside the timed section. Since every iteration
// first removes the destination, an earlier download cannot stand in for one that produced
// nothing.
void conferir(benchmark::State& state)
{
    QFile f(ambiente().destino);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != ambiente().dados)
        state.SkipWithError("o arquivo baixado difere do enviado");
}

TAmostras g_cliente, g_manual;

void BM_AnexoCliente(benchmark::State& state)
{
    TAnexoS3Client cliente;
    for (auto _ : state) {
        QFile::remove(ambiente().destino);
        const auto t0 = std::chrono::steady_clock::now();
        // Salvar returns the object name that Baixar needs, so the two calls cannot be reordered
        // or timed in parallel.
        const QString objeto = cliente.Salvar(ambiente().origem);
        cliente.Baixar(objeto, ambiente().destino);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // With UseManualTime the library counts only what is reported here, which keeps the file
        // removal out of the result.
        state.SetIterationTime(s);
        guardarAmostra(g_cliente, s);
    }
    conferir(state);
    // Doubled because the content travels both ways, and counted before compression: 4 iterations
    // give 160 MiB.
    state.SetBytesProcessed(state.iterations() * kTamanho * 2);
}
BENCHMARK(BM_AnexoCliente)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// --- by hand -------------------------------------------------------------------------------

size_t juntar(char* p, size_t tamanho, size_t n, void* destino)
{
    // libcurl may deliver a body in many pieces, so each one is appended. Returning any other
    // count than the one received would make it abort the transfer.
    static_cast<std::string*>(destino)->append(p, tamanho * n);
    return tamanho * n;
}

// One exchange on the kept handle: the answer's body, its status in *status.
std::string trocar(CURL* c, const char* metodo, const std::string& url, const QByteArray* corpo,
                   const std::vector<std::string>& cabecalhos, long* status)
{
    std::string resposta;
    // Room for a whole file at once, as a hand-written download would make.
    if (!corpo)
        resposta.reserve(size_t(kTamanho));
    curl_slist* lista = nullptr;
    for (const std::string& h : cabecalhos)
        lista = curl_slist_append(lista, h.c_str());
    // A header name with nothing after the colon removes that header. Otherwise libcurl may
    // announce a large body with Expect: 100-continue and wait for the answer before sending it.
    lista = curl_slist_append(lista, "Expect:");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // This replaces only the verb, so the POSTFIELDS path below also serves the PUT with its body.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, juntar);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
    if (corpo) {
        // libcurl keeps this pointer without copying the data, so corpo must stay alive until
        // curl_easy_perform returns. The explicit size matters too, since gzip data can hold zero
        // bytes that would end a C string.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo->size()));
    } else {
        // The handle is reused, so a GET must switch off the body mode left by the previous POST
        // or PUT.
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo);
    }
    const CURLcode r = curl_easy_perform(c);
    // The list has to live through the transfer, and freeing it before the check covers the
    // throwing path as well.
    curl_slist_free_all(lista);
    if (r != CURLE_OK)
        throw Exception(QString::fromUtf8(curl_easy_strerror(r)));
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, status);
    return resposta;
}

QByteArray gzip(const QByteArray& dados)
{
    z_stream z{};
    // Window bits of 15 plus 16 select the largest window and a gzip header and trailer instead of
    // the zlib ones.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for this stream, which lets one deflate call with
    // Z_FINISH do all the work. The buffer is cut to total_out afterwards.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

void gunzipParaArquivo(const std::string& gz, const QString& caminho)
{
    FILE* f = std::fopen(caminho.toLocal8Bit().constData(), "wb");
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = uInt(gz.size());
    // Output goes through a 256 KiB block, so 20 MiB takes about 80 writes and the inflated file
    // is never held whole in memory.
    std::vector<char> bloco(256 * 1024);
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(bloco.data());
        z.avail_out = uInt(bloco.size());
        r = inflate(&z, Z_NO_FLUSH);
        // Corrupt data, or input that ends early and allows no more progress, leaves the loop
        // here. Without this exit it would spin, because Z_STREAM_END would never come.
        if (r != Z_OK && r != Z_STREAM_END)
            break;
        std::fwrite(bloco.data(), 1, bloco.size() - z.avail_out, f);
    }
    inflateEnd(&z);
    std::fclose(f);
}

void BM_AnexoZlibCurl(benchmark::State& state)
{
    const std::string base = TZinvoWeb::URLAPIV1({u"file"_s}).toStdString();
    const std::string autorizacao = "Authorization: " + TZinvoApiAutenticacao::Instance()->Token().Token.toStdString();
    // One handle serves every iteration, which lets libcurl keep connections open between
    // requests.
    CURL* c = curl_easy_init();
    using json = nlohmann::ordered_json;
    for (auto _ : state) {
        QFile::remove(ambiente().destino);
        const auto t0 = std::chrono::steady_clock::now();
        QFile f(ambiente().origem);
        f.open(QIODevice::ReadOnly);
        const QByteArray lido = f.readAll();
        const QByteArray gz = gzip(lido);
        long status = 0;
        const QByteArray pedido = R"({"category":"attachment","extension":"gz"})";
        const json slot = json::parse(trocar(c, "POST", base, &pedido,
                                             {autorizacao, "Content-Type: application/json", "Accept: application/json"}, &status));
        trocar(c, "PUT", slot["url"].get<std::string>(), &gz, {"Content-Type: application/gzip", "Accept: application/json"}, &status);
        // The name goes into a query string, so reserved characters must be escaped. Length 0
        // makes libcurl measure the string, and the result must be released with curl_free.
        char* arquivo = curl_easy_escape(c, slot["file"].get<std::string>().c_str(), 0);
        const json endereco = json::parse(trocar(c, "GET", base + "?category=attachment&file=" + arquivo, nullptr,
                                                 {autorizacao, "Accept: application/json"}, &status));
        curl_free(arquivo);
        // No accepted encoding is set on the handle, so libcurl leaves the body compressed and the
        // inflate step below is needed.
        const std::string recebido = trocar(c, "GET", endereco["url"].get<std::string>(), nullptr, {"Accept: application/gzip"}, &status);
        gunzipParaArquivo(recebido, ambiente().destino);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        guardarAmostra(g_manual, s);
    }
    curl_easy_cleanup(c);
    conferir(state);
    state.SetBytesProcessed(state.iterations() * kTamanho * 2);
}
BENCHMARK(BM_AnexoZlibCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    return rodarBenchmarks(argc, argv, [] { ambiente(); }, [] {
        return relatarRazao(u"Anexo de 20 MB, envio e download"_s, "cliente", g_cliente, "zlib + libcurl", g_manual,
                            kMaxRatio, 0);
    });
}
