#include "FinanceServerTest.h"

#include "data/ParamManager.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/ui/FrameNFEBarueriConfig.h"
#include "nfse/ui/FramesNFEArquivoConfig.h"
#include "nfse/ui/FramesNFEConfig.h"
#include "nfse/ui/FrameNFECentiConfig.h"
#include "nfse/ui/FrameNFEIssWebConfig.h"
#include "nfse/ui/FrameNFEDSFWebConfig.h"
#include "EnderecosNFSeTeste.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/ui/FrameNFEThemaConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

class FramesNFEConfig : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarNFSe(GetParamManager());
    }
    static QString valor(const char* chave) { return GetParamManager().GetParamValue(QString::fromLatin1(chave)).toString(); }
    static void definir(const char* chave, const QVariant& v) { GetParamManager().SetParamValue(QString::fromLatin1(chave), v); }
};

TEST_F(FramesNFEConfig, AbrasfLeEGravaSuasChavesERegimeVazio)
{
    definir("NFERegime", u"3"_s);
    definir("NFECodigoCNAE", u"7911200"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/ws"_s);
    TFrameNFEAbrasfConfigWebservice frame;
    frame.LerParametros();
    EXPECT_EQ(frame.ComboRegimeTributacao->currentText(), u"3 - Sociedade de profissionais"_s);
    EXPECT_EQ(frame.ComboRegimeTributacao->count(), 6);
    EXPECT_EQ(frame.EditCodigoCNAE->text(), u"7911200"_s);
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://nfse.exemplo.gov.br/ws"_s);
    frame.ComboRegimeTributacao->setCurrentIndex(-1);
    frame.cbSimples->setChecked(true);
    frame.EditCodigoTributacaoMunicipio->setText(u"0902"_s);
    frame.MemoOutrasInformacoes->setPlainText(u"Linha 1\nLinha 2"_s);
    frame.EditCodigoServico->setText(u"09.02"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFERegime"), QString());
    EXPECT_TRUE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
    EXPECT_EQ(valor("NFECodigoAtividade"), u"0902"_s);
    EXPECT_EQ(valor("NFEOutrasInformacoes"), u"Linha 1\nLinha 2"_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"09.02"_s);
    definir("NFESimplesNacional", false);
}

TEST_F(FramesNFEConfig, GinfesEExportacaoWebService)
{
    definir("NFERegime", u"6"_s);
    definir("NFEGeralIncentivoCultural", true);
    TFrameNFEGinfesConfig ginfes;
    ginfes.LerParametros();
    EXPECT_EQ(ginfes.ComboRegimeTributacao->currentText(), u"6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"_s);
    EXPECT_TRUE(ginfes.CheckBoxIncentivadorCultural->isChecked());
    ginfes.EditCodigoAtividade->setText(u"7911"_s);
    ginfes.GravarParametros();
    EXPECT_EQ(valor("NFECodigoAtividade"), u"7911"_s);
    definir("NFEGeralIncentivoCultural", false);

    TFrameNFEBaseExportacaoWebServiceConfig web;
    web.EditCodigoAtividade->setText(u"1234567890"_s);
    EXPECT_FALSE(web.EditCodigoAtividade->hasAcceptableInput()); // up to nine digits
    web.EditCodigoAtividade->setText(u"123456789"_s);
    web.EditURLWebService->setText(u" https://ws.exemplo.gov.br "_s);
    web.GravarParametros();
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), u"123456789"_s);
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://ws.exemplo.gov.br"_s);
}

// The upload-file cities' pages: each its own codes for the one regime key, masked service codes
// kept with the mask's literals, and Delete leaving the Tiplan regime unset.
TEST_F(FramesNFEConfig, PaginasDosArquivosDeRPS)
{
    definir("NFERegime", u"E"_s);
    definir("NFENomePrefeitura", u"Prefeitura de Santa Bárbara d'Oeste"_s);
    TFrameNFESIGISSWebConfig sigiss;
    sigiss.LerParametros();
    EXPECT_EQ(sigiss.ComboRegime->currentText(), u"Especial"_s);
    EXPECT_EQ(sigiss.EditNomePrefeitura->text(), u"Prefeitura de Santa Bárbara d'Oeste"_s);
    sigiss.ComboRegime->setValue(u"V"_s);
    sigiss.EditCNPJPrefeitura->setText(u" 46425492000145 "_s);
    sigiss.GravarParametros();
    EXPECT_EQ(valor("NFERegime"), u"V"_s);
    EXPECT_EQ(valor("NFECNPJPrefeitura"), u"46425492000145"_s);

    definir("NFERegime", u"05"_s);
    definir("NFEGeralCodigoFederal", u"09.02"_s);
    TFrameNFETiplanConfig tiplan;
    tiplan.LerParametros();
    EXPECT_EQ(tiplan.ComboRegimeTributacao->count(), 7);
    EXPECT_EQ(tiplan.ComboRegimeTributacao->currentText(), u"05 - Microempreendedor Individual (MEI) "_s);
    EXPECT_EQ(tiplan.EditCodigoServicoFederal->text(), u"09.02"_s);
    QTest::keyClick(tiplan.ComboRegimeTributacao, Qt::Key_Delete);
    EXPECT_EQ(tiplan.ComboRegimeTributacao->currentIndex(), -1);
    tiplan.EditCodigoServicoFederal->clear();
    QTest::keyClicks(tiplan.EditCodigoServicoFederal, u"1701"_s);
    tiplan.CheckBoxUtilizarValorTotalServico->setChecked(true);
    tiplan.GravarParametros();
    EXPECT_EQ(valor("NFERegime"), QString());
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), u"17.01"_s);
    EXPECT_TRUE(GetParamManager().GetParamValue(u"NFEUtilizarValorTotalServico"_s).toBool());
    definir("NFEUtilizarValorTotalServico", false);

    TFrameNFEOsascoConfig osasco;
    EXPECT_EQ(osasco.EditCodigoServico->maxLength(), 5);

    TFrameNFESaoPauloConfig saoPaulo;
    QTest::keyClicks(saoPaulo.EditCodigoServico, u"02a919"_s);
    saoPaulo.GravarParametros();
    EXPECT_EQ(valor("NFECodigoServico"), u"02919"_s);
    saoPaulo.LerParametros();
    EXPECT_EQ(saoPaulo.EditCodigoServico->text(), u"02919"_s);
}

TEST_F(FramesNFEConfig, ThemaLeEGravaANaturezaDeOperacaoComAsChavesAbrasf)
{
    definir("NFENaturezaOperacao", u"51"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/thema"_s);
    TFrameNFEThemaConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditNaturezaOperacao->text(), u"51"_s);
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://nfse.exemplo.gov.br/thema"_s);
    // Two digits at most; which ones the city takes is checked on export.
    frame.EditNaturezaOperacao->clear();
    QTest::keyClicks(frame.EditNaturezaOperacao, u"6a49"_s);
    frame.EditCodigoServico->setText(u"09.02"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFENaturezaOperacao"), u"64"_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"09.02"_s);
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://nfse.exemplo.gov.br/thema"_s);
}

// The user and password after the inherited settings: the password hidden and kept as typed,
// blanks included.
TEST_F(FramesNFEConfig, UsuarioESenhaDasPaginasIssWebECenti)
{
    for (const char* nome : {"TFrameNFEIssWebConfig", "TFrameNFECentiConfig"}) {
        SCOPED_TRACE(nome);
        definir("NFEUsuario", u"agencia"_s);
        definir("NFESenha", u"antiga&1"_s);
        definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/ws"_s);
        RegistrarFramesNFE();
        std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(QString::fromLatin1(nome)));
        ASSERT_NE(frame, nullptr);
        frame->LerParametros();
        auto* usuario = frame->findChild<QLineEdit*>(u"EditUsuario"_s);
        auto* senha = frame->findChild<QLineEdit*>(u"EditSenha"_s);
        ASSERT_TRUE(usuario && senha);
        EXPECT_EQ(usuario->text(), u"agencia"_s);
        EXPECT_EQ(senha->text(), u"antiga&1"_s);
        EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
        usuario->setText(u" nova.agencia "_s);
        senha->setText(u"a&b "_s);
        frame->GravarParametros();
        EXPECT_EQ(valor("NFEUsuario"), u"nova.agencia"_s);
        EXPECT_EQ(valor("NFESenha"), u"a&b "_s);
        EXPECT_EQ(valor("NFEWebServiceURL"), u"https://nfse.exemplo.gov.br/ws"_s);
    }
}

// Cabo Frio: password and secret phrase below the web-service settings, both hidden and kept as
// typed.
TEST_F(FramesNFEConfig, SenhaEFraseSecretaDeCaboFrio)
{
    definir("NFESenha", u"antiga&1"_s);
    definir("NFEFraseSecreta", u"frase antiga"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/cf"_s);
    RegistrarFramesNFE();
    std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(u"TFrameNFEConfigCaboFrio"_s));
    ASSERT_NE(frame, nullptr);
    frame->LerParametros();
    auto* senha = frame->findChild<QLineEdit*>(u"EditSenha"_s);
    auto* frase = frame->findChild<QLineEdit*>(u"EditFraseSecreta"_s);
    ASSERT_TRUE(senha && frase);
    EXPECT_EQ(senha->text(), u"antiga&1"_s);
    EXPECT_EQ(frase->text(), u"frase antiga"_s);
    EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frase->echoMode(), QLineEdit::Password);
    senha->setText(u"nova&2 "_s);
    frase->setText(u" outra frase"_s);
    frame->GravarParametros();
    EXPECT_EQ(valor("NFESenha"), u"nova&2 "_s);
    EXPECT_EQ(valor("NFEFraseSecreta"), u" outra frase"_s);
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://nfse.exemplo.gov.br/cf"_s);
}

// DSF: the taxation combo with its nine codes, Simples Nacional, and a city's default address
// only when none is saved.
TEST_F(FramesNFEConfig, TributacaoESimplesDoDSFEEnderecoPadraoDaCidade)
{
    TEnderecosNFSeTeste enderecos("[Teresina]\nEnderecoServico=https://nfse.teresina.test/WsNFe2/LoteRps.jws\n");
    definir("NFETributacao", u"H"_s);
    definir("NFESimplesNacional", true);
    definir("NFEWebServiceURL", QString());
    definir("NFEGeralCodigoFederal", u"791120000"_s);
    TFrameNFETeresinaConfig frame;
    EXPECT_EQ(frame.ComboTributacao->count(), 9);
    frame.LerParametros();
    EXPECT_EQ(frame.ComboTributacao->Value().toString(), u"H"_s);
    EXPECT_EQ(frame.ComboTributacao->currentText(), u"Tributável S.N."_s);
    EXPECT_TRUE(frame.CheckBoxOptanteSimplesNacional->isChecked());
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://nfse.teresina.test/WsNFe2/LoteRps.jws"_s);
    frame.ComboTributacao->setValue(u"K"_s);
    frame.CheckBoxOptanteSimplesNacional->setChecked(false);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFETributacao"), u"K"_s);
    EXPECT_FALSE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
    // A saved address stays.
    definir("NFEWebServiceURL", u"https://outra.test/ws"_s);
    TFrameNFETeresinaConfig outro;
    outro.LerParametros();
    EXPECT_EQ(outro.EditURLWebService->text(), u"https://outra.test/ws"_s);
}

TEST_F(FramesNFEConfig, CodigoDeServicoETokenDeSaoLuis)
{
    definir("NFECodigoServico", u"1234"_s);
    definir("NFESenha", u"tok&1"_s);
    TFrameNFESaoLuisConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditCodigoServico->text(), u"1234"_s);
    EXPECT_EQ(frame.EditToken->text(), u"tok&1"_s);
    EXPECT_EQ(frame.EditToken->echoMode(), QLineEdit::Password);
    frame.EditCodigoServico->clear();
    QTest::keyClicks(frame.EditCodigoServico, u"98a7654"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFECodigoServico"), u"9876"_s);
    EXPECT_EQ(valor("NFESenha"), u"tok&1"_s);
}

TEST_F(FramesNFEConfig, BarueriLeEGravaOCodigoDeAtividade)
{
    definir("NFECodigoAtividade", u"7911200"_s);
    TFrameNFEBarueriConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditCodigoAtividade->text(), u"7911200"_s);
    // Nine positions in the file's field: a longer code cannot be typed.
    frame.EditCodigoAtividade->clear();
    QTest::keyClicks(frame.EditCodigoAtividade, u" 1234567890"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFECodigoAtividade"), u"12345678"_s);
}

TEST(FramesNFEConfigRegistro, PorNomeDeClasse)
{
    RegistrarFramesNFE();
    for (const char* nome : {"TFrameNFEBaseExportacaoWebServiceConfig", "TFrameNFEGinfesConfig", "TFrameNFEAbrasfConfig",
                             "TFrameNFEAbrasfConfigWebservice", "TFrameNFESIGISSWebConfig", "TFrameNFETiplanConfig",
                             "TFrameNFEOsascoConfig", "TFrameNFESaoPauloConfig", "TFrameNFEThemaConfig",
                             "TFrameNFEIssWebConfig", "TFrameNFECentiConfig", "TFrameNFEBarueriConfig",
                             "TFrameNFEConfigCaboFrio", "TFrameNFEDSFWebConfig", "TFrameNFECampinasConfig",
                             "TFrameNFESorocabaConfig", "TFrameNFETeresinaConfig", "TFrameNFESaoLuisConfig"})
    {
        std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(QString::fromLatin1(nome)));
        ASSERT_NE(frame, nullptr) << nome;
        EXPECT_EQ(QByteArray(frame->metaObject()->className()), QByteArray(nome));
    }
    EXPECT_EQ(TFramesNFE::Criar(u"TFrameDesconhecido"_s), nullptr);
}

} // namespace
