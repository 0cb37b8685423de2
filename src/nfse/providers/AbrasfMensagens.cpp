/*
 * Sends one operation to a city's SOAP service and returns the document carried in its answer.
 * Chamar builds the request wrapper with Requisicao, posts it and passes the envelope to Saida,
 * which finds outputXML and leaves TextoParte to read it.
 */
#include "nfse/providers/AbrasfMensagens.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEXml.h"
#include "nfse/WebServiceUtils.h"

using namespace Qt::StringLiterals;

QString TAbrasfMensagens::Requisicao(const QString& Namespace, const QString& Operacao, const QString& Cabecalho, const QString& Dados)
{
    // The four texts go in with one arg call, so a "%1" inside the header or data stays as it is;
    // chained calls would replace it.
    return u"<%1Request xmlns=\"%2\">%3%4</%1Request>"_s.arg(Operacao, TNFEXml::Escapar(Namespace), THTTPRIO::Parte(u"nfseCabecMsg"_s, Cabecalho),
                                                             THTTPRIO::Parte(u"nfseDadosMsg"_s, Dados));
}

QString TAbrasfMensagens::TextoParte(xmlNodePtr No)
{
    return TNFERespostaXML::PrimeiroElemento(No) ? TNFERespostaXML::XMLInterno(No) : TNFERespostaXML::Texto(No);
}

QString TAbrasfMensagens::Saida(const QByteArray& Envelope)
{
    if (Envelope.trimmed().isEmpty())
        return {};
    const TNFERespostaXML doc(Envelope);
    xmlNodePtr saida = TNFERespostaXML::Localizar(TNFERespostaXML::Localizar(doc.Raiz(), "Body"), "outputXML");
    if (!saida)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém outputXML."_s);
    return TextoParte(saida);
}

QString TAbrasfMensagens::Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& Namespace, const QString& Operacao,
                                 const QString& Cabecalho, const QString& Dados)
{
    Rio->Binding.Namespace = Namespace;
    Rio->Binding.SOAPAction = Namespace + u"/%s"_s;
    Rio->URL = URL;
    // Declared outside the lambda so the answer outlives the protected call; Saida parses it
    // afterwards, so its EValidationError is not raised inside ProtegerChamadaWS.
    QByteArray envelope;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        envelope = Rio->Executar(Rio->Envelope(Requisicao(Namespace, Operacao, Cabecalho, Dados)).toUtf8(), Rio->Binding.Acao(Operacao));
    });
    return Saida(envelope);
}
