/*
 * Replays recorded cases of the Simpliss NFS-e service against a scripted local peer, then checks
 * the value conversions, the XML writer and the XML reader without a network. In a case, JSON
 * becomes a request tree, GetINfseService() posts it, the posted body is compared with a stored
 * one, and the answer tree goes back to JSON for comparison. The fixture points two static
 * settings, the trusted authorities and the addresses ini, at files of one shared TAmbiente before
 * each networked test. The peer answers from a script, so a test must set the answer with
 * Responder or Falhar before it calls the operation.
 */
#include "CertificadosTeste.h"
#include "ParSimpliss.h"
#include "support/PastasTeste.h"
#include "SimplissJSON.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/SimplissWSClient.h"
#include "platform/SiLogger.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimeZone>

#include <functional>

using namespace Qt::StringLiterals;
using simplissjson::json;
using simplissjson::TEscritaJSON;
using simplissjson::TLeituraJSON;

namespace {

// The namespaces for the service, the data and the parameters. Each begins with the Host that
// TAmbiente::configurar writes to the ini, so that host and these constants have to change
// together.
const std::string kServico = "http://simpliss.teste/Sistema.Ws.Nfse";
const std::string kDados = "http://simpliss.teste/Nfse/arquivos/nfse_3.xsd";
const std::string kParametros = "http://simpliss.teste/Sistema.Ws.Nfse.Cn";

QString pastaCasos() { return PastaDadosTeste() + u"/simpliss"_s; }

// Drops trailing newlines, so a stored file that an editor ended with a line break still compares
// byte for byte: "<a/>\n\n" gives "<a/>". A '\r' is kept, so the case files need plain '\n'
// endings.
QByteArray ler(const QString& Arquivo)
{
    QFile f(Arquivo);
    // A file that does not open reads as empty, so the failure shows later, in the comparison or
    // in the JSON parser.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray r = f.readAll();
    while (r.endsWith('\n'))
        r.chop(1);
    return r;
}

// Empty text is not valid JSON, so a missing file makes parse throw rather than return a null
// value.
json lerJSON(const QString& Arquivo) { return json::parse(ler(Arquivo).toStdString()); }

// Turns a failure into text that a test can compare. An empty result stands for a call that
// returned normally. Exceptions not derived from Exception go through and fail the test in
// GoogleTest.
QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

// The peer's authority, the namespaces' host and the service's default address for a run.
struct TAmbiente
{
    // Members are initialised in the order of their declaration, and pem and ini are built from
    // pasta.path(), so pasta has to stay above them.
    TACTeste ac{"AC Servidores Simpliss"};
    QTemporaryDir pasta;
    QString pem = QDir(pasta.path()).filePath(u"ac.pem"_s);
    QString ini = QDir(pasta.path()).filePath(u"NFSeEnderecos.ini"_s);
    TAmbiente() { ac.GravarPEM(pem); }

    // Rewrites the ini from scratch for each test. With an empty Endereco the key is left out
    // altogether, which is how SemEnderecoConfiguradoOGetterRecusa gets a provider without a
    // default address.
    void configurar(const QString& Endereco)
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("[Simpliss]\nHost=http://simpliss.teste/\n");
        if (!Endereco.isEmpty())
            f.write("Endereco=" + Endereco.toUtf8() + "\n");
        // Closing flushes the buffered text, so the file is complete before its path is handed
        // over.
        f.close();
        NFSeEnderecos::DefinirArquivoIni(ini);
    }
};

// Built on first use and kept until the program ends. The authority is made once for the run, and
// the pointer that each fixture's peer holds to it stays valid.
TAmbiente& ambiente()
{
    static TAmbiente a;
    return a;
}

// Each operation of the service: the request read from the case's JSON, the call, the answer's
// tree as JSON, and the answer written out and read again.
struct TOperacao
{
    std::function<json(INfseService&, const json& Envio, const ddDuasStrings&)> Chamar;
    // Both round-trip functions are empty for Versao, which has no request or answer tree. Test
    // them before use, since calling an empty std::function throws.
    std::function<json(const json& Envio)> IdaEVoltaEnvio;
    std::function<json(const json& Resposta)> IdaEVoltaResposta;
};

// Takes J through the tree, the written XML and a second tree back to JSON. A field that the
// writer drops or the reader misses then shows as a difference from J. Nome becomes the root
// element of the written document.
template <class T>
json idaEVolta(const json& J, const char* Nome)
{
    T original;
    TLeituraJSON::Para(J, original);
    TNamespacesSimpliss ns = TSimplissWSClient::Namespaces();
    const QByteArray xml = TEscritorSimpliss::Documento(Nome, original, ns);
    const TNFERespostaXML doc(xml);
    T lido;
    TSimplissXml::Ler(doc.Raiz(), lido);
    return TEscritaJSON::De(lido);
}

// Builds the table entry for one operation. TEnvio and TResposta are deduced from the method
// pointer, so the entry cannot pair a method with the wrong tree types. Envio and Resultado are
// captured as bare pointers and must outlive the static table; string literals do.
template <class TEnvio, class TResposta>
TOperacao operacao(std::unique_ptr<TResposta> (INfseService::*Metodo)(const TEnvio&, const ddDuasStrings&),
                   const char* Envio, const char* Resultado)
{
    return {[Metodo](INfseService& s, const json& j, const ddDuasStrings& p) {
                TEnvio e;
                TLeituraJSON::Para(j, e);
                // The returned unique_ptr is a temporary that lives to the end of this statement,
                // long enough for De to turn the tree into JSON.
                return TEscritaJSON::De(*(s.*Metodo)(e, p));
            },
            [Envio](const json& j) { return idaEVolta<TEnvio>(j, Envio); },
            [Resultado](const json& j) { return idaEVolta<TResposta>(j, Resultado); }};
}

// The keys serve twice: they match "operacao" in entrada.json and name the operation for which the
// peer's answer is scripted. A new operation needs an entry here and a case folder, or
// CasosDoServico fails.
const std::map<std::string, TOperacao>& operacoes()
{
    static const std::map<std::string, TOperacao> m = {
        {"RecepcionarLoteRps", operacao(&INfseService::RecepcionarLoteRps, "EnviarLoteRpsEnvio", "RecepcionarLoteRpsResult")},
        {"ConsultarSituacaoLoteRps", operacao(&INfseService::ConsultarSituacaoLoteRps, "ConsultarSituacaoLoteRpsEnvio",
                                              "ConsultarSituacaoLoteRpsResult")},
        {"ConsultarNfsePorRps", operacao(&INfseService::ConsultarNfsePorRps, "ConsultarNfseRpsEnvio", "ConsultarNfsePorRpsResult")},
        {"ConsultarNfse", operacao(&INfseService::ConsultarNfse, "ConsultarNfseEnvio", "ConsultarNfseResult")},
        {"ConsultarLoteRps", operacao(&INfseService::ConsultarLoteRps, "ConsultarLoteRpsEnvio", "ConsultarLoteRpsResult")},
        {"CancelarNfse", operacao(&INfseService::CancelarNfse, "CancelarNfseEnvio", "CancelarNfseResult")},
        {"GerarNfse", operacao(&INfseService::GerarNfse, "GerarNovaNfseEnvio", "GerarNfseResult")},
        {"Versao",
         {[](INfseService& s, const json&, const ddDuasStrings&) { return json{{"VersaoResult", s.Versao().toStdString()}}; },
          {},
          {}}},
    };
    return m;
}

class SimplissWSClient : public testing::Test
{
protected:
    // The peer is a member, so it exists before SetUp runs and its address can be written to the
    // ini here.
    void SetUp() override
    {
        TWebServiceUtils::DefinirAutoridades(ambiente().pem);
        ambiente().configurar(par.endereco());
    }
    // Both settings are static and outlive the fixture, so they are emptied here to keep the next
    // test from inheriting these paths.
    void TearDown() override
    {
        NFSeEnderecos::DefinirArquivoIni(QString());
        TWebServiceUtils::DefinirAutoridades(QString());
    }

    // Declared before simpliss, which is built on it, and therefore destroyed after it. The null
    // third value means that the peer asks for no client certificate.
    TParSOAP par{{"127.0.0.1", &ambiente().ac, nullptr}};
    // The account number and password given here are the pair the peer accepts, so tests that
    // expect an answer send the same two as P1 and P2. The '&' in the password makes the escaping
    // visible in the posted XML.
    TRoteiroSimpliss simpliss{par,
                              {kServico, kDados, kParametros, "11222333000181", "s3nh@&Simpliss",
                               QString(pastaCasos() + u"/nfse_3.xsd"_s).toStdString()}};
};

// The body of the envelope the client posted.
std::string corpoDoPedido(const std::string& Envelope)
{
    const std::string de = "<soapenv:Body>", ate = "</soapenv:Body>";
    const size_t i = Envelope.find(de), f = Envelope.rfind(ate);
    // Cuts between the first opening tag and the last closing one. For
    // "<soapenv:Body><a/></soapenv:Body>", i is 0, the opening tag has 14 characters and f is 18,
    // so the 4 characters from 14 on, "<a/>", are returned. If either tag is missing the whole
    // envelope comes back, and the failed comparison then shows what was posted.
    return i == std::string::npos || f == std::string::npos ? Envelope : Envelope.substr(i + de.size(), f - i - de.size());
}

// Every case folder: the request the client posts equals esperado/requisicao.xml byte for byte
// and passes the peer's checks; the answer read equals resultado.json; request and answer trees
// written out and read back are unchanged.
TEST_F(SimplissWSClient, CasosDoServico)
{
    QStringList casos;
    // The provider's cases (with an "operation") run in CasosMunicipais.
    for (const QFileInfo& i : QDir(pastaCasos()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (lerJSON(i.filePath() + u"/entrada.json"_s).contains("operacao"))
            casos << i.fileName();
    // Without a minimum, a wrong data folder would leave the loop nothing to run and the test
    // would pass. Eight is the number of operations in the table.
    ASSERT_GE(casos.size(), 8);
    std::set<std::string> vistas;
    for (const QString& caso : casos) {
        SCOPED_TRACE(caso.toStdString());
        const QString pasta = pastaCasos() + u'/' + caso;
        const json entrada = lerJSON(pasta + u"/entrada.json"_s);
        const std::string nomeOp = entrada["operacao"].get<std::string>();
        vistas.insert(nomeOp);
        const TOperacao& op = operacoes().at(nomeOp);
        // The script has to be in place before the call, because the peer answers while op.Chamar
        // is still running.
        simpliss.Responder(nomeOp, ler(pasta + u"/resposta.xml"_s).toStdString());
        ddDuasStrings p;
        if (entrada.contains("pParam"))
            TLeituraJSON::Para(entrada["pParam"], p);
        // A case without "envio", as for an operation that takes no request, gets an empty object
        // instead of a lookup error.
        const json envio = entrada.value("envio", json::object());
        // The peer keeps the requests of earlier cases, so the count before the call is what shows
        // that this case posted exactly one more.
        const size_t antes = par.pedidos().size();
        json resposta;
        const QString erro = mensagemDe([&] { resposta = op.Chamar(*GetINfseService(), envio, p); });
        // An ASSERT leaves the whole test, so the remaining cases are not run. It is used because
        // resposta holds no tree after a failed call and the comparisons below would only add
        // noise.
        ASSERT_EQ(erro, QString());
        ASSERT_EQ(par.pedidos().size(), antes + 1);
        EXPECT_EQ(corpoDoPedido(par.pedidos().back().Corpo), ler(pasta + u"/esperado/requisicao.xml"_s).toStdString());
        const json esperado = lerJSON(pasta + u"/resultado.json"_s);
        // Comparing the indented text instead of the json objects lets a failure show the lines
        // that differ.
        EXPECT_EQ(resposta.dump(1), esperado.dump(1));
        if (op.IdaEVoltaEnvio) {
            EXPECT_EQ(op.IdaEVoltaEnvio(envio).dump(1), envio.dump(1));
            // Starts from the stored result and not from the answer just read, so the round trip
            // is checked independently of the call.
            EXPECT_EQ(op.IdaEVoltaResposta(esperado).dump(1), esperado.dump(1));
        }
    }
    // at() has already refused names outside the table, so equal sizes mean that each operation
    // was reached at least once.
    EXPECT_EQ(vistas.size(), operacoes().size()) << "every operation has a case";
}

// A SOAP fault raised by the service has to reach the user as the general prefix, a blank line and
// the fault's own text. The credentials are the accepted ones, so the failure that arrives is the
// scripted fault.
TEST_F(SimplissWSClient, AFalhaDoServicoChegaPeloProtegerChamadaWS)
{
    simpliss.Falhar("ConsultarLoteRps", "Lote inexistente para o prestador");
    ddDuasStrings p;
    p.P1 = u"11222333000181"_s;
    p.P2 = u"s3nh@&Simpliss"_s;
    ConsultarLoteRpsEnvio e;
    e.Protocolo = u"PROT-1"_s;
    const QString msg = mensagemDe([&] {
        TWebServiceUtils::ProtegerChamadaWS([&] { GetINfseService()->ConsultarLoteRps(e, p); });
    });
    EXPECT_EQ(msg, u"Erro na chamada ao web service: \r\n\r\nLote inexistente para o prestador"_s);
}

// No answer is scripted here, because the wrong P2 makes the peer refuse the request. Part of the
// message is enough for the check, since the rest of its wording belongs to the test peer.
TEST_F(SimplissWSClient, CredencialRecusadaPeloPar)
{
    ddDuasStrings p;
    p.P1 = u"11222333000181"_s;
    p.P2 = u"errada"_s;
    ConsultarSituacaoLoteRpsEnvio e;
    const QString msg = mensagemDe([&] {
        TWebServiceUtils::ProtegerChamadaWS([&] { GetINfseService()->ConsultarSituacaoLoteRps(e, p); });
    });
    EXPECT_TRUE(msg.contains(u"credenciais recusadas"_s)) << msg.toStdString();
}

// The password travels in P2 while the NFESenha parameter is empty. Masking that merely searched
// the log for the parameter's value would miss it, so this pins the masking of the element itself.
TEST_F(SimplissWSClient, OLogMascaraP2MesmoForaDosParametros)
{
    TParamManager& params = GetParamManager();
    // An earlier test in the same process may have registered the parameter and left a value; when
    // it is not registered there is nothing to clear.
    if (params.HasParam(u"NFESenha"_s))
        params.SetParamValue(u"NFESenha"_s, QString());
    simpliss.Responder("ConsultarSituacaoLoteRps", "<ConsultarSituacaoLoteRpsResponse xmlns=\"" + kServico +
                                                       "\"><ConsultarSituacaoLoteRpsResult/></ConsultarSituacaoLoteRpsResponse>");
    TSiLogger& log = TSiLogger::instance();
    log.loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=2048)\n"_s);
    ddDuasStrings p;
    p.P1 = u"11222333000181"_s;
    p.P2 = u"s3nh@&Simpliss"_s;
    ConsultarSituacaoLoteRpsEnvio e;
    e.Protocolo = u"PROT-9"_s;
    const QString erro = mensagemDe([&] { GetINfseService()->ConsultarSituacaoLoteRps(e, p); });
    // The memory log is read before the next line reconfigures the logger without connections.
    const QByteArray registrado = log.memoryContent();
    log.loadConfiguration(u"enabled = false\nconnections = \n"_s);
    EXPECT_EQ(erro, QString());
    // Proves that the request was logged at all; without this, the absence of the password would
    // prove nothing.
    EXPECT_TRUE(registrado.contains("PROT-9")) << registrado.toStdString();
    // The searched text stops before the '&', so it catches the password both raw and escaped as
    // "s3nh@&amp;Simpliss".
    EXPECT_FALSE(registrado.contains("s3nh@")) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains("<P2>********</P2>")) << registrado.toStdString();
    // The service still got the password itself.
    EXPECT_NE(par.pedidos().back().Corpo.find("<P2>s3nh@&amp;Simpliss</P2>"), std::string::npos);
}

TEST_F(SimplissWSClient, EnderecoDoGetter)
{
    simpliss.Responder("Versao", "<VersaoResponse xmlns=\"" + kServico + "\"><VersaoResult>3.1</VersaoResult></VersaoResponse>");
    // An empty address: the default of NFSeEnderecos, here the peer.
    EXPECT_EQ(GetINfseService(false, QString())->Versao(), u"3.1"_s);
    // The WSDL's location names the endpoint without its query.
    EXPECT_EQ(GetINfseService(true, par.endereco() + u"?wsdl"_s)->Versao(), u"3.1"_s);
    // The request went to the bare path, so "?wsdl" was removed before the post.
    EXPECT_EQ(par.pedidos().back().Caminho, "/nfse");
    // A caller given is the one used.
    auto rio = TWebServiceUtils::ObterHTTPRIO();
    int antes = 0;
    // The counter is captured by reference. That holds because the service taking over rio is a
    // temporary that is gone by the end of the next statement, while antes is still alive.
    rio->OnAfterExecute = [&](const QByteArray&) { ++antes; };
    EXPECT_EQ(GetINfseService(false, par.endereco(), std::move(rio))->Versao(), u"3.1"_s);
    // The two earlier calls did not touch the counter, so a count of 1 shows that the caller
    // passed in carried the third one.
    EXPECT_EQ(antes, 1);
}

// The ini is rewritten without Endereco after SetUp wrote it. The getter itself throws, before any
// operation is called, and the message names the missing key.
TEST_F(SimplissWSClient, SemEnderecoConfiguradoOGetterRecusa)
{
    ambiente().configurar(QString());
    const QString msg = mensagemDe([] { GetINfseService(); });
    EXPECT_EQ(msg, u"Configuração do provedor Simpliss incompleta: Endereco."_s);
}

TEST_F(SimplissWSClient, RespostaMalformadaNomeiaOElemento)
{
    // Each row's text is placed inside ConsultarSituacaoLoteRpsResult. An empty mensagem means
    // that the answer must be accepted, as in the last row, where an empty element and one holding
    // just a space count as having no value.
    const struct
    {
        const char* caso;
        std::string resultado; // the content of ConsultarSituacaoLoteRpsResult
        QString mensagem;
    } casos[] = {
        {"byte fora da faixa", "<Situacao>300</Situacao>",
         u"Retorno da prefeitura inválido: Situacao deveria conter um número inteiro de -128 a 127, mas contém \"300\"."_s},
        {"texto no lugar do número", "<NumeroLote>sete</NumeroLote>",
         u"Retorno da prefeitura inválido: NumeroLote deveria conter um número inteiro não negativo, mas contém \"sete\"."_s},
        {"número negativo", "<NumeroLote>-1</NumeroLote>",
         u"Retorno da prefeitura inválido: NumeroLote deveria conter um número inteiro não negativo, mas contém \"-1\"."_s},
        {"vazio não tem valor, não é erro", "<NumeroLote/><Situacao> </Situacao>", QString()},
    };
    ddDuasStrings p;
    p.P1 = u"11222333000181"_s;
    p.P2 = u"s3nh@&Simpliss"_s;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        simpliss.Responder("ConsultarSituacaoLoteRps", "<ConsultarSituacaoLoteRpsResponse xmlns=\"" + kServico +
                                                           "\"><ConsultarSituacaoLoteRpsResult>" + c.resultado +
                                                           "</ConsultarSituacaoLoteRpsResult></ConsultarSituacaoLoteRpsResponse>");
        ConsultarSituacaoLoteRpsEnvio e;
        EXPECT_EQ(mensagemDe([&] { GetINfseService()->ConsultarSituacaoLoteRps(e, p); }), c.mensagem);
    }
    // The answer is well-formed but has another root, so the result element is not found. The
    // message must name that element, since no field value is there to blame.
    simpliss.Responder("ConsultarSituacaoLoteRps", "<Outra xmlns=\"" + kServico + "\"/>");
    ConsultarSituacaoLoteRpsEnvio e;
    EXPECT_EQ(mensagemDe([&] { GetINfseService()->ConsultarSituacaoLoteRps(e, p); }),
              u"Retorno da prefeitura inválido: a resposta não contém ConsultarSituacaoLoteRpsResult."_s);
}

// Reads each text and writes it back, so one table covers both directions. Surrounding spaces, a
// leading '+' and a missing digit on one side of the point are accepted, and the written form
// drops trailing zeros: "1234.50" gives "1234.5" and ".05" gives "0.05". A decimal comma, an
// exponent, an inner space and a lone point are refused.
TEST(SimplissValores, DecimaisDoXMLSchema)
{
    const struct
    {
        const char* texto;
        const char* lido; // canonical, or nullptr when refused
    } casos[] = {
        {"1234.5", "1234.5"}, {"1234.50", "1234.5"}, {"0.05", "0.05"}, {".05", "0.05"}, {"-0.05", "-0.05"},
        {"+3", "3"},          {"3.", "3"},           {" 7.25 ", "7.25"}, {"0", "0"},      {"-.5", "-0.5"},
        {"1,5", nullptr},     {"1.2.3", nullptr},    {"", nullptr},      {".", nullptr},  {"1e3", nullptr},
        {"- 1", nullptr},     {"12a", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<Currency> v = TSimplissXml::LerDecimal(QString::fromUtf8(c.texto));
        if (!c.lido) {
            EXPECT_FALSE(v.has_value());
            continue;
        }
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(TSimplissXml::TextoDecimal(*v).toStdString(), c.lido);
    }
    // 123450 cents are 1234.50, written without the last zero. The 5 cents below need the zero
    // after the point, or they would come out as 0.5.
    EXPECT_EQ(TSimplissXml::TextoDecimal(Currency::fromCents(123450)), u"1234.5"_s);
    EXPECT_EQ(TSimplissXml::TextoDecimal(Currency::fromCents(5)), u"0.05"_s);
}

TEST(SimplissValores, DatasEHorasNasSuasFormas)
{
    const QDate d(2024, 5, 1);
    const QTime h(10, 20, 30);
    // The zone is given in seconds east of UTC: -3 * 3600 is written as "-03:00", and 5 * 3600 +
    // 30 * 60 = 19800 below as "+05:30".
    EXPECT_EQ(TSimplissXml::TextoDataHora(QDateTime(d, h, QTimeZone(-3 * 3600))), u"2024-05-01T10:20:30-03:00"_s);
    EXPECT_EQ(TSimplissXml::TextoDataHora(QDateTime(d, h, QTimeZone(5 * 3600 + 30 * 60))), u"2024-05-01T10:20:30+05:30"_s);
    EXPECT_EQ(TSimplissXml::TextoDataHora(QDateTime(d, h, Qt::UTC)), u"2024-05-01T10:20:30Z"_s);
    // A local time without an explicit zone gets no suffix, so the text does not depend on the
    // machine's zone. Milliseconds appear when they are not zero, as the 250 in the next check.
    EXPECT_EQ(TSimplissXml::TextoDataHora(QDateTime(d, h)), u"2024-05-01T10:20:30"_s);
    EXPECT_EQ(TSimplissXml::TextoDataHora(QDateTime(d, QTime(10, 20, 30, 250))), u"2024-05-01T10:20:30.250"_s);
    // The forms written above must read back to the same text, which shows that zone, "Z", no zone
    // and milliseconds all survive the reader.
    for (const char* t : {"2024-05-01T10:20:30-03:00", "2024-05-01T10:20:30Z", "2024-05-01T10:20:30", "2024-05-01T10:20:30.250"})
        EXPECT_EQ(TSimplissXml::TextoDataHora(*TSimplissXml::LerDataHora(QString::fromUtf8(t))).toStdString(), t);
    // Refused are a date without a time, the day-first form, month 13 and empty text.
    for (const char* t : {"2024-05-01", "01/05/2024 10:20", "2024-13-01T10:20:30", ""})
        EXPECT_FALSE(TSimplissXml::LerDataHora(QString::fromUtf8(t)).has_value()) << t;
    // An offset after the date is accepted and does not shift the day, while a text that carries a
    // time is not taken as a date.
    EXPECT_EQ(TSimplissXml::LerData(u"2024-05-01-03:00"_s), d);
    EXPECT_EQ(TSimplissXml::LerData(u"2024-05-01"_s), d);
    EXPECT_FALSE(TSimplissXml::LerData(u"2024-05-01T10:00:00"_s).has_value());
}

// The writer on its own: optional elements only when assigned, an assigned empty one present,
// required ones always, the namespaces declared where they change, characters XML cannot carry
// left out.
TEST(SimplissEscrita, OpcionaisObrigatoriosENamespaces)
{
    TNamespacesSimpliss ns;
    ns.Dados = "urn:dados";
    ns.Parametros = "urn:param";
    tcRps rps;
    rps.InfRps = std::make_unique<tcInfRps>();
    // Assigning even a null string marks the field as present, so the element is written with no
    // content. A field never assigned is left out unless it is required.
    rps.InfRps->OutrasInformacoes = QString();
    rps.InfRps->Status = 1;
    rps.InfRps->DataEmissao = QDateTime(QDate(2024, 5, 1), QTime(8, 0));
    rps.InfRps->Servico = std::make_unique<tcDadosServico>();
    rps.InfRps->Servico->Discriminacao = u"a\u0001b & <c>"_s;
    rps.Signature = std::make_unique<SignatureType>();
    // Raw XML goes into the output as it stands, without escaping, and takes the default namespace
    // that the Signature element declares around it.
    rps.Signature->KeyInfo = TXmlBruto{u"<KeyInfo><X509Data><X509Certificate>MII=</X509Certificate></X509Data></KeyInfo>"_s};
    // NaturezaOperacao and the two fields after it were not assigned, yet appear as 0 because they
    // are required. The element order is the writer's: DataEmissao comes before Status although it
    // was assigned after it.
    EXPECT_EQ(TEscritorSimpliss::Documento("Rps", rps, ns).toStdString(),
              "<Rps xmlns=\"urn:dados\"><InfRps><DataEmissao>2024-05-01T08:00:00</DataEmissao><NaturezaOperacao>0</NaturezaOperacao>"
              "<OptanteSimplesNacional>0</OptanteSimplesNacional><IncentivadorCultural>0</IncentivadorCultural><Status>1</Status>"
              "<OutrasInformacoes></OutrasInformacoes><Servico><Discriminacao>ab &amp; &lt;c&gt;</Discriminacao>"
              "<CodigoMunicipio>0</CodigoMunicipio></Servico></InfRps>"
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><KeyInfo><X509Data><X509Certificate>MII=</X509Certificate>"
              "</X509Data></KeyInfo></Signature></Rps>");
    // This type belongs to the parameters' namespace, so the same ns yields another xmlns. P2 was
    // not assigned and is absent.
    ddDuasStrings p;
    p.P1 = u"1"_s;
    EXPECT_EQ(TEscritorSimpliss::Documento("pParam", p, ns).toStdString(), "<pParam xmlns=\"urn:param\"><P1>1</P1></pParam>");
    tcLoteRps lote;
    // Marks the empty list as assigned, which writes <ListaRps/>; an untouched list would be
    // omitted like other optional elements.
    lote.ListaRps.Atribuir();
    EXPECT_EQ(TEscritorSimpliss::Documento("LoteRps", lote, ns).toStdString(),
              "<LoteRps xmlns=\"urn:dados\"><QuantidadeRps>0</QuantidadeRps><ListaRps/></LoteRps>");
}

// A signed answer keeps its signature's parts as they came, prefixes and all, and a second
// signature of the same note too.
TEST(SimplissLeitura, AssinaturaPassaInalterada)
{
    // One signature uses the ds prefix and the other a default namespace, so the reader has to
    // match elements by namespace and not by prefix.
    const QByteArray xml =
        "<CompNfse xmlns=\"urn:dados\"><Nfse><InfNfse id=\"n1\"><Numero>77</Numero></InfNfse>"
        "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"s1\"><ds:SignedInfo>"
        "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
        "<ds:Reference URI=\"#n1\"><ds:DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
        "<ds:DigestValue>abc=</ds:DigestValue></ds:Reference></ds:SignedInfo>"
        "<ds:SignatureValue>c2lnbmF0dXJl</ds:SignatureValue></ds:Signature>"
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue Id=\"v2\">b3V0cmE=</SignatureValue></Signature>"
        "</Nfse></CompNfse>";
    const TNFERespostaXML doc(xml);
    tcCompNfse c;
    TSimplissXml::Ler(doc.Raiz(), c);
    ASSERT_TRUE(c.Nfse && c.Nfse->InfNfse);
    EXPECT_EQ(c.Nfse->InfNfse->Numero.Valor(), u"77"_s);
    ASSERT_EQ(c.Nfse->Signature.size(), 2u);
    const SignatureType& s = c.Nfse->Signature[0];
    EXPECT_EQ(s.Id.Valor(), u"s1"_s);
    ASSERT_TRUE(s.SignedInfo && s.SignatureValue);
    // In the input, ds is declared on the outer Signature element. The raw part receives its own
    // copy of that declaration, so it can be parsed or written apart from its parent.
    EXPECT_EQ(s.SignedInfo->CanonicalizationMethod.Valor().Xml,
              u"<ds:CanonicalizationMethod xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
              u"Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"_s);
    ASSERT_EQ(s.SignedInfo->Reference.size(), 1u);
    EXPECT_EQ(s.SignedInfo->Reference[0].URI.Valor(), u"#n1"_s);
    EXPECT_EQ(s.SignedInfo->Reference[0].DigestValue.Valor(), u"abc="_s);
    EXPECT_EQ(s.SignatureValue->Valor, u"c2lnbmF0dXJl"_s);
    EXPECT_EQ(c.Nfse->Signature[1].SignatureValue->Id.Valor(), u"v2"_s);
    EXPECT_EQ(c.Nfse->Signature[1].SignatureValue->Valor, u"b3V0cmE="_s);
    // Written again, the raw parts still name their prefix's namespace: the text reads back the same.
    TNamespacesSimpliss ns;
    ns.Dados = "urn:dados";
    const TNFERespostaXML outra(TEscritorSimpliss::Documento("CompNfse", c, ns));
    tcCompNfse relida;
    TSimplissXml::Ler(outra.Raiz(), relida);
    EXPECT_EQ(TEscritaJSON::De(relida).dump(1), TEscritaJSON::De(c).dump(1));
}

// A batch signed by the engine's signer, read into the tree and written again, still verifies:
// the signatures go back as they came.
TEST(SimplissLeitura, LoteAssinadoLidoEEscritoDeNovoAindaConfere)
{
    // Static, so the certificates are made once and the captureless lambda given to the signer
    // below may use them.
    static certificadosteste::TCertificadosTeste certificados;
    if (!certificados.ok)
        GTEST_SKIP() << "openssl indisponível";
    EnviarLoteRpsEnvio original;
    TLeituraJSON::Para(lerJSON(pastaCasos() + u"/01-recepcionar-lote/entrada.json"_s)["envio"], original);
    // A signature points at its element by id, so each InfRps needs a distinct one: the indexes 0
    // and 1 give rps1 and rps2.
    for (size_t i = 0; i < original.LoteRps->ListaRps.size(); ++i)
        original.LoteRps->ListaRps[i].InfRps->id = u"rps%1"_s.arg(i + 1);
    TNamespacesSimpliss ns;
    ns.Dados = QByteArray::fromStdString(kDados);
    TNFEAssinadorXML assinador([] { return certificados.certificado(); });
    const QString assinado =
        assinador.AssinarTag(QString::fromUtf8(TEscritorSimpliss::Documento("EnviarLoteRpsEnvio", original, ns)), u"InfRps"_s);
    // Checks the signer's own output first, so a failure further down points at the reading and
    // writing and not at the signing.
    ASSERT_TRUE(certificados.verificar(assinado, 1));
    const TNFERespostaXML doc(assinado);
    EnviarLoteRpsEnvio lido;
    TSimplissXml::Ler(doc.Raiz(), lido);
    ASSERT_EQ(lido.LoteRps->ListaRps.size(), 2u);
    // Index 1 is the second receipt, which is why its reference must be "#rps2".
    const tcRps& rps = lido.LoteRps->ListaRps[1];
    ASSERT_TRUE(rps.Signature && rps.Signature->SignedInfo && rps.Signature->SignatureValue);
    ASSERT_EQ(rps.Signature->SignedInfo->Reference.size(), 1u);
    EXPECT_EQ(rps.Signature->SignedInfo->Reference[0].URI.Valor(), u"#rps2"_s);
    EXPECT_FALSE(rps.Signature->SignatureValue->Valor.trimmed().isEmpty());
    // Uses the same ns as the signed text. Namespaces are part of the canonical form that is
    // digested, so another one here would break the signatures.
    const QString escrito = QString::fromUtf8(TEscritorSimpliss::Documento("EnviarLoteRpsEnvio", lido, ns));
    EXPECT_TRUE(certificados.verificar(escrito, 1)) << escrito.toStdString();
    EXPECT_TRUE(certificados.verificar(escrito, 2));
}

} // namespace
