/*
 * Feeds arbitrary bytes to the booking file reader and walks the resulting views. The entry point
 * parses the input, lerReservaWts goes through the sections, and lerPassageiros serves both the
 * booking's passengers and the flight's. Readings that may raise EConvertError go through
 * convertendo, so one bad value does not end the walk, while EValidationError ends it for the
 * whole input. The results add up in n, whose final value is discarded.
 */
#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "suppliers/WebTravelSolutionsReservaWts.h"

#include <cstdint>

// The WebTravelSolutions booking file as the user hands it over, read through its typed view the
// way the listing and the import read it. A refused document (no XML, another root) and a value
// that is absent or does not convert end with their exceptions; anything else is a fault.
namespace {

// Stops EConvertError alone, and what is left of the lambda is skipped. Values sharing one lambda
// are therefore dropped together, which is why independent ones get a call each.
template <class F>
void convertendo(F&& f)
{
    try {
        f();
    } catch (const EConvertError&) {
    }
}

size_t lerPassageiros(const Wts::TXMLPassageirosType& Lista)
{
    size_t n = 0;
    for (int i = 0; i < Lista.Count(); ++i) {
        const Wts::TXMLPassageiroType p = Lista.Items(i);
        convertendo([&] { n += size_t(p.Nome().size()); });
        // Neither of these demands a text, so an absent element reads as empty and needs no
        // convertendo.
        n += size_t(p.Bilhete().size() + p.Idade().size());
    }
    // Asks for the item one past the last on purpose, index 0 for an empty list, to run the
    // out-of-range path as well.
    return n + size_t(Lista.Items(Lista.Count()).Existe());
}

size_t lerReservaWts(const Wts::TXMLReservaWtsType& r)
{
    size_t n = 0;
    const Wts::TXMLLocWtsType loc = r.LocWts();
    convertendo([&] { n += size_t(loc.LocWts().size()); });
    convertendo([&] { n += size_t(loc.DataCriacao().date().day()); });
    n += lerPassageiros(r.Passageiros());
    const Wts::TXMLAereoType a = r.Aereos().Aereo();
    convertendo([&] { n += size_t(a.Localizador().size()); });
    // Amounts are read without demanding that the element be present, so they stand outside
    // convertendo and a conversion exception here would not be stopped by it.
    for (const Currency& c : {a.Taxa(), a.TotalNet(), a.TarifaVenda(), a.TaxaServicoVenda(), a.TotalVenda()})
        n += size_t(c.raw() & 1);
    const Wts::TXMLTrechosType trechos = a.Trechos();
    for (int i = 0; i < trechos.Count(); ++i) {
        const Wts::TXMLTrechoType t = trechos.Items(i);
        convertendo([&] { n += size_t(t.NrVoo()) & 1; });
        convertendo([&] { n += size_t(t.DataPartida().time().hour() + t.DataChegada().time().minute()); });
        convertendo([&] { n += size_t(t.Cia().size() + t.Origem().size() + t.Destino().size() + t.ClasseReserva().size()); });
    }
    n += lerPassageiros(a.Passageiros());
    const Wts::TXMLHotelType h = r.Hoteis().Hotel();
    // The remainder is -1 for an odd negative difference. With both texts empty the sum is then
    // -1, which wraps around in size_t; that is well defined, and n is only a sink.
    n += size_t(h.IdHotel().size() + h.Cidade().size() + (h.TotalVenda() - h.TotalNet()).raw() % 2);
    convertendo([&] { n += size_t(h.NomeHotel().size()); });
    convertendo([&] { n += size_t(h.CheckIn().day() + h.CheckOut().month()); });
    const Wts::TXMLQuartosType quartos = h.Quartos();
    // Only the first room is read, and only if there is one, since TipoQuarto and NomeQuarto must
    // not be empty.
    if (quartos.Count() > 0) {
        const Wts::TXMLQuartoType q = quartos.Items(0);
        n += size_t(q.Regime().size());
        convertendo([&] { n += size_t(q.TipoQuarto().size() + q.NomeQuarto().size()); });
    }
    const Wts::TXMLReceptivosType servicos = r.Receptivos();
    for (int i = 0; i < servicos.Count(); ++i) {
        const Wts::TXMLReceptivoType s = servicos.Items(i);
        n += size_t(s.Servico().size() + s.Cidade().size() + s.IdFornecedor().size() + (s.ValorVenda() - s.ValorNet()).raw() % 2);
        convertendo([&] { n += size_t(s.Data().day()); });
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray texto(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // x has to outlive the views, which point into its tree.
        Wts::TArquivoReservaWts x(texto);
        (void)lerReservaWts(x.GetReservaWts());
    } catch (const EValidationError&) {
    }
    // A refused document also ends here, as a normal run.
    return 0;
}
