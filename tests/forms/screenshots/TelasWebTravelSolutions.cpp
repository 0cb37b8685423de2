// The XML file screen of the WebTravelSolutions events integration, as it opens: nothing listed,
// the notice, the help link and "Abrir Arquivo".
#include "ScreenshotRegistry.h"

#include "suppliers/DmWebTravelSolutionsEventosIntegracao.h"
#include "suppliers/WebTravelSolutionsEventosIntegracao.h"
#include "suppliers/ui/FormBaseIntegracaoArquivoXMLVendaCon.h"

using namespace Qt::StringLiterals;

namespace {

class TTelaArquivoXMLWts : public TFormBaseIntegracaoArquivoXMLVendaCon
{
public:
    TTelaArquivoXMLWts() : FModulo(TCustomDM::Criar<TDmWebTravelSolutionsEventosIntegracao>()) { SetDataModule(FModulo.get()); }

private:
    std::unique_ptr<TDmWebTravelSolutionsEventosIntegracao> FModulo;
};

} // namespace

ZINVO_SCREENSHOT(BaseIntegracaoArquivoXMLVendaCon, "wts-arquivo-xml")
{
    auto tela = std::make_unique<TTelaArquivoXMLWts>();
    tela->setWindowTitle(u"Importação WebTravelSolutions Eventos"_s);
    tela->SetURIIntegracaoAjuda(TWebTravelSolutionsEventosIntegracao::URIAjuda);
    return tela;
}
