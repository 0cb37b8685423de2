/*
 * Reads code, message and correction from the service's error nodes. The readers for batch answers
 * and batch status both delegate to one XML helper, and the cancellation uses the same child
 * lookup with its own formatting.
 */
#include "nfse/providers/NotaControlResposta.h"

#include "nfse/NFERespostaXML.h"

using namespace Qt::StringLiterals;

TNFENotaControlXML::TNFENotaControlXML(xmlNodePtr ParentNode, const QString& Namespace)
    : FParentNode(ParentNode), FNamespace(Namespace)
{
}

QString TNFENotaControlXML::TextoFilho(xmlNodePtr No, const char* Nome) const
{
    // A null node falls back to the one given to the constructor.
    if (!No)
        No = FParentNode;
    const QByteArray ns = FNamespace.toUtf8();
    for (xmlNodePtr c = TNFERespostaXML::PrimeiroElemento(No); c; c = TNFERespostaXML::ProximoElemento(c)) {
        if (!xmlStrEqual(c->name, reinterpret_cast<const xmlChar*>(Nome)))
            continue;
        // Name and namespace must both match. A child of the same name in another namespace is
        // passed over and the search goes on.
        if (c->ns && xmlStrEqual(c->ns->href, reinterpret_cast<const xmlChar*>(ns.constData())))
            return TNFERespostaXML::Texto(c);
    }
    return {};
}

QString TNFENotaControlXML::ObterMensagemErro(xmlNodePtr MensagemRetornoNode)
{
    // The separators are written even when a part is missing: a lone code E10 gives "E10 - " and
    // one more blank.
    return TextoFilho(MensagemRetornoNode, "Codigo") + u" - "_s + TextoFilho(MensagemRetornoNode, "Mensagem") + u' ' +
           TextoFilho(MensagemRetornoNode, "Correcao");
}

QString TNFENotaControlXML::ObterCodigo(xmlNodePtr MensagemRetornoNode) { return TextoFilho(MensagemRetornoNode, "Codigo"); }

QString TNFENotaControlRetornoXML::ObterMensagemErro(xmlNodePtr No) { return TNFENotaControlXML(No, FNamespace).ObterMensagemErro(No); }

QString TNFENotaControlSituacaoLoteXML::ObterMensagemErro(xmlNodePtr No)
{
    return TNFENotaControlXML(No, FNamespace).ObterMensagemErro(No);
}

QString MensagemCancelamentoNotaControl(xmlNodePtr MensagemRetorno, const QString& Namespace)
{
    const TNFENotaControlXML leitor(MensagemRetorno, Namespace);
    QString r = leitor.TextoFilho(MensagemRetorno, "Codigo");
    const QString mensagem = leitor.TextoFilho(MensagemRetorno, "Mensagem").trimmed();
    const QString correcao = leitor.TextoFilho(MensagemRetorno, "Correcao").trimmed();
    // Separators depend on their part: code E10 with just a correction X gives "E10 X".
    if (!mensagem.isEmpty())
        r += u" - "_s + mensagem;
    if (!correcao.isEmpty())
        r += u' ' + correcao;
    return r;
}
