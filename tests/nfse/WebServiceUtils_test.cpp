/*
 * Checks how SOAP calls are sent, answered, refused and logged, using local test servers. Requests
 * go through EnviarSOAP, which returns the raw answer, or through THTTPRIO::Chamar, which parses
 * it and returns the content; ProtegerChamadaWS turns failures into the text shown to the user.
 * TWebServiceUtils keeps its authorities, certificate store, chooser and remembered certificate in
 * static state, so the fixture sets them before each test. The logger and the parameters are
 * shared too, and a test that changes them puts them back to off or empty before it ends.
 */
#include "EnderecosNFSeTeste.h"
#include "MemoryCredentialStore.h"
#include "ParSOAP.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "nfse/NFEBaseComunicacaoWebservice.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/IssWeb.h"
#include "platform/SiLogger.h"
#include "shell/GanchosShell.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The authorities of a run: the one the program trusts for servers, a stranger, and two that
// issue company certificates.
struct TAutoridades
{
    TACTeste servidor{"AC Servidores de Teste"};
    TACTeste estranha{"AC Estranha"};
    TACTeste clientes{"AC Empresas de Teste"};
    TACTeste outraClientes{"AC Outras Empresas"};
    QTemporaryDir pasta;
    // Built from pasta.path(), so it has to stay below pasta: members are initialised in the order
    // of their declaration.
    QString pemServidor = QDir(pasta.path()).filePath(u"servidor.pem"_s);
    TAutoridades() { servidor.GravarPEM(pemServidor); }
};

// One set of authorities serves the whole run. Being static, it outlives the test servers that
// hold pointers to it.
TAutoridades& autoridades()
{
    static TAutoridades a;
    return a;
}

// An empty result means that the call returned normally. Just Exception and its derived types are
// turned into text; others reach GoogleTest and fail the test.
QString mensagemChamada(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

class WebServiceUtils : public testing::Test
{
protected:
    void SetUp() override
    {
        // The remembered certificate is static, and one left by an earlier test would change which
        // certificate is sent or whether the chooser runs.
        TWebServiceUtils::LimparCertificado();
        TWebServiceUtils::DefinirAutoridades(autoridades().pemServidor);
        // The folder must exist before the two authorities are written to it. Both go in, so the
        // certificates that importar() makes have their issuer in the store.
        QDir().mkpath(repositorio->PastaAutoridades());
        autoridades().clientes.GravarPEM(QDir(repositorio->PastaAutoridades()).filePath(u"clientes.pem"_s));
        autoridades().outraClientes.GravarPEM(QDir(repositorio->PastaAutoridades()).filePath(u"outra.pem"_s));
        TWebServiceUtils::DefinirRepositorio(repositorio);
        // Stands in for the user's choice: counts how often it is asked and returns the file of
        // the first certificate whose subject contains escolher. An empty path means that none was
        // chosen.
        TWebServiceUtils::DefinirEscolhaCertificado([this](const QList<TCertificadoInfo>& lista) {
            ++escolhas;
            for (const TCertificadoInfo& c : lista)
                if (c.Assunto.contains(escolher))
                    return c.Arquivo;
            return QString();
        });
    }
    // The chooser captures this, so it has to be removed before the fixture object is destroyed.
    // The store is released for the same reason: it lives in the fixture's temporary folder.
    void TearDown() override
    {
        TWebServiceUtils::DefinirRepositorio(nullptr);
        TWebServiceUtils::DefinirEscolhaCertificado({});
        TWebServiceUtils::LimparCertificado();
    }
    // A company certificate of that authority imported into the store.
    TCertificadoInfo importar(const TACTeste& ac, const std::string& cn, long serie)
    {
        const TACTeste::TEmitido e = ac.Emitir(cn, std::string(), serie);
        const QString arquivo = QDir(pasta.path()).filePath(QString::fromStdString(cn) + u".pfx"_s);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(ac.PKCS12(e, "senha"));
        // Closed before the import, so the buffered bytes are on disk when the file is read.
        f.close();
        return repositorio->Importar(arquivo, u"senha"_s);
    }
    // Passes through ProtegerChamadaWS, so a failure leaves here already with the user's text,
    // which mensagemChamada then collects.
    static QString chamar(const QString& url)
    {
        QString r;
        TWebServiceUtils::ProtegerChamadaWS([&] { r = TWebServiceUtils::EnviarSOAP(u"<Consulta/>"_s, url, u"urn:Consultar"_s); });
        return r;
    }

    // The store below is built inside this folder, so the declaration order matters here as well.
    QTemporaryDir pasta;
    std::shared_ptr<TRepositorioCertificados> repositorio = std::make_shared<TRepositorioCertificados>(
        QDir(pasta.path()).filePath(u"store"_s), std::make_shared<TMemoryCredentialStore>());
    int escolhas = 0;
    QString escolher;
};

TEST_F(WebServiceUtils, OEnvelopePadraoVaiComoEhEARespostaVoltaCrua)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/nfse", "urn:Consultar", {{TParSOAP::TTipo::Corpo, "<Resposta>ok</Resposta>"}});
    const QString resposta = chamar(par.endereco());
    // EnviarSOAP gives back the whole envelope and not just the body's content, so its callers do
    // the parsing.
    EXPECT_EQ(resposta, QString::fromStdString(TParSOAP::envelope("<Resposta>ok</Resposta>")));
    const auto pedidos = par.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].SOAPAction, "urn:Consultar");
    EXPECT_EQ(QString::fromStdString(pedidos[0].Corpo),
              u"<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
              u"xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">"
              u"<soapenv:Header/><soapenv:Body><Consulta/></soapenv:Body></soapenv:Envelope>"_s);
}

// What each kind of bad answer becomes for the user.
TEST_F(WebServiceUtils, FalhasDaChamadaChegamComOTextoDeles)
{
    // Each path is scripted with one kind of failure, so a single peer covers the SOAP fault, the
    // HTTP error and the late answer.
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/falha", "", {{TParSOAP::TTipo::Falha, "Lote já recebido"}});
    par.roteiro("/500", "", {{TParSOAP::TTipo::Erro500, "Serviço indisponível"}});
    // Held back for 2500 ms, longer than the 1000 ms receive time-out set below, so the client
    // gives up first.
    par.roteiro("/atraso", "", {{TParSOAP::TTipo::Atrasado, "<r/>", 2500}});
    EXPECT_EQ(mensagemChamada([&] { chamar(par.endereco(u"/falha"_s)); }),
              u"Erro na chamada ao web service: \r\n\r\nLote já recebido"_s);
    const QString erro500 = mensagemChamada([&] { chamar(par.endereco(u"/500"_s)); });
    EXPECT_TRUE(erro500.startsWith(u"Erro na chamada ao web service: \r\n\r\n"_s)) << erro500.toStdString();
    EXPECT_TRUE(erro500.contains(u"500"_s) && erro500.contains(u"Serviço indisponível"_s)) << erro500.toStdString();
    // A late answer: the node's receive time-out ends the call.
    std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
    rio->HTTPWebNode().ReceiveTimeout = 1000;
    const QString tarde = mensagemChamada([&] {
        TWebServiceUtils::ProtegerChamadaWS(
            [&] { TWebServiceUtils::EnviarSOAP(u"<x/>"_s, par.endereco(u"/atraso"_s), u"a"_s, std::move(rio), QString()); });
    });
    // Just the prefix is compared, because the rest comes from the transport layer.
    EXPECT_TRUE(tarde.startsWith(u"Erro na chamada ao web service: "_s)) << tarde.toStdString();
    // EnviarSOAP took rio by move, so the pointer here is null even though the call threw. A retry
    // needs a new caller.
    EXPECT_FALSE(rio) << "the caller is consumed also on failure";
    // A validation error passes as it is; other failures go to the custom handling first.
    EXPECT_EQ(mensagemChamada([] { TWebServiceUtils::ProtegerChamadaWS([] { throw EValidationError(u"Sem protocolo."_s); }); }),
              u"Sem protocolo."_s);
    QString tratado;
    // The handler receives the original exception with its bare text, and the wrapped error is
    // still thrown once the handler returns.
    EXPECT_EQ(mensagemChamada([&] {
                  TWebServiceUtils::ProtegerChamadaWS([] { throw std::runtime_error("socket"); },
                                                      [&](const std::exception& e) { tratado = QString::fromUtf8(e.what()); });
              }),
              u"Erro na chamada ao web service: \r\n\r\nsocket"_s);
    EXPECT_EQ(tratado, u"socket"_s);
}

// These answers are refused because Chamar has to parse them to get at the content. They come
// through without ProtegerChamadaWS, so the message begins with the reader's own prefix and not
// with that of a failed call.
TEST_F(WebServiceUtils, RespostasMalformadasOuComDoctypeSaoRecusadasPeloLeitor)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/m", "", {{TParSOAP::TTipo::Malformado, "<Resposta><a>1</a></Resposta>"}});
    par.roteiro("/d", "", {{TParSOAP::TTipo::Doctype}});
    par.roteiro("/v", "", {{TParSOAP::TTipo::Vazio}});
    for (const char* caminho : {"/m", "/d", "/v"}) {
        std::unique_ptr<THTTPRIO> rio = TWebServiceUtils::ObterHTTPRIO();
        rio->URL = par.endereco(QString::fromLatin1(caminho));
        const QString m = mensagemChamada([&] { rio->Chamar(u"Consultar"_s, u"<x/>"_s); });
        EXPECT_TRUE(m.startsWith(u"Retorno da prefeitura inválido: "_s)) << caminho << ": " << m.toStdString();
        EXPECT_FALSE(m.contains(u"root:"_s));
    }
}

TEST_F(WebServiceUtils, ChamadaRpcDevolveOTextoDaParteDeResultado)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/ws", "http://nfse.teste/Recepcionar",
                {{TParSOAP::TTipo::Corpo, "<ns1:RecepcionarResponse xmlns:ns1=\"http://nfse.teste\"><return>&lt;Protocolo&gt;77"
                                          "&lt;/Protocolo&gt;</return></ns1:RecepcionarResponse>"}});
    THTTPRIO rio;
    rio.Binding = {u"http://nfse.teste"_s, u"http://nfse.teste/%s"_s, true, u"return"_s, u"NfseService"_s, u"NfsePort"_s,
                   par.endereco(u"/ws"_s)};
    // This caller is made directly and not by ObterHTTPRIO, so the authority file has to be given
    // by hand for the peer to be accepted.
    rio.HTTPWebNode().ArquivoAutoridades = autoridades().pemServidor;
    rio.Cabecalhos << u"<cabecalho versao=\"3\"/>"_s;
    // The answer's part holds escaped XML, which is unescaped once: "&lt;Protocolo&gt;77" becomes
    // "<Protocolo>77".
    EXPECT_EQ(rio.Chamar(u"Recepcionar"_s, THTTPRIO::Parte(u"xml"_s, u"<Lote/>"_s)), u"<Protocolo>77</Protocolo>"_s);
    const std::string corpo = par.pedidos().at(0).Corpo;
    EXPECT_NE(corpo.find("<soapenv:Header><cabecalho versao=\"3\"/></soapenv:Header>"), std::string::npos) << corpo;
    // In the request it goes the other way: the parameter is escaped inside its <xml> element,
    // while the header above was placed as raw XML.
    EXPECT_NE(corpo.find("<ns1:Recepcionar xmlns:ns1=\"http://nfse.teste\"><xml>&lt;Lote/&gt;</xml></ns1:Recepcionar>"),
              std::string::npos)
        << corpo;
}

// A result part holding one element gives it as a document that reads alone: the namespaces it
// takes from the envelope come with it. Two elements stay the part's content as it is.
TEST_F(WebServiceUtils, ResultadoDeUmElementoVemComoDocumentoProprio)
{
    // Two answers are scripted for one path, and they are given in that order to the two calls
    // below.
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/ws", "", {{TParSOAP::TTipo::Corpo, "<ns1:ConsultarResponse xmlns:ns1=\"http://nfse.teste\" xmlns:t=\"urn:tipos\">"
                                                     "<return><t:Resposta><t:Protocolo>77</t:Protocolo></t:Resposta></return>"
                                                     "</ns1:ConsultarResponse>"},
                            {TParSOAP::TTipo::Corpo, "<ns1:ConsultarResponse xmlns:ns1=\"http://nfse.teste\">"
                                                     "<return><a>1</a><b>2</b></return></ns1:ConsultarResponse>"}});
    THTTPRIO rio;
    rio.Binding = {u"http://nfse.teste"_s, QString(), true, u"return"_s, QString(), QString(), par.endereco(u"/ws"_s)};
    rio.HTTPWebNode().ArquivoAutoridades = autoridades().pemServidor;
    // The declaration of t sat on ConsultarResponse and is copied to the element that uses it. ns1
    // is not used inside the result, so it is not brought along.
    EXPECT_EQ(rio.Chamar(u"Consultar"_s, QString()), u"<t:Resposta xmlns:t=\"urn:tipos\"><t:Protocolo>77</t:Protocolo></t:Resposta>"_s);
    EXPECT_EQ(rio.Chamar(u"Consultar"_s, QString()), u"<a>1</a><b>2</b>"_s);
}

TEST_F(WebServiceUtils, OutraAutoridadeOuOutroNomeDeServidorSaoRecusados)
{
    TParSOAP estranho({"127.0.0.1", &autoridades().estranha, nullptr});
    // Issued by the trusted authority but for another host name than the address called, so the
    // name alone is the reason for the refusal.
    TParSOAP outroNome({"nfse.outra-cidade.test", &autoridades().servidor, nullptr});
    estranho.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    outroNome.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    for (TParSOAP* par : {&estranho, &outroNome}) {
        const QString m = mensagemChamada([&] { chamar(par->endereco()); });
        EXPECT_TRUE(m.startsWith(u"Erro na chamada ao web service: "_s)) << m.toStdString();
        // Nothing was recorded, so the connection was refused before the request and its data left
        // the client.
        EXPECT_TRUE(par->pedidos().empty());
    }
}

TEST_F(WebServiceUtils, UmCertificadoVaiSemPerguntarETresPerguntamUmaVez)
{
    // The third value is the authority for client certificates; giving one makes the peer ask the
    // client for its certificate.
    TParSOAP par({"127.0.0.1", &autoridades().servidor, &autoridades().clientes});
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    importar(autoridades().clientes, "Agencia Um", 11);
    chamar(par.endereco());
    // With a single candidate there is nothing to choose, so the chooser is not run.
    EXPECT_EQ(escolhas, 0);
    importar(autoridades().clientes, "Agencia Dois", 12);
    importar(autoridades().clientes, "Agencia Tres", 13);
    escolher = u"Agencia Dois"_s;
    chamar(par.endereco());
    chamar(par.endereco());
    // Two calls were made with three candidates. The first asked and the second used the
    // remembered choice.
    EXPECT_EQ(escolhas, 1);
    const auto pedidos = par.pedidos();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].Certificado, "Agencia Um");
    EXPECT_EQ(pedidos[1].Certificado, "Agencia Dois");
    EXPECT_EQ(pedidos[2].Certificado, "Agencia Dois");
    // A company change forgets the choice.
    TGanchosShell::Limpar();
    // The hooks were emptied just above, so the one that runs next is registered here. Running it
    // must clear the certificate remembered by the calls.
    RegistrarNFSe(GetParamManager());
    TGanchosShell::Executar(TGanchosShell::grLimparCertificado);
    EXPECT_TRUE(TWebServiceUtils::CertificadoLembrado().Serie.isEmpty());
    TGanchosShell::Limpar();
}

TEST_F(WebServiceUtils, SoOsCertificadosDasAutoridadesQueOServidorNomeiaSaoOferecidos)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, &autoridades().clientes});
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    importar(autoridades().outraClientes, "Agencia De Fora", 21);
    importar(autoridades().clientes, "Agencia Da Casa", 22);
    chamar(par.endereco());
    // Two certificates are in the store, but the peer names just one of the two authorities. One
    // candidate is left, and it goes without a question.
    EXPECT_EQ(escolhas, 0);
    ASSERT_EQ(par.pedidos().size(), 1u);
    EXPECT_EQ(par.pedidos()[0].Certificado, "Agencia Da Casa");
}

TEST_F(WebServiceUtils, CertificadoQueDeixouDeSerOferecidoEhEsquecido)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, &autoridades().clientes});
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    importar(autoridades().clientes, "Agencia A", 31);
    // Kept because its Serie is compared with the remembered one and its Arquivo is needed to
    // remove it.
    const TCertificadoInfo b = importar(autoridades().clientes, "Agencia B", 32);
    importar(autoridades().clientes, "Agencia C", 33);
    escolher = u"Agencia B"_s;
    chamar(par.endereco());
    EXPECT_EQ(TWebServiceUtils::CertificadoLembrado().Serie, b.Serie);
    // Removes the remembered certificate while A and C stay. The next call must fail instead of
    // quietly sending one of those two, since they belong to other companies.
    repositorio->Remover(b.Arquivo);
    EXPECT_EQ(mensagemChamada([&] { chamar(par.endereco()); }),
              u"Certificado digital não encontrado.|Repita o processo e selecione o certificado digital da empresa logada."_s);
    EXPECT_TRUE(TWebServiceUtils::CertificadoLembrado().Serie.isEmpty());
    // Still the one request from before: the refused call sent nothing.
    EXPECT_EQ(par.pedidos().size(), 1u);
    // The next call asks again.
    escolher = u"Agencia C"_s;
    chamar(par.endereco());
    // One question for B and one for C; the failed call in between asked nothing.
    EXPECT_EQ(escolhas, 2);
    EXPECT_EQ(par.pedidos().back().Certificado, "Agencia C");
}

// Two certificates are imported, so the chooser would run if the peer asked for one. It has to
// stay silent, and the request has to arrive without a certificate.
TEST_F(WebServiceUtils, NenhumCertificadoVaiParaServidorQueNaoPede)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    importar(autoridades().clientes, "Agencia X", 41);
    importar(autoridades().clientes, "Agencia Y", 42);
    chamar(par.endereco());
    EXPECT_EQ(escolhas, 0);
    ASSERT_EQ(par.pedidos().size(), 1u);
    EXPECT_EQ(par.pedidos()[0].Certificado, "");
}

TEST_F(WebServiceUtils, OLogMascaraASenhaEAFraseSecreta)
{
    TParamManager& params = GetParamManager();
    // Setting a value needs a registered parameter, and another test in the process may have
    // registered these already. Session scope is used, as the values are just for this run.
    for (const QString& nome : {u"NFESenha"_s, u"NFEFraseSecreta"_s})
        if (!params.HasParam(nome))
            params.RegisterParam(nome, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    params.SetParamValue(u"NFESenha"_s, u"s3nh@&Forte"_s);
    params.SetParamValue(u"NFEFraseSecreta"_s, u"frase-muito-secreta"_s);
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=2048)\n"_s);
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    // The answer echoes the phrase, so the masking is checked in the logged response as well as in
    // the request.
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<eco>frase-muito-secreta</eco>"}});
    TWebServiceUtils::EnviarSOAP(u"<Login><senha>s3nh@&amp;Forte</senha><frase>frase-muito-secreta</frase></Login>"_s,
                                 par.endereco(), u"a"_s);
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    // The parameters are shared by the process, so the secrets are cleared before another test can
    // see them.
    params.SetParamValue(u"NFESenha"_s, QString());
    params.SetParamValue(u"NFEFraseSecreta"_s, QString());
    // Both directions must be in the log, or the checks for absent secrets below would pass on an
    // empty one.
    EXPECT_TRUE(registrado.contains("SOAP Request") && registrado.contains("SOAP Response"));
    // The part before the '&' is searched, which finds the password whether it was logged raw or
    // escaped.
    EXPECT_FALSE(registrado.contains("s3nh@")) << registrado.toStdString();
    EXPECT_FALSE(registrado.contains("frase-muito-secreta")) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains("********"));
}

// The IssWeb envelope carries the password escaped; the log shows neither form of it.
TEST_F(WebServiceUtils, SenhaDoEnvelopeIssWebChegaEscapadaEVaiMascaradaAoLog)
{
    TParamManager& params = GetParamManager();
    if (!params.HasParam(u"NFESenha"_s))
        params.RegisterParam(u"NFESenha"_s, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    params.SetParamValue(u"NFESenha"_s, u"a&b"_s);
    // The service's namespace is the company's entry of the addresses file.
    TEnderecosNFSeTeste enderecos;
    ASSERT_TRUE(enderecos.Gravar("[IssWeb]\nNamespace=urn:issweb-teste\n"));
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=2048)\n"_s);
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<r/>"}});
    // The %s stays in the envelope as the place for the message. EnviarSOAP fills it, which is why
    // the posted body has <EnviarLoteRpsSincronoEnvio/> directly before <username>.
    const QString envelope = TIssWebServico::Envelope(u"recepcionarLoteRpsSincrono"_s, u"%s"_s, u"agencia"_s, u"a&b"_s);
    TWebServiceUtils::EnviarSOAP(u"<EnviarLoteRpsSincronoEnvio/>"_s, par.endereco(), u"EnviarLoteRpsSincronoEnvio"_s, nullptr, envelope);
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    params.SetParamValue(u"NFESenha"_s, QString());
    ASSERT_EQ(par.pedidos().size(), 1u);
    // What the service receives is the real password, with a&b escaped as a&amp;b; the mask
    // applies to the log alone.
    EXPECT_NE(par.pedidos()[0].Corpo.find("<EnviarLoteRpsSincronoEnvio/><username>agencia</username><password>a&amp;b</password>"),
              std::string::npos)
        << par.pedidos()[0].Corpo;
    EXPECT_TRUE(registrado.contains("<password>********</password>")) << registrado.toStdString();
    EXPECT_FALSE(registrado.contains("a&amp;b") || registrado.contains("a&b<")) << registrado.toStdString();
}

// A step that hands the caller's answers on, as the import and supplier readers do.
class TComunicacaoTeste : public TNFEBaseComunicacaoWebservice
{
public:
    using TNFEBaseComunicacaoWebservice::CriarHTTPRIO;
};

TEST_F(WebServiceUtils, ONoDoChamadorRecebeCadaRespostaCrua)
{
    TParSOAP par({"127.0.0.1", &autoridades().servidor, nullptr});
    par.roteiro("/nfse", "", {{TParSOAP::TTipo::Corpo, "<um/>"}, {TParSOAP::TTipo::Corpo, "<dois/>"}});
    TComunicacaoTeste com;
    QList<QByteArray> respostas;
    com.OnRetornoWebService = [&](const QByteArray& r) { respostas << r; };
    // CriarHTTPRIO connects the new caller to the OnRetornoWebService set above, so the handler is
    // in place before the first call.
    std::unique_ptr<THTTPRIO> rio = com.CriarHTTPRIO(u"<h/>"_s);
    rio->URL = par.endereco();
    EXPECT_EQ(rio->Chamar(u"Op"_s, u"<a/>"_s), u"<um/>"_s);
    EXPECT_EQ(rio->Chamar(u"Op"_s, u"<a/>"_s), u"<dois/>"_s);
    ASSERT_EQ(respostas.size(), 2);
    // The handler gets the full envelope, while Chamar returned just the content, "<um/>".
    EXPECT_EQ(respostas[0].toStdString(), TParSOAP::envelope("<um/>"));
    EXPECT_EQ(respostas[1].toStdString(), TParSOAP::envelope("<dois/>"));
    // In milliseconds, so 300000 is five minutes.
    EXPECT_EQ(rio->HTTPWebNode().ReceiveTimeout, 300000);
}

// A plain "http://" address the company typed is used as given, and the log says so.
TEST_F(WebServiceUtils, EnderecoHttpVaiComoDadoComAviso)
{
    httplib::Server plano;
    plano.Post("/ws", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(TParSOAP::envelope("<ok/>"), "text/xml; charset=utf-8");
    });
    // Binding comes before listening because the system picks the port here, and the URL below
    // needs it.
    const int porta = plano.bind_to_any_port("127.0.0.1");
    std::thread t([&] { plano.listen_after_bind(); });
    // The thread may not be serving yet; calling too early could find no listener.
    while (!plano.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=256)\n"_s);
    const QString url = u"http://127.0.0.1:%1/ws"_s.arg(porta);
    const QString resposta = chamar(url);
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    plano.stop();
    // stop() makes listen_after_bind return, so the join can finish. It must happen before the
    // function is left, because destroying a thread that is still joinable ends the program.
    t.join();
    EXPECT_EQ(resposta.toStdString(), TParSOAP::envelope("<ok/>"));
    EXPECT_TRUE(registrado.contains(QStringLiteral("Web service chamado sem TLS: %1").arg(url).toUtf8())) << registrado.toStdString();
}

TEST(WebServiceUtilsDatas, DatasDoXMLSchema)
{
    // The date and the time are written in the value's own zone, so the day stays 1 May whatever
    // zone the machine uses.
    const QDateTime t(QDate(2024, 5, 1), QTime(10, 20, 30), QTimeZone(-3 * 3600));
    EXPECT_EQ(TWebServiceUtils::NewXSDate(t), u"2024-05-01"_s);
    EXPECT_EQ(TWebServiceUtils::NewXSDateTime(t), u"2024-05-01T10:20:30-03:00"_s);
}

} // namespace
