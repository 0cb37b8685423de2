#pragma once

#include "data/CurrencyUtils.h"
#include "nfse/NFERespostaXML.h"
#include "platform/Currency.h"
#include "suppliers/ReserveExportacao.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <libxml/tree.h>

#include <memory>

// Read-only typed view of the order document of Schultz Turismo (`PedidosAgencia`), over the
// node view of the Reserve export: children by name among the direct children, in no namespace;
// a "single" child that repeats is read from its first occurrence. Text children read as text
// (empty when absent); integer children raise EConvertError when absent, empty or not a whole
// number. Views live as long as the document they come from.
namespace Schultz {

using Reserve::TNoReserve;
template <class T>
using TListaSchultz = Reserve::TColecaoReserve<T>;

// The separators of the document: "dd/mm/yyyy" dates and amounts such as "R$ 1.234,56".
const TFormatSettings& FormatoValores();
// "R$" and "." removed, "," as decimal separator; 0 for a text that is not a number.
Currency LerValor(const QString& Texto);
// "dd/mm/yyyy"; EConvertError for an empty or invalid date.
QDate LerData(const QString& Texto);
// The card brands that make a supplier card payment, compared upper-cased and whole.
bool CartaoCredito(const QString& FormaPagamento);

#define ZINVO_SCHULTZ_TEXTO(n)   QString n() const { return texto(#n); }
#define ZINVO_SCHULTZ_INTEIRO(n) int n() const { return inteiro(#n); }

class TXMLViajanteType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_SCHULTZ_INTEIRO(IdViajante)
    ZINVO_SCHULTZ_TEXTO(Viajante)
    ZINVO_SCHULTZ_INTEIRO(Idade)
    ZINVO_SCHULTZ_TEXTO(Cpf)
    ZINVO_SCHULTZ_TEXTO(ValorTaxas)
    ZINVO_SCHULTZ_TEXTO(ValorMoeda)
    ZINVO_SCHULTZ_TEXTO(ValorReais)
};

class TXMLViajanteTypeList : public TListaSchultz<TXMLViajanteType>
{
public:
    explicit TXMLViajanteTypeList(xmlNodePtr No = nullptr) : TColecaoReserve(No, "Viajante") {}
};

class TXMLPlanoType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_SCHULTZ_TEXTO(DataEmissao)
    ZINVO_SCHULTZ_TEXTO(DataInicial)
    ZINVO_SCHULTZ_TEXTO(DataFinal)
    ZINVO_SCHULTZ_INTEIRO(Dias)
    ZINVO_SCHULTZ_TEXTO(Produto)
    ZINVO_SCHULTZ_TEXTO(TpoProduto)
    ZINVO_SCHULTZ_TEXTO(DscTpoProduto)
    TXMLViajanteTypeList Viajante() const { return TXMLViajanteTypeList(FNo); }
    ZINVO_SCHULTZ_TEXTO(SiglaMoeda)
    ZINVO_SCHULTZ_INTEIRO(ValorMoedaTotal)
    ZINVO_SCHULTZ_TEXTO(ValorReaisTotal)
    ZINVO_SCHULTZ_INTEIRO(ValorTaxasTotal)
    ZINVO_SCHULTZ_INTEIRO(ValorFee)
    ZINVO_SCHULTZ_TEXTO(FormaPagamento)
    ZINVO_SCHULTZ_TEXTO(VlrComissaoAgencia)
};

class TXMLPlanoTypeList : public TListaSchultz<TXMLPlanoType>
{
public:
    explicit TXMLPlanoTypeList(xmlNodePtr No = nullptr) : TColecaoReserve(No, "Plano") {}
};

class TXMLPedidoType : public TNoReserve
{
public:
    using TNoReserve::TNoReserve;
    ZINVO_SCHULTZ_INTEIRO(Voucher)
    ZINVO_SCHULTZ_TEXTO(Status)
    TXMLPlanoTypeList Plano() const { return TXMLPlanoTypeList(FNo); }
    ZINVO_SCHULTZ_TEXTO(SiglaMoeda)
    // The one write of the import: the currency code of the loaded order.
    void setSiglaMoeda(const QString& Valor);
    ZINVO_SCHULTZ_INTEIRO(ValorMoedaTotal)
    ZINVO_SCHULTZ_TEXTO(ValorReaisTotal)
    ZINVO_SCHULTZ_INTEIRO(ValorTaxasTotal)
    ZINVO_SCHULTZ_INTEIRO(ValorFee)
    ZINVO_SCHULTZ_TEXTO(FormaPagamento)
    ZINVO_SCHULTZ_TEXTO(VlrComissaoAgencia)
    TXMLViajanteType Viajante() const { return TXMLViajanteType(filho("Viajante")); }
    TXMLPedidoType Pedido() const { return TXMLPedidoType(filho("Pedido")); }
};

class TXMLPedidosAgenciaType : public TListaSchultz<TXMLPedidoType>
{
public:
    explicit TXMLPedidosAgenciaType(xmlNodePtr No = nullptr) : TColecaoReserve(No, "Pedido") {}
};

#undef ZINVO_SCHULTZ_TEXTO
#undef ZINVO_SCHULTZ_INTEIRO

// The order document as loaded: libxml2 without network, entities or DTDs. A text that is not
// XML raises EValidationError "Retorno do web service inválido: %1".
std::unique_ptr<TNFERespostaXML> CarregarPedidosAgencia(const QByteArray& Texto);
// The document element as the order list; another root than `PedidosAgencia` (in no
// namespace) raises EValidationError "O documento não é uma lista de pedidos: ...".
TXMLPedidosAgenciaType GetPedidosAgencia(const TNFERespostaXML& Documento);

} // namespace Schultz
