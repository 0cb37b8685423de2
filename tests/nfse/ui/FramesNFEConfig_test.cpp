/*
 * Checks that the NFS-e settings pages carry parameters to their widgets and back. A typical test
 * stores values under parameter keys, builds a page, calls LerParametros, compares the widgets,
 * edits them, calls GravarParametros and reads the keys again. The pages share one set of keys, so
 * the same key may hold a different code or format for each city, and a value saved by one page
 * can be read by the next. Typed keys are simulated where an edit's filter or mask matters, since
 * setting the text from code does not go through the keyboard. Two further tests create the pages
 * by class name without the server fixture.
 */
#include "FinanceServerTest.h"

#include "data/ParamManager.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/ui/FrameNFEBarueriConfig.h"
#include "nfse/ui/FrameNFEGenerativaConfig.h"
#include "nfse/ui/FrameNFESeteLagoasConfig.h"
#include "nfse/ui/FramesNFEArquivoConfig.h"
#include "nfse/ui/FramesNFEConfig.h"
#include "nfse/ui/FrameNFECentiConfig.h"
#include "nfse/ui/FrameNFEIssWebConfig.h"
#include "nfse/ui/FrameNFEDSFWebConfig.h"
#include "EnderecosNFSeTeste.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/ui/FrameNFEThemaConfig.h"
#include "nfse/ui/FrameConfigConam.h"
#include "nfse/ui/FrameNFELondrinaConfig.h"
#include "nfse/ui/FrameNFERlzConfig.h"
#include "nfse/ui/FrameNFESimplissConfig.h"
#include "nfse/ui/FrameNFEGeisWebConfig.h"
#include "nfse/ui/FrameNFEItaguaiConfig.h"
#include "nfse/ui/FrameNFESigCorpConfig.h"
#include "forms/ui/DateEditNulo.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest/QTest>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Gives each test a parameter manager with the NFS-e parameters registered, plus two shortcuts to
// it. The parameters are reached through a global function, so a test has to define the keys it
// relies on instead of assuming their defaults.
class FramesNFEConfig : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be tested here
        // before the parameter manager is used.
        if (IsSkipped())
            return;
        RegistrarNFSe(GetParamManager());
    }
    // Compares as text, whatever type the parameter has. QString treats null and empty as equal,
    // so a comparison with QString() accepts either one; flags are read with toBool in the tests
    // instead.
    static QString valor(const char* chave) { return GetParamManager().GetParamValue(QString::fromLatin1(chave)).toString(); }
    static void definir(const char* chave, const QVariant& v) { GetParamManager().SetParamValue(QString::fromLatin1(chave), v); }
};

TEST_F(FramesNFEConfig, AbrasfLeEGravaSuasChavesERegimeVazio)
{
    // The stored regime is the bare code, while the combo shows code and description: "3" has to
    // select "3 - Sociedade de profissionais".
    definir("NFERegime", u"3"_s);
    definir("NFECodigoCNAE", u"7911200"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/ws"_s);
    TFrameNFEAbrasfConfigWebservice frame;
    frame.LerParametros();
    EXPECT_EQ(frame.ComboRegimeTributacao->currentText(), u"3 - Sociedade de profissionais"_s);
    EXPECT_EQ(frame.ComboRegimeTributacao->count(), 6);
    EXPECT_EQ(frame.EditCodigoCNAE->text(), u"7911200"_s);
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://nfse.exemplo.gov.br/ws"_s);
    // Index -1 means nothing selected. It has to be saved as an empty regime, replacing the "3"
    // stored above, and not as the first item or the previous code.
    frame.ComboRegimeTributacao->setCurrentIndex(-1);
    frame.cbSimples->setChecked(true);
    frame.EditCodigoTributacaoMunicipio->setText(u"0902"_s);
    frame.MemoOutrasInformacoes->setPlainText(u"Linha 1\nLinha 2"_s);
    frame.EditCodigoServico->setText(u"09.02"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFERegime"), QString());
    EXPECT_TRUE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
    // The key does not follow the widget's name: the municipal taxation code is stored as
    // NFECodigoAtividade. Its leading zero survives because the value is handled as text.
    EXPECT_EQ(valor("NFECodigoAtividade"), u"0902"_s);
    EXPECT_EQ(valor("NFEOutrasInformacoes"), u"Linha 1\nLinha 2"_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"09.02"_s);
    // Puts the flag back so that the setting made here is not carried into whatever runs next.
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
    // This edit goes to NFECodigoAtividade, whereas the edit of the same name on the web-service
    // page below goes to NFEGeralCodigoFederal. The shared widget name says nothing about the key.
    ginfes.EditCodigoAtividade->setText(u"7911"_s);
    ginfes.GravarParametros();
    EXPECT_EQ(valor("NFECodigoAtividade"), u"7911"_s);
    definir("NFEGeralIncentivoCultural", false);

    TFrameNFEBaseExportacaoWebServiceConfig web;
    // Text set from code is not stopped by a validator, so the ten digits do reach the edit. That
    // is why the limit is checked through hasAcceptableInput and not by looking at the text.
    web.EditCodigoAtividade->setText(u"1234567890"_s);
    EXPECT_FALSE(web.EditCodigoAtividade->hasAcceptableInput()); // up to nine digits
    web.EditCodigoAtividade->setText(u"123456789"_s);
    // The blanks around the address are there to show that saving trims them; a pasted address
    // often brings them along.
    web.EditURLWebService->setText(u" https://ws.exemplo.gov.br "_s);
    web.GravarParametros();
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), u"123456789"_s);
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://ws.exemplo.gov.br"_s);
}

// The upload-file cities' pages: each its own codes for the one regime key, masked service codes
// kept with the mask's literals, and Delete leaving the Tiplan regime unset.
TEST_F(FramesNFEConfig, PaginasDosArquivosDeRPS)
{
    // The regime is the letter "E" on this page and the two-digit "05" on the Tiplan page further
    // down, both under NFERegime. A code left by one page may therefore have no matching item on
    // another.
    definir("NFERegime", u"E"_s);
    definir("NFENomePrefeitura", u"Prefeitura de Santa Bárbara d'Oeste"_s);
    TFrameNFESIGISSWebConfig sigiss;
    sigiss.LerParametros();
    EXPECT_EQ(sigiss.ComboRegime->currentText(), u"Especial"_s);
    EXPECT_EQ(sigiss.EditNomePrefeitura->text(), u"Prefeitura de Santa Bárbara d'Oeste"_s);
    // setValue selects by stored code and not by position or visible text, so reordering the items
    // would not disturb this step.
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
    // The blank at the end belongs to the item's text, and the comparison fails if it is dropped
    // on either side.
    EXPECT_EQ(tiplan.ComboRegimeTributacao->currentText(), u"05 - Microempreendedor Individual (MEI) "_s);
    EXPECT_EQ(tiplan.EditCodigoServicoFederal->text(), u"09.02"_s);
    // The key is sent straight to the combo, so the page need not be shown. Afterwards the index
    // must be -1, which GravarParametros turns into an empty regime.
    QTest::keyClick(tiplan.ComboRegimeTributacao, Qt::Key_Delete);
    EXPECT_EQ(tiplan.ComboRegimeTributacao->currentIndex(), -1);
    tiplan.EditCodigoServicoFederal->clear();
    // Just the digits are typed and the mask supplies the point: 1, 7, then 0 and 1 after the
    // separator, giving "17.01". The key must receive the point too, since LerParametros was given
    // "09.02" in that same form.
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
    // The letter is refused without ending the input: 0 and 2 enter, "a" is dropped, and 9, 1, 9
    // follow, so "02919" is saved. Reading it back shows that the leading zero is kept.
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
    // The 6 enters, the letter is refused, the 4 fills the second position and the 9 no longer
    // fits, which leaves "64".
    QTest::keyClicks(frame.EditNaturezaOperacao, u"6a49"_s);
    frame.EditCodigoServico->setText(u"09.02"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFENaturezaOperacao"), u"64"_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"09.02"_s);
    // The address was not edited, so this shows that saving writes back the loaded value and does
    // not blank it.
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://nfse.exemplo.gov.br/thema"_s);
}

// The user and password after the inherited settings: the password hidden and kept as typed,
// blanks included.
TEST_F(FramesNFEConfig, UsuarioESenhaDasPaginasIssWebECenti)
{
    // Both pages use the same keys, so the values are defined again inside the loop. Otherwise the
    // second round would start from "nova.agencia" and "a&b ", saved by the first.
    for (const char* nome : {"TFrameNFEIssWebConfig", "TFrameNFECentiConfig"}) {
        SCOPED_TRACE(nome);
        definir("NFEUsuario", u"agencia"_s);
        definir("NFESenha", u"antiga&1"_s);
        definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/ws"_s);
        RegistrarFramesNFE();
        // The page is created by name and handled through its base type, so its edits are found by
        // object name. Renaming EditUsuario or EditSenha in a page breaks this lookup even though
        // the page still compiles.
        std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(QString::fromLatin1(nome)));
        ASSERT_NE(frame, nullptr);
        frame->LerParametros();
        auto* usuario = frame->findChild<QLineEdit*>(u"EditUsuario"_s);
        auto* senha = frame->findChild<QLineEdit*>(u"EditSenha"_s);
        ASSERT_TRUE(usuario && senha);
        EXPECT_EQ(usuario->text(), u"agencia"_s);
        EXPECT_EQ(senha->text(), u"antiga&1"_s);
        EXPECT_EQ(senha->echoMode(), QLineEdit::Password);
        // The two edits are saved by different rules: " nova.agencia " loses its outer blanks,
        // while "a&b " keeps the last one, because a blank can be part of a password. The
        // ampersand must come back unescaped as well.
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
    // The phrase has a key of its own and does not share NFESenha, so both are loaded with
    // different texts; reading either edit from the wrong key would show at once.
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
    // One value ends with a blank and the other starts with one, so between them a trim at either
    // end would be noticed.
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
    // Supplies the default addresses from text given here, under a section named after the city.
    // It must exist before the page loads its settings and stays alive until the end of the test.
    TEnderecosNFSeTeste enderecos("[Teresina]\nEnderecoServico=https://nfse.teresina.test/WsNFe2/LoteRps.jws\n");
    definir("NFETributacao", u"H"_s);
    definir("NFESimplesNacional", true);
    // The empty address is the condition for the default: with nothing saved, LerParametros has to
    // fill the edit from the [Teresina] section.
    definir("NFEWebServiceURL", QString());
    definir("NFEGeralCodigoFederal", u"791120000"_s);
    TFrameNFETeresinaConfig frame;
    EXPECT_EQ(frame.ComboTributacao->count(), 9);
    frame.LerParametros();
    // The combo keeps the code apart from the label: Value() returns "H", which is what gets
    // stored, while the user sees "Tributável S.N.".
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
    // A new page is built so that the edit starts without the default shown by the first one. The
    // saved address must win although the [Teresina] default is still available.
    TFrameNFETeresinaConfig outro;
    outro.LerParametros();
    EXPECT_EQ(outro.EditURLWebService->text(), u"https://outra.test/ws"_s);
}

TEST_F(FramesNFEConfig, CodigoDeServicoETokenDeSaoLuis)
{
    definir("NFECodigoServico", u"1234"_s);
    // This page's token is stored under NFESenha, the key other pages use for a password, so it is
    // hidden in the same way.
    definir("NFESenha", u"tok&1"_s);
    TFrameNFESaoLuisConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditCodigoServico->text(), u"1234"_s);
    EXPECT_EQ(frame.EditToken->text(), u"tok&1"_s);
    EXPECT_EQ(frame.EditToken->echoMode(), QLineEdit::Password);
    frame.EditCodigoServico->clear();
    // Four digits fit: 9 and 8 enter, the letter is refused, 7 and 6 complete the code, and the
    // final 5 and 4 are dropped, which gives "9876".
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
    // The leading blank takes the first of the nine positions, so just the digits 1 to 8 fit after
    // it. Saving trims the blank, which is why eight digits are stored and not nine.
    QTest::keyClicks(frame.EditCodigoAtividade, u" 1234567890"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFECodigoAtividade"), u"12345678"_s);
}

TEST_F(FramesNFEConfig, GenerativaMostraADataDeAdesaoGuardadaOuDoSimples)
{
    definir("NFETributacao", u"1"_s);
    definir("NFECodigoServico", u"09.02"_s);
    // With no stored date and taxation "1", nothing calls for the adhesion date, so its edit
    // starts hidden. Both conditions matter, as the second page below shows the edit because of
    // the date alone.
    definir("NFEDataAdesaoSimplesNacional", QString());
    {
        TFrameNFEGenerativaConfig frame;
        frame.LerParametros();
        EXPECT_EQ(frame.ComboTributacao->currentText(), u"1 - Tributado"_s);
        EXPECT_EQ(frame.ComboTributacao->count(), 6);
        EXPECT_EQ(frame.EditCodigoServico->text(), u"09.02"_s);
        // isHidden is used because the page is never shown here: isVisible would be false for
        // every child, whether or not the page had hidden it.
        EXPECT_TRUE(frame.EditDataAdesao->isHidden());
        // Choosing the Simples Nacional asks for the date its settings check requires.
        frame.ComboTributacao->setValue(u"4"_s);
        EXPECT_FALSE(frame.EditDataAdesao->isHidden());
        frame.EditDataAdesao->setData(QDate(2020, 1, 15));
        frame.EditCodigoServico->clear();
        // The point comes from the edit: typing 1401 stores "14.01", the same form as the "09.02"
        // loaded before.
        QTest::keyClicks(frame.EditCodigoServico, u"1401"_s);
        frame.GravarParametros();
    }
    EXPECT_EQ(valor("NFETributacao"), u"4"_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"14.01"_s);
    // Dates are stored as year-month-day text, which does not depend on the display format or the
    // system's language.
    EXPECT_EQ(valor("NFEDataAdesaoSimplesNacional"), u"2020-01-15"_s);
    // A stored date stays shown, and can be kept, under another taxation.
    definir("NFETributacao", u"2"_s);
    TFrameNFEGenerativaConfig frame;
    frame.LerParametros();
    EXPECT_FALSE(frame.EditDataAdesao->isHidden());
    EXPECT_EQ(frame.EditDataAdesao->data(), QDate(2020, 1, 15));
    // Emptying the edit has to clear the stored date, not leave "2020-01-15" behind; otherwise the
    // date could not be removed from this page.
    frame.EditDataAdesao->limpar();
    frame.GravarParametros();
    EXPECT_EQ(valor("NFEDataAdesaoSimplesNacional"), QString());
}

TEST_F(FramesNFEConfig, SeteLagoasLeEGravaCodigoEDescricao)
{
    definir("NFECodigoServico", u"0902"_s);
    definir("NFEDescricaoServico", u"Agenciamento"_s);
    TFrameNFESeteLagoasConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditCodigoServico->text(), u"0902"_s);
    EXPECT_EQ(frame.EditDescricaoServico->text(), u"Agenciamento"_s);
    // The description is trimmed at both ends, while the blanks between its words stay.
    frame.EditDescricaoServico->setText(u" Agenciamento de viagens "_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFEDescricaoServico"), u"Agenciamento de viagens"_s);
}

// Uses a suite name of its own because GoogleTest does not accept TEST and TEST_F under one name.
// Nothing is loaded or saved, so the pages must be constructible without the parameter server.
TEST(FramesNFEConfigRegistro, PorNomeDeClasse)
{
    RegistrarFramesNFE();
    for (const char* nome : {"TFrameNFEBaseExportacaoWebServiceConfig", "TFrameNFEGinfesConfig", "TFrameNFEAbrasfConfig",
                             "TFrameNFEAbrasfConfigWebservice", "TFrameNFESIGISSWebConfig", "TFrameNFETiplanConfig",
                             "TFrameNFEOsascoConfig", "TFrameNFESaoPauloConfig", "TFrameNFEThemaConfig",
                             "TFrameNFEIssWebConfig", "TFrameNFECentiConfig", "TFrameNFEBarueriConfig",
                             "TFrameNFEGenerativaConfig", "TFrameNFESeteLagoasConfig",
                             "TFrameNFEConfigCaboFrio", "TFrameNFEDSFWebConfig", "TFrameNFECampinasConfig",
                             "TFrameNFESorocabaConfig", "TFrameNFETeresinaConfig", "TFrameNFESaoLuisConfig"})
    {
        std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(QString::fromLatin1(nome)));
        ASSERT_NE(frame, nullptr) << nome;
        // The class name comes from Qt's meta-object, so a page without its own Q_OBJECT would
        // report its base class and fail here. QByteArray makes the comparison one of contents and
        // not of pointers.
        EXPECT_EQ(QByteArray(frame->metaObject()->className()), QByteArray(nome));
    }
    // An unregistered name yields a null pointer, not an exception or a default page, so whoever
    // calls Criar with a stored name has to test the result.
    EXPECT_EQ(TFramesNFE::Criar(u"TFrameDesconhecido"_s), nullptr);
}

// The adhesion date goes back as ISO text, or empty when the edit is emptied.
TEST_F(FramesNFEConfig, ConamLeEGravaSuasChaves)
{
    definir("NFECodigoServico", u"0902"_s);
    definir("NFESimplesNacional", true);
    definir("NFEDataAdesaoSimplesNacional", u"2019-03-01"_s);
    definir("NFECodigoUsuario", u"AGLIM"_s);
    definir("NFECodigoContribuinte", u"998877"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/aws_nfe.aspx"_s);
    TFrameConfigConam frame;
    frame.LerParametros();
    EXPECT_EQ(frame.EditCodigoServico->text(), u"0902"_s);
    EXPECT_TRUE(frame.CheckSimplesNacional->isChecked());
    // The stored ISO text is parsed into a real date: "2019-03-01" is the first of March, so
    // swapping day and month would be caught here.
    EXPECT_EQ(frame.EditDataAdesaoSimplesNacional->data(), QDate(2019, 3, 1));
    EXPECT_EQ(frame.EditCodigoUsuario->text(), u"AGLIM"_s);
    EXPECT_EQ(frame.EditCodigoContribuinte->text(), u"998877"_s);
    EXPECT_EQ(frame.EditURLWebservice->text(), u"https://nfse.exemplo.gov.br/aws_nfe.aspx"_s);
    // Saved as "0903": the outer blanks go and the leading zero stays.
    frame.EditCodigoServico->setText(u" 0903 "_s);
    frame.EditDataAdesaoSimplesNacional->setData(QDate(2020, 12, 31));
    frame.EditCodigoUsuario->setText(u"NOVO"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFECodigoServico"), u"0903"_s);
    EXPECT_EQ(valor("NFEDataAdesaoSimplesNacional"), u"2020-12-31"_s);
    EXPECT_EQ(valor("NFECodigoUsuario"), u"NOVO"_s);
    // The same page is saved a second time, so a cleared flag and an emptied date must overwrite
    // what the first save stored.
    frame.CheckSimplesNacional->setChecked(false);
    frame.EditDataAdesaoSimplesNacional->limpar();
    frame.GravarParametros();
    EXPECT_FALSE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
    EXPECT_EQ(valor("NFEDataAdesaoSimplesNacional"), QString());
}

// The regime, the options, the masked codes (empty while no digit is typed), the hidden password
// kept as typed and the last batch number as text.
TEST_F(FramesNFEConfig, SimplissLeEGravaSuasChaves)
{
    definir("NFERegime", u"6"_s);
    definir("NFEGeralCodigoFederal", u"79.11"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
    definir("NFESimplesNacional", true);
    definir("NFEGeralIncentivoCultural", false);
    definir("NFESenha", u"antiga&1"_s);
    definir("NFECodigoServico", u"9.02"_s);
    // The batch number is stored as text but edited in a spin box, so "37" becomes the integer 37
    // on loading and 40 becomes "40" on saving.
    definir("NFENumeroUltimoLote", u"37"_s);
    TFrameNFESimplissConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.ComboRegimeTributacao->count(), 6);
    EXPECT_EQ(frame.ComboRegimeTributacao->currentText(), u"6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"_s);
    EXPECT_EQ(frame.EditCodigoAtividade->text(), u"79.11"_s);
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
    EXPECT_TRUE(frame.CheckBoxOptanteSimplesNacional->isChecked());
    EXPECT_FALSE(frame.CheckBoxIncentivadorCultural->isChecked());
    EXPECT_EQ(frame.EditSenha->text(), u"antiga&1"_s);
    EXPECT_EQ(frame.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.EditCodigoServico->text(), u"9.02"_s);
    EXPECT_EQ(frame.EditNumeroUltimoLote->value(), 37);

    frame.ComboRegimeTributacao->setValue(u"2"_s);
    frame.CheckBoxIncentivadorCultural->setChecked(true);
    frame.EditSenha->setText(u"a&b "_s);
    frame.EditCodigoServico->clear();
    // The letter is refused and the point is supplied by the edit, so the keys 1, x, 0, 5 give
    // "1.05". This code has one digit before the point, unlike the two of the "09.02" form on
    // other pages.
    QTest::keyClicks(frame.EditCodigoServico, u"1x05"_s);
    // A Qt edit with an input mask keeps its literal characters when cleared, so its text can
    // still contain the point. The page has to store an empty code in that case, not a lone
    // separator.
    frame.EditCodigoAtividade->clear();
    frame.EditNumeroUltimoLote->setValue(40);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFERegime"), u"2"_s);
    EXPECT_TRUE(GetParamManager().GetParamValue(u"NFEGeralIncentivoCultural"_s).toBool());
    EXPECT_EQ(valor("NFESenha"), u"a&b "_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"1.05"_s);
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), QString());
    EXPECT_EQ(valor("NFENumeroUltimoLote"), u"40"_s);
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
}

TEST(FramesNFEConfigRegistro, ConamESimplissPorNomeDeClasse)
{
    RegistrarFramesNFE();
    // Same check as for the pages above: each name must create an object of exactly that class,
    // since the name is all that selects the page.
    for (const char* nome : {"TFrameConfigConam", "TFrameNFESimplissConfig", "TFrameNFEGeisWebConfig", "TFrameNFEItaguaiConfig",
                             "TFrameNFESigCorpConfig", "TFrameNFELondrinaConfig"}) {
        std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(QString::fromLatin1(nome)));
        ASSERT_NE(frame, nullptr) << nome;
        EXPECT_EQ(QByteArray(frame->metaObject()->className()), QByteArray(nome));
    }
}

// The upload-file cities' pages: GeisWeb's code and option, Itaguaí's codes (the federal one with
// its point) and regime "00" to "05", SigCorp's code of at most seven characters.
TEST_F(FramesNFEConfig, GeisWebItaguaiESigCorpLeemEGravamSuasChaves)
{
    definir("NFECodigoServico", u"01.07"_s);
    definir("NFESimplesNacional", true);
    TFrameNFEGeisWebConfig geis;
    geis.LerParametros();
    EXPECT_EQ(geis.EditCodigoServico->text(), u"01.07"_s);
    EXPECT_TRUE(geis.CheckSimplesNacional->isChecked());
    // GeisWeb takes the code as free text: it is trimmed to "0108", and no point is inserted. The
    // stored value is also the starting point for the two pages that follow.
    geis.EditCodigoServico->setText(u" 0108 "_s);
    geis.CheckSimplesNacional->setChecked(false);
    geis.GravarParametros();
    EXPECT_EQ(valor("NFECodigoServico"), u"0108"_s);
    EXPECT_FALSE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());

    definir("NFEGeralCodigoFederal", u"09.02"_s);
    definir("NFERegime", u"03"_s);
    TFrameNFEItaguaiConfig itaguai;
    itaguai.LerParametros();
    EXPECT_EQ(itaguai.ComboRegimeTributacao->count(), 6);
    EXPECT_EQ(itaguai.ComboRegimeTributacao->currentText(), u"03 - Sociedade de Profissionais"_s);
    EXPECT_EQ(itaguai.EditCodigoServicoFederal->text(), u"09.02"_s);
    // This is the "0108" saved by the GeisWeb page, because the municipal code shares
    // NFECodigoServico. The federal code sits under another key and keeps its point.
    EXPECT_EQ(itaguai.EditCodigoServicoMunicipal->text(), u"0108"_s);
    itaguai.EditCodigoServicoFederal->clear();
    QTest::keyClicks(itaguai.EditCodigoServicoFederal, u"0107"_s);
    // "00" is a real choice and must be stored as such, distinct from the empty text that stands
    // for no regime.
    itaguai.ComboRegimeTributacao->setValue(u"00"_s);
    itaguai.CheckIncentivoCultural->setChecked(true);
    itaguai.GravarParametros();
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), u"01.07"_s);
    EXPECT_EQ(valor("NFERegime"), u"00"_s);
    EXPECT_TRUE(GetParamManager().GetParamValue(u"NFEGeralIncentivoCultural"_s).toBool());
    // Saving again with no digits must store an empty code in place of "01.07", without the mask's
    // point.
    itaguai.EditCodigoServicoFederal->clear();
    itaguai.GravarParametros();
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), QString());

    TFrameNFESigCorpConfig sigcorp;
    sigcorp.LerParametros();
    // Still "0108" after two saves by the Itaguaí page, which shows that saving wrote the
    // municipal code back unchanged.
    EXPECT_EQ(sigcorp.EditCodigoServico->text(), u"0108"_s);
    sigcorp.EditCodigoServico->clear();
    // Nine digits are typed and the last two are refused, which leaves "1234567".
    QTest::keyClicks(sigcorp.EditCodigoServico, u"123456789"_s);
    sigcorp.GravarParametros();
    EXPECT_EQ(valor("NFECodigoServico"), u"1234567"_s);
}

// Londrina: the six keys, the password hidden and kept as typed, the others trimmed.
TEST_F(FramesNFEConfig, LondrinaLeEGravaSuasChaves)
{
    definir("NFESimplesNacional", true);
    definir("NFECodigoServico", u"0902"_s);
    definir("NFEWebServiceURL", u"https://londrina.exemplo.test/ws/v1_03/sigiss_ws.php"_s);
    definir("NFESenha", u" s3nh "_s);
    definir("NFECPF", u"52998224725"_s);
    // Kept as text from end to end: a numeric conversion would lose the two leading zeros.
    definir("NFECMC", u"0012345"_s);
    TFrameNFELondrinaConfig frame;
    frame.LerParametros();
    EXPECT_TRUE(frame.CheckSimplesNacional->isChecked());
    EXPECT_EQ(frame.EditCodigoServico->text(), u"0902"_s);
    EXPECT_EQ(frame.EditURLWebservice->text(), u"https://londrina.exemplo.test/ws/v1_03/sigiss_ws.php"_s);
    EXPECT_EQ(frame.EditSenha->text(), u" s3nh "_s);
    EXPECT_EQ(frame.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.EditCPF->text(), u"52998224725"_s);
    EXPECT_EQ(frame.EditCMC->text(), u"0012345"_s);
    EXPECT_EQ(frame.EditCMC->toolTip(), u"CMC é utilizado na autenticação do Webservice"_s);
    frame.CheckSimplesNacional->setChecked(false);
    // The blanks around 777 are trimmed on saving, while the blank that ends the password in the
    // next statement must survive.
    frame.EditCMC->setText(u" 777 "_s);
    frame.EditSenha->setText(u"nova senha "_s);
    frame.GravarParametros();
    EXPECT_FALSE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
    EXPECT_EQ(valor("NFECMC"), u"777"_s);
    EXPECT_EQ(valor("NFESenha"), u"nova senha "_s);
}

// The web-service page in RLZ's order, without CNAE, municipal code and regime; the access key
// hidden as typed and kept as typed.
TEST_F(FramesNFEConfig, RlzLeEGravaSuasChavesNaOrdemDaPagina)
{
    definir("NFEWebServiceURL", u"https://jales.exemplo.test/amfphp/services/RLZ/webservice/server.php"_s);
    definir("NFESenha", u" ch4ve "_s);
    definir("NFEOutrasInformacoes", u"Pagamento antecipado"_s);
    definir("NFECodigoServico", u"09.02"_s);
    definir("NFEDescricaoServico", u"Agenciamento"_s);
    definir("NFESimplesNacional", true);
    TFrameNFERlzConfig frame;
    // Children of a window that was never shown report isVisible as false, so without this call
    // the loop below would find no rows with widgets.
    frame.show();
    const auto* form = frame.findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    QStringList visiveis;
    // Collects the rows as the user sees them, from top to bottom. Rows whose field widget is
    // hidden are left out, and a field without a widget, such as a nested layout, still counts as
    // a row.
    for (int i = 0; i < form->rowCount(); ++i) {
        QLayoutItem* campo = form->itemAt(i, QFormLayout::FieldRole);
        if (!campo || (campo->widget() && !campo->widget()->isVisible()))
            continue;
        QLayoutItem* rotulo = form->itemAt(i, QFormLayout::LabelRole);
        const auto* l = rotulo ? qobject_cast<QLabel*>(rotulo->widget()) : nullptr;
        // A row is named by its label; without one, by the field widget's object name, as with
        // cbSimples; and a row holding a layout becomes "(botões)". The expected text thus fixes
        // both the order and the set of visible rows.
        visiveis << (l ? l->text() : campo->widget() ? campo->widget()->objectName() : u"(botões)"_s);
    }
    EXPECT_EQ(visiveis.join(u" | "_s).toStdString(),
              "URL Webservice: | Chave de acesso: | Outras informações: | Código do Serviço: | Descrição Do Serviço: | cbSimples | (botões)");
    // These widgets still exist as members of the page and are merely hidden, so code that reads
    // or writes them keeps working. Deleting them instead would leave such code with dangling
    // pointers.
    EXPECT_FALSE(frame.EditCodigoCNAE->isVisible());
    EXPECT_FALSE(frame.EditCodigoTributacaoMunicipio->isVisible());
    EXPECT_FALSE(frame.ComboRegimeTributacao->isVisible());
    frame.LerParametros();
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://jales.exemplo.test/amfphp/services/RLZ/webservice/server.php"_s);
    EXPECT_EQ(frame.EditChaveAcesso->text(), u" ch4ve "_s);
    EXPECT_EQ(frame.EditChaveAcesso->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.MemoOutrasInformacoes->toPlainText(), u"Pagamento antecipado"_s);
    EXPECT_EQ(frame.EditCodigoServico->text(), u"09.02"_s);
    EXPECT_EQ(frame.EditDescricaoServico->text(), u"Agenciamento"_s);
    EXPECT_TRUE(frame.cbSimples->isChecked());
    // The access key is saved under NFESenha with its final blank, whereas " Turismo " in the next
    // statement is trimmed to "Turismo".
    frame.EditChaveAcesso->setText(u"nova chave "_s);
    frame.EditDescricaoServico->setText(u" Turismo "_s);
    frame.cbSimples->setChecked(false);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFESenha"), u"nova chave "_s);
    EXPECT_EQ(valor("NFEDescricaoServico"), u"Turismo"_s);
    EXPECT_FALSE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
}

} // namespace
