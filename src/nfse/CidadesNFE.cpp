#include "nfse/CidadesNFE.h"

#include "nfse/NFEManager.h"
#include "nfse/providers/NFECuritiba.h"
#include "nfse/providers/Barueri.h"
#include "nfse/providers/Abaco.h"
#include "nfse/providers/Betha.h"
#include "nfse/providers/Contagem.h"
#include "nfse/providers/Thema.h"
#include "nfse/providers/NFEBHISS.h"
#include "nfse/providers/NFEGinfes.h"
#include "nfse/providers/NFEGoiania.h"
#include "nfse/providers/NFEOsasco.h"
#include "nfse/providers/NFESIGISSWeb.h"
#include "nfse/providers/NFESaoPaulo.h"
#include "nfse/providers/NFETiplan.h"
#include "nfse/providers/Centi.h"
#include "nfse/providers/GovDigital.h"
#include "nfse/providers/IssWeb.h"
#include "nfse/providers/Infisc.h"
#include "nfse/providers/Maringa.h"
#include "nfse/providers/WebISS.h"
#include "nfse/providers/NotaControl.h"
#include "nfse/providers/Generativa.h"
#include "nfse/providers/SeteLagoas.h"
#include "nfse/providers/Conam.h"
#include "nfse/providers/Londrina.h"
#include "nfse/providers/Rlz.h"
#include "nfse/providers/Simpliss.h"
#include "nfse/providers/GeisWeb.h"
#include "nfse/providers/Itaguai.h"
#include "nfse/providers/SigCorp.h"
#include "nfse/providers/CaboFrio.h"
#include "nfse/providers/Fortaleza.h"
#include "nfse/providers/DSF.h"
#include "nfse/providers/SaoLuis.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using TCriarFabrica = std::function<std::unique_ptr<TNFEBaseFactory>()>;

// One row per city, in the order the settings list them first: the cities of the provider
// families come first, then the other municipal providers. The providers' own libraries add
// their rows here.
const std::vector<TCriarFabrica>& tabelaCidades()
{
    static const std::vector<TCriarFabrica> tabela = {
        [] { return std::make_unique<TNFESaoCaetanoSulFactory>(); },
        [] { return std::make_unique<TNFEMacaeFactory>(); },
        [] { return std::make_unique<TNFEOsascoFactory>(); },
        [] { return std::make_unique<TNFESantaBarbaraFactory>(); },
        [] { return std::make_unique<TNFEAmericanaFactory>(); },
        [] { return std::make_unique<TNFECuritibaFactory>(); },
        [] { return std::make_unique<TNFESaoBernardoDoCampoFactory>(); },
        [] { return std::make_unique<TNFECamposDosGoytacazesFactory>(); },
        [] { return std::make_unique<TNFESaoPauloFactory>(); },
        [] { return std::make_unique<TNFEBentoGoncalvesFactory>(); },
        [] { return std::make_unique<TNFEVarzeaGrandeFactory>(); },
        [] { return std::make_unique<TNFECanoasFactory>(); },
        [] { return std::make_unique<TNFERondonopolisFactory>(); },
        // Thema and Contagem
        [] { return std::make_unique<TNFEContagemFactory>(); },
        [] { return std::make_unique<TNFESaoLeopoldoFactory>(); },
        // The synchronous ABRASF 2.0x cities: WebISS, Maringá and GovDigital.
        [] { return std::make_unique<TNFEAracajuFactory>(); },
        [] { return std::make_unique<TNFENiteroiFactory>(); },
        [] { return std::make_unique<TNFEMaringaFactory>(); },
        [] { return std::make_unique<TNFEGuaxupeFactory>(); },
        [] { return std::make_unique<TNFEItajubaFactory>(); },
        [] { return std::make_unique<TNFEPocosDeCaldasFactory>(); },
        [] { return std::make_unique<TNFEParacatuFactory>(); },
        [] { return std::make_unique<TNFEDivinopolisFactory>(); },
        [] { return std::make_unique<TNFEPrataFactory>(); },
        [] { return std::make_unique<TNFESaoJoseDaLapaFactory>(); },
        [] { return std::make_unique<TNFEPedroLeopoldoFactory>(); },
        [] { return std::make_unique<TNFETeixeiraDeFreitasFactory>(); },
        [] { return std::make_unique<TNFETeofiloOtoniFactory>(); },
        [] { return std::make_unique<TNFEBeloOrienteFactory>(); },
        [] { return std::make_unique<TNFEAraguariFactory>(); },
        [] { return std::make_unique<TNFEBragancaPaulistaFactory>(); },
        [] { return std::make_unique<TNFEUnaiFactory>(); },
        [] { return std::make_unique<TNFELavrasFactory>(); },
        [] { return std::make_unique<TNFEVargemGrandePaulistaFactory>(); },
        [] { return std::make_unique<TNFEAnapolisFactory>(); },
        [] { return std::make_unique<TNFEBeloHorizonteFactory>(); },
        [] { return std::make_unique<TNFEGoianiaFactory>(); },
        // IssWeb and Centi: synchronous calls that carry the user and password.
        [] { return std::make_unique<TNFEFernandopolisFactory>(); },
        [] { return std::make_unique<TNFEJoseBonifacioFactory>(); },
        [] { return std::make_unique<TNFEAguasLindasDeGoiasFactory>(); },
        // Barueri: the upload file and the answer file read back.
        [] { return std::make_unique<TNFEBarueriFactory>(); },
        // Infisc
        [] { return std::make_unique<TNFECaxiasDoSulFactory>(); },
        // Generativa and Sete Lagoas: upload files recorded by the manual return.
        [] { return std::make_unique<TNFETaboaoDaSerraFactory>(); },
        [] { return std::make_unique<TNFETaubateFactory>(); },
        [] { return std::make_unique<TNFESeteLagoasFactory>(); },
        // Conam and Simpliss: the batch goes as the service's typed request.
        [] { return std::make_unique<TNFELimeiraFactory>(); },
        [] { return std::make_unique<TNFEPiracicabaFactory>(); },
        [] { return std::make_unique<TNFECarapicuibaFactory>(); },
        [] { return std::make_unique<TNFESaoJoaoDaBoaVistaFactory>(); },
        [] { return std::make_unique<TNFESaoJoseDoRioPardoFactory>(); },
        // GeisWeb, Itaguaí and SigCorp: fixed-width RPS upload files, the result recorded by hand.
        [] { return std::make_unique<TNFEMogiMirimFactory>(); },
        [] { return std::make_unique<TNFEVotorantimFactory>(); },
        [] { return std::make_unique<TNFETieteFactory>(); },
        [] { return std::make_unique<TNFEItaguaiFactory>(); },
        [] { return std::make_unique<TNFEItapiraFactory>(); },
        [] { return std::make_unique<TNFESaoJoaoDeMeritiFactory>(); },
        [] { return std::make_unique<TNFEMogiGuacuFactory>(); },
        [] { return std::make_unique<TNFECianorteFactory>(); },
        [] { return std::make_unique<TNFESaoGoncaloFactory>(); },
        // Cabo Frio and Fortaleza: typed rpc services of their own.
        [] { return std::make_unique<TNFECaboFrioFactory>(); },
        [] { return std::make_unique<TNFEFortalezaFactory>(); },
        // DSF: RPS numbered by the city.
        [] { return std::make_unique<TNFETeresinaFactory>(); },
        [] { return std::make_unique<TNFECampinasFactory>(); },
        [] { return std::make_unique<TNFESorocabaFactory>(); },
        [] { return std::make_unique<TNFESaoLuisFactory>(); },
        // Londrina: one NFS-e per typed rpc call, issued at once.
        [] { return std::make_unique<TNFELondrinaFactory>(); },
        // RLZ (Jales): one NFS-e per typed rpc/encoded call, issued at once.
        [] { return std::make_unique<TNFEJalesFactory>(); },
    };
    return tabela;
}

} // namespace

void RegistrarNotasFiscaisEletronicas(TNFEManager& Manager)
{
    QList<QPair<QString, TNFEBaseFactory*>> existentes;
    Manager.PreencherLista(existentes);
    for (const TCriarFabrica& criar : tabelaCidades()) {
        std::unique_ptr<TNFEBaseFactory> f = criar();
        const bool registrada = std::any_of(existentes.begin(), existentes.end(),
                                            [&f](const auto& e) { return e.second->ID() == f->ID(); });
        if (!registrada)
            Manager.Registrar(std::move(f));
    }
}

void RegistrarNotasFiscaisEletronicas() { RegistrarNotasFiscaisEletronicas(ObterNFEManager()); }
