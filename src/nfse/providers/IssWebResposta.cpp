/*
 * Reads what the IssWeb service answers, without sending anything. Resposta cuts the answer
 * element out of the envelope as text, which the caller parses again; Mensagens and Erro then find
 * and join the messages, and ProcessarNfse puts the protocol on the notes issued.
 */
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/providers/IssWeb.h"

using namespace Qt::StringLiterals;

QString TIssWebServico::Resposta(const QString& Envelope, const char* Elemento)
{
    const TNFERespostaXML doc(Envelope);
    xmlNodePtr operacao = TNFERespostaXML::PrimeiroElemento(TNFERespostaXML::Filho(doc.Raiz(), "Body"));
    xmlNodePtr resposta = TNFERespostaXML::Filho(operacao, Elemento);
    if (!resposta)
        throw EValidationError(u"Retorno da prefeitura inválido: %1"_s.arg(QString::fromLatin1(Elemento) + u" não encontrado."_s));
    // Returned as text because doc, which owns the node, ends here.
    return TNFERespostaXML::XMLExterno(resposta);
}

void TIssWebServico::Mensagens(const TNFERespostaXML& Resposta, xmlNodePtr& Retorno, xmlNodePtr& RetornoLote)
{
    // The nodes are borrowed from Resposta and valid only while it lives.
    Retorno = TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno"), "MensagemRetorno");
    RetornoLote = TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetornoLote"), "MensagemRetorno");
}

QString TIssWebServico::Erro(xmlNodePtr Retorno, xmlNodePtr RetornoLote)
{
    // Neither message gives an empty text.
    if (!Retorno)
        return RetornoLote ? TNFEAbrasfUtils::ObterMensagemErroRetorno(RetornoLote) : QString();
    QString erro = TNFEAbrasfUtils::ObterMensagemErroRetorno(Retorno);
    if (RetornoLote)
        erro += u"\r\n"_s + TNFEAbrasfUtils::ObterMensagemErroRetorno(RetornoLote);
    return erro;
}

void TNFEIssWebRetorno::ProcessarNfse(xmlNodePtr CompNfse, xmlNodePtr InfNfse)
{
    // The base goes first, since the loop looks for a note that already has this number.
    TNFEAbrasfRetornoXML201::ProcessarNfse(CompNfse, InfNfse);
    const QString numero = TNFERespostaXML::TextoFilho(InfNfse, "Numero").trimmed();
    for (TNFENotaFiscal* nf : *FNFs)
        if (!numero.isEmpty() && nf->NFENumero == numero)
            nf->NFEProtocolo = FProtocolo;
}
