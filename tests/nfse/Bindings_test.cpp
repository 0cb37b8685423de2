// The typed interfaces of the city services against their published descriptions: namespace,
// charset, action, style and use, operations with their parts, names and default addresses;
// then the rpc/encoded wire form and the clients bound through the registry.
#include "ACTeste.h"
#include "EnderecosNFSeTeste.h"
#include "ParSOAP.h"

#include "data/ValidationError.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"
#include "nfse/providers/CaboFrio.h"
#include "nfse/providers/Fortaleza.h"
#include "nfse/providers/GinfesWSClient.h"
#include "nfse/providers/GoianiaWSClient.h"
#include "nfse/providers/NFEBHISSWSClient.h"
#include "nfse/providers/NotaControlWSClient.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// One row of the expected table. Rows are matched to the registry by position, so their order is
// part of what is checked: a new interface needs its row at the same index.
struct TInterfaceEsperada
{
    const char* Nome;
    const char* Namespace; // empty: an entry of the addresses file (no published value)
    const char* Codificacao;
    // "%s" stands for the operation's name. The separator belongs here and depends on how the
    // namespace ends: Goiânia's already ends in "/", so its action is "%s" alone, while BHISS
    // needs "/%s".
    const char* Acao;      // after the namespace; empty: none
    bool RPC, Codificado;
    // Operations in registry order, each with its part names in the order they are declared; both
    // orders are compared.
    std::vector<std::pair<const char*, QStringList>> Operacoes;
    const char *Servico, *Porta;
};

// Lets the table be written with plain literals and still be compared directly with the registry's
// QStringList.
QStringList partes(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* p : l)
        r << QString::fromLatin1(p);
    return r;
}

std::vector<TInterfaceEsperada> esperadas()
{
    // The Ginfes operations come in two shapes: those with the V3 suffix take two parts, the
    // others one.
    const QStringList arg0 = partes({"arg0"}), arg01 = partes({"arg0", "arg1"});
    // LoteRps appears twice, with the same operations, service and port; the rows differ in the
    // last flag, literal first and encoded second. A lookup by name could not tell them apart,
    // which is why the test goes by index.
    return {
        {"ServiceGinfesImpl", "http://producao.ginfes.com.br", "", "", true, false,
         {{"CancelarNfse", arg0}, {"ConsultarLoteRps", arg0}, {"ConsultarNfse", arg0}, {"ConsultarNfsePorRps", arg0},
          {"ConsultarSituacaoLoteRps", arg0}, {"RecepcionarLoteRps", arg0}, {"CancelarNfseV3", arg01}, {"ConsultarLoteRpsV3", arg01},
          {"ConsultarNfsePorRpsV3", arg01}, {"ConsultarNfseV3", arg01}, {"ConsultarSituacaoLoteRpsV3", arg01},
          {"RecepcionarLoteRpsV3", arg01}},
         "ServiceGinfesImplService", "ServiceGinfesImplPort"},
        {"ServicosSoap", "http://www.issnetonline.com.br/webservice/nfd", "utf-8", "/%s", false, true,
         {{"RecepcionarLoteRps", partes({"xml"})}, {"ConsultaSituacaoLoteRPS", partes({"xml"})},
          {"ConsultarSituacaoLoteRPS", partes({"xml"})}, {"ConsultaNFSePorRPS", partes({"xml"})},
          {"ConsultarNFSePorRPS", partes({"xml"})}, {"ConsultarLoteRps", partes({"xml"})}, {"ConsultarNfse", partes({"xml"})},
          {"ConsultarUrlVisualizacaoNfse", partes({"xml"})}, {"ConsultarUrlVisualizacaoNfseSerie", partes({"xml"})},
          {"CancelarNfse", partes({"xml"})}},
         "Servicos", "ServicosSoap"},
        {"nfse", "http://ws.bhiss.pbh.gov.br", "UTF-8", "/%s", false, false,
         {{"CancelarNfse", partes({"parameters"})}, {"ConsultarLoteRps", partes({"parameters"})},
          {"ConsultarNfse", partes({"parameters"})}, {"ConsultarNfsePorFaixa", partes({"parameters"})},
          {"ConsultarNfsePorRps", partes({"parameters"})}, {"ConsultarSituacaoLoteRps", partes({"parameters"})},
          {"RecepcionarLoteRps", partes({"parameters"})}, {"GerarNfse", partes({"parameters"})}},
         "NfseWSService", "nfseSOAP"},
        {"NFSeSoap", "http://nfse.goiania.go.gov.br/ws/", "utf-8", "%s", false, true,
         {{"GerarNfse", partes({"ArquivoXML"})}, {"ConsultarNfseRps", partes({"ArquivoXML"})}}, "NFSe", "NFSeSoap"},
        {"IuWebServiceIssDigital", "urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital", "utf-8", "#%s", true, true,
         {{"RecepcionarLoteRps", partes({"Value"})}, {"RecepcionarLoteRpsSincrono", partes({"Value"})},
          {"GerarNfse", partes({"Value"})}, {"CancelarNfse", partes({"Value"})}, {"SubstituirNfse", partes({"Value"})},
          {"ConsultarLoteRps", partes({"Value"})}, {"ConsultarNfsePorRps", partes({"Value"})},
          {"ConsultarNfseServicoPrestado", partes({"Value"})}, {"ConsultarNfseServicoTomado", partes({"Value"})},
          {"ConsultarNfseFaixa", partes({"Value"})}},
         "IuWebServiceIssDigitalservice", "IuWebServiceIssDigitalPort"},
        {"ServiceGinfes", "", "UTF-8", "", true, false,
         {{"ConsultarSituacaoLoteRpsV3", partes({"Cabecalho", "ConsultarSituacaoLoteRpsEnvio"})},
          {"CancelarNfse", partes({"CancelarNfseEnvio"})},
          {"ConsultarLoteRpsV3", partes({"Cabecalho", "ConsultarLoteRpsEnvio"})},
          {"ConsultarNfsePorRpsV3", partes({"Cabecalho", "ConsultarNfseRpsEnvio"})},
          {"ConsultarNfseV3", partes({"Cabecalho", "ConsultarNfseEnvio"})},
          {"RecepcionarLoteRpsV3", partes({"Cabecalho", "EnviarLoteRpsEnvio"})}},
         "ServiceGinfesImplServiceService", "ServiceGinfes"},
        {"LoteRps", "", "UTF-8", "", true, false,
         {{"consultarSequencialRps", partes({"mensagemXml"})}, {"enviarSincrono", partes({"mensagemXml"})},
          {"testeEnviar", partes({"mensagemXml"})}, {"enviar", partes({"mensagemXml"})}, {"consultarLote", partes({"mensagemXml"})},
          {"consultarNota", partes({"mensagemXml"})}, {"cancelar", partes({"mensagemXml"})},
          {"consultarNFSeRps", partes({"mensagemXml"})}},
         "LoteRpsService", "LoteRps"},
        {"LoteRps", "", "UTF-8", "", true, true,
         {{"consultarSequencialRps", partes({"mensagemXml"})}, {"enviarSincrono", partes({"mensagemXml"})},
          {"testeEnviar", partes({"mensagemXml"})}, {"enviar", partes({"mensagemXml"})}, {"consultarLote", partes({"mensagemXml"})},
          {"consultarNota", partes({"mensagemXml"})}, {"cancelar", partes({"mensagemXml"})},
          {"consultarNFSeRps", partes({"mensagemXml"})}},
         "LoteRpsService", "LoteRps"},
        {"Webservice PrefeituraPortType", "urn:server.issqn", "ISO-8859-1", "#%s", true, true,
         {{"gravaNota", partes({"params"})}, {"gravaNotaXML", partes({"params"})}, {"listarNotas", partes({"params"})},
          {"listarNotasXML", partes({"params"})}},
         "Webservice Prefeitura", "Webservice PrefeituraPort"},
    };
}

TEST(BindingsSOAP, AsSeteInterfacesSaoAsDasDescricoesPublicadas)
{
    // Gives a service namespace to the three interfaces whose row leaves it empty. The object
    // stays in scope for the whole test because the namespaces are asked for inside the loop.
    TEnderecosNFSeTeste enderecos("[Fortaleza]\nNamespaceServico=urn:fortaleza\n[SaoLuis]\nNamespaceServico=urn:saoluis\n"
                                  "[DSF]\nNamespaceServico=urn:dsf\n");
    const std::vector<TInterfaceEsperada> tabela = esperadas();
    // The seven of the cities' descriptions, then the DSF family's LoteRps (rpc/encoded) and RLZ's port.
    ASSERT_EQ(TRegistroSOAP::Interfaces().size(), qsizetype(tabela.size()));
    // Nine rows, and the size assertion above keeps the index within the registry.
    for (size_t n = 0; n < tabela.size(); ++n) {
        const TInterfaceEsperada& e = tabela[n];
        // Puts the interface's name in each failure message, since the checks below are the same
        // for all rows.
        SCOPED_TRACE(e.Nome);
        const TInterfaceSOAP& i = TRegistroSOAP::Interfaces()[qsizetype(n)];
        EXPECT_EQ(i.Nome, QString::fromLatin1(e.Nome));
        // An empty expected namespace is replaced by the interface's own value, so for those rows
        // the value is not fixed by the table. The others must match the literal.
        const QString ns = *e.Namespace ? QString::fromLatin1(e.Namespace) : i.Namespace();
        EXPECT_EQ(i.Namespace(), ns);
        EXPECT_EQ(i.Codificacao, QString::fromLatin1(e.Codificacao));
        EXPECT_EQ(i.Acao(), *e.Acao ? ns + QString::fromLatin1(e.Acao) : QString());
        EXPECT_EQ(i.RPC, e.RPC);
        EXPECT_EQ(i.Codificado, e.Codificado);
        // An ASSERT, as the loop below uses the same index on both lists.
        ASSERT_EQ(i.Operacoes.size(), qsizetype(e.Operacoes.size()));
        for (size_t k = 0; k < e.Operacoes.size(); ++k) {
            EXPECT_EQ(i.Operacoes[qsizetype(k)].Nome, QString::fromLatin1(e.Operacoes[k].first));
            EXPECT_EQ(i.Operacoes[qsizetype(k)].Parametros, e.Operacoes[k].second) << e.Operacoes[k].first;
        }
        EXPECT_EQ(i.Servico, QString::fromLatin1(e.Servico));
        EXPECT_EQ(i.Porta, QString::fromLatin1(e.Porta));
    }
    // The answers' result parts named by the descriptions, and the complex types of BHISS.
    EXPECT_EQ(TRegistroSOAP::Interface(u"ServicosSoap"_s).Operacao(u"RecepcionarLoteRps"_s)->Resultado, u"RecepcionarLoteRpsResult"_s);
    EXPECT_EQ(TRegistroSOAP::Interface(u"NFSeSoap"_s).Operacao(u"ConsultarNfseRps"_s)->Resultado, u"ConsultarNfseRpsResult"_s);
    // Found by name here, not by position: "nfse" belongs to a single entry.
    const TInterfaceSOAP& bhiss = TRegistroSOAP::Interface(u"nfse"_s);
    EXPECT_EQ(bhiss.TiposComplexos.size(), 18);
    // Compared as a list, so "input" has to come before "output".
    EXPECT_EQ(bhiss.TiposLiterais, (QStringList{u"input"_s, u"output"_s}));
    EXPECT_TRUE(bhiss.TiposComplexos.contains(u"ConsultarLoteRpsResponse"_s));
}

TEST(BindingsSOAP, EnderecoVazioEhOPadraoDaCidade)
{
    // Cabo Frio's host is written with a final slash and the other two without. The expected
    // addresses have a single slash after the host in the first and go straight to the port in the
    // others, so both ways of writing a host are covered.
    TEnderecosNFSeTeste enderecos("[CaboFrio]\nHost=https://nfse.cabofrio.test/\n[Fortaleza]\nHost=http://iss.fortaleza.test\n"
                                  "NamespaceServico=urn:fortaleza\n[SaoLuis]\nHost=http://nfse.saoluis.test\nNamespaceServico=urn:sl\n");
    // Each city forms its WSDL address differently: Cabo Frio swaps "soap" for "wsdl" in the path,
    // Fortaleza adds "?wsdl" and São Luís adds ".jws". This is why both addresses are written out
    // in full.
    const struct
    {
        const char* Nome;
        const char *Endpoint, *WSDL;
    } casos[] = {
        {"IuWebServiceIssDigital", "https://nfse.cabofrio.test/nfe/snissdigitalsvc.dll/soap/IuWebServiceIssDigital",
         "https://nfse.cabofrio.test/nfe/snissdigitalsvc.dll/wsdl/IuWebServiceIssDigital"},
        {"ServiceGinfes", "http://iss.fortaleza.test:8080/grpfor-iss/ServiceGinfesImplService",
         "http://iss.fortaleza.test:8080/grpfor-iss/ServiceGinfesImplService?wsdl"},
        {"LoteRps", "http://nfse.saoluis.test:80/WsNFe2/LoteRps", "http://nfse.saoluis.test:80/WsNFe2/LoteRps.jws"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Nome);
        // LoteRps names two entries of the registry; the one this lookup returns takes its default
        // address from the SaoLuis host.
        const TInterfaceSOAP& i = TRegistroSOAP::Interface(QString::fromLatin1(c.Nome));
        EXPECT_EQ(i.EnderecoPadrao(), QString::fromLatin1(c.Endpoint));
        EXPECT_EQ(i.EnderecoPadrao(true), QString::fromLatin1(c.WSDL));
        THTTPRIO rio;
        // An empty address asks for the default, which must be the same endpoint that
        // EnderecoPadrao gives.
        TRegistroSOAP::Vincular(rio, i.Nome, false, QString());
        EXPECT_EQ(rio.Endereco(), QString::fromLatin1(c.Endpoint));
        // Bound again on the same object: the address given replaces the default left by the first
        // call.
        TRegistroSOAP::Vincular(rio, i.Nome, false, u"https://outra.test/ws"_s);
        EXPECT_EQ(rio.Endereco(), u"https://outra.test/ws"_s);
    }
    // The families' clients bind through the same entries.
    EXPECT_EQ(GetServiceGinfesImpl(false, QString())->HTTPRIO().Endereco(), u"https://producao.ginfes.com.br/ServiceGinfesImpl"_s);
    // Binding keeps the "%s" in the action; the operation's name takes its place when a call is
    // sent.
    EXPECT_EQ(GetServicosSoap(false, QString())->HTTPRIO().Binding.SOAPAction, u"http://www.issnetonline.com.br/webservice/nfd/%s"_s);
    // The one client here asked for by WSDL, with its address given; the service name must still
    // be the registry's.
    EXPECT_EQ(Getnfse(true, u"https://bh.test/nfse?wsdl"_s)->HTTPRIO().Binding.Servico, u"NfseWSService"_s);
    EXPECT_EQ(GetNFSeSoap(false, QString())->HTTPRIO().Binding.Namespace, u"http://nfse.goiania.go.gov.br/ws/"_s);
    // Fortaleza's charset is in capitals and Cabo Frio's, below, in small letters. The comparison
    // is case sensitive, so each must reach the binding as its entry has it.
    EXPECT_EQ(GetServiceGinfes(false, QString())->HTTPRIO().Binding.Codificacao, u"UTF-8"_s);
    EXPECT_EQ(GetIuWebServiceIssDigital(false, QString())->HTTPRIO().Binding.Codificacao, u"utf-8"_s);
}

// A city without a host in the addresses file: the configured address is all it needs.
TEST(BindingsSOAP, SemHostOEnderecoInformadoBasta)
{
    THTTPRIO rio;
    // The default address is not needed when one is given, so the missing host must not matter.
    // The empty address of the next call does need it, and there the error is expected.
    EXPECT_NO_THROW(TRegistroSOAP::Vincular(rio, u"IuWebServiceIssDigital"_s, false, u"https://cabofrio.test/ws"_s));
    EXPECT_THROW(TRegistroSOAP::Vincular(rio, u"IuWebServiceIssDigital"_s, false, QString()), EValidationError);
}

// One real call to a local server, to see both sides of the encoding: what the client puts on the
// wire and what it makes of the answer.
TEST(BindingsSOAP, RpcCodificadoTipaAsPartesENomeiaACodificacao)
{
    // Passed to the server by pointer below, so it is declared first and outlives it.
    TACTeste ac("AC Servidores Bindings");
    QTemporaryDir pasta;
    const QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
    // The client reads its authorities from a file, so the test's own authority is written out as
    // PEM in a folder that is removed at the end.
    ac.GravarPEM(pem);
    TParSOAP par({"127.0.0.1", &ac, nullptr});
    // The answer carries its XML escaped inside "return", and its namespace, "urn:x", is not the
    // interface's: the result has to be found all the same.
    par.roteiro("/ws", "", {{TParSOAP::TTipo::Corpo, "<ns1:ConsultarLoteRpsResponse xmlns:ns1=\"urn:x\"><return>&lt;ok/&gt;</return>"
                                                     "</ns1:ConsultarLoteRpsResponse>"}});
    auto rio = std::make_unique<THTTPRIO>();
    // Has to be set before the next statement, which moves rio into the client and leaves this
    // pointer null.
    rio->HTTPWebNode().ArquivoAutoridades = pem;
    auto servico = GetIuWebServiceIssDigital(false, par.endereco(u"/ws"_s), std::move(rio));
    // The argument has "<", ">" and "&" so that escaping shows in the request. The result is
    // already unescaped: "&lt;ok/&gt;" comes back as "<ok/>".
    EXPECT_EQ(servico->ConsultarLoteRps(u"<ConsultarLoteRpsEnvio>&</ConsultarLoteRpsEnvio>"_s), u"<ok/>"_s);
    // Exactly one request, with no separate fetch of a description. It is an ASSERT because the
    // first request is read next.
    ASSERT_EQ(par.pedidos().size(), 1u);
    const TParSOAP::TPedido p = par.pedidos()[0];
    // The namespace plus "#%s", with the operation's name in place of "%s".
    EXPECT_EQ(p.SOAPAction, "urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital#ConsultarLoteRps");
    EXPECT_EQ(p.TipoConteudo, "text/xml; charset=utf-8");
    // Looks for fragments instead of comparing the whole body, which leaves the rest of the
    // envelope free. The second holds what the rpc/encoded form adds: the operation as wrapper in
    // the service's namespace, the encodingStyle on it and an xsi:type on the part.
    for (const char* trecho :
         {"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">",
          "<ns1:ConsultarLoteRps xmlns:ns1=\"urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital\" "
          "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
          "<Value xsi:type=\"xsd:string\">&lt;ConsultarLoteRpsEnvio&gt;&amp;&lt;/ConsultarLoteRpsEnvio&gt;</Value></ns1:ConsultarLoteRps>"})
        EXPECT_NE(p.Corpo.find(trecho), std::string::npos) << trecho << "\n" << p.Corpo;
}

} // namespace
