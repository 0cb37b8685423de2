/*
 * Issues and cancels NFS-e at the IssWeb cities over SOAP. The generator shapes the XML of the
 * batch, the signer signs it from the inside out, and the exporter or the cancellation posts it
 * through enviarIssWeb. The answer is first freed of its envelope and then read: messages make it
 * an error, otherwise the notes are updated at once from the NFS-e it holds. The parsed answer
 * owns the message nodes, so they live no longer than ProcessarResposta.
 */
#include "nfse/providers/IssWeb.h"

#include "data/StringHelperEx.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Abrasf202.h"
#include "nfse/providers/Betha.h"

using namespace Qt::StringLiterals;

void TNFEIssWeb::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasfWebservice::CriarParametros(P);
    // The envelope of each call carries a user and password, so they join the ABRASF settings.
    P.CriarUsuarioWebService();
    P.CriarSenhaWebService();
}

TClasseGeradorLote TNFEIssWeb::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEIssWebGeradorLote>(); }
TClasseExportacao TNFEIssWeb::ClasseExportacao() const { return TClasseExportacao::De<TNFEIssWebExportacao>(); }
TClasseAssinadorLote TNFEIssWeb::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEIssWebAssinadorLote>(); }
TClasseCancelamento TNFEIssWeb::ClasseCancelamento() const { return TClasseCancelamento::De<TNFEIssWebCancelamento>(); }

// --- the batch ---

QString TNFEIssWebGeradorLote::IdLote() const { return TStringHelperEx::Format(u"lote%s"_s, FLoteAtual->NumeroLote); }

void TNFEIssWebGeradorLote::AbrirRps(TNFENotaFiscal& NF)
{
    // The namespace stands on the Rps itself, which the signer later handles as a document of its
    // own.
    AbrirTagComNamespace(u"Rps"_s, NamespaceLote());
    // Number 12 with series A gives the id rps12A.
    const QString id = TStringHelperEx::Format(FormatoIdRps(), NF.NumeroNF, NF.SerieNF);
    XML().AbrirTag(u"InfDeclaracaoPrestacaoServico"_s + TNFEXml::Atributo(AtributoId(), id));
}

// A second, inner Rps: the outer one carries the namespace and the declaration carries the id, so
// this one opens bare.
void TNFEIssWebGeradorLote::AbrirInfRps(TNFENotaFiscal&) { XML().AbrirTag(u"Rps"_s); }

void TNFEIssWebGeradorLote::GerarCodigoPaisTomador(TNFENotaFiscal& NF)
{
    // For a taker in Brazil the country code is left out altogether.
    if (NF.Tomador().Estrangeiro)
        TNFEABrasfGeradorLote::GerarCodigoPaisTomador(NF);
}

// The rate is the provider's, so it is the same for all the notes of a batch; 2.5 goes with two
// decimals.
QString TNFEIssWebGeradorLote::TextoAliquota() const { return FPrestador.AliquotaISS.toString(2); }

QString TNFEIssWebGeradorLote::DataEmissaoRps(const TNFENotaFiscal& NF) const
{
    return NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s);
}

// --- signing ---

void TNFEIssWebAssinadorLote::AssinarLoteEmissao(TNFELote& Lote)
{
    // The declarations are signed first because the signature over LoteRps covers theirs too:
    // inserted afterwards, they would change content already signed.
    const QString lote = TNFEBethaAssinadorLote::AssinarCadaRps(
        Lote.Lote().join(u'\n'), [this](const QString& x) { return AssinarTag(u"InfDeclaracaoPrestacaoServico"_s, x); });
    // Signed as spliced: laying the batch out again would move the blanks inside every signed
    // Rps and break its signature.
    Lote.Lote() = AssinarTag(u"LoteRps"_s, lote).split(u'\n');
}

void TNFEIssWebAssinadorLote::AssinarLoteCancelamento(TNFELote& Lote)
{
    // Joining and splitting at the same character gives back the signed text unchanged.
    Lote.Lote() = AssinarTag(u"InfPedidoCancelamento"_s, Lote.Lote().join(u'\n')).split(u'\n');
}

// --- delivery ---

QString TIssWebServico::Namespace() { return NFSeEnderecos::Obter(u"IssWeb"_s, u"Namespace"_s); }

QString TIssWebServico::Envelope(const QString& Operacao, const QString& Documento, const QString& Usuario, const QString& Senha)
{
    // The six values go in through one call of arg, which replaces them in a single pass, so a
    // "%1" inside a password stays as typed. The document is inserted raw because it is XML
    // already.
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           u"xmlns:ws=\"%1\" xmlns:xd=\"%2\"> <soapenv:Header/><soapenv:Body><ws:%3>%4<username>%5</username><password>%6</password>"
           u"</ws:%3></soapenv:Body></soapenv:Envelope>"_s
        .arg(Namespace(), NFSeEnderecos::Obter(u"XMLDSig"_s, u"Namespace"_s), Operacao, Documento, TNFEXml::Escapar(Usuario),
             TNFEXml::Escapar(Senha));
}

namespace {

// Shared by sending and cancelling, which differ in operation, URL and action. It takes over Rio,
// so each call needs a fresh one.
QString enviarIssWeb(std::unique_ptr<THTTPRIO> Rio, const TNFEParametroConfig& P, const QString& Operacao, const QString& XML,
                     const QString& URL, const QString& Acao)
{
    // The caller puts the document where the "%s" stands, so no text of the document or of the
    // credentials is ever taken for it.
    const QString envelope = TIssWebServico::Envelope(Operacao, u"%s"_s,
                                                      P.GetParametro(u"NFEUsuario"_s).Valor.toString(),
                                                      P.GetParametro(u"NFESenha"_s).Valor.toString());
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        // The XML declaration is dropped because the document lands inside the envelope, and XML
        // allows a declaration only at the very start. Rio is moved away here, so the lambda can
        // run only once.
        resposta = TWebServiceUtils::EnviarSOAP(TNFEBethaAssinadorLote::SemDeclaracao(XML), URL, Acao, std::move(Rio), envelope);
    });
    return resposta;
}

} // namespace

QString TNFEIssWebExportacao::GetURL() const { return TNFEBaseAbrasfExportacao::GetURL() + u"/recepcionarLoteRps"_s; }

QString TNFEIssWebExportacao::EnviarLote(const QString& XML)
{
    // The operation ends in Sincrono, while the path added by GetURL does not; the two names are
    // not interchangeable.
    return enviarIssWeb(CriarHTTPRIO(), *Parametros, u"recepcionarLoteRpsSincrono"_s, XML, URL(), u"EnviarLoteRpsSincronoEnvio"_s);
}

void TNFEIssWebExportacao::ProcessarResposta(const QString& Resposta)
{
    const TNFERespostaXML doc(TIssWebServico::Resposta(Resposta, "EnviarLoteRpsSincronoResposta"));
    // One message in either list is enough to make the answer an error, and then no NFS-e is read
    // from it.
    TIssWebServico::Mensagens(doc, FMensagemRetorno, FMensagemRetornoLote);
    if (FMensagemRetorno || FMensagemRetornoLote)
        FErroRetorno = TIssWebServico::Erro(FMensagemRetorno, FMensagemRetornoLote);
    else
        LerProtocolo(doc);
    // Both nodes belong to doc, which is destroyed on return; kept, they would point to freed
    // memory.
    FMensagemRetorno = FMensagemRetornoLote = nullptr;
}

void TNFEIssWebExportacao::LerProtocolo(const TNFERespostaXML& Resposta)
{
    TNFEIssWebRetorno leitor;
    // Must be set before LerNFSe, since ProcessarNfse copies it to the notes while the answer is
    // being read.
    leitor.FProtocolo = TNFERespostaXML::TextoFilho(Resposta.Raiz(), "Protocolo").trimmed();
    TNFEAbrasfResposta202::LerNFSe(Resposta, *FNFs, leitor);
    // Set last, so an exception while reading does not mark the notes as updated.
    FNFsAtualizadas = true;
}

QString TNFEIssWebCancelamento::GetURL() const { return TNFEBaseAbrasfCancelamento::GetURL() + u"/cancelarNfse"_s; }

QString TNFEIssWebCancelamento::EnviarCancelamento(const QString& XML)
{
    return enviarIssWeb(CriarHTTPRIO(), *Parametros, u"cancelarNfse"_s, XML, URL(), u"CancelarNfseEnvio"_s);
}

void TNFEIssWebCancelamento::ProcessarResposta(const QString& Resposta)
{
    // The base class gets the bare answer element; an envelope without it throws before the base
    // runs.
    TNFEBaseAbrasfCancelamento::ProcessarResposta(TIssWebServico::Resposta(Resposta, "CancelarNfseResposta"));
}

// --- cities ---

TNFEIssWebFactory::TNFEIssWebFactory(const QString& ID, const QString& NomeCidade)
{
    // The cities share provider class and settings frame and differ in id and name alone, so
    // another one needs just a constructor like those below.
    FNFEClass = Classe<TNFEIssWeb>();
    FFrameConfigClass = u"TFrameNFEIssWebConfig"_s;
    FID = ID;
    FNomeCidade = NomeCidade;
}

TNFEFernandopolisFactory::TNFEFernandopolisFactory() : TNFEIssWebFactory(u"{96AF8C6D-13CF-41D7-B7B3-0901054D1E40}"_s, u"Fernandópolis, SP"_s) {}
TNFEJoseBonifacioFactory::TNFEJoseBonifacioFactory() : TNFEIssWebFactory(u"{EE57FDAD-F484-45A9-A294-7F9606146EC0}"_s, u"José Bonifácio - SP"_s) {}
