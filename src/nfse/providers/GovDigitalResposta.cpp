/*
 * Finds the message that explains a refusal, trying two lists in order; null means neither holds a
 * MensagemRetorno.
 */
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/GovDigital.h"

xmlNodePtr TGovDigitalServico::NoErro(const TNFERespostaXML& Resposta)
{
    for (const char* lista : {"ListaMensagemRetorno", "ListaMensagemRetornoLote"})
        if (xmlNodePtr m = TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), lista), "MensagemRetorno"))
            return m;
    return nullptr;
}
