#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "suppliers/SchultzPedidosAgencia.h"

#include <cstdint>

// The order document as the service's result holds it, read through its typed view the way the
// listing and the import read it, the one write included. A refused document (no XML, another
// root) and a value that does not convert end with their exceptions; anything else is a fault.
namespace {

template <class F>
void converter(F&& f)
{
    try {
        f();
    } catch (const EConvertError&) {
    }
}

size_t lerPedido(Schultz::TXMLPedidoType p)
{
    size_t n = size_t(p.Status().size() + p.FormaPagamento().size()) + (Schultz::CartaoCredito(p.FormaPagamento()) ? 1 : 0);
    converter([&] { n += size_t(p.Voucher()) & 1; });
    converter([&] { n += size_t(p.ValorMoedaTotal()) & 1; });
    converter([&] { n += size_t(p.ValorFee()) & 1; });
    for (const QString& t : {p.ValorReaisTotal(), p.VlrComissaoAgencia()})
        n += size_t(Schultz::LerValor(t).raw() & 1);
    if (p.SiglaMoeda() == QLatin1String("USS"))
        p.setSiglaMoeda(QStringLiteral("USD"));
    n += size_t(p.SiglaMoeda().size() + p.Viajante().Viajante().size() + p.Pedido().Status().size());
    const Schultz::TXMLPlanoTypeList planos = p.Plano();
    for (int i = 0; i < planos.Count(); ++i) {
        const Schultz::TXMLPlanoType plano = planos.Items(i);
        n += size_t(plano.Produto().size() + plano.TpoProduto().size());
        for (const QString& d : {plano.DataEmissao(), plano.DataInicial(), plano.DataFinal()})
            converter([&] { n += size_t(Schultz::LerData(d).day()); });
        const Schultz::TXMLViajanteTypeList viajantes = plano.Viajante();
        for (int k = 0; k < viajantes.Count(); ++k) {
            const Schultz::TXMLViajanteType v = viajantes.Items(k);
            converter([&] { n += size_t(v.IdViajante()) & 1; });
            n += size_t(v.Viajante().size() + v.Cpf().size());
            for (const QString& t : {v.ValorTaxas(), v.ValorMoeda(), v.ValorReais()})
                n += size_t(Schultz::LerValor(t).raw() & 1);
        }
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray texto(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const std::unique_ptr<TNFERespostaXML> documento = Schultz::CarregarPedidosAgencia(texto);
        const Schultz::TXMLPedidosAgenciaType pedidos = Schultz::GetPedidosAgencia(*documento);
        size_t n = 0;
        for (int i = 0; i < pedidos.Count(); ++i)
            n += lerPedido(pedidos.Items(i));
        (void)n;
    } catch (const EValidationError&) {
    }
    return 0;
}
