// The typed view of the Reserve booking export: names, absent elements, integers, dates, times
// and amounts as the export writes them, and the documents that are refused.
#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "suppliers/ReserveExportacao.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace Reserve;

namespace {

// The first reserva mixes readable values with an idpax of AB, a pax without bilhetes and a
// terrestres without carro; the second holds only a pedido. The expectations below repeat these
// values, so change both together.
const QByteArray kExportacao = R"(<?xml version="1.0" encoding="UTF-8"?>
<reservas>
  <reserva>
    <info><pedido>4711</pedido><solicitante> Ana </solicitante><dataemissao>05/03/2024</dataemissao>
      <tipo>2</tipo><tarifa>1.234,56</tarifa><fee>abc</fee>
      <origemreserva res="WEB">portal</origemreserva><emissao stkt="S">x</emissao></info>
    <paxs>
      <pax><nome>ANA</nome><bilhetes><bilhete><numero>9571234567890</numero></bilhete></bilhetes><idpax>12</idpax></pax>
      <pax><nome>JOÃO</nome><idpax>AB</idpax></pax>
    </paxs>
    <terrestres><hotel><nomecia>Hotel Sol</nomecia><quantidade>3</quantidade></hotel></terrestres>
  </reserva>
  <reserva><info><pedido>-5</pedido></info></reserva>
</reservas>)";

} // namespace

// An absent element still yields an object: Existe() is false, Count() is 0 and its children read
// as empty text, so a chain of calls needs no check at each step. Integers are the exception,
// since empty text does not convert.
TEST(ReserveExportacao, LeOsElementosPeloNomeEAusentesComoTextoVazio)
{
    TReserveExportacao x(kExportacao);
    const TXMLReservasType reservas = x.ObterReservas();
    // ASSERT stops the test here, as the reads below rely on both bookings being listed.
    ASSERT_EQ(reservas.Count(), 2);
    const TXMLReservaType r = reservas.Items(0);
    const TXMLInfoType info = r.info();
    EXPECT_EQ(info.pedido(), 4711);
    EXPECT_EQ(info.solicitante(), u" Ana "_s); // taken as it stands
    EXPECT_EQ(info.origemreserva().res(), u"WEB"_s);
    EXPECT_EQ(info.origemreserva().Texto(), u"portal"_s);
    EXPECT_EQ(info.emissao().stkt(), u"S"_s);
    EXPECT_TRUE(info.obs().isEmpty());
    EXPECT_TRUE(r.autorizacao().isEmpty());
    EXPECT_FALSE(r.aereos().Existe());
    EXPECT_EQ(r.aereos().Count(), 0);
    EXPECT_FALSE(r.terrestres().carro().Existe()); // a hotel booking without carro reads fine
    EXPECT_TRUE(r.terrestres().carro().nomecia().isEmpty());
    EXPECT_EQ(r.terrestres().hotel().nomecia(), u"Hotel Sol"_s);
    EXPECT_EQ(r.terrestres().hotel().quantidade(), 3);

    const TXMLPaxsType paxs = r.paxs();
    ASSERT_EQ(paxs.Count(), 2);
    // The ticket number is read as text: 9571234567890 is far above 2147483647 and would not fit
    // an int.
    EXPECT_EQ(paxs.Items(0).bilhetes().bilhete().numero(), u"9571234567890"_s);
    EXPECT_EQ(paxs.Items(0).idpax(), 12);
    EXPECT_EQ(paxs.Items(1).nome(), u"JOÃO"_s);
    EXPECT_TRUE(paxs.Items(1).bilhetes().bilhete().numero().isEmpty()); // pax without bilhetes
    // Conversion happens in the accessor and not at loading, so the AB in this idpax leaves the
    // same passenger's nome readable.
    EXPECT_THROW(paxs.Items(1).idpax(), EConvertError);
    // With two passengers index 2 is one past the end; it gives an absent element instead of
    // throwing.
    EXPECT_FALSE(paxs.Items(2).Existe());
    EXPECT_EQ(reservas.Items(1).info().pedido(), -5);
    EXPECT_THROW(reservas.Items(1).info().tipo(), EConvertError); // absent integer
}

// A root without children is a valid export with no bookings, the answer TParReserve gives for a
// PIN and period it has nothing for.
TEST(ReserveExportacao, ReservasSemFilhosNaoListaNada)
{
    TReserveExportacao x("<reservas/>");
    EXPECT_EQ(x.ObterReservas().Count(), 0);
}

// Refusal comes in two stages: the constructor rejects text that does not parse, while the root
// element is checked only by ObterReservas.
TEST(ReserveExportacao, RecusaOutraRaizOuTextoQueNaoEXML)
{
    {
        // Built outside EXPECT_THROW, because well-formed XML has to pass the constructor whatever
        // its root is.
        TReserveExportacao x("<erro>PIN inválido</erro>");
        EXPECT_THROW(x.ObterReservas(), EValidationError);
    }
    {
        // The root's local name is right but it stands in a namespace, which is enough to refuse
        // it.
        TReserveExportacao x(R"(<reservas xmlns="urn:outro"/>)");
        EXPECT_THROW(x.ObterReservas(), EValidationError);
    }
    EXPECT_THROW(TReserveExportacao("Server Error"), EValidationError);
    EXPECT_THROW(TReserveExportacao(""), EValidationError);
    // An entity would expand into the document: refused before reading.
    EXPECT_THROW(TReserveExportacao(R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]><reservas>&e;</reservas>)"),
                 EValidationError);
}

TEST(ReserveExportacao, ConverteInteirosDatasHorasEValores)
{
    // An empty valor means that the text must throw. 2147483647 is the largest int and passes, one
    // more overflows, and a leading space is not trimmed.
    struct CasoInteiro { QString texto; std::optional<int> valor; };
    for (const CasoInteiro& c : {CasoInteiro{u"1234"_s, 1234}, {u"-7"_s, -7}, {u"+7"_s, 7}, {u"2147483647"_s, 2147483647},
                                 {u"2147483648"_s, {}}, {u""_s, {}}, {u"AB12"_s, {}}, {u" 12"_s, {}}, {u"1,0"_s, {}}}) {
        if (c.valor)
            EXPECT_EQ(LerInteiro(c.texto), *c.valor) << c.texto.toStdString();
        else
            EXPECT_THROW(LerInteiro(c.texto), EConvertError) << c.texto.toStdString();
    }
    // Day and month may have one digit, but the year needs four. 31/02/2024 has the right form and
    // is refused because the day does not exist.
    EXPECT_EQ(LerData(u"05/03/2024"_s), QDate(2024, 3, 5));
    EXPECT_EQ(LerData(u"5/3/2024"_s), QDate(2024, 3, 5));
    for (const QString& t : {u"31/02/2024"_s, u"2024-03-05"_s, u"05/03/24"_s, u""_s, u"05/03/2024 10:00"_s})
        EXPECT_THROW(LerData(t), EConvertError) << t.toStdString();
    // Seconds are optional; hour 24, another separator or a fourth part is refused.
    EXPECT_EQ(LerHora(u"08:30"_s), QTime(8, 30));
    EXPECT_EQ(LerHora(u"23:59:58"_s), QTime(23, 59, 58));
    for (const QString& t : {u"24:00"_s, u"8h30"_s, u""_s, u"08:30:00:00"_s})
        EXPECT_THROW(LerHora(t), EConvertError) << t.toStdString();
    // Dots are dropped as thousands marks and the comma starts the cents: 1.234,56 becomes 123456
    // cents. Unlike integers and dates, unreadable or empty text gives zero without an exception,
    // so a caller cannot tell it from a real zero.
    EXPECT_EQ(LerValor(u"1.234,56"_s), Currency::fromCents(123456));
    EXPECT_EQ(LerValor(u"100,00"_s), Currency::fromUnits(100));
    EXPECT_EQ(LerValor(u"abc"_s), Currency());
    EXPECT_EQ(LerValor(u""_s), Currency());
}
