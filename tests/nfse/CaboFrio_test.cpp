// Cabo Frio: the lengths of the web-service credentials, and neither credential in the log
// though the batch carries both, once escaped in the document and twice in the rpc envelope.
#include "ACTeste.h"
#include "ParSOAP.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/CaboFrio.h"
#include "platform/SiLogger.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The using-declaration in the public section lets the test call ValidarConfiguracao directly, so
// the length rules run without an export or a city service.
class TCaboFrioConfiguracao : public TNFECaboFrio
{
public:
    using TNFECaboFrio::ValidarConfiguracao;
};

// Each row writes both credentials into the same provider and compares the message of the
// EValidationError it raises. An empty Erro means that the row must pass without one.
TEST(CaboFrioConfiguracao, SenhaDeSeisADezEFraseDeSeisAVinte)
{
    const QString senha = u"Senha do webservice deve possuir entre 6 e 10 caracteres."_s;
    const QString frase = u"Frase secreta do webservice deve possuir entre 6 e 20 caracteres."_s;
    // The rows sit on both sides of each limit: passwords of 6 and 10 characters pass while 5 and
    // 11 fail, and phrases of 6 and 20 pass while 5 and 21 fail. An empty password gets the same
    // message as a short one.
    const struct
    {
        QString Senha, Frase, Erro;
    } casos[] = {
        {u"123456"_s, u"abcdef"_s, {}},
        {u"1234567890"_s, QString(20, u'f'), {}},
        {u"12345"_s, u"abcdef"_s, senha},
        {u"12345678901"_s, u"abcdef"_s, senha},
        {QString(), u"abcdef"_s, senha},
        {u"123456"_s, u"abcde"_s, frase},
        {u"123456"_s, QString(21, u'f'), frase},
        // The password first.
        {u"1"_s, u"f"_s, senha},
    };
    const auto provedor = CriarNFE<TCaboFrioConfiguracao>();
    TNFEParametroConfig& p = provedor->Parametros();
    EXPECT_TRUE(p.GetParametro(u"NFESenha"_s).Requerido);
    EXPECT_TRUE(p.GetParametro(u"NFEFraseSecreta"_s).Requerido);
    EXPECT_TRUE(p.GetParametro(u"NFEWebServiceURL"_s).Requerido);
    EXPECT_TRUE(p.GetParametro(u"NFECodigoServico"_s).Requerido);
    EXPECT_TRUE(p.GetParametro(u"NFECodigoCNAE"_s).Requerido);
    for (const auto& c : casos) {
        p.GetParametro(u"NFESenha"_s).Valor = c.Senha;
        p.GetParametro(u"NFEFraseSecreta"_s).Valor = c.Frase;
        // Declared inside the loop, so a row that raises nothing compares as empty instead of
        // keeping the message of the row before.
        QString erro;
        try {
            provedor->ValidarConfiguracao(p);
        } catch (const EValidationError& e) {
            erro = e.message();
        }
        EXPECT_EQ(erro.toStdString(), c.Erro.toStdString()) << c.Senha.toStdString() << " / " << c.Frase.toStdString();
    }
}

TEST(CaboFrioLog, NemSenhaNemFraseChegamAoLog)
{
    TParamManager& params = GetParamManager();
    for (const QString& nome : {u"NFESenha"_s, u"NFEFraseSecreta"_s})
        if (!params.HasParam(nome))
            params.RegisterParam(nome, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    // The characters & and < give the password three spellings: s3nh&<1 as set, s3nh&amp;&lt;1 in
    // the document and s3nh&amp;amp;&amp;lt;1 in the envelope. A mask that knew one of them would
    // let another through.
    params.SetParamValue(u"NFESenha"_s, u"s3nh&<1"_s);
    params.SetParamValue(u"NFEFraseSecreta"_s, u"frase-da-agencia"_s);
    TACTeste ac("AC Servidores Cabo Frio");
    QTemporaryDir pasta;
    const QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
    ac.GravarPEM(pem);
    TWebServiceUtils::DefinirAutoridades(pem);
    TParSOAP par({"127.0.0.1", &ac, nullptr});
    par.roteiro("/cabofrio", "", {{TParSOAP::TTipo::Corpo, "<ns1:RecepcionarLoteRpsResponse xmlns:ns1=\"urn:x\"><return>&lt;r/&gt;</return>"
                                                            "</ns1:RecepcionarLoteRpsResponse>"}});
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=4096)\n"_s);
    const QString lote = u"<EnviarLoteRpsEnvio><Prestador><Senha>s3nh&amp;&lt;1</Senha><FraseSecreta>frase-da-agencia</FraseSecreta>"
                         u"</Prestador></EnviarLoteRpsEnvio>"_s;
    TWebServiceUtils::Registrar(u"XML Exportado: "_s, lote);
    GetIuWebServiceIssDigital(false, par.endereco(u"/cabofrio"_s))->RecepcionarLoteRps(lote);
    // Read before the next line switches the log off, since the checks below need what was
    // gathered while it was on.
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    TWebServiceUtils::DefinirAutoridades(QString());
    params.SetParamValue(u"NFESenha"_s, QString());
    params.SetParamValue(u"NFEFraseSecreta"_s, QString());
    // A failed ASSERT returns from the test at once, so the log, the authorities and the two
    // parameters are put back before it.
    ASSERT_EQ(par.pedidos().size(), 1u);
    // The city gets both.
    EXPECT_NE(par.pedidos()[0].Corpo.find("&lt;Senha&gt;s3nh&amp;amp;&amp;lt;1&lt;/Senha&gt;"), std::string::npos) << par.pedidos()[0].Corpo;
    EXPECT_TRUE(registrado.contains("XML Exportado") && registrado.contains("Request"));
    // The prefix "s3nh" is common to the three spellings of the password, so one search covers
    // them.
    for (const char* segredo : {"s3nh", "frase-da-agencia"})
        EXPECT_FALSE(registrado.contains(segredo)) << segredo << "\n" << registrado.toStdString();
    // Seeing the mask shows that the element did reach the log and was covered there; the absence
    // checks alone would also pass on a log without the request.
    EXPECT_TRUE(registrado.contains("&lt;Senha&gt;********&lt;/Senha&gt;")) << registrado.toStdString();
}

} // namespace
