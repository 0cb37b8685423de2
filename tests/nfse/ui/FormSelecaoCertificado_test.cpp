/*
 * Exercises the certificate selection dialog against a repository in a temporary folder, with an
 * in-memory credential store beside it. Certificates issued by a test authority are written as
 * .pfx files and imported by clicking the dialog's own button, while callbacks answer for the
 * file, the password and the removal. What the dialog shows is then compared with what the
 * repository lists. The remaining tests check that registering the pages connects a certificate
 * choice to the repository, and which settings pages carry the certificates button.
 */
#include "ACTeste.h"
#include "MemoryCredentialStore.h"

#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/ui/FormSelecaoCertificado.h"
#include "nfse/ui/FramesNFEConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

class FormSelecaoCertificado : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(repositorio->PastaAutoridades());
        ac.GravarPEM(QDir(repositorio->PastaAutoridades()).filePath(u"ac.pem"_s));
    }
    // The password must be the one importar answers with. The QFile goes out of scope on return,
    // which flushes and closes it, so the dialog reads a complete file.
    QString arquivoPKCS12(const std::string& cn, long serie)
    {
        const QString arquivo = QDir(pasta.path()).filePath(QString::fromStdString(cn) + u".pfx"_s);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(ac.PKCS12(ac.Emitir(cn, std::string(), serie), "senha"));
        return arquivo;
    }
    void importar(TFormSelecaoCertificado& form, const QString& arquivo)
    {
        // Both callbacks answer in place of a user. The path is captured by value because the form
        // keeps the callback after this call ends.
        form.OnSolicitarArquivo = [arquivo] { return arquivo; };
        form.OnSolicitarSenha = [](QString& s) {
            s = u"senha"_s;
            return true;
        };
        form.ButtonImportar()->click();
    }

    TACTeste ac{"AC Selecao Teste"};
    // Declared before repositorio, whose initializer calls pasta.path(); swapping the two would
    // use an object not yet constructed.
    QTemporaryDir pasta;
    std::shared_ptr<TRepositorioCertificados> repositorio = std::make_shared<TRepositorioCertificados>(
        QDir(pasta.path()).filePath(u"store"_s), std::make_shared<TMemoryCredentialStore>());
};

TEST_F(FormSelecaoCertificado, ImportaEscolheERemove)
{
    TFormSelecaoCertificado form(repositorio);
    EXPECT_EQ(form.windowTitle(), u"Certificado(s) Digital(is) disponível(is)"_s);
    EXPECT_FALSE(form.ButtonRemover()->isEnabled());
    try {
        form.ValidarEntradas();
        FAIL() << "nothing to choose";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione um certificado digital."_s);
    }
    importar(form, arquivoPKCS12("Agencia Norte", 51));
    importar(form, arquivoPKCS12("Agencia Sul", 52));
    ASSERT_EQ(form.ListaCertificados()->topLevelItemCount(), 2);
    // The one just imported is the one selected.
    EXPECT_TRUE(form.ListaCertificados()->currentItem()->text(0).contains(u"Agencia Sul"_s));
    const QString sul = form.Escolhido();
    EXPECT_FALSE(sul.isEmpty());
    // A removal the user does not confirm removes nothing.
    form.OnConfirmarRemocao = [](const TCertificadoInfo&) { return false; };
    form.ButtonRemover()->click();
    EXPECT_EQ(repositorio->Listar().size(), 2);
    // Confirms just for Agencia Sul, so the removal also proves that the dialog handed the
    // selected certificate to the callback.
    form.OnConfirmarRemocao = [](const TCertificadoInfo& c) { return c.Assunto.contains(u"Agencia Sul"_s); };
    form.ButtonRemover()->click();
    ASSERT_EQ(repositorio->Listar().size(), 1);
    EXPECT_TRUE(repositorio->Listar().first().Assunto.contains(u"Agencia Norte"_s));
    EXPECT_EQ(form.ListaCertificados()->topLevelItemCount(), 1);
    EXPECT_NE(form.Escolhido(), sul);
}

// The registration puts the dialog behind both the SOAP calls' choice and the signatures'.
TEST_F(FormSelecaoCertificado, RegistradoComoEscolhaDoProgramaEDasAssinaturas)
{
    RegistrarFramesNFE();
    TWebServiceUtils::DefinirRepositorio(repositorio);
    EXPECT_TRUE(bool(repositorio->OnEscolherCertificado));
    // These settings are static and outlive the fixture, so they are reset to keep later tests
    // away from a repository whose folder is deleted.
    TWebServiceUtils::DefinirRepositorio(nullptr);
    TWebServiceUtils::DefinirEscolhaCertificado({});
}

// A first certificate is imported from the settings of every city whose service may ask for one.
TEST_F(FormSelecaoCertificado, ConfiguracoesDeWebServiceOferecemOsCertificados)
{
    const std::unique_ptr<QWidget> frames[] = {std::make_unique<TFrameNFEBaseExportacaoWebServiceConfig>(),
                                               std::make_unique<TFrameNFEGinfesConfig>(),
                                               std::make_unique<TFrameNFEAbrasfConfigWebservice>()};
    for (const auto& f : frames) {
        const auto* botao = f->findChild<QPushButton*>(u"ButtonCertificados"_s);
        ASSERT_TRUE(botao) << f->metaObject()->className();
        EXPECT_EQ(botao->text(), u"Certificados &digitais..."_s);
    }
    EXPECT_FALSE(TFrameNFEAbrasfConfig().findChild<QPushButton*>(u"ButtonCertificados"_s));
}

} // namespace
