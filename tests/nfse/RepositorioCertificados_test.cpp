/*
 * Checks how the certificate repository imports, lists, refuses and chooses digital certificates,
 * working on real PKCS#12 files. Each test has a temporary folder and an in-memory credential
 * store of its own, so what one imports is not seen by the next. The set-up adds the tests'
 * authority first, because an import under an unknown one is refused. Refusals are observed
 * through the text of the exception, and the session's certificate through a callback that counts
 * how often a choice was asked for.
 */
#include "CertificadosTeste.h"
#include "MemoryCredentialStore.h"

#include "nfse/RepositorioCertificados.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RepositorioCertificados : public testing::Test
{
protected:
    // Skipping here also keeps the test body from running, so the tests may rely on the
    // certificate files being there.
    void SetUp() override
    {
        if (!certificados().ok)
            GTEST_SKIP() << "openssl missing";
        // The tests' authority is trusted as a user would add one.
        QDir().mkpath(repositorio.PastaAutoridades());
        QFile::copy(certificados().arq(u"ca.pem"_s), QDir(repositorio.PastaAutoridades()).filePath(u"ac-teste.pem"_s));
    }
    // Gives the text of the exception, or an empty string when nothing was thrown, so an import
    // accepted by mistake fails the comparison with the expected refusal.
    static QString mensagem(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }
    // The order matters: members are initialized as declared, and the repository is built from the
    // folder and the store above it.
    QTemporaryDir pasta;
    std::shared_ptr<TMemoryCredentialStore> credenciais = std::make_shared<TMemoryCredentialStore>();
    TRepositorioCertificados repositorio{pasta.path(), credenciais};
};

TEST_F(RepositorioCertificados, ImportaListaEGuardaASenhaNoCofre)
{
    const TCertificadoInfo info = repositorio.Importar(certificados().arq(u"empresa.pfx"_s), u"senha-teste"_s);
    EXPECT_TRUE(info.Assunto.contains(u"Agencia Central:11222333000181"_s)) << info.Assunto.toStdString();
    EXPECT_TRUE(info.Emissor.contains(u"AC de Teste"_s));
    EXPECT_FALSE(info.Serie.isEmpty());
    EXPECT_LT(info.ValidoDe, info.ValidoAte);
    const QList<TCertificadoInfo> lista = repositorio.Listar();
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista.first().Serie, info.Serie);
    // The password lives in the credential store only.
    ASSERT_EQ(credenciais->entries.size(), 1);
    EXPECT_EQ(credenciais->entries.begin()->second, u"senha-teste"_s);
    // Arquivo is a name relative to the repository's folder, so it is joined to the path before
    // opening.
    QFile f(QDir(pasta.path()).filePath(info.Arquivo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("senha-teste"));
    // The only one is the session's, and it signs.
    int escolhas = 0;
    // Returns no choice and counts the calls; with a single certificate it must not be called, so
    // the count stays 0 even after signing.
    repositorio.OnEscolherCertificado = [&](const QList<TCertificadoInfo>&) {
        ++escolhas;
        return QString();
    };
    TNFEAssinadorXML assinador([this] { return repositorio.CertificadoDaSessao(); });
    EXPECT_TRUE(assinador.AssinarXML(u"<a><b>1</b></a>"_s).contains(u"<SignatureValue>"_s));
    EXPECT_EQ(escolhas, 0);
}

TEST_F(RepositorioCertificados, RecusaSenhaErradaSemChaveVencidoEAutoridadeDesconhecida)
{
    // Undoes the set-up so that the first import, with the right password, fails for its authority
    // alone. The file is put back right after, so each later refusal has its own cause.
    QFile::remove(QDir(repositorio.PastaAutoridades()).filePath(u"ac-teste.pem"_s));
    EXPECT_TRUE(mensagem([&] { repositorio.Importar(certificados().arq(u"empresa.pfx"_s), u"senha-teste"_s); })
                    .startsWith(u"Certificado digital inválido: a autoridade certificadora não é reconhecida"_s));
    QFile::copy(certificados().arq(u"ca.pem"_s), QDir(repositorio.PastaAutoridades()).filePath(u"ac-teste.pem"_s));
    EXPECT_EQ(mensagem([&] { repositorio.Importar(certificados().arq(u"empresa.pfx"_s), u"errada"_s); }),
              u"Certificado digital inválido: a senha não confere."_s);
    EXPECT_EQ(mensagem([&] { repositorio.Importar(certificados().semChave(), u"senha-teste"_s); }),
              u"Certificado digital inválido: o arquivo não contém a chave privada."_s);
    EXPECT_EQ(mensagem([&] { repositorio.Importar(certificados().vencido(), u"senha-teste"_s); }),
              u"Certificado digital inválido: o certificado está vencido."_s);
    EXPECT_EQ(mensagem([&] { repositorio.Importar(certificados().arq(u"ca.pem"_s), u"x"_s); }),
              u"Certificado digital inválido: o arquivo não é um certificado PKCS#12."_s);
    // After five refusals neither the list nor the credential store may hold anything, so a failed
    // import leaves no password behind.
    EXPECT_TRUE(repositorio.Listar().isEmpty());
    EXPECT_TRUE(credenciais->entries.isEmpty());
    EXPECT_EQ(mensagem([&] { repositorio.CertificadoDaSessao(); }), u"Nenhum certificado digital foi importado."_s);
}

TEST_F(RepositorioCertificados, ComVariosOEscolhidoFicaParaASessao)
{
    repositorio.Importar(certificados().arq(u"empresa.pfx"_s), u"senha-teste"_s);
    // A second certificate of the same key under the same authority.
    const QString segundo = certificados().arq(u"segundo.pfx"_s);
    // The same key and certificate are exported under another password, which lets the password
    // tell which of the two files was loaded.
    QProcess p;
    p.start(u"openssl"_s, {u"pkcs12"_s, u"-export"_s, u"-inkey"_s, certificados().arq(u"empresa.key"_s), u"-in"_s,
                            certificados().arq(u"empresa.pem"_s), u"-out"_s, segundo, u"-passout"_s, u"pass:outra-senha"_s,
                            u"-name"_s, u"segundo"_s});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    repositorio.Importar(segundo, u"outra-senha"_s);
    ASSERT_EQ(repositorio.Listar().size(), 2);
    int escolhas = 0;
    QString escolhido;
    repositorio.OnEscolherCertificado = [&](const QList<TCertificadoInfo>& lista) {
        ++escolhas;
        escolhido = lista.last().Arquivo;
        return escolhido;
    };
    // Compared with the password of the chosen file and not with a fixed text, so the order in
    // which the list comes does not matter.
    const QString senha = repositorio.CertificadoDaSessao().Senha;
    EXPECT_EQ(senha, repositorio.Carregar(escolhido).Senha);
    // A second request must reuse the first choice, hence one call of the callback for two
    // requests.
    repositorio.CertificadoDaSessao();
    EXPECT_EQ(escolhas, 1);
    // The remembered choice is dropped first, otherwise the new callback would not be asked. Its
    // empty answer counts as giving up and raises EAbort.
    repositorio.EsquecerCertificadoDaSessao();
    repositorio.OnEscolherCertificado = [](const QList<TCertificadoInfo>&) { return QString(); };
    EXPECT_THROW(repositorio.CertificadoDaSessao(), EAbort);
    // A name never leads outside the folder.
    EXPECT_EQ(mensagem([&] { repositorio.Carregar(u"../../etc/passwd"_s); }),
              u"Certificado digital inválido: o arquivo passwd não foi encontrado."_s);
}

} // namespace
