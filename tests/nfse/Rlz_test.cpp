// RLZ (Jales): the access key reaches the city but never the log, the answer's code decides the
// note, and the city's row in the registry.
#include "ACTeste.h"
#include "EnderecosNFSeTeste.h"
#include "ParSOAP.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NFEManager.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Rlz.h"
#include "platform/SiLogger.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The envelope declares ISO-8859-1, so any accented letter in the note has to be passed as its
// single Latin-1 byte, such as \xe1 for "á".
QByteArray respostaRlz(const QByteArray& Nota)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<SOAP-ENV:Body><ns1:gravaNotaResponse xmlns:ns1=\"urn:server.issqn\"><return xsi:type=\"ns1:Nota\">" +
           Nota + "</return></ns1:gravaNotaResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Makes a real call over TLS to a scripted peer on loopback and compares two views of it: the
// request the peer received, which must carry the key, and the log kept in memory, which must not.
TEST(RlzLog, ChaveNaoChegaAoLog)
{
    TParamManager& params = GetParamManager();
    // The parameter manager is shared by the whole process, so the parameter is registered only if
    // it is not there yet.
    if (!params.HasParam(u"NFESenha"_s))
        params.RegisterParam(u"NFESenha"_s, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    // The ampersand needs escaping in XML and the "ã" depends on the encoding, so the one key
    // tests both in the request.
    params.SetParamValue(u"NFESenha"_s, u"ch4ve&ã9"_s);
    TACTeste ac("AC Servidores Jales");
    QTemporaryDir pasta;
    const QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
    ac.GravarPEM(pem);
    // Without this the client would not trust the certificate of the peer, which the test's own
    // authority issued.
    TWebServiceUtils::DefinirAutoridades(pem);
    TParSOAP par({"127.0.0.1", &ac, nullptr});
    const char* caminho = "/amfphp/services/RLZ/webservice/server.php";
    par.roteiro(caminho, "",
                {{TParSOAP::TTipo::Corpo, "<ns1:gravaNotaResponse xmlns:ns1=\"urn:server.issqn\"><return><numero>31</numero>"
                                          "<valorimposto>2.5</valorimposto><codigo>1</codigo></return></ns1:gravaNotaResponse>"}});
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=8192)\n"_s);
    NFERlz::paramsGravaNota p;
    p.chave = u"ch4ve&ã9"_s;
    const auto r = GetWebservice_PrefeituraPortType(false, par.endereco(QString::fromLatin1(caminho)))->gravaNota(p);
    // The log is read before its configuration is replaced. Log, authorities and password are then
    // put back ahead of the checks, because a failed ASSERT leaves the function at once and would
    // let these settings reach other tests.
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    TWebServiceUtils::DefinirAutoridades(QString());
    params.SetParamValue(u"NFESenha"_s, QString());
    ASSERT_EQ(par.pedidos().size(), 1u);
    EXPECT_EQ(r->numero.Valor(), 31);
    // The literal is split after \xe3 because the digit 9 would otherwise be read as part of the
    // hexadecimal escape. The ampersand is expected as an entity and the "ã" as one Latin-1 byte.
    EXPECT_NE(par.pedidos()[0].Corpo.find("<chave xsi:type=\"xsd:string\">ch4ve&amp;\xe3" "9</chave>"), std::string::npos)
        << par.pedidos()[0].Corpo;
    EXPECT_EQ(par.pedidos()[0].SOAPAction, "urn:server.issqn#gravaNota");
    // Shows that the call was logged at all; an empty log would pass the next check without
    // proving anything. That check looks for the plain start of the key, which no escaping or
    // encoding alters.
    EXPECT_TRUE(registrado.contains("Request"));
    EXPECT_FALSE(registrado.contains("ch4ve")) << registrado.toStdString();
}

// What each answer leaves on the note: the number and ISS only with code 1; any other code an
// error, so the note cannot be marked issued without a number.
TEST(RlzResposta, CodigoDecideANota)
{
    // Comes before the error in the last three cases. Code -1 with a message of its own is the
    // exception: there only the city's text is shown, with the spaces around it removed.
    const QString envio = u"Erro ao enviar RPS para a prefeitura.\r\nVerifique no site da prefeitura se o RPS foi emitido. Caso tenha "
                          u"sido emitido, utilize a opção \"Informar emissão manual de NFS-e\" e informe o número da NF gerado pela "
                          u"prefeitura.\r\n"_s;
    const struct
    {
        const char* Nota;
        const char* Numero;
        const char* ISS;
        QString Erros;
    } casos[] = {
        {"<numero>9001</numero><valorimposto>12.5</valorimposto><codigo>1</codigo><mensagem>ok</mensagem>", "9001", "12.50", {}},
        {"<codigo>-1</codigo><mensagem> CPF/CNPJ do tomador inv\xe1lido </mensagem>", "", "0.00", u"CPF/CNPJ do tomador inválido"_s},
        {"<codigo>-1</codigo><mensagem/>", "", "0.00", envio + u"Código de retorno -1: sem mensagem"_s},
        {"<codigo>2</codigo><mensagem>Nota em processamento</mensagem>", "", "0.00", envio + u"Código de retorno 2: Nota em processamento"_s},
        {"<numero>5</numero>", "", "0.00", envio + u"A prefeitura não informou o código de retorno."_s},
    };
    for (const auto& c : casos) {
        TNFENotaFiscal nf;
        // The earlier error shows both outcomes: code 1 clears it, while a failure keeps it and
        // adds its own after it. A case without errors therefore expects an empty list, not
        // "anterior".
        nf.AdicionarErro(u"anterior"_s);
        TNFERlzExportacao::LerResposta(*Webservice_PrefeituraPortType::LerGravaNota(respostaRlz(c.Nota)), nf);
        EXPECT_EQ(nf.NFENumero.toStdString(), c.Numero) << c.Nota;
        // With two decimals, 12.5 reads "12.50" and an untouched note "0.00". The last case sends
        // number 5 without a code, and neither number nor tax may be taken from it.
        EXPECT_EQ(nf.ValorISS.toString(2).toStdString(), c.ISS) << c.Nota;
        const QString esperado = c.Erros.isEmpty() ? QString() : u"anterior | "_s + c.Erros;
        EXPECT_EQ(nf.Erros().join(u" | "_s).toStdString(), esperado.toStdString()) << c.Nota;
    }
}

// An answer the port cannot read is refused before it reaches the note.
TEST(RlzResposta, RespostaIlegivelNaoTocaANota)
{
    // Three ways to be unreadable: a number with a letter in it, a code that is not numeric, and a
    // body without the expected response element.
    for (const QByteArray& r : {respostaRlz("<numero>12A</numero><codigo>1</codigo>"), respostaRlz("<codigo>um</codigo>"),
                                QByteArray("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                           "<SOAP-ENV:Body><outra/></SOAP-ENV:Body></SOAP-ENV:Envelope>")}) {
        EXPECT_THROW((void)Webservice_PrefeituraPortType::LerGravaNota(r), EValidationError) << r.toStdString();
    }
}

TEST(RlzLote, CEPETexto)
{
    // Only eight digits get the hyphen, after the fifth: 15700000 becomes 15700-000. An empty code
    // or one of seven digits comes back unchanged.
    EXPECT_EQ(TNFERlzGeradorLote::FormatarCEP(u"15700000"_s), u"15700-000"_s);
    EXPECT_EQ(TNFERlzGeradorLote::FormatarCEP(u""_s), u""_s);
    EXPECT_EQ(TNFERlzGeradorLote::FormatarCEP(u"1570000"_s), u"1570000"_s);
    TNFENotaFiscal nf;
    nf.AdicionarItem().setDescricao(u"Pacote"_s);
    nf.AdicionarItem().setDescricao(u"Seguro"_s);
    // An observation made only of spaces adds no line. When present, the parts come in the order
    // items, tax text, observation, each separated by CRLF.
    EXPECT_EQ(TNFERlzGeradorLote::Texto(nf, u"   "_s), u"Pacote\r\nSeguro"_s);
    nf.setTextoValorAproxTributos(u"Tributos: R$ 10,00"_s);
    EXPECT_EQ(TNFERlzGeradorLote::Texto(nf, u"Obs"_s), u"Pacote\r\nSeguro\r\nTributos: R$ 10,00\r\nObs"_s);
}

// Jales's id, page and provider: "EM" at once, the manual return, no cancellation; the settings
// in their order, the other information the one not required.
TEST(RlzRegistro, ProvedorPaginaEConfiguracoes)
{
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    const TNFEBaseFactory& f = ObterNFEManager().Obter(u"{7A8323E2-2963-4BD5-97B6-17F7297DEBA1}"_s);
    EXPECT_EQ(f.NomeCidade(), u"Jales, SP"_s);
    EXPECT_EQ(f.FrameConfigClass(), u"TFrameNFERlzConfig"_s);
    const std::unique_ptr<TNFEBase> p = f.NFEClass()();
    // Stops on a provider of another class and on null alike, since the checks that follow
    // dereference it.
    ASSERT_NE(dynamic_cast<TNFERlz*>(p.get()), nullptr);
    EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"EM"_s);
    EXPECT_FALSE(p->PossuiCancelmento());
    EXPECT_FALSE(p->ExisteProcessamentoRetornoAutomatico());
    EXPECT_EQ(p->Parametros().Chaves().join(u" "_s).toStdString(),
              "NFELimitePorLote NFENumeroUltimoLote NFEWebServiceURL NFESenha NFEOutrasInformacoes NFECodigoServico "
              "NFEDescricaoServico NFESimplesNacional");
    // Six of the eight settings are required; NFELimitePorLote and NFEOutrasInformacoes are the
    // two that are missing from the expected text.
    QStringList requeridos;
    for (const QString& k : p->Parametros().Chaves())
        if (p->Parametros().GetParametro(k).Requerido)
            requeridos << k;
    EXPECT_EQ(requeridos.join(u" "_s).toStdString(),
              "NFENumeroUltimoLote NFEWebServiceURL NFESenha NFECodigoServico NFEDescricaoServico NFESimplesNacional");
}

} // namespace
