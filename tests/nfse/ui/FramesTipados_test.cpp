// The settings pages of Limeira (Conam) and of the Simpliss cities, against the local server's
// settings store.
#include "FinanceServerTest.h"

#include "data/ParamManager.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/ui/FrameConfigConam.h"
#include "nfse/ui/FrameNFESimplissConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

// The cases share one settings store on the server: a test puts values in with definir, lets a
// frame load and save them, and checks the stored result with valor. The frame's widgets are read
// and changed directly in between, so both directions of the mapping between widget and key are
// covered.
class FramesTipados : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        // A skip raised inside the base SetUp only returns from that function, so control comes
        // back here. Without this check the registration below would run with the fixture not set
        // up.
        if (IsSkipped())
            return;
        RegistrarNFSe(GetParamManager());
    }
    // The value is compared as text, so a key without a value and a key holding empty text both
    // read as empty.
    static QString valor(const char* chave) { return GetParamManager().GetParamValue(QString::fromLatin1(chave)).toString(); }
    static void definir(const char* chave, const QVariant& v) { GetParamManager().SetParamValue(QString::fromLatin1(chave), v); }
};

// The adhesion date goes back as ISO text, or empty when the edit is emptied.
TEST_F(FramesTipados, ConamLeEGravaSuasChaves)
{
    definir("NFECodigoServico", u"0902"_s);
    definir("NFESimplesNacional", true);
    definir("NFEDataAdesaoSimplesNacional", u"2019-03-01"_s);
    definir("NFECodigoUsuario", u"AGLIM"_s);
    definir("NFECodigoContribuinte", u"998877"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/aws_nfe.aspx"_s);
    TFrameConfigConam frame;
    // Loading is a separate step from construction, so the keys have to be stored before this call
    // for the widgets to show them.
    frame.LerParametros();
    EXPECT_EQ(frame.EditCodigoServico->text(), u"0902"_s);
    EXPECT_TRUE(frame.CheckSimplesNacional->isChecked());
    EXPECT_EQ(frame.EditDataAdesaoSimplesNacional->data(), QDate(2019, 3, 1));
    EXPECT_EQ(frame.EditCodigoUsuario->text(), u"AGLIM"_s);
    EXPECT_EQ(frame.EditCodigoContribuinte->text(), u"998877"_s);
    EXPECT_EQ(frame.EditURLWebservice->text(), u"https://nfse.exemplo.gov.br/aws_nfe.aspx"_s);
    // The blanks around the code are dropped on saving: " 0903 " is stored as "0903".
    frame.EditCodigoServico->setText(u" 0903 "_s);
    frame.EditDataAdesaoSimplesNacional->setData(QDate(2020, 12, 31));
    frame.EditCodigoUsuario->setText(u"NOVO"_s);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFECodigoServico"), u"0903"_s);
    EXPECT_EQ(valor("NFEDataAdesaoSimplesNacional"), u"2020-12-31"_s);
    EXPECT_EQ(valor("NFECodigoUsuario"), u"NOVO"_s);
    frame.CheckSimplesNacional->setChecked(false);
    frame.EditDataAdesaoSimplesNacional->limpar();
    frame.GravarParametros();
    EXPECT_FALSE(GetParamManager().GetParamValue(u"NFESimplesNacional"_s).toBool());
    // Qt treats a null and an empty QString as equal, so this accepts either form of a cleared
    // date.
    EXPECT_EQ(valor("NFEDataAdesaoSimplesNacional"), QString());
}

// The regime, the options, the masked codes (empty while no digit is typed), the hidden password
// kept as typed and the last batch number as text.
TEST_F(FramesTipados, SimplissLeEGravaSuasChaves)
{
    definir("NFERegime", u"6"_s);
    definir("NFEGeralCodigoFederal", u"79.11"_s);
    definir("NFEWebServiceURL", u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
    definir("NFESimplesNacional", true);
    definir("NFEGeralIncentivoCultural", false);
    definir("NFESenha", u"antiga&1"_s);
    definir("NFECodigoServico", u"9.02"_s);
    definir("NFENumeroUltimoLote", u"37"_s);
    TFrameNFESimplissConfig frame;
    frame.LerParametros();
    EXPECT_EQ(frame.ComboRegimeTributacao->count(), 6);
    // The key holds the bare code "6", while the combo shows the whole label that starts with it.
    EXPECT_EQ(frame.ComboRegimeTributacao->currentText(), u"6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"_s);
    EXPECT_EQ(frame.EditCodigoAtividade->text(), u"79.11"_s);
    EXPECT_EQ(frame.EditURLWebService->text(), u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
    EXPECT_TRUE(frame.CheckBoxOptanteSimplesNacional->isChecked());
    EXPECT_FALSE(frame.CheckBoxIncentivadorCultural->isChecked());
    EXPECT_EQ(frame.EditSenha->text(), u"antiga&1"_s);
    EXPECT_EQ(frame.EditSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frame.EditCodigoServico->text(), u"9.02"_s);
    EXPECT_EQ(frame.EditNumeroUltimoLote->value(), 37);

    // The combo is set by its stored code, not by label or index, and that same "2" is what the
    // key holds after saving.
    frame.ComboRegimeTributacao->setValue(u"2"_s);
    frame.CheckBoxIncentivadorCultural->setChecked(true);
    // The trailing blank and the ampersand must survive the save. Unlike the Conam service code,
    // the password is not trimmed.
    frame.EditSenha->setText(u"a&b "_s);
    frame.EditCodigoServico->clear();
    // Real key events make the edit filter the input character by character: the "x" is refused,
    // the digits 1, 0 and 5 stay, and the mask supplies the point, giving "1.05".
    QTest::keyClicks(frame.EditCodigoServico, u"1x05"_s);
    // A masked QLineEdit can still return its separators as text after clear(), yet the stored
    // code has to be empty.
    frame.EditCodigoAtividade->clear();
    frame.EditNumeroUltimoLote->setValue(40);
    frame.GravarParametros();
    EXPECT_EQ(valor("NFERegime"), u"2"_s);
    EXPECT_TRUE(GetParamManager().GetParamValue(u"NFEGeralIncentivoCultural"_s).toBool());
    EXPECT_EQ(valor("NFESenha"), u"a&b "_s);
    EXPECT_EQ(valor("NFECodigoServico"), u"1.05"_s);
    EXPECT_EQ(valor("NFEGeralCodigoFederal"), QString());
    EXPECT_EQ(valor("NFENumeroUltimoLote"), u"40"_s);
    // The address was not touched after loading, so saving must write back the same text.
    EXPECT_EQ(valor("NFEWebServiceURL"), u"https://nfse.exemplo.gov.br/nfseservice.svc"_s);
}

// Needs no server or settings. The frames have to be registered before Criar can find them by
// name.
TEST(FramesTipadosRegistro, PorNomeDeClasse)
{
    RegistrarFramesNFE();
    for (const char* nome : {"TFrameConfigConam", "TFrameNFESimplissConfig"}) {
        // The unique_ptr owns the created frame and frees it at the end of the turn.
        std::unique_ptr<TFrameBaseConfig> frame(TFramesNFE::Criar(QString::fromLatin1(nome)));
        ASSERT_NE(frame, nullptr) << nome;
        // Reads the name of the object's real class through the base pointer. Wrapping both sides
        // in QByteArray compares the characters rather than two pointers.
        EXPECT_EQ(QByteArray(frame->metaObject()->className()), QByteArray(nome));
    }
}

} // namespace
