// The Fortaleza status reader, apart from the provider: the answer fuzz target builds it alone.
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Fortaleza.h"

xmlNodePtr TNFEFortalezaSituacaoLote::ObterNoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    return TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno"), "MensagemRetorno");
}
