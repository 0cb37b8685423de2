// The settings the two cities ask for and the Thema checks of them, run before any batch is built.
#include "data/ValidationError.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/providers/Contagem.h"
#include "nfse/providers/Thema.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes ValidarConfiguracao callable from the tests, so the check runs alone, without building a
// batch.
class TThemaConfiguracao : public TNFEThema
{
public:
    using TNFEThema::ValidarConfiguracao;
};

// Goes through both settings with values in, next to and outside their ranges. A blank regime is
// accepted while a blank natureza is refused, and spaces around a number do not matter: " 3 " with
// " 58 " passes.
TEST(ThemaConfiguracao, RegimeEntreUmESeisENaturezaDaListaDaCidade)
{
    struct TCaso
    {
        const char16_t* regime;
        const char16_t* natureza;
        QString erro; // empty: accepted
    };
    const QString regime = u"Regime de tributação inválido. Informe um valor entre 1 e 6."_s;
    const QString natureza = u"Natureza de Operação inválida."_s;
    const TCaso casos[] = {
        {u"", u"64", {}},          {u"", u"79", {}},         {u"1", u"50", {}},      {u"6", u"70", {}},
        {u" 3 ", u" 58 ", {}},     {u"", u"65", natureza},   {u"", u"53", natureza}, {u"", u"", natureza},
        {u"", u"cinquenta", natureza},
        {u"7", u"64", regime},     {u"0", u"64", regime},    {u"-1", u"64", regime}, {u"abc", u"64", regime},
        // The regime is checked first.
        {u"7", u"65", regime},
    };
    const auto provedor = CriarNFE<TThemaConfiguracao>();
    // A reference to the provider's own parameters, shared by the rows, so each row has to set
    // both values or it would inherit those of the row before.
    TNFEParametroConfig& p = provedor->Parametros();
    for (const TCaso& c : casos) {
        p.GetParametro(u"NFERegime"_s).Valor = QString::fromUtf16(c.regime);
        p.GetParametro(u"NFENaturezaOperacao"_s).Valor = QString::fromUtf16(c.natureza);
        QString erro;
        try {
            provedor->ValidarConfiguracao(p);
        } catch (const EValidationError& e) {
            // The text stays empty when nothing is thrown, which is what the accepted rows expect.
            // Other exception types are not caught and fail the test.
            erro = e.message();
        }
        EXPECT_EQ(erro.toStdString(), c.erro.toStdString())
            << "regime \"" << QString::fromUtf16(c.regime).toStdString() << "\", natureza \"" << QString::fromUtf16(c.natureza).toStdString() << '"';
    }
}

TEST(ThemaContagemParametros, ThemaExigeServicoCnaeENaturezaContagemNaoTemEndereco)
{
    const auto thema = CriarNFE<TNFEThema>();
    for (const char16_t* chave : {u"NFECodigoServico", u"NFECodigoCNAE", u"NFENaturezaOperacao", u"NFEWebServiceURL"}) {
        // ASSERT stops here when the key is absent, before GetParametro asks for it.
        ASSERT_TRUE(thema->Parametros().Contem(QString::fromUtf16(chave))) << QString::fromUtf16(chave).toStdString();
        EXPECT_TRUE(thema->Parametros().GetParametro(QString::fromUtf16(chave)).Requerido) << QString::fromUtf16(chave).toStdString();
    }
    EXPECT_EQ(thema->Parametros().GetParametro(u"NFENaturezaOperacao"_s).Nome.toStdString(), "Natureza de Operação");
    // Contagem's services have fixed addresses: a URL the frame shows is no setting of it.
    const auto contagem = CriarNFE<TNFEContagem>();
    // The key's absence is what matters here, not whether it is required.
    EXPECT_FALSE(contagem->Parametros().Contem(u"NFEWebServiceURL"_s));
    EXPECT_FALSE(contagem->PossuiCancelmento());
    EXPECT_FALSE(thema->PossuiCancelmento());
}

} // namespace
