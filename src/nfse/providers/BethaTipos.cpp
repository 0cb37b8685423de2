/*
 * Writes the Betha query documents and reads the service's answers into plain structures, without
 * network access or shared state. TBethaEnvelope takes the answer element out of the SOAP envelope
 * and returns it as text, which the Ler functions then parse again as a document of its own.
 * Values are copied into strings before the parsed document goes away. An envelope without the
 * expected answer ends in a validation error that quotes it whole.
 */
#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Betha.h"

using namespace Qt::StringLiterals;

namespace {

QList<TBethaMensagem> mensagens(xmlNodePtr Lista)
{
    QList<TBethaMensagem> r;
    // The three texts are given in the order in which TBethaMensagem declares its fields, because
    // the braces fill them by position.
    for (xmlNodePtr m = TNFERespostaXML::Filho(Lista, "MensagemRetorno"); m; m = TNFERespostaXML::ProximoElemento(m))
        r.push_back({TNFERespostaXML::TextoFilho(m, "Codigo").trimmed(), TNFERespostaXML::TextoFilho(m, "Mensagem").trimmed(),
                     TNFERespostaXML::TextoFilho(m, "Correcao").trimmed()});
    return r;
}

QString desconhecido(const QString& Envelope) { return u"Retorno desconhecido: %1"_s.arg(Envelope); }

// The returned node lies inside Doc, so Doc must stay alive as long as the node is used.
xmlNodePtr corpo(const TNFERespostaXML& Doc) { return TNFERespostaXML::Filho(Doc.Raiz(), "Body"); }

} // namespace

// Code "E10", message "RPS inválido" and correction "Verifique" give "E10 - RPS inválido
// Verifique". The three values are filled in by one arg call, so a "%1" inside a message is not
// taken for a placeholder.
QString TBethaMensagem::Texto() const { return u"%1 - %2 %3"_s.arg(Codigo, Mensagem, Correcao); }

QString TBethaConsulta::Documento(const QString& Raiz, const QString& Namespace) const
{
    // The root name fills both the opening and the closing tag. The other texts are escaped, since
    // a bare ampersand in one of them would break the document; the root is inserted as it is and
    // must be a valid element name.
    return u"<%1 xmlns=\"%2\"><Prestador><Cnpj>%3</Cnpj><InscricaoMunicipal>%4</InscricaoMunicipal></Prestador>"
           u"<Protocolo>%5</Protocolo></%1>"_s.arg(Raiz, Namespace.toHtmlEscaped(), Cnpj.toHtmlEscaped(),
                                                   InscricaoMunicipal.toHtmlEscaped(), QString::number(Protocolo));
}

TBethaSituacaoResposta TBethaSituacaoResposta::Ler(const QString& XML)
{
    const TNFERespostaXML doc(XML);
    TBethaSituacaoResposta r;
    // The status is kept as it was sent; Processar trims it before comparing.
    r.Situacao = TNFERespostaXML::TextoFilho(doc.Raiz(), "Situacao");
    r.Mensagens = mensagens(TNFERespostaXML::Filho(doc.Raiz(), "ListaMensagemRetorno"));
    return r;
}

TBethaLoteResposta TBethaLoteResposta::Ler(const QString& XML)
{
    const TNFERespostaXML doc(XML);
    TBethaLoteResposta r;
    r.Mensagens = mensagens(TNFERespostaXML::Filho(doc.Raiz(), "ListaMensagemRetorno"));
    // The service names the items ComplNfse.
    xmlNodePtr lista = TNFERespostaXML::Filho(doc.Raiz(), "ListaNfse");
    for (xmlNodePtr c = TNFERespostaXML::Filho(lista, "ComplNfse"); c; c = TNFERespostaXML::ProximoElemento(c)) {
        // An item without InfNfse is left out, so its RPS later counts as not found in the answer.
        xmlNodePtr inf = TNFERespostaXML::Filho(TNFERespostaXML::Filho(c, "Nfse"), "InfNfse");
        if (!inf)
            continue;
        TBethaNfse n;
        bool ok = false;
        // A failed conversion returns 0, which could be mistaken for an RPS number; the ok flag
        // turns it back into -1.
        n.NumeroRps = TNFERespostaXML::TextoFilho(TNFERespostaXML::Filho(inf, "IdentificacaoRps"), "Numero").trimmed().toInt(&ok);
        if (!ok)
            n.NumeroRps = -1;
        // Two elements are called Numero: the one under IdentificacaoRps is the RPS number read
        // above, this one directly under InfNfse is the number of the issued note.
        n.Numero = TNFERespostaXML::TextoFilho(inf, "Numero").trimmed();
        n.CodigoVerificacao = TNFERespostaXML::TextoFilho(inf, "CodigoVerificacao").trimmed();
        r.ListaNfse.push_back(n);
    }
    return r;
}

QString TBethaEnvelope::RespostaEnvio(const QString& Envelope)
{
    const TNFERespostaXML doc(Envelope);
    xmlNodePtr body = corpo(doc);
    if (!body)
        throw EValidationError(desconhecido(Envelope));
    // A fault is checked before the answer so that its code and text reach the user instead of the
    // general unknown-answer message.
    if (xmlNodePtr falha = TNFERespostaXML::Filho(body, "Fault"))
        throw EValidationError(u"Erro retornado pelo webservice da prefeitura: %1 - %2"_s.arg(
            TNFERespostaXML::TextoFilho(falha, "faultcode").trimmed(), TNFERespostaXML::TextoFilho(falha, "faultstring").trimmed()));
    xmlNodePtr resposta = TNFERespostaXML::Filho(TNFERespostaXML::Filho(body, "EnviarLoteRpsEnvioResponse"), "EnviarLoteRpsResposta");
    if (!resposta)
        throw EValidationError(desconhecido(Envelope));
    return TNFERespostaXML::XMLExterno(resposta);
}

QString TBethaEnvelope::RespostaCancelamento(const QString& Envelope)
{
    const TNFERespostaXML doc(Envelope);
    // The wrapper around the answer is taken by position, whatever its name, but the answer must
    // be spelled exactly "CancelarNfseReposta". A fault in that position has no such child and so
    // ends as an unknown answer.
    xmlNodePtr resposta = TNFERespostaXML::Filho(TNFERespostaXML::PrimeiroElemento(corpo(doc)), "CancelarNfseReposta");
    if (!resposta)
        throw EValidationError(desconhecido(Envelope));
    return TNFERespostaXML::XMLExterno(resposta);
}

QString TBethaEnvelope::Corpo(const QString& Envelope, const char* Resposta)
{
    const TNFERespostaXML doc(Envelope);
    // The search gets only the Body and the wanted name, so no wrapper name is fixed here as in
    // RespostaEnvio.
    xmlNodePtr resposta = TNFERespostaXML::Localizar(corpo(doc), Resposta);
    if (!resposta)
        throw EValidationError(desconhecido(Envelope));
    return TNFERespostaXML::XMLExterno(resposta);
}
