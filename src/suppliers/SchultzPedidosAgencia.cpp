/*
 * Loads the order document, checks its root and returns it as a list of orders whose nodes belong
 * to the loaded document, which must therefore outlive them.
 */
#include "suppliers/SchultzPedidosAgencia.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace Schultz {

const TFormatSettings& FormatoValores()
{
    static const TFormatSettings f{u',', u'.', u"R$"_s};
    return f;
}

Currency LerValor(const QString& Texto) { return TCurrencyUtils::StrCurrToCurrDef(Texto, Currency(), FormatoValores()); }

QDate LerData(const QString& Texto) { return Reserve::LerData(Texto); }

bool CartaoCredito(const QString& FormaPagamento)
{
    // "Visa" matches, but "VISA 2x" or a text with surrounding spaces does not.
    const QString forma = FormaPagamento.toUpper();
    for (const char16_t* bandeira : {u"MASTERCARD", u"VISA", u"AMEX", u"DINNERS"})
        if (forma == QStringView(bandeira))
            return true;
    return false;
}

void TXMLPedidoType::setSiglaMoeda(const QString& Valor)
{
    if (!FNo)
        return;
    xmlNodePtr n = filho("SiglaMoeda");
    // With no namespace given, the new child inherits the order's, so filho finds it on the next
    // read.
    if (!n)
        n = xmlNewChild(FNo, nullptr, BAD_CAST "SiglaMoeda", nullptr);
    // Set as plain text: no entity of the value is expanded.
    xmlNodeSetContent(n, nullptr);
    const QByteArray v = Valor.toUtf8();
    // The length is in UTF-8 bytes, not characters. The change is made in the shared tree, so
    // other views of this order see it too.
    xmlNodeAddContentLen(n, BAD_CAST v.constData(), int(v.size()));
}

std::unique_ptr<TNFERespostaXML> CarregarPedidosAgencia(const QByteArray& Texto)
{
    return std::make_unique<TNFERespostaXML>(Texto, u"Retorno do web service inválido: %1"_s);
}

TXMLPedidosAgenciaType GetPedidosAgencia(const TNFERespostaXML& Documento)
{
    xmlNodePtr raiz = Documento.Raiz();
    if (!raiz || raiz->ns || xmlStrcmp(raiz->name, BAD_CAST "PedidosAgencia") != 0) {
        const QString nome = raiz ? QString::fromUtf8(reinterpret_cast<const char*>(raiz->name)) : QString();
        throw EValidationError(u"O documento não é uma lista de pedidos: o elemento raiz é \"%1\"."_s.arg(nome));
    }
    // Only "Pedido" elements directly under the root are listed; nested ones are reached through
    // their parent order.
    return TXMLPedidosAgenciaType(raiz);
}

} // namespace Schultz
