/*
 * Finds the error messages in a batch situation answer and turns them into text. In both classes
 * ObterNoMensagemRetorno picks a node, or null when there is no message, and ObterMensagemErro
 * must be given that same kind of node: the first message for Thema, the enclosing list for
 * Contagem.
 */
#include "nfse/providers/SituacaoLoteMensagens.h"

#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFERespostaXML.h"

#include <QStringList>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The MensagemRetorno elements from that one on, one text per line.
QString mensagensAPartirDe(xmlNodePtr Primeira)
{
    QStringList linhas;
    // Siblings with another name are skipped, and a null start gives an empty text.
    for (xmlNodePtr m = Primeira; m; m = TNFERespostaXML::ProximoElemento(m))
        if (std::strcmp(reinterpret_cast<const char*>(m->name), "MensagemRetorno") == 0)
            linhas << TNFEAbrasfUtils::ObterMensagemErroRetorno(m);
    return linhas.join(u"\r\n"_s);
}

xmlNodePtr listaMensagens(const TNFERespostaXML& Resposta) { return TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno"); }

} // namespace

xmlNodePtr TNFEThemaLeitorSituacaoLote::ObterNoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    return TNFERespostaXML::Filho(listaMensagens(Resposta), "MensagemRetorno");
}

QString TNFEThemaLeitorSituacaoLote::ObterMensagemErro(xmlNodePtr No) { return mensagensAPartirDe(No); }

xmlNodePtr TNFEContagemSituacaoLoteXML::ObterNoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    // An empty list holds no error: an empty line would mark every note.
    xmlNodePtr lista = listaMensagens(Resposta);
    // The message found serves only as a test; the list is returned.
    return TNFERespostaXML::Filho(lista, "MensagemRetorno") ? lista : nullptr;
}

QString TNFEContagemSituacaoLoteXML::ObterMensagemErro(xmlNodePtr No)
{
    return mensagensAPartirDe(TNFERespostaXML::Filho(No, "MensagemRetorno"));
}
