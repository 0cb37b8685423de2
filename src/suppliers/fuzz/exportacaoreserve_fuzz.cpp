#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "suppliers/ReserveExportacao.h"

#include <cstdint>

// The booking export as it arrives, read through its typed view the way the listing and the
// import read it: every element and value of every booking. A refused document (no XML, another
// root) and a value that does not convert end with their exceptions; anything else is a fault.
namespace {

size_t lerReserva(const Reserve::TXMLReservaType& r)
{
    size_t n = 0;
    const auto conv = [&](auto&& f) {
        try {
            f();
        } catch (const EConvertError&) {
        }
    };
    const Reserve::TXMLInfoType i = r.info();
    conv([&] { n += size_t(i.pedido()) & 1; });
    conv([&] { n += size_t(i.tipo()) & 1; });
    conv([&] { n += size_t(Reserve::LerData(i.dataemissao()).day()); });
    for (const QString& t : {i.tarifa(), i.taxas(), i.multa(), i.taxaservico(), i.fee(), i.comissao()})
        n += size_t(Reserve::LerValor(t).raw() & 1);
    n += size_t(i.origemreserva().res().size() + i.emissao().stkt().size() + i.formapgto().size() + i.ccusto().size());
    const Reserve::TXMLPaxsType paxs = r.paxs();
    for (int k = 0; k < paxs.Count(); ++k) {
        n += size_t(paxs.Items(k).nome().size() + paxs.Items(k).bilhetes().bilhete().numero().size());
        conv([&] { n += size_t(paxs.Items(k).idpax()) & 1; });
    }
    const Reserve::TXMLAereosType aereos = r.aereos();
    for (int k = 0; k < aereos.Count(); ++k) {
        const Reserve::TXMLAereoType a = aereos.Items(k);
        n += size_t(a.voo().size() + a.codcia().size());
        conv([&] { n += size_t(Reserve::LerHora(a.horainicial()).hour()); });
    }
    const Reserve::TXMLTerrestresType t = r.terrestres();
    conv([&] { n += size_t(t.hotel().quantidade()) & 1; });
    n += size_t(t.carro().veiculo().size() + t.seguro().ni().size() + t.rodoviario().plano().size());
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray texto(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        Reserve::TReserveExportacao x(texto);
        const Reserve::TXMLReservasType reservas = x.ObterReservas();
        size_t n = 0;
        for (int i = 0; i < reservas.Count(); ++i)
            n += lerReserva(reservas.Items(i));
        (void)n;
    } catch (const EValidationError&) {
    }
    return 0;
}
