/*
 * Sends ABRASF batches, cancellations and queries to servlets that each offer one Execute
 * operation. The export, return and cancellation steps all go through TAbacoServico::Executar,
 * which takes the element name, action and address from a TPorta, wraps a header and the document,
 * and hands back what the answer carries in Outputxml. Each step's GetURL gives the full servlet
 * address, while its call passes on the inherited base address. The factories at the end register
 * the cities on this provider.
 */
#include "nfse/providers/Abaco.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/NFEXml.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

// No signer is chosen among these classes, so the inherited one applies.
TClasseGeradorLote TNFEAbaco::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEAbacoGeradorLote>(); }
TClasseExportacao TNFEAbaco::ClasseExportacao() const { return TClasseExportacao::De<TNFEAbacoExportacao>(); }
TClasseRetorno TNFEAbaco::ClasseRetorno() const { return TClasseRetorno::De<TNFEAbacoRetorno>(); }
TClasseCancelamento TNFEAbaco::ClasseCancelamento() const { return TClasseCancelamento::De<TNFEAbacoCancelamento>(); }

// --- the service ---

const TAbacoServico::TPorta TAbacoServico::Recepcionar{u"RecepcionarLoteRPS", u"ARECEPCIONARLOTERPS", u"/servlet/arecepcionarloterps"};
const TAbacoServico::TPorta TAbacoServico::Cancelar{u"CancelarNfse", u"ACANCELARNFSE", u"/servlet/acancelarnfse"};
// Case differs between ports (RPS in Recepcionar, Rps in the queries) and must stay so: Operacao
// becomes an XML element name, where case counts.
const TAbacoServico::TPorta TAbacoServico::ConsultarSituacao{u"ConsultarSituacaoLoteRps", u"ACONSULTARSITUACAOLOTERPS",
                                                             u"/servlet/aconsultarsituacaoloterps"};
const TAbacoServico::TPorta TAbacoServico::ConsultarLote{u"ConsultarLoteRps", u"ACONSULTARLOTERPS", u"/servlet/aconsultarloterps"};

QString TAbacoServico::Cabecalho()
{
    return u"<?xml version='1.0' encoding='UTF-8'?><cabecalho xmlns=\"%1\" versao=\"201001\"><versaoDados>V2010</versaoDados></cabecalho>"_s
        .arg(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace1.00"_s));
}

// Plain joining: Servlet brings its own leading slash, so a Base ending in one would give two.
QString TAbacoServico::Endereco(const QString& Base, const TPorta& Porta) { return Base + QString::fromUtf16(Porta.Servlet); }

// Takes ownership of Rio, which is destroyed on return, so each call needs a new one.
QString TAbacoServico::Executar(std::unique_ptr<THTTPRIO> Rio, const QString& Base, const TPorta& Porta, const QString& Dados)
{
    const QString ns = NFSeEnderecos::Obter(u"Abaco"_s, u"Namespace"_s);
    const QString operacao = QString::fromUtf16(Porta.Operacao) + u".Execute"_s;
    // The namespace and the action are joined as the service publishes them, with no separator.
    Rio->Binding.SOAPAction = ns + u"action/"_s + QString::fromUtf16(Porta.Acao) + u".Execute"_s;
    Rio->URL = Endereco(Base, Porta);
    // All four texts go into a single arg call; chained calls would also replace a "%1" that
    // happened to occur inside Dados.
    const QString corpo = u"<%1 xmlns=\"%2\">%3%4</%1>"_s.arg(operacao, TNFEXml::Escapar(ns), THTTPRIO::Parte(u"Nfsecabecmsg"_s, Cabecalho()),
                                                             THTTPRIO::Parte(u"Nfsedadosmsg"_s, Dados));
    QByteArray envelope;
    TWebServiceUtils::ProtegerChamadaWS([&] { envelope = Rio->Executar(Rio->Envelope(corpo).toUtf8(), Rio->Binding.SOAPAction); });
    // Shared by two cases: a blank HTTP answer, tested before any parsing, and an Outputxml that
    // is present but blank.
    const auto vazio = [&] {
        return EValidationError(u"O xml de resposta não pode estar vazio para o web service:\r\n%1"_s.arg(Endereco(Base, Porta)));
    };
    if (envelope.trimmed().isEmpty())
        throw vazio();
    const TNFERespostaXML doc(envelope);
    xmlNodePtr saida = TNFERespostaXML::Localizar(TNFERespostaXML::Localizar(doc.Raiz(), "Body"), "Outputxml");
    if (!saida)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém Outputxml."_s);
    // The document may come as child elements, which are written out again as XML, or as escaped
    // text, where "&lt;a/&gt;" reads back as "<a/>".
    const QString resposta = TNFERespostaXML::PrimeiroElemento(saida) ? TNFERespostaXML::XMLInterno(saida) : TNFERespostaXML::Texto(saida);
    if (resposta.trimmed().isEmpty())
        throw vazio();
    return resposta;
}

// --- the steps ---

QString TNFEAbacoExportacao::GetURL() const
{
    return TAbacoServico::Endereco(TNFEBaseAbrasfExportacao::GetURL(), TAbacoServico::Recepcionar);
}

QString TNFEAbacoExportacao::EnviarLote(const QString& XML)
{
    // The base class's GetURL is named explicitly because Executar appends the servlet itself;
    // this class's own GetURL would put "/servlet/arecepcionarloterps" in the address twice.
    return TAbacoServico::Executar(TWebServiceUtils::ObterHTTPRIO(), TNFEBaseAbrasfExportacao::GetURL(), TAbacoServico::Recepcionar, XML);
}

xmlNodePtr TNFEAbacoExportacao::ObterNoErro(const TNFERespostaXML& Resposta)
{
    // Yields the message node itself, not its list as the 2.02 reader does.
    return TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno"), "MensagemRetorno");
}

QString TNFEAbacoCancelamento::GetURL() const
{
    return TAbacoServico::Endereco(TNFEBaseAbrasfCancelamento::GetURL(), TAbacoServico::Cancelar);
}

QString TNFEAbacoCancelamento::EnviarCancelamento(const QString& XML)
{
    return TAbacoServico::Executar(CriarHTTPRIO(), TNFEBaseAbrasfCancelamento::GetURL(), TAbacoServico::Cancelar, XML);
}

// Until a query has set FMetodo this is the base address alone.
QString TNFEAbacoRetorno::GetURL() const { return TNFEBaseRetornoAbrasf::GetURL() + FMetodo; }

QString TNFEAbacoRetorno::ConsultarSituacaoLoteRps(const QString& XML)
{
    // Set before the call, so that GetURL already names this servlet if the call fails.
    FMetodo = QString::fromUtf16(TAbacoServico::ConsultarSituacao.Servlet);
    return TAbacoServico::Executar(CriarHTTPRIO(), TNFEBaseRetornoAbrasf::GetURL(), TAbacoServico::ConsultarSituacao, XML);
}

QString TNFEAbacoRetorno::ConsultarLoteRps(const QString& XML)
{
    FMetodo = QString::fromUtf16(TAbacoServico::ConsultarLote.Servlet);
    return TAbacoServico::Executar(CriarHTTPRIO(), TNFEBaseRetornoAbrasf::GetURL(), TAbacoServico::ConsultarLote, XML);
}

// --- cities ---

TNFEAbacoFactory::TNFEAbacoFactory()
{
    FNFEClass = Classe<TNFEAbaco>();
    FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
}

TNFECanoasFactory::TNFECanoasFactory()
{
    // The base constructor has already set the provider class and the frame, so a city adds its
    // identifier and name.
    FID = u"{3DE2ECAF-5422-46DA-9857-0511723988F3}"_s;
    FNomeCidade = u"Canoas, RS"_s;
}

TNFERondonopolisFactory::TNFERondonopolisFactory()
{
    FID = u"{E38B463D-C22B-4DF8-8610-9BAFE9C14B82}"_s;
    FNomeCidade = u"Rondonópolis, MT"_s;
}
