/*
 * Sends the answer to a Goiânia issue request through the ordinary return reader, and locates the
 * RPS identification inside an NFS-e's service declaration.
 */
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/NFEGoiania.h"

using namespace Qt::StringLiterals;

xmlNodePtr TNFEGoianiaRetorno::ObterIdentificacaoRps(xmlNodePtr InfNfse)
{
    return TNFERespostaXML::Filho(TNFERespostaXML::Filho(InfNfse, "DeclaracaoPrestacaoServico"), "IdentificacaoRps");
}

void TNFEGoianiaRetorno::LerEnvio(const TNFERespostaXML& Resposta, TListaNotasFiscais& NFs)
{
    // ProcessarXMLRetorno takes text, so the parsed answer is serialized again; what it reads goes
    // into NFs.
    TNFEGoianiaRetorno leitor;
    leitor.ProcessarXMLRetorno(TNFERespostaXML::XMLExterno(Resposta.Raiz()), NFs);
    // Issued at once: a note without the city's number would be "EM" with none.
    for (TNFENotaFiscal* nf : NFs)
        if (nf->IsValida() && nf->NFENumero.trimmed().isEmpty())
            nf->AdicionarErro(TNFEAbrasfUtils::ErroEnvioRPS(u"A prefeitura não informou o número da NFS-e."_s));
}
