/*
 * Checks the rules of the ABRASF family through the Ginfes provider: which customer and company
 * data are refused and with what text, which settings are required, and how the service address
 * and SOAP binding are made up. No call goes out to a city. The validators are called directly on
 * hand-filled objects, and customer errors gather on the note while company errors are thrown.
 */
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/GinfesWSClient.h"
#include "nfse/providers/NFEGinfes.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes the two inherited validators callable from the tests, so each rule can be tried without
// running a whole export.
class TAbrasfValidacaoTeste : public TNFEBaseGinfes
{
public:
    using TNFEBaseGinfes::ValidarDadosPrestador;
    using TNFEBaseGinfes::ValidarNotaFiscal;
};

TEST(NFEBaseAbrasf, ValidacaoDoTomador)
{
    // Each row holds the customer's data and the full list of errors expected, so an extra error
    // fails as well as a missing one. Phones are counted in digits, not characters: "(21)
    // 99999-8888" has 11 and passes, "+55 21 3333-4444" has 12 and does not. Rows with a null
    // phone show that it is optional, and the foreign row that the IBGE code is not asked for
    // abroad.
    struct
    {
        const char* caso;
        QString telefone, cidade, ibge;
        bool estrangeiro;
        QStringList erros;
    } const casos[] = {
        {"completo", u"(21) 3333-4444"_s, u"Rio de Janeiro"_s, u"3304557"_s, false, {}},
        {"onze digitos", u"(21) 99999-8888"_s, u"Rio de Janeiro"_s, u"3304557"_s, false, {}},
        {"telefone longo", u"+55 21 3333-4444"_s, u"Rio de Janeiro"_s, u"3304557"_s, false,
         {u"Telefone inválido. Campo não pode possuir mais de 11 dígitos."_s}},
        {"sem IBGE", QString(), u"Rio de Janeiro"_s, QString(), false, {u"O código IBGE da cidade Rio de Janeiro é obrigatório."_s}},
        {"IBGE curto", QString(), u"Rio de Janeiro"_s, u"33045"_s, false,
         {u"Código IBGE da Cidade Rio de Janeiro é inválido. Deveria ter 7 dígitos"_s}},
        {"estrangeiro sem IBGE", QString(), u"Paris"_s, QString(), true, {}},
        {"sem cidade", QString(), QString(), u"3304557"_s, false, {u"Cidade é obrigatória."_s}},
    };
    TAbrasfValidacaoTeste p;
    p.Criar();
    for (const auto& c : casos) {
        // A new note for each row, because errors stay on the note; the provider itself is shared.
        TNFENotaFiscal nf;
        nf.Tomador().setTelefone(c.telefone);
        nf.Tomador().setCidade(c.cidade);
        nf.Tomador().setCodigo_IBGE(c.ibge);
        nf.Tomador().Estrangeiro = c.estrangeiro;
        p.ValidarNotaFiscal(nf);
        EXPECT_EQ(nf.Erros(), c.erros) << c.caso;
    }
}

TEST(NFEBaseAbrasf, EmpresaSemIBGEParaAExportacao)
{
    TAbrasfValidacaoTeste p;
    TNFEPrestador empresa;
    empresa.setCidade(u"São Caetano do Sul"_s);
    // FAIL leaves the test by returning, not by throwing, so the catch below cannot swallow it.
    try {
        p.ValidarDadosPrestador(empresa);
        FAIL() << "sem IBGE aceito";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"O código IBGE da cidade São Caetano do Sul é obrigatório."_s);
    }
    // With the code filled in, the same company passes although nothing else but the city was set.
    empresa.setCodigo_IBGE(u"3548807"_s);
    EXPECT_NO_THROW(p.ValidarDadosPrestador(empresa));
}

// The ABRASF catalogue, and what Ginfes adds: only three settings are required of every city.
TEST(NFEBaseAbrasf, ParametrosDaFamilia)
{
    TNFEBaseGinfes ginfes;
    ginfes.Criar();
    const TNFEParametroConfig& p = ginfes.Parametros();
    // Collected in the order of Chaves(), and the comparison below depends on that order. The
    // batch limit is left out of the list on purpose, so this test says nothing about whether it
    // is required.
    QStringList requeridos;
    for (const QString& chave : p.Chaves())
        if (p.GetParametro(chave).Requerido && chave != u"NFELimitePorLote"_s)
            requeridos << chave;
    EXPECT_EQ(requeridos, (QStringList{u"NFENumeroUltimoLote"_s, u"NFESimplesNacional"_s, u"NFECodigoAtividade"_s,
                                       u"NFEGeralIncentivoCultural"_s, u"NFEWebServiceURL"_s}));
    EXPECT_FALSE(p.GetParametro(u"NFECodigoCNAE"_s).Requerido);
    EXPECT_TRUE(ginfes.ReterISS());
    EXPECT_FALSE(ginfes.PossuiCancelmento());
}

TEST(GinfesWSClient, EnderecoDoServico)
{
    // An address given by the caller is used as it stands, with its query string.
    const auto direto = GetServiceGinfesImpl(false, u"https://nfse.cidade.test/ServiceGinfesImpl?wsdl"_s);
    EXPECT_EQ(direto->HTTPRIO().URL, u"https://nfse.cidade.test/ServiceGinfesImpl?wsdl"_s);
    EXPECT_TRUE(direto->HTTPRIO().Binding.RPC);
    EXPECT_EQ(direto->HTTPRIO().Binding.Resultado, u"return"_s);
    // The operation has no SOAP action of its own, so an empty one is expected.
    EXPECT_EQ(direto->HTTPRIO().Binding.Acao(u"RecepcionarLoteRpsV3"_s), QString());
    // With an empty address the built-in production one takes over.
    const auto padrao = GetServiceGinfesImpl(true, QString());
    EXPECT_EQ(padrao->HTTPRIO().URL, u"https://producao.ginfes.com.br/ServiceGinfesImpl"_s);
    EXPECT_EQ(padrao->HTTPRIO().Binding.Servico, u"ServiceGinfesImplService"_s);
    EXPECT_EQ(padrao->HTTPRIO().Binding.Porta, u"ServiceGinfesImplPort"_s);
    // An address without the "?wsdl" ending gets it added.
    EXPECT_EQ(TNFEGinfesCabecalho::Endereco(u"https://nfse.cidade.test/ServiceGinfesImpl"_s),
              u"https://nfse.cidade.test/ServiceGinfesImpl?wsdl"_s);
}

} // namespace
