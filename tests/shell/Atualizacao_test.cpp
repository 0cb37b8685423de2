/*
 * Tests the update path from download to installer launch against a real HTTP server on the
 * loopback interface. TBaixador fetches files with retries, progress and a way to stop;
 * TAtualizacao uses it for the package and its ".sig" file, has the signature checked against a
 * public key, and only then passes the package to the launcher. TServidorArquivos supplies the
 * files and the failures, a key made for the test signs the package, and a recorder captures
 * launches, messages and counts. The refusal tests change one thing in a setup that otherwise
 * succeeds, so the expected reason can come from nothing else.
 */
#include "UpdateTestSupport.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "shell/Baixador.h"
#include "shell/VerificadorAssinatura.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Serves files by path and scripted failures on a loopback port while the test lives.
class TServidorArquivos
{
public:
    TServidorArquivos()
    {
        // The part of the path after /arquivos/ is the key into the maps. A request is counted
        // before anything else, so refused ones count as attempts too. Scripted failures come next
        // and are used up one per request with status 503, even for a name that was never
        // published; after them an unknown name gives 404.
        server.Get("/arquivos/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard l(mutex);
            const std::string nome = req.matches[1];
            ++pedidos[nome];
            if (falhasRestantes[nome] > 0) {
                --falhasRestantes[nome];
                res.status = 503;
                res.set_content("ocupado", "text/plain");
                return;
            }
            const auto it = arquivos.find(nome);
            if (it == arquivos.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second.toStdString(), "application/octet-stream");
        });
        // Chunked, without a length: progress stays at 0.
        server.Get("/em-partes", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                // The offset grows with the bytes already sent, so the answer ends after four
                // parts of 65536 bytes, 262144 in all.
                if (offset >= 4 * 65536) {
                    sink.done();
                    return true;
                }
                const std::string parte(65536, 'x');
                return sink.write(parte.data(), parte.size());
            });
        });
        // Endless until the client goes away.
        server.Get("/sem-fim", [](const httplib::Request&, httplib::Response& res) {
            // Announces a length of 2^40 bytes, which no test waits for. The short pause keeps the
            // stream from flooding the loopback, and the failed write after the client disconnects
            // ends it.
            res.set_content_provider(size_t(1) << 40, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         const std::string parte(65536, 'y');
                                         std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                         return sink.write(parte.data(), parte.size());
                                     });
        });
        // Binding happens before the thread starts, so the port chosen by the system is known when
        // the constructor returns and url() can use it.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A request, or the destructor's stop(), must not come before the server is running.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TServidorArquivos()
    {
        // listen_after_bind returns only once the server is stopped, so joining first would wait
        // forever. The join also has to precede the destruction of the maps, which the handlers
        // use.
        server.stop();
        thread.join();
    }

    void publicar(const std::string& nome, const QByteArray& conteudo)
    {
        std::lock_guard l(mutex);
        arquivos[nome] = conteudo;
    }
    // The next vezes requests for this name fail; a new call replaces what was left of the old
    // count.
    void falhar(const std::string& nome, int vezes)
    {
        std::lock_guard l(mutex);
        falhasRestantes[nome] = vezes;
    }
    int contar(const std::string& nome)
    {
        std::lock_guard l(mutex);
        return pedidos[nome];
    }
    QString url(const std::string& caminho) const
    {
        return u"http://127.0.0.1:%1"_s.arg(port) + QString::fromStdString(caminho);
    }
    // The server speaks plain HTTP, so the client must be told not to use TLS.
    static THttpClientConfig config()
    {
        THttpClientConfig c;
        c.https = false;
        return c;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Guards the three maps, which are used both by the server's threads and by the test.
    std::mutex mutex;
    std::map<std::string, QByteArray> arquivos;
    std::map<std::string, int> falhasRestantes, pedidos;
};

TEST(Baixador, RepeteAteOnumeroDeTentativasComPausa)
{
    // The expected requests are the smaller of falhas + 1 and the attempts, with at least one
    // attempt made. For 2 failures and 3 attempts that is 3 and the file arrives; for 3 and 3 it
    // is also 3, but the last one fails as well.
    const struct { int falhas, tentativas; bool baixa; int pedidos; } casos[] = {
        {0, 1, true, 1},
        {2, 3, true, 3},  // fails twice, the third attempt succeeds
        {3, 3, false, 3}, // the last failure is raised
        {1, 1, false, 1},
        {1, 0, false, 1}, // no attempts asked for: still one
    };
    for (const auto& c : casos) {
        TServidorArquivos t;
        t.publicar("a.bin", "conteudo");
        t.falhar("a.bin", c.falhas);
        TBaixador b(TServidorArquivos::config(), {}, {});
        // The name differs per case, for example 23 for 2 failures and 3 attempts. A leftover from
        // an earlier run is removed first, or the check that a failed download leaves no file
        // would mean nothing.
        const QString destino = QDir::temp().filePath(u"baixador-%1.bin"_s.arg(c.falhas * 10 + c.tentativas));
        QFile::remove(destino);
        if (c.baixa) {
            b.BaixarArquivo(t.url("/arquivos/a.bin"), destino, c.tentativas);
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "conteudo");
            f.remove();
        } else {
            try {
                b.BaixarArquivo(t.url("/arquivos/a.bin"), destino, c.tentativas);
                ADD_FAILURE() << "no failure raised";
            } catch (const EHttpError& e) {
                // The error raised after the last attempt keeps the server's status.
                EXPECT_EQ(e.status(), 503);
            }
            EXPECT_FALSE(QFile::exists(destino));
        }
        EXPECT_EQ(t.contar("a.bin"), c.pedidos) << c.falhas << "/" << c.tentativas;
    }
}

TEST(Baixador, ProgressoEParada)
{
    TServidorArquivos s;
    const QByteArray pacote = PacoteTeste(3 << 20);
    s.publicar("p.bin", pacote);

    QList<int> percentuais;
    TBaixador b(TServidorArquivos::config(), {}, [&](int p) { percentuais << p; });
    EXPECT_EQ(b.Baixar(s.url("/arquivos/p.bin"), 1), pacote);
    ASSERT_FALSE(percentuais.isEmpty());
    EXPECT_EQ(percentuais.last(), 100);
    // Percentages may repeat but must not go back, and the last one is 100 once the whole 3 MiB
    // have arrived.
    EXPECT_TRUE(std::is_sorted(percentuais.begin(), percentuais.end()));

    // Without a length the percent is 0.
    percentuais.clear();
    EXPECT_EQ(b.Baixar(s.url("/em-partes"), 1).size(), 4 * 65536);
    EXPECT_FALSE(percentuais.isEmpty());
    EXPECT_TRUE(std::all_of(percentuais.begin(), percentuais.end(), [](int p) { return p == 0; }));

    // A stop is EAbort, without further attempts.
    int chamadas = 0;
    // Asks for the stop from its fourth call on. The source has no end, so only this can finish
    // the download, and the five attempts allowed must not turn the stop into a retry.
    TBaixador parar(TServidorArquivos::config(), [&] { return ++chamadas > 3; }, {});
    EXPECT_THROW(parar.Baixar(s.url("/sem-fim"), 5), EAbort);
}

// Prepares an update that would succeed: package and matching signature published side by side,
// the public key set directly, and the recorder attached last. Each test then alters what it needs
// before calling executar.
class AtualizacaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.publicar("zinvo.deb", pacote);
        s.publicar("zinvo.deb.sig", chave.assinar(pacote));
        d.URLDownload = s.url("/arquivos/zinvo.deb");
        d.SetConfiguracaoHttp(TServidorArquivos::config());
        d.SetChavePublica(chave.publicaPem());
        e.preparar(d);
    }

    // Runs the update and expects a refusal after the download: one error, no launch, the reason
    // placed between the fixed beginning and end of the message, and neither the installer nor its
    // ".temp" file left on disk, so the refused package cannot be started by hand.
    void esperarRecusa(const QString& motivo)
    {
        e.executar(d);
        EXPECT_TRUE(e.lancamentos.isEmpty());
        EXPECT_EQ(e.erros, 1);
        EXPECT_EQ(e.sucessos, 0);
        EXPECT_TRUE(e.mensagem.startsWith(u"Erro ao executar o instalador: "_s)) << e.mensagem.toStdString();
        EXPECT_TRUE(e.mensagem.contains(motivo)) << e.mensagem.toStdString();
        EXPECT_TRUE(e.mensagem.endsWith(u".\r\nTente novamente em alguns minutos.\r\nSe o problema persistir entre em contato com o suporte."_s));
        EXPECT_FALSE(QFile::exists(e.caminho)) << e.caminho.toStdString();
        EXPECT_FALSE(QFile::exists(e.caminho + u".temp"_s));
    }

    TServidorArquivos s;
    TChaveTeste chave;
    QByteArray pacote = PacoteTeste(1 << 20);
    TAtualizacao d;
    TExecucaoAtualizacao e;
};

TEST_F(AtualizacaoTest, PacoteAssinadoVaiAoInstaladorComOsParametros)
{
    e.executar(d);
    EXPECT_TRUE(e.mensagem.isEmpty()) << e.mensagem.toStdString();
    EXPECT_EQ(e.sucessos, 1);
    EXPECT_EQ(e.erros, 0);
    ASSERT_EQ(e.lancamentos.size(), 1);
    const auto& l = e.lancamentos.first();
    EXPECT_EQ(l.arquivo, e.caminho);
    EXPECT_EQ(l.parametros, u"/empresa 2 /silent /log"_s);
    // The content the launcher found at the moment of the call, which shows that the file was
    // complete by then and not merely present.
    EXPECT_EQ(l.conteudo, pacote);
    const QFileInfo info(l.arquivo);
    EXPECT_TRUE(info.fileName().startsWith(u"upd"_s));
    EXPECT_EQ(info.suffix(), u"deb"_s);
    // The download is written under a ".temp" name, which must be gone once the installer has its
    // final one.
    EXPECT_FALSE(QFile::exists(l.arquivo + u".temp"_s));
    ASSERT_FALSE(e.progresso.isEmpty());
    EXPECT_EQ(e.progresso.last(), 100);
    // After a success the installer stays on disk for the launched program, so the test has to
    // delete it.
    QFile::remove(l.arquivo);
}

TEST_F(AtualizacaoTest, ChaveDaConfiguracaoLocal)
{
    QTemporaryDir appData;
    qputenv("APPDATA", QFile::encodeName(appData.path()));
    TParamManager& params = GetParamManager();
    // The parameter manager is global and another test may have registered the parameters already.
    if (!params.HasParam(QLatin1String(TAtualizacao::ParamChavePublica)))
        TAtualizacao::RegistrarParametros(params);
    // The setting holds the PEM's body on one line.
    QByteArray corpo = chave.publicaPem();
    corpo.replace("-----BEGIN PUBLIC KEY-----", "").replace("-----END PUBLIC KEY-----", "").replace("\n", "");
    params.SetParamValue(QLatin1String(TAtualizacao::ParamChavePublica), QString::fromLatin1(corpo));
    // A fresh object that never receives a key through SetChavePublica, so the one it verifies
    // with can only come from the setting.
    TAtualizacao semChave;
    TExecucaoAtualizacao execucao;
    semChave.URLDownload = d.URLDownload;
    semChave.SetConfiguracaoHttp(TServidorArquivos::config());
    execucao.preparar(semChave);
    execucao.executar(semChave);
    // Key and environment are reset before the checks, because a failing ASSERT leaves the test at
    // once and would pass them on to later tests.
    params.SetParamValue(QLatin1String(TAtualizacao::ParamChavePublica), QString());
    qunsetenv("APPDATA");
    EXPECT_TRUE(execucao.mensagem.isEmpty()) << execucao.mensagem.toStdString();
    ASSERT_EQ(execucao.lancamentos.size(), 1);
    QFile::remove(execucao.caminho);
}

TEST_F(AtualizacaoTest, PacoteAlteradoEmUmByteERecusado)
{
    QByteArray alterado = pacote;
    // Flips a single bit in the middle. The size stays the same and the signature on the server is
    // still that of the original, so only the verification can notice it.
    alterado[alterado.size() / 2] = char(alterado[alterado.size() / 2] ^ 0x01);
    s.publicar("zinvo.deb", alterado);
    esperarRecusa(u"O instalador baixado não tem uma assinatura válida do fornecedor e foi excluído"_s);
}

TEST_F(AtualizacaoTest, AssinaturaDeOutraChaveERecusada)
{
    // A well-formed signature of the right package, but made with another key pair.
    s.publicar("zinvo.deb.sig", TChaveTeste().assinar(pacote));
    esperarRecusa(u"não tem uma assinatura válida"_s);
}

TEST_F(AtualizacaoTest, AssinaturaTruncadaERecusada)
{
    // An Ed25519 signature has 64 bytes; this one lacks the last.
    s.publicar("zinvo.deb.sig", chave.assinar(pacote).left(63));
    esperarRecusa(u"não tem uma assinatura válida"_s);
}

TEST_F(AtualizacaoTest, SemAssinaturaNoServidorERecusado)
{
    // The server now answers 404 for the signature while the package still downloads. Without a
    // signature the update has to stop, not go on unverified.
    s.arquivos.erase("zinvo.deb.sig");
    esperarRecusa(u"Não foi possível obter a assinatura do instalador"_s);
}

TEST_F(AtualizacaoTest, SemChavePublicaERecusado)
{
    // With no key set and none in the local settings the check cannot be made, so the update is
    // refused. The message names the setting to fill in.
    d.SetChavePublica({});
    esperarRecusa(u"ChavePublicaAtualizacao"_s);
}

TEST_F(AtualizacaoTest, ChaveQueNaoEEd25519ERecusada)
{
    // An X25519 key is a readable public key, but it serves key agreement and cannot verify
    // signatures, so its type must be checked and not just its format.
    d.SetChavePublica(TChaveTeste("X25519").publicaPem());
    esperarRecusa(u"Ed25519"_s);
}

TEST_F(AtualizacaoTest, FalhaDoDownloadNaoDeixaArquivos)
{
    s.falhar("zinvo.deb", 1); // one attempt only
    e.executar(d);
    EXPECT_EQ(e.erros, 1);
    EXPECT_TRUE(e.lancamentos.isEmpty());
    // A failed download names the address, unlike a refusal of the installer, and advises checking
    // the connection.
    EXPECT_TRUE(e.mensagem.startsWith(u"Erro ao baixar o instalador: "_s + d.URLDownload + u'\n')) << e.mensagem.toStdString();
    EXPECT_TRUE(e.mensagem.endsWith(u".\r\nVerifique sua conexão e tente novamente.\r\nSe o problema persistir entre em contato com o suporte."_s));
    EXPECT_FALSE(QFile::exists(e.caminho));
    // chopped(5) cuts ".temp" off the recorded path, so both the partial file and the final name
    // are checked.
    EXPECT_FALSE(QFile::exists(e.caminho.chopped(5)));
}

TEST_F(AtualizacaoTest, FalhaDoLancadorERelatadaComOArquivo)
{
    // Replaces the launcher after SetUp has attached the recorder. The package was verified by
    // then, so the message begins like a refusal but gives the installer's path and the launcher's
    // own text.
    d.SetLancador([](const QString&, const QString&) { throw Exception(u"pkexec ausente"_s); });
    e.executar(d);
    EXPECT_EQ(e.erros, 1);
    EXPECT_EQ(e.sucessos, 0);
    EXPECT_TRUE(e.mensagem.startsWith(u"Erro ao executar o instalador: "_s + e.caminho + u"\npkexec ausente."_s)) << e.mensagem.toStdString();
}

TEST_F(AtualizacaoTest, CancelarParaODownloadERemoveOsArquivos)
{
    // This download never ends by itself, so the test finishes only if the cancellation really
    // interrupts the transfer.
    d.URLDownload = s.url("/sem-fim");
    e.preparar(d, 0);
    e.executar(d);
    EXPECT_TRUE(e.abortado);
    EXPECT_TRUE(e.mensagem.isEmpty()) << e.mensagem.toStdString(); // a stop shows no error
    // A cancellation is counted apart, neither as an error nor as a success.
    EXPECT_EQ(e.abortos, 1);
    EXPECT_EQ(e.erros, 0);
    EXPECT_EQ(e.sucessos, 0);
    EXPECT_TRUE(e.lancamentos.isEmpty());
    // The path recorded last is still the temporary one, which shows the stop came during the
    // download, before any renaming.
    ASSERT_TRUE(e.caminho.endsWith(u".temp"_s));
    EXPECT_FALSE(QFile::exists(e.caminho));
    EXPECT_FALSE(QFile::exists(e.caminho.chopped(5)));
}

// Separates two kinds of failure: data or a signature that does not match gives false, while a key
// that is missing or unreadable raises an exception. A caller can thus tell a bad package from a
// bad configuration.
TEST(VerificadorAssinatura, ConfereSoAAssinaturaDaChave)
{
    const TChaveTeste chave;
    const QByteArray dados = "conteúdo do pacote";
    const QByteArray assinatura = chave.assinar(dados);
    EXPECT_TRUE(TVerificadorAssinatura::Verificar(dados, assinatura, chave.publicaPem()));
    EXPECT_FALSE(TVerificadorAssinatura::Verificar(dados + 'x', assinatura, chave.publicaPem()));
    EXPECT_FALSE(TVerificadorAssinatura::Verificar(dados, {}, chave.publicaPem()));
    EXPECT_FALSE(TVerificadorAssinatura::Verificar(dados, assinatura, TChaveTeste().publicaPem()));
    EXPECT_THROW(TVerificadorAssinatura::Verificar(dados, assinatura, {}), Exception);
    EXPECT_THROW(TVerificadorAssinatura::Verificar(dados, assinatura, "não é PEM"), Exception);

    // A one-line setting: the PEM's body, or the PEM itself.
    const QByteArray pem = chave.publicaPem();
    // Markers and line breaks are removed to imitate a setting kept on one line. ChavePem rebuilds
    // a usable key from that and also accepts a complete PEM.
    QByteArray corpo = pem;
    corpo.replace("-----BEGIN PUBLIC KEY-----", "").replace("-----END PUBLIC KEY-----", "").replace("\n", "");
    EXPECT_TRUE(TVerificadorAssinatura::Verificar(dados, assinatura, TVerificadorAssinatura::ChavePem(corpo)));
    EXPECT_TRUE(TVerificadorAssinatura::Verificar(dados, assinatura, TVerificadorAssinatura::ChavePem(pem)));
    // Blank text gives an empty key and not a PEM frame with nothing inside, so it counts as no
    // key at all.
    EXPECT_TRUE(TVerificadorAssinatura::ChavePem("  ").isEmpty());
}

} // namespace
