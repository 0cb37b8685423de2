#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/NFEBHISSWSClient.h"

using namespace Qt::StringLiterals;

void output::Ler(const QByteArray& Envelope)
{
    const TNFERespostaXML doc(Envelope);
    xmlNodePtr corpo = TNFERespostaXML::Localizar(doc.Raiz(), "Body");
    xmlNodePtr resposta = corpo ? TNFERespostaXML::Filho(corpo, Nome().toUtf8().constData()) : nullptr;
    xmlNodePtr saida = resposta ? TNFERespostaXML::Filho(resposta, "outputXML") : nullptr;
    if (!saida)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém %1/outputXML."_s.arg(Nome()));
    // The document comes as text; a service that nests it as elements is read the same.
    outputXML = TNFERespostaXML::PrimeiroElemento(saida) ? TNFERespostaXML::XMLInterno(saida) : TNFERespostaXML::Texto(saida);
}
