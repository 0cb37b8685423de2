// The preview of the sample report (sales by seller, two columns).
#include "ScreenshotRegistry.h"

#include "DadosVendasMemoria.h"
#include "VendasPorVendedorReport.h"

#include "reports/ui/FormPreviewRelatorio.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds the sample data and the report module. Dados is declared before Modulo, so the module is
// destroyed first and its pointers into Dados stay valid; both are set before Preparar runs.
struct TAmostraRelatorio
{
    TAmostraRelatorio() : Modulo(TCustomDM::Criar<TDmVendasPorVendedorReport>())
    {
        Modulo->Vendas = &Dados.Vendas;
        Modulo->Itens = &Dados.Itens;
        Modulo->Preparar();
    }
    TDadosVendasMemoria Dados;
    std::unique_ptr<TDmVendasPorVendedorReport> Modulo;
};

// TAmostraRelatorio must stay the first base: bases are built in order, and the preview's
// constructor already needs Modulo.
class TPreviewAmostra : private TAmostraRelatorio, public TFormPreviewRelatorio
{
public:
    TPreviewAmostra() : TAmostraRelatorio(), TFormPreviewRelatorio(Modulo->Report(), Modulo.get())
    {
        resize(1000, 800);
    }
};

} // namespace

ZINVO_SCREENSHOT(PreviewRelatorio, "relatorio-preview")
{
    auto tela = std::make_unique<TPreviewAmostra>();
    TPreviewAmostra* p = tela.get();
    // The raw pointer stays good after the return, since moving the unique_ptr does not move the
    // form.
    DepoisDeExibir(p, [p] { p->setZoom(0.9); });
    return tela;
}

ZINVO_SCREENSHOT(PreviewRelatorioLocalizar, "relatorio-preview-localizar")
{
    auto tela = std::make_unique<TPreviewAmostra>();
    TPreviewAmostra* p = tela.get();
    DepoisDeExibir(p, [p] {
        p->setZoom(1.5);
        p->Localizar(u"Carla Dias"_s);
    });
    return tela;
}
