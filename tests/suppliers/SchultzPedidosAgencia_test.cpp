// The typed view of Schultz Turismo's order document: lookups among direct children in no
// namespace, the first of a repeated single child, strict integers, amounts, dates, the card
// brands, the one write and the refused documents.
#include "CasosFornecedor.h"

#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "suppliers/SchultzPedidosAgencia.h"
#include "suppliers/SchultzWS.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Schultz;

namespace {

// The document is full of near misses: a repeated Voucher, a Plano in another namespace, a Pedido
// inside a Pedido and one under Extra. A lookup that searched all descendants or ignored
// namespaces would fail here.
TEST(SchultzPedidosAgencia, FilhosDiretosPrimeiraOcorrenciaESemNamespace)
{
    const auto d = CarregarPedidosAgencia(QByteArrayLiteral(
        "<PedidosAgencia><Pedido><Voucher>7</Voucher><Voucher>8</Voucher><Status>Pedido</Status>"
        "<Plano><Produto>A</Produto><Viajante><Viajante>Ana</Viajante></Viajante><Viajante><Viajante>Bia</Viajante></Viajante></Plano>"
        "<x:Plano xmlns:x=\"urn:outro\"><Produto>fora</Produto></x:Plano>"
        "<Pedido><Status>aninhado</Status></Pedido><Viajante><Viajante>solto</Viajante></Viajante>"
        "<Plano><Produto>B</Produto></Plano></Pedido>"
        "<Extra><Pedido><Voucher>99</Voucher></Pedido></Extra><Pedido><Voucher>9</Voucher></Pedido></PedidosAgencia>"));
    const TXMLPedidosAgenciaType pedidos = GetPedidosAgencia(*d);
    // Only the root's own Pedido children count: the nested one and the one under Extra, with
    // voucher 99, are left out.
    ASSERT_EQ(pedidos.Count(), 2);
    const TXMLPedidoType p = pedidos.Items(0);
    // The first of the two Voucher elements wins, 7 and not 8.
    EXPECT_EQ(p.Voucher(), 7);
    EXPECT_EQ(pedidos.Items(1).Voucher(), 9);
    EXPECT_EQ(p.Pedido().Status(), u"aninhado"_s);
    // The order's own Viajante is found although those inside Plano come earlier in the document.
    EXPECT_EQ(p.Viajante().Viajante(), u"solto"_s);
    const TXMLPlanoTypeList planos = p.Plano();
    // The x:Plano between the two is skipped and takes no index, so index 1 is the plan with
    // product B.
    ASSERT_EQ(planos.Count(), 2);
    EXPECT_EQ(planos.Items(1).Produto(), u"B"_s);
    // Viajante occurs at two levels: the outer elements form the list, and the inner one of the
    // same name holds the traveller's name.
    ASSERT_EQ(planos.Items(0).Viajante().Count(), 2);
    EXPECT_EQ(planos.Items(0).Viajante().Items(1).Viajante(), u"Bia"_s);
    EXPECT_EQ(planos.Items(1).Viajante().Count(), 0);
    // Absent elements read as empty text; out of range as an absent element.
    EXPECT_EQ(p.SiglaMoeda(), QString());
    EXPECT_EQ(planos.Items(5).Produto(), QString());
    // A negative index is handled like one past the end.
    EXPECT_FALSE(pedidos.Items(-1).Existe());
}

// Each accessor converts its own element when called, so the first order's Voucher and ValorFee
// read normally beside a ValorMoedaTotal that throws.
TEST(SchultzPedidosAgencia, InteirosEstritos)
{
    const auto d = CarregarPedidosAgencia(QByteArrayLiteral(
        "<PedidosAgencia><Pedido><Voucher>12345</Voucher><ValorFee>-3</ValorFee><ValorMoedaTotal>1.000</ValorMoedaTotal></Pedido>"
        "<Pedido><Voucher></Voucher><ValorFee>12a</ValorFee><ValorMoedaTotal>99999999999</ValorMoedaTotal></Pedido></PedidosAgencia>"));
    const TXMLPedidosAgenciaType pedidos = GetPedidosAgencia(*d);
    EXPECT_EQ(pedidos.Items(0).Voucher(), 12345);
    EXPECT_EQ(pedidos.Items(0).ValorFee(), -3);
    // A thousands dot is not accepted in an integer, though LerValor takes the same notation for
    // amounts.
    EXPECT_THROW(pedidos.Items(0).ValorMoedaTotal(), EConvertError);
    EXPECT_THROW(pedidos.Items(0).ValorTaxasTotal(), EConvertError); // absent
    // An element that is present but empty throws just as an absent one does; neither becomes
    // zero.
    EXPECT_THROW(pedidos.Items(1).Voucher(), EConvertError);
    EXPECT_THROW(pedidos.Items(1).ValorFee(), EConvertError);
    // Only digits, but 99999999999 is beyond the 32-bit range.
    EXPECT_THROW(pedidos.Items(1).ValorMoedaTotal(), EConvertError);
}

TEST(SchultzPedidosAgencia, ValoresDatasECartoes)
{
    // The R$ prefix is optional, with or without a space after it. Every dot is taken as a
    // thousands mark, so 12.5 reads as 125.00; only the comma separates decimals. Text that is no
    // amount gives zero.
    const std::pair<const char16_t*, const char*> valores[] = {
        {u"R$ 1.234,56", "1234.56"}, {u"1.234,56", "1234.56"}, {u"R$1.000", "1000.00"}, {u"", "0.00"},
        {u"abc", "0.00"},            {u"12.5", "125.00"},      {u"-7,25", "-7.25"}};
    for (const auto& [texto, esperado] : valores)
        EXPECT_EQ(Schultz::LerValor(QString::fromUtf16(texto)).toString(2), QLatin1String(esperado)) << QString::fromUtf16(texto).toStdString();
    EXPECT_EQ(Schultz::LerData(u"05/03/2024"_s), QDate(2024, 3, 5));
    // Dates have no such fallback: empty, impossible or differently written ones throw.
    for (const QString& invalida : {u""_s, u"31/02/2024"_s, u"2024-03-05"_s, u"05/03/24"_s, u"05/03/2024 10:00"_s})
        EXPECT_THROW(Schultz::LerData(invalida), EConvertError) << invalida.toStdString();
    // The brand is compared as a whole and in any letter case. VISA ELECTRON, which only begins
    // with a brand, and a VISA with a leading space are both refused below.
    for (const QString& sim : {u"VISA"_s, u"Visa"_s, u"visa"_s, u"MasterCard"_s, u"amex"_s, u"Dinners"_s})
        EXPECT_TRUE(CartaoCredito(sim)) << sim.toStdString();
    for (const QString& nao : {u"VISA ELECTRON"_s, u"DINERS"_s, u" VISA"_s, u"Boleto"_s, QString()})
        EXPECT_FALSE(CartaoCredito(nao)) << nao.toStdString();
}

// The one write: seen by every later read of the loaded order, created when absent, plain text.
TEST(SchultzPedidosAgencia, MoedaEscritaNoPedidoCarregado)
{
    // The first order has two currency elements and the second has none, to cover both replacing
    // and creating.
    const auto d = CarregarPedidosAgencia(QByteArrayLiteral(
        "<PedidosAgencia><Pedido><SiglaMoeda>USS</SiglaMoeda><SiglaMoeda>EUR</SiglaMoeda></Pedido><Pedido/></PedidosAgencia>"));
    // Reads return the first SiglaMoeda, so the write has to change that one; a value appended
    // after it would still read back as USS. Each call to GetPedidosAgencia makes a new view, so
    // reading USD through another one shows that the change is in the loaded document itself.
    GetPedidosAgencia(*d).Items(0).setSiglaMoeda(u"USD"_s);
    EXPECT_EQ(GetPedidosAgencia(*d).Items(0).SiglaMoeda(), u"USD"_s);
    // The ampersand has to come back as typed, neither lost nor read as the start of an entity.
    GetPedidosAgencia(*d).Items(1).setSiglaMoeda(u"A&B"_s);
    EXPECT_EQ(GetPedidosAgencia(*d).Items(1).SiglaMoeda(), u"A&B"_s);
}

// An unclosed root and a document with a DOCTYPE already fail in CarregarPedidosAgencia; a root in
// a foreign namespace loads and is refused only by GetPedidosAgencia.
TEST(SchultzPedidosAgencia, DocumentosRecusados)
{
    EXPECT_TRUE(MensagemDeErroTeste([] { const auto d = CarregarPedidosAgencia("<PedidosAgencia>"); }).startsWith(u"Retorno do web service inválido"_s));
    EXPECT_TRUE(MensagemDeErroTeste([] {
                    const auto d = CarregarPedidosAgencia("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                                               "<PedidosAgencia>&e;</PedidosAgencia>");
                }).startsWith(u"Retorno do web service inválido"_s));
    EXPECT_EQ(MensagemDeErroTeste([] {
                  const auto d = CarregarPedidosAgencia("<p:PedidosAgencia xmlns:p=\"urn:x\"/>");
                  GetPedidosAgencia(*d);
              }),
              u"O documento não é uma lista de pedidos: o elemento raiz é \"PedidosAgencia\"."_s);
}

// The result element of an answer: one element (blank text aside) or nothing.
TEST(SchultzPedidosAgencia, ResultadoComUmElemento)
{
    // The response declares a default namespace that its content inherits, so the order document
    // needs xmlns="" to stay in no namespace.
    const auto resposta = [](const QByteArray& conteudo) -> QByteArray {
        return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
               "<ConsultaPedidosPeriodoResponse xmlns=\"urn:s\"><ConsultaPedidosPeriodoResult>" +
               conteudo + "</ConsultaPedidosPeriodoResult></ConsultaPedidosPeriodoResponse></soap:Body></soap:Envelope>";
    };
    const char* resultado = "ConsultaPedidosPeriodoResult";
    // The line breaks and the comment around the element do not count as content.
    const TXMLData um = WSSoap::ResultadoXML(resposta("\n <PedidosAgencia xmlns=\"\"><Pedido/></PedidosAgencia>\n<!-- fim -->"), resultado);
    // ASSERT because the value is dereferenced below.
    ASSERT_TRUE(um.has_value());
    // A document of its own, still in no namespace although its parent had a default one.
    const auto d = CarregarPedidosAgencia(*um);
    // GetPedidosAgencia refuses a root in a namespace, so getting a count at all shows that the
    // extracted copy kept its empty one.
    EXPECT_EQ(GetPedidosAgencia(*d).Count(), 1);
    // In turn: two elements, text beside an element, blank text alone, and CDATA, which is text
    // even when it looks like XML.
    for (const QByteArray& outro : {QByteArray("<PedidosAgencia xmlns=\"\"/><b/>"), QByteArray("x<PedidosAgencia/>"), QByteArray(" "),
                                    QByteArray("<![CDATA[<PedidosAgencia/>]]>")})
        EXPECT_FALSE(WSSoap::ResultadoXML(resposta(outro), resultado).has_value()) << outro.toStdString();
    // A result name that the answer does not contain gives no value instead of an exception.
    EXPECT_FALSE(WSSoap::ResultadoXML(resposta(""), "OutroResult").has_value());
}

} // namespace
