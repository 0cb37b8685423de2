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
#include "nfse/providers/Variantes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// The cities that take a family as it is: only their id and name.

class TNFERibeiraoPretoFactory : public TNFEBaseGinfesFactory
{
public:
    TNFERibeiraoPretoFactory()
    {
        FID = u"{FDDE40A4-736D-407B-9BB8-09618BEDB2A1}"_s;
        FNomeCidade = u"Ribeirão Preto, SP"_s;
    }
};

class TNFESaoJoseDoRioPretoFactory : public TNFEBaseGinfesFactory
{
public:
    TNFESaoJoseDoRioPretoFactory()
    {
        FID = u"{E53CE3B3-F758-4E44-A0C5-20F53775D3C3}"_s;
        FNomeCidade = u"São José do Rio Preto, SP"_s;
    }
};

class TNFEMauaFactory : public TNFEBaseGinfesFactory
{
public:
    TNFEMauaFactory()
    {
        FID = u"{99129FCA-5BC2-44CA-B52D-1FB8881EE82F}"_s;
        FNomeCidade = u"Mauá, SP"_s;
    }
};

class TNFESaoJoseDosCamposFactory : public TNFEBaseGinfesFactory
{
public:
    TNFESaoJoseDosCamposFactory()
    {
        FID = u"{41DD264B-3FA1-4C40-9B47-44991D015741}"_s;
        FNomeCidade = u"São José dos Campos, SP"_s;
    }
};

class TNFECascavelFactory : public TNFEBaseNotaControlFactory
{
public:
    TNFECascavelFactory()
    {
        FID = u"{461096BC-C82A-4131-950E-B0F38AF76C06}"_s;
        FNomeCidade = u"Cascavel, PR"_s;
    }
};

class TNFESumareFactory : public TNFEBaseFactory
{
public:
    TNFESumareFactory()
    {
        FNFEClass = Classe<TNFESIGISSWeb>();
        FFrameConfigClass = u"TFrameNFESIGISSWebConfig"_s;
        FID = u"{664178DA-0963-401F-B2D9-D25A5433B734}"_s;
        FNomeCidade = u"Sumaré, SP"_s;
    }
};

class TNFEAraraquaraFactory : public TNFEBaseGinfesFactory
{
public:
    TNFEAraraquaraFactory()
    {
        FID = u"{9E1D890D-DA56-48F7-B215-CB35B25E47BF}"_s;
        FNomeCidade = u"Araraquara, SP"_s;
    }
};

class TNFEAparecidaDeGoianiaFactory : public TNFEBaseNotaControlFactory
{
public:
    TNFEAparecidaDeGoianiaFactory()
    {
        FID = u"{5C78BC23-5A52-413C-A3BF-4F6E244784AE}"_s;
        FNomeCidade = u"Aparecida de Goiânia, GO"_s;
    }
};

class TNFEJundiaiFactory : public TNFEBaseGinfesFactory
{
public:
    TNFEJundiaiFactory()
    {
        FID = u"{BF72CDCB-4901-43B7-BA4C-322528CA48EE}"_s;
        FNomeCidade = u"Jundiaí, SP"_s;
    }
};

class TNFESantoAndreFactory : public TNFEBaseGinfesFactory
{
public:
    TNFESantoAndreFactory()
    {
        FID = u"{C7EBAE21-9764-4320-97DF-2E2A256FA748}"_s;
        FNomeCidade = u"Santo André, SP"_s;
    }
};

class TNFEJuizDeForaFactory : public TNFEBaseFactory
{
public:
    TNFEJuizDeForaFactory()
    {
        FNFEClass = Classe<TNFEBHISS>();
        FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
        FID = u"{73056BA0-1918-48CB-8BD5-DED059934013}"_s;
        FNomeCidade = u"Juiz de Fora, MG"_s;
    }
};

class TNFENovoHamburgoFactory : public TNFEBaseNotaControlFactory
{
public:
    TNFENovoHamburgoFactory()
    {
        FID = u"{BC9FD093-6A62-4FC4-B1B4-0FE2EDAC9631}"_s;
        FNomeCidade = u"Novo Hamburgo, RS"_s;
    }
};

class TNFERioClaroFactory : public TNFEBaseGinfesFactory
{
public:
    TNFERioClaroFactory()
    {
        FID = u"{26C34AE5-33EF-45BE-A510-5B466E04A242}"_s;
        FNomeCidade = u"Rio Claro, SP"_s;
    }
};

class TNFEBetimFactory : public TNFEBaseGinfesFactory
{
public:
    TNFEBetimFactory()
    {
        FID = u"{6857B4A3-2E7E-4A29-BA60-FA14EE00B179}"_s;
        FNomeCidade = u"Betim, MG"_s;
    }
};

class TNFESuzanoFactory : public TNFEBaseGinfesFactory
{
public:
    TNFESuzanoFactory()
    {
        FID = u"{2351019F-9098-4E44-B4F6-415F90EAFABD}"_s;
        FNomeCidade = u"Suzano, SP"_s;
    }
};

class TNFECotiaFactory : public TNFEBaseGinfesFactory
{
public:
    TNFECotiaFactory()
    {
        FID = u"{ACA84270-C0CF-46F0-A04D-3BE93A2F145F}"_s;
        FNomeCidade = u"Cotia, SP"_s;
    }
};

// The one-city variants of other families.

class TNFERioDeJaneiroFactory : public TNFEBaseFactory
{
public:
    TNFERioDeJaneiroFactory()
    {
        FNFEClass = Classe<TNFERioDeJaneiro>();
        FFrameConfigClass = u"TFrameNFETiplanConfig"_s;
        FID = u"{9C469610-1540-466D-B7CA-EDDC950126BB}"_s;
        FNomeCidade = u"Rio de Janeiro, RJ"_s;
    }
};

class TNFEGuarulhosFactory : public TNFEBaseGinfesFactory
{
public:
    TNFEGuarulhosFactory()
    {
        FNFEClass = Classe<TNFEGuarulhos>();
        FID = u"{1AB46E9F-96A9-47DB-A144-17E39D5E16AE}"_s;
        FNomeCidade = u"Guarulhos, SP"_s;
    }
};

class TNFEPortoAlegreFactory : public TNFEBaseFactory
{
public:
    TNFEPortoAlegreFactory()
    {
        FNFEClass = Classe<TNFPortoAlegre>();
        FFrameConfigClass = u"TFrameNFEAbrasfConfigWebservice"_s;
        FID = u"{F4872986-2386-4739-A48A-CAFA228B08DA}"_s;
        FNomeCidade = u"Porto Alegre, RS"_s;
    }
};

class TNFERecifeFactory : public TNFEBaseFactory
{
public:
    TNFERecifeFactory()
    {
        FNFEClass = Classe<TNFERecifeExportacao>();
        FFrameConfigClass = u"TFrameNFETiplanConfig"_s;
        FID = u"{4FD0591F-4D54-460E-A023-46CBACD32166}"_s;
        FNomeCidade = u"Recife, PE"_s;
    }
};

class TNFESantosFactory : public TNFEBaseFactory
{
public:
    TNFESantosFactory()
    {
        FNFEClass = Classe<TNFESantos>();
        FFrameConfigClass = u"TFrameNFEGinfesConfig"_s;
        FID = u"{F33B5700-28FE-41F2-82C0-E3C06F16B45D}"_s;
        FNomeCidade = u"Santos, SP"_s;
    }
};

class TNFEHortolandiaFactory : public TNFEBaseFactory
{
public:
    TNFEHortolandiaFactory()
    {
        FNFEClass = Classe<TNFEHortolandia>();
        FFrameConfigClass = u"TFrameNFEGinfesConfig"_s;
        FID = u"{8303F78D-E7F3-46DC-AF45-4D8979C7479D}"_s;
        FNomeCidade = u"Hortolândia, SP"_s;
    }
};

class TNFECuiabaFactory : public TNFEBaseNotaControlFactory
{
public:
    TNFECuiabaFactory()
    {
        FNFEClass = Classe<TNFECuiaba>();
        FID = u"{BC86ED21-AC5C-4C71-A99C-9F3E5A072E39}"_s;
        FNomeCidade = u"Cuiabá, MT"_s;
    }
};

class TNFENatalFactory : public TNFEBaseFactory
{
public:
    TNFENatalFactory()
    {
        FNFEClass = Classe<TNFENatalExportacao>();
        FFrameConfigClass = u"TFrameNFENatalConfig"_s;
        FID = u"{0B4C65F6-AD73-4083-AA43-D0929E6D0EDB}"_s;
        FNomeCidade = u"Natal, RN"_s;
    }
};

namespace {

using TCriarFabrica = std::function<std::unique_ptr<TNFEBaseFactory>()>;

// One row per city, in the registry's order (the settings list them sorted by name). The
// number is the city's row in the registry's table (tests/nfse/data/cidades.tsv).
const std::vector<TCriarFabrica>& tabelaCidades()
{
    static const std::vector<TCriarFabrica> tabela = {
        [] { return std::make_unique<TNFESaoCaetanoSulFactory>(); }, // 1
        [] { return std::make_unique<TNFEMacaeFactory>(); }, // 2
        [] { return std::make_unique<TNFEOsascoFactory>(); }, // 3
        [] { return std::make_unique<TNFEAnapolisFactory>(); }, // 4
        [] { return std::make_unique<TNFEBeloHorizonteFactory>(); }, // 5
        [] { return std::make_unique<TNFESantaBarbaraFactory>(); }, // 6
        [] { return std::make_unique<TNFEAmericanaFactory>(); }, // 7
        [] { return std::make_unique<TNFECuritibaFactory>(); }, // 8
        [] { return std::make_unique<TNFEGoianiaFactory>(); }, // 9
        [] { return std::make_unique<TNFESaoBernardoDoCampoFactory>(); }, // 10
        [] { return std::make_unique<TNFECamposDosGoytacazesFactory>(); }, // 11
        [] { return std::make_unique<TNFESaoPauloFactory>(); }, // 12
        [] { return std::make_unique<TNFEPiracicabaFactory>(); }, // 13
        [] { return std::make_unique<TNFEItaguaiFactory>(); }, // 14
        [] { return std::make_unique<TNFERibeiraoPretoFactory>(); }, // 15
        [] { return std::make_unique<TNFEMogiMirimFactory>(); }, // 16
        [] { return std::make_unique<TNFESaoJoseDoRioPretoFactory>(); }, // 17
        [] { return std::make_unique<TNFETeresinaFactory>(); }, // 18
        [] { return std::make_unique<TNFEItapiraFactory>(); }, // 19
        [] { return std::make_unique<TNFECampinasFactory>(); }, // 20
        [] { return std::make_unique<TNFEAracajuFactory>(); }, // 21
        [] { return std::make_unique<TNFEMauaFactory>(); }, // 22
        [] { return std::make_unique<TNFELimeiraFactory>(); }, // 23
        [] { return std::make_unique<TNFESaoJoseDosCamposFactory>(); }, // 24
        [] { return std::make_unique<TNFESaoJoaoDeMeritiFactory>(); }, // 25
        [] { return std::make_unique<TNFEMogiGuacuFactory>(); }, // 26
        [] { return std::make_unique<TNFETaboaoDaSerraFactory>(); }, // 27
        [] { return std::make_unique<TNFERioDeJaneiroFactory>(); }, // 28
        [] { return std::make_unique<TNFECascavelFactory>(); }, // 29
        [] { return std::make_unique<TNFESumareFactory>(); }, // 30
        [] { return std::make_unique<TNFEGuarulhosFactory>(); }, // 31
        [] { return std::make_unique<TNFETaubateFactory>(); }, // 32
        [] { return std::make_unique<TNFENiteroiFactory>(); }, // 33
        [] { return std::make_unique<TNFEAraraquaraFactory>(); }, // 34
        [] { return std::make_unique<TNFEAparecidaDeGoianiaFactory>(); }, // 35
        [] { return std::make_unique<TNFENatalFactory>(); }, // 36
        [] { return std::make_unique<TNFEJundiaiFactory>(); }, // 37
        [] { return std::make_unique<TNFESorocabaFactory>(); }, // 38
        [] { return std::make_unique<TNFESantoAndreFactory>(); }, // 39
        [] { return std::make_unique<TNFELondrinaFactory>(); }, // 40
        [] { return std::make_unique<TNFEContagemFactory>(); }, // 41
        [] { return std::make_unique<TNFEMaringaFactory>(); }, // 42
        [] { return std::make_unique<TNFEJuizDeForaFactory>(); }, // 43
        [] { return std::make_unique<TNFENovoHamburgoFactory>(); }, // 44
        [] { return std::make_unique<TNFECianorteFactory>(); }, // 45
        [] { return std::make_unique<TNFESaoGoncaloFactory>(); }, // 46
        [] { return std::make_unique<TNFERioClaroFactory>(); }, // 47
        [] { return std::make_unique<TNFECaboFrioFactory>(); }, // 48
        [] { return std::make_unique<TNFEBetimFactory>(); }, // 49
        [] { return std::make_unique<TNFESuzanoFactory>(); }, // 50
        [] { return std::make_unique<TNFEBarueriFactory>(); }, // 51
        [] { return std::make_unique<TNFESeteLagoasFactory>(); }, // 52
        [] { return std::make_unique<TNFEFortalezaFactory>(); }, // 53
        [] { return std::make_unique<TNFEVotorantimFactory>(); }, // 54
        [] { return std::make_unique<TNFESaoLeopoldoFactory>(); }, // 55
        [] { return std::make_unique<TNFETieteFactory>(); }, // 56
        [] { return std::make_unique<TNFECarapicuibaFactory>(); }, // 57
        [] { return std::make_unique<TNFEBentoGoncalvesFactory>(); }, // 58
        [] { return std::make_unique<TNFEPortoAlegreFactory>(); }, // 59
        [] { return std::make_unique<TNFERecifeFactory>(); }, // 60
        [] { return std::make_unique<TNFECotiaFactory>(); }, // 61
        [] { return std::make_unique<TNFESaoLuisFactory>(); }, // 62
        [] { return std::make_unique<TNFESaoJoaoDaBoaVistaFactory>(); }, // 63
        [] { return std::make_unique<TNFESaoJoseDoRioPardoFactory>(); }, // 64
        [] { return std::make_unique<TNFECanoasFactory>(); }, // 65
        [] { return std::make_unique<TNFESantosFactory>(); }, // 66
        [] { return std::make_unique<TNFEHortolandiaFactory>(); }, // 67
        [] { return std::make_unique<TNFEJalesFactory>(); }, // 68
        [] { return std::make_unique<TNFEAguasLindasDeGoiasFactory>(); }, // 69
        [] { return std::make_unique<TNFECaxiasDoSulFactory>(); }, // 70
        [] { return std::make_unique<TNFEFernandopolisFactory>(); }, // 71
        [] { return std::make_unique<TNFEJoseBonifacioFactory>(); }, // 72
        [] { return std::make_unique<TNFEVarzeaGrandeFactory>(); }, // 73
        [] { return std::make_unique<TNFECuiabaFactory>(); }, // 74
        [] { return std::make_unique<TNFERondonopolisFactory>(); }, // 75
        [] { return std::make_unique<TNFEGuaxupeFactory>(); }, // 76
        [] { return std::make_unique<TNFEItajubaFactory>(); }, // 77
        [] { return std::make_unique<TNFEPocosDeCaldasFactory>(); }, // 78
        [] { return std::make_unique<TNFEParacatuFactory>(); }, // 79
        [] { return std::make_unique<TNFEDivinopolisFactory>(); }, // 80
        [] { return std::make_unique<TNFEPrataFactory>(); }, // 81
        [] { return std::make_unique<TNFESaoJoseDaLapaFactory>(); }, // 82
        [] { return std::make_unique<TNFEPedroLeopoldoFactory>(); }, // 83
        [] { return std::make_unique<TNFETeixeiraDeFreitasFactory>(); }, // 84
        [] { return std::make_unique<TNFETeofiloOtoniFactory>(); }, // 85
        [] { return std::make_unique<TNFEBeloOrienteFactory>(); }, // 86
        [] { return std::make_unique<TNFEAraguariFactory>(); }, // 87
        [] { return std::make_unique<TNFEBragancaPaulistaFactory>(); }, // 88
        [] { return std::make_unique<TNFEUnaiFactory>(); }, // 89
        [] { return std::make_unique<TNFELavrasFactory>(); }, // 90
        [] { return std::make_unique<TNFEVargemGrandePaulistaFactory>(); }, // 91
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
