/*
 * Builds the city's answers as text and puts a checker in front of them. A request reaching
 * "/ginfes" is taken apart by argumentos and judged by verificarPedido: a refusal is answered at
 * once, while std::nullopt lets the answer scripted by the test through. The document builders are
 * meant to be nested: mensagem inside situacao, compNfse inside lote, and the result inside
 * respostaGinfes. The fixture starts the service before it writes the settings, since the address
 * comes from the running service.
 */
#pragma once

// The Ginfes city on the local server: the loopback city service with its checks of the header
// documents, the LoteRps signature and the batch schema; the service's answer documents; and
// invoices to send or waiting for an answer.
#include "ACTeste.h"
#include "EsquemaTeste.h"
#include "GeradorAbrasfTeste.h"
#include "NFSeServerTest.h"
#include "ParSOAP.h"
#include "ServicoCidadeTeste.h"

#include "nfse/CidadesNFE.h"
#include "nfse/NFEAssinadorXML.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/GinfesWSClient.h"
#include "nfse/providers/NFEGinfes.h"
#include "registers/EmpresaLookupDataClient.h"
#include "support/PastasTeste.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace ginfesteste {

using namespace Qt::StringLiterals;

inline const QString kSaoCaetano = u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}"_s;
// Registered by SetUp, for the tests that need a Ginfes city able to cancel.
inline const QString kCidadeCancelamento = u"{7E1C0D55-0A4B-4C1E-9F11-3B5D2E6A9C21}"_s;

// A Ginfes city that also cancels through the service's ABRASF CancelarNfse.
class TCancelamentoGinfesTeste : public TNFEBaseAbrasfCancelamento
{
protected:
    // The guarded call hands nothing back, so the answer leaves the lambda through a captured
    // variable. The address is made from the city's URL by the same function that serves the
    // header classes.
    QString EnviarCancelamento(const QString& XML) override
    {
        QString resposta;
        TWebServiceUtils::ProtegerChamadaWS([&] {
            resposta = GetServiceGinfesImpl(false, TNFEGinfesCabecalho::Endereco(URL()), CriarHTTPRIO())->CancelarNfse(XML);
        });
        return resposta;
    }
};

// Changes only the cancellation class; the rest of the behaviour is that of TNFEBaseGinfes.
class TGinfesComCancelamentoTeste : public TNFEBaseGinfes
{
protected:
    TClasseCancelamento ClasseCancelamento() const override { return TClasseCancelamento::De<TCancelamentoGinfesTeste>(); }
};

// The service's RPC answer carrying the answer document as text.
inline std::string respostaGinfes(const char* Operacao, const QString& Documento)
{
    // The document is escaped because it travels as the text of "return", not as child elements.
    // Both values go in with one arg call, so a "%1" inside the document would not be replaced.
    return QString(u"<ns1:%1Response xmlns:ns1=\"http://producao.ginfes.com.br\"><return>%2</return></ns1:%1Response>"_s)
        .arg(QString::fromLatin1(Operacao), Documento.toHtmlEscaped())
        .toStdString();
}

inline const char16_t* const kNsRetorno = u"http://www.ginfes.com.br/servico_consultar_lote_rps_resposta_v03.xsd";

// The three texts are inserted as they are, so they must already be valid as XML content. An empty
// Correcao still leaves its element in place.
inline QString mensagem(const QString& Codigo, const QString& Texto, const QString& Correcao)
{
    return u"<ns3:ListaMensagemRetorno xmlns:ns3=\"http://www.ginfes.com.br/tipos_v03.xsd\"><ns3:MensagemRetorno>"
           u"<ns3:Codigo>%1</ns3:Codigo><ns3:Mensagem>%2</ns3:Mensagem><ns3:Correcao>%3</ns3:Correcao>"
           u"</ns3:MensagemRetorno></ns3:ListaMensagemRetorno>"_s.arg(Codigo, Texto, Correcao);
}

// In the tests 1 means not received, 2 not yet processed, 3 an error and 4 processed. Valor is
// filled in first and Mensagens last, so a percent sign in a message is not taken for a place
// marker.
inline QString situacao(int Valor, const QString& Mensagens = QString())
{
    // The city's messages, when any, come first.
    return u"<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:resposta\">%2<NumeroLote>91</NumeroLote><Situacao>%1</Situacao>"
           u"</ConsultarSituacaoLoteRpsResposta>"_s.arg(Valor).arg(Mensagens);
}

// Rps is the number the invoice was sent with, and Numero the one the city gave it. For example,
// 9401 with "301" and "V1" leaves the row of RPS 9401 with NFS-e 301 and code V1.
inline QString compNfse(int Rps, const QString& Numero, const QString& Codigo)
{
    return u"<ns4:CompNfse xmlns:ns4=\"http://www.ginfes.com.br/tipos_v03.xsd\"><ns4:Nfse><ns4:InfNfse><ns4:Numero>%2</ns4:Numero>"
           u"<ns4:CodigoVerificacao>%3</ns4:CodigoVerificacao><ns4:IdentificacaoRps><ns4:Numero>%1</ns4:Numero>"
           u"<ns4:Serie>1</ns4:Serie><ns4:Tipo>1</ns4:Tipo></ns4:IdentificacaoRps></ns4:InfNfse></ns4:Nfse></ns4:CompNfse>"_s
        .arg(Rps)
        .arg(Numero, Codigo);
}

// Takes the invoices one by one, so a test can leave one out and see how the return treats it.
inline QString lote(const QStringList& Comps)
{
    return u"<ConsultarLoteRpsResposta xmlns=\"%1\"><ListaNfse>%2</ListaNfse></ConsultarLoteRpsResposta>"_s.arg(
        QString::fromUtf16(kNsRetorno), Comps.join(QString()));
}

// Both values end up on the invoices, as nfse_protocolo and nfse_lote.
inline QString protocolo(const QString& Protocolo, const QString& Lote)
{
    return u"<EnviarLoteRpsResposta xmlns=\"urn:resposta\"><NumeroLote>%2</NumeroLote><DataRecebimento>2024-05-01T10:00:00"
           u"</DataRecebimento><Protocolo>%1</Protocolo></EnviarLoteRpsResposta>"_s.arg(Protocolo, Lote);
}

// The header documents as the service expects them.
inline const QString kCabecalhoEnvio = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns2:cabecalho versao=\"3\" "
                                u"xmlns:ns2=\"http://www.ginfes.com.br/cabecalho_v03.xsd\" "
                                u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><versaoDados>3</versaoDados>"
                                u"</ns2:cabecalho>"_s;
// Unlike the header of a sending, this one has no xmlns:xsi. verificarPedido compares the whole
// text, so even one different space is refused.
inline const QString kCabecalhoConsulta = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns2:cabecalho versao=\"3\" "
                                   u"xmlns:ns2=\"http://www.ginfes.com.br/cabecalho_v03.xsd\"><versaoDados>3</versaoDados>"
                                   u"</ns2:cabecalho>"_s;

// The arguments of one RPC request, as the service reads them.
struct TArgumentosGinfes
{
    QString Operacao, arg0, arg1;
};

// The body is wrapped in an element of its own so that it parses as a document with one root. The
// first element inside is the operation, and its name tells which call was made. Text that is not
// well formed raises EValidationError.
inline TArgumentosGinfes argumentos(const TParSOAP::TPedido& Pedido)
{
    const TRespostaSOAP envelope = LerRespostaSOAP(QByteArray::fromStdString(Pedido.Corpo));
    const TNFERespostaXML corpo(u"<corpo>"_s + envelope.Corpo + u"</corpo>"_s);
    xmlNodePtr operacao = TNFERespostaXML::PrimeiroElemento(corpo.Raiz());
    return {QString::fromUtf8(reinterpret_cast<const char*>(operacao->name)), TNFERespostaXML::TextoFilho(operacao, "arg0"),
            TNFERespostaXML::TextoFilho(operacao, "arg1")};
}

// Servers and companies have separate authorities, so a certificate valid for the connection
// proves nothing about a batch signature.
class TGinfesServerTest : public TNFSeServerTest, protected TServicoCidadeTeste
{
protected:
    TGinfesServerTest() : TServicoCidadeTeste("AC Servidores Ginfes", "AC Empresas Ginfes") {}

    void SetUp() override
    {
        TNFSeServerTest::SetUp();
        // The base class may skip the test; the service must then not be started.
        if (IsSkipped())
            return;
        // The static runs this once for the whole process, however many tests use the fixture, so
        // no city is registered twice.
        static const bool cidades = [] {
            RegistrarNotasFiscaisEletronicas();
            ObterNFEManager().Registrar(std::make_unique<TCidadeLoaderFactory<TGinfesComCancelamentoTeste>>(
                kCidadeCancelamento, u"Cidade Ginfes de Teste com Cancelamento, SP"_s));
            return true;
        }();
        Q_UNUSED(cidades);
        IniciarServico(11);
        par->verificador("/ginfes", [this](const TParSOAP::TPedido& p) { return verificarPedido(p); });
        definir("NFECidade", kSaoCaetano);
        definir("NFEWebServiceURL", par->endereco(u"/ginfes"_s));
        // The next batch is therefore 91, the number the tests expect in "Lote_91".
        definir("NFENumeroUltimoLote", 90);
        definir("NFESimplesNacional", false);
        definir("NFECodigoAtividade", u"7911-2/00"_s);
        definir("NFECodigoServico", u"09.02"_s);
        definir("ISS", 2);
        TDmEmpresaLookupClient::LiberarPessoas();
    }
    void TearDown() override
    {
        EncerrarServico();
        TNFSeServerTest::TearDown();
    }

    // The city's checks of a V3 request: its header document, and for a batch its LoteRps
    // signature (the company's authority) and its schema; a refusal is the city's message.
    std::optional<std::string> verificarPedido(const TParSOAP::TPedido& Pedido) const
    {
        TArgumentosGinfes a;
        try {
            a = argumentos(Pedido);
        } catch (const EValidationError&) {
            // The operation could not be read, so the refusal goes out under the name of the
            // sending call.
            return respostaGinfes("RecepcionarLoteRpsV3", recusa(u"E1"_s, u"Requisição malformada."_s));
        }
        // CancelarNfse has no header document and carries its request in arg0, so the checks below
        // do not apply to it.
        if (!a.Operacao.endsWith(u"V3"_s))
            return std::nullopt;
        const bool envio = a.Operacao == u"RecepcionarLoteRpsV3"_s;
        const QByteArray operacao = a.Operacao.toLatin1();
        if (a.arg0 != (envio ? kCabecalhoEnvio : kCabecalhoConsulta))
            return respostaGinfes(operacao.constData(), recusa(u"E2"_s, u"Cabeçalho inválido."_s));
        // Queries are judged by their header only; the signature and schema belong to a batch.
        if (!envio)
            return std::nullopt;
        // Without xmlsec1 only the number of signatures is checked (the tests that need more skip).
        const bool conferida = QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty() || parsoap::AssinaturaConfere(a.arg1, acEmpresa, 1);
        // The pattern wants a blank or ">" after the name, so "SignatureValue" and similar
        // elements are not counted. A batch that also signed its RPS would have more than one and
        // be refused.
        if (!conferida || a.arg1.count(QRegularExpression(u"<Signature[\\s>]"_s)) != 1)
            return respostaGinfes(operacao.constData(),
                                  recusa(u"E4"_s, u"Assinatura inválida."_s, u"Assine o lote com o certificado da empresa."_s));
        // Checked after the signature, so a batch wrong in both ways is refused with E4, not E3.
        if (!ValidarEsquema(PastaFonte() + u"/tests/nfse/data/ginfes/esquemas/ginfes-envio.xsd"_s, a.arg1).isEmpty())
            return respostaGinfes(operacao.constData(), recusa(u"E3"_s, u"Lote fora do esquema."_s));
        return std::nullopt;
    }
    // The root is that of the sending answer even when a query is refused.
    static QString recusa(const QString& Codigo, const QString& Texto, const QString& Correcao = QString())
    {
        return u"<EnviarLoteRpsResposta xmlns=\"urn:resposta\">"_s + mensagem(Codigo, Texto, Correcao) + u"</EnviarLoteRpsResposta>"_s;
    }

    // Invoices waiting for the city's answer of the batch (91 unless given), protocol "G-<batch>".
    QStringList aguardando(std::initializer_list<int> numeros, const QByteArray& Lote = "91")
    {
        // The rows are put straight into the state an export would leave, so a return can be
        // tested without sending anything.
        const QStringList ids = notas(numeros);
        for (const QString& id : ids)
            executarDemo("UPDATE nota_fiscal SET situacao = 'AR', nfse_lote = '" + Lote + "', nfse_protocolo = 'G-" + Lote +
                         "' WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        return ids;
    }

};

} // namespace ginfesteste
