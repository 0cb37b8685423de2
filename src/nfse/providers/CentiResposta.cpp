/*
 * Joins the texts of a refusal's messages into one line for the exporter's error.
 */
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Centi.h"

using namespace Qt::StringLiterals;

QString TCentiServico::Erro(xmlNodePtr MensagemRetorno)
{
    QString erro;
    // A null node skips the loop and gives an empty text.
    for (xmlNodePtr m = MensagemRetorno; m; m = TNFERespostaXML::ProximoElemento(m))
        erro += u' ' + TNFERespostaXML::TextoFilho(m, "Mensagem");
    return erro;
}
