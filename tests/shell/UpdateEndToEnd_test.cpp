/*
 * Runs a whole update against a local server that publishes a version, its package and the
 * signature. The client logs in, asks whether it is outdated, downloads, checks the signature and
 * hands the file to a fake launcher. The package is then altered on the server, and the same steps
 * must end in a refusal. All of it is compiled only when ZINVO_HAS_LOCAL_SERVER is defined.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"
#include "UpdateTestSupport.h"

#include "shell/ClientConnectionRest.h"
#include "shell/ControleVersao.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A server that wants 25.2.3.1 and serves its package and signature itself.
TEST(UpdateEndToEnd, ClienteDesatualizadoBaixaConfereEInstala)
{
    // Without a usable cluster the test is skipped, with the cluster's error as the reason,
    // instead of failing.
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    QTemporaryDir pasta;
    const TChaveTeste chave;
    const QByteArray pacote = PacoteTeste(2 << 20);
    for (const auto& [nome, conteudo] : {std::pair{u"zinvo_25.2.3.1_amd64.deb"_s, pacote},
                                         std::pair{u"zinvo_25.2.3.1_amd64.deb.sig"_s, chave.assinar(pacote)}}) {
        // Each file is closed by its destructor at the end of the pass, so both are complete on
        // disk before the server starts.
        QFile f(QDir(pasta.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    auto server = LocalTestServer::instance().sibling([&](TServerSettings& s) {
        s.latestVersion = u"25.2.3.1"_s;
        s.downloadUrl = u"/updates/zinvo_25.2.3.1_amd64.deb"_s;
        s.updatesDir = pasta.path();
    });
    TClientConnectionRest conn;
    conn.SetEmissor(server->settings().issuer);
    conn.ConfigurarConexao(server->address());
    conn.Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));

    // The current version is not asked to update; an internal build never is.
    EXPECT_FALSE(TControleVersao::AplicativoDesatualizado(conn, u"25.2.3.1"_s));
    EXPECT_FALSE(TControleVersao::AplicativoDesatualizado(conn, u"1.0.0.7"_s));
    EXPECT_TRUE(TControleVersao::AplicativoDesatualizado(conn, u"25.2.2.9"_s));

    TDadosAtualizacao dados;
    conn.VerificarAtualizacao(u"25.2.2.9"_s, dados);
    ASSERT_FALSE(dados.Atualizado);
    // The server was configured with a bare path; the client must get it with the scheme and the
    // server's address in front.
    EXPECT_EQ(dados.URLDownload, u"http://%1/updates/zinvo_25.2.3.1_amd64.deb"_s.arg(server->address()));

    TAtualizacao d;
    TExecucaoAtualizacao e;
    d.URLDownload = dados.URLDownload;
    THttpClientConfig semProxy;
    semProxy.https = false;
    d.SetConfiguracaoHttp(semProxy);
    d.SetChavePublica(chave.publicaPem());
    e.preparar(d);
    e.executar(d);
    EXPECT_TRUE(e.mensagem.isEmpty()) << e.mensagem.toStdString();
    ASSERT_EQ(e.lancamentos.size(), 1);
    EXPECT_EQ(e.lancamentos[0].conteudo, pacote);
    // The program name of the command line is gone and its arguments come first, followed by the
    // installer's own switches.
    EXPECT_EQ(e.lancamentos[0].parametros, u"/empresa 2 /silent /log"_s);
    ASSERT_FALSE(e.progresso.isEmpty());
    EXPECT_EQ(e.progresso.last(), 100);
    QFile::remove(e.caminho);

    // The same package with one byte changed on the server, its signature left as it was.
    QByteArray alterado = pacote;
    // Flipping one bit guarantees a different byte while the size stays the same, so a length
    // check alone could not notice it.
    alterado[alterado.size() / 3] = char(alterado[alterado.size() / 3] ^ 0x20);
    QFile f(QDir(pasta.path()).filePath(u"zinvo_25.2.3.1_amd64.deb"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(alterado);
    // Closed by hand because f lives until the end of the test, and buffered bytes must reach the
    // disk before the next download.
    f.close();
    TAtualizacao adulterada;
    TExecucaoAtualizacao recusa;
    adulterada.URLDownload = dados.URLDownload;
    adulterada.SetConfiguracaoHttp(semProxy);
    adulterada.SetChavePublica(chave.publicaPem());
    recusa.preparar(adulterada);
    recusa.executar(adulterada);
    EXPECT_TRUE(recusa.lancamentos.isEmpty());
    EXPECT_EQ(recusa.erros, 1);
    EXPECT_EQ(recusa.mensagem, u"Erro ao executar o instalador: O instalador baixado não tem uma assinatura válida do "
                               "fornecedor e foi excluído.\r\nTente novamente em alguns minutos.\r\nSe o problema "
                               "persistir entre em contato com o suporte."_s);
    EXPECT_FALSE(QFile::exists(recusa.caminho)) << "the refused package is deleted";
}

} // namespace

#endif
