/*
 * Reads the city's answer in two ways: MensagemErro joins the entries of ListaMensagemRetorno into
 * one refusal text, and LerNFSe hands the whole answer to a return reader that fills the notes.
 * The LerNFSe without a reader sets up its own and passes it to the other overload, where the
 * notes are checked for a missing number.
 */
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/Abrasf202.h"

#include <QStringList>

using namespace Qt::StringLiterals;

xmlNodePtr TNFEAbrasfResposta202::NoErro(const TNFERespostaXML& Resposta)
{
    return TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno");
}

QString TNFEAbrasfResposta202::MensagemErro(xmlNodePtr Lista)
{
    QStringList mensagens;
    for (xmlNodePtr m = TNFERespostaXML::PrimeiroElemento(Lista); m; m = TNFERespostaXML::ProximoElemento(m))
        mensagens << TNFEAbrasfUtils::ObterMensagemErroRetorno(m);
    const QString texto = mensagens.join(u"\r\n"_s);
    // A refusal that says nothing must still stop the notes.
    return texto.trimmed().isEmpty() ? TNFEAbrasfUtils::ErroEnvioRPS(u"A prefeitura recusou o lote sem informar o motivo."_s) : texto;
}

void TNFEAbrasfResposta202::LerNFSe(const TNFERespostaXML& Resposta, TListaNotasFiscais& NFs, bool DeveGravarXML)
{
    TNFEAbrasfRetornoXML201 leitor;
    leitor.DeveGravarXML = DeveGravarXML;
    LerNFSe(Resposta, NFs, leitor);
}

void TNFEAbrasfResposta202::LerNFSe(const TNFERespostaXML& Resposta, TListaNotasFiscais& NFs, TNFEAbrasfRetornoXML201& Leitor)
{
    Leitor.ProcessarXMLRetorno(TNFERespostaXML::XMLExterno(Resposta.Raiz()), NFs);
    const QString raiz = QString::fromUtf8(reinterpret_cast<const char*>(Resposta.Raiz()->name));
    // A note that is still valid but has no number would look issued, so it gets an error naming
    // the answer's root element.
    for (TNFENotaFiscal* nf : NFs)
        if (nf->IsValida() && nf->NFENumero.trimmed().isEmpty())
            nf->AdicionarErro(TNFEAbrasfUtils::ErroEnvioRPS(u"A prefeitura não informou o número da NFS-e (%1)."_s.arg(raiz)));
}
