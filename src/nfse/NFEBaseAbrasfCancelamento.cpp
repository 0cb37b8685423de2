/*
 * Takes the refusal text out of an ABRASF cancellation answer and leaves it in ErroRetorno for
 * Finalizar.
 */
#include "nfse/NFEBaseAbrasfCancelamento.h"

#include "nfse/NFEAbrasfUtils.h"

xmlNodePtr TNFEBaseAbrasfCancelamento::ObterNoErro(const TNFERespostaXML& Resposta)
{
    return TNFEAbrasfUtils::NoMensagemRetorno(Resposta);
}

void TNFEBaseAbrasfCancelamento::ProcessarErro(xmlNodePtr No) { ErroRetorno = TNFEAbrasfUtils::ObterMensagemErroRetorno(No); }
