/*
 * Builds one factory per city and hands the manager those whose ids it does not hold yet. Two
 * templates serve the cities defined here: one inherits a provider family's factory and sets only
 * id and name, the other sets provider class, settings page, id and name directly. The other
 * cities' factories come from the provider headers. A table of creator functions fixes the order,
 * and registration walks it, so a city needs both a factory class and a row in the table to take
 * effect.
 */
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

// A city that takes its family as it is: the family's factory with the city's id and name.
template <class TFamilia>
class TCidadeDaFamilia : public TFamilia
{
protected:
    // Protected, so the template serves only as a base: each city is its own class that passes its
    // id and name up.
    TCidadeDaFamilia(const char16_t* ID, const char16_t* Nome)
    {
        // The family's constructor has already run, so its provider class and page stay and only
        // these two fields are replaced. The "this->" is required because the base is a template
        // parameter, and a bare FID would not be looked up there.
        this->FID = QString::fromUtf16(ID);
        this->FNomeCidade = QString::fromUtf16(Nome);
    }
};

// A city of one provider class and page.
template <class TProvedor>
class TCidadeDe : public TNFEBaseFactory
{
protected:
    // The three parameters have the same type and the page comes first, so swapped arguments would
    // still compile and give the city a wrong id or page.
    TCidadeDe(const char16_t* Frame, const char16_t* ID, const char16_t* Nome)
    {
        // The base is a plain class here, so the fields are reachable without "this->". Nothing is
        // inherited from a family: provider class and page are both set in this constructor.
        FNFEClass = Classe<TProvedor>();
        // The page is kept as a class name in text, so renaming the frame class means changing
        // each city that names it.
        FFrameConfigClass = QString::fromUtf16(Frame);
        FID = QString::fromUtf16(ID);
        FNomeCidade = QString::fromUtf16(Nome);
    }
};

// The cities that take a family as it is.

class TNFERibeiraoPretoFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    // The id is what registration compares, braces included. It must be unique among the cities,
    // and a changed id makes the city look like a new one to the manager.
    TNFERibeiraoPretoFactory() : TCidadeDaFamilia(u"{FDDE40A4-736D-407B-9BB8-09618BEDB2A1}", u"Ribeirão Preto, SP") {}
};

class TNFESaoJoseDoRioPretoFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFESaoJoseDoRioPretoFactory() : TCidadeDaFamilia(u"{E53CE3B3-F758-4E44-A0C5-20F53775D3C3}", u"São José do Rio Preto, SP") {}
};

class TNFEMauaFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFEMauaFactory() : TCidadeDaFamilia(u"{99129FCA-5BC2-44CA-B52D-1FB8881EE82F}", u"Mauá, SP") {}
};

class TNFESaoJoseDosCamposFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFESaoJoseDosCamposFactory() : TCidadeDaFamilia(u"{41DD264B-3FA1-4C40-9B47-44991D015741}", u"São José dos Campos, SP") {}
};

// Takes the NotaControl family instead of the Ginfes one of the cities above; with the constructor
// body empty, the family's provider class and page apply as they are.
class TNFECascavelFactory : public TCidadeDaFamilia<TNFEBaseNotaControlFactory>
{
public:
    TNFECascavelFactory() : TCidadeDaFamilia(u"{461096BC-C82A-4131-950E-B0F38AF76C06}", u"Cascavel, PR") {}
};

// Unlike its neighbours this city has no family factory behind it, so the provider class is the
// template argument and the page is named in the constructor.
class TNFESumareFactory : public TCidadeDe<TNFESIGISSWeb>
{
public:
    TNFESumareFactory() : TCidadeDe(u"TFrameNFESIGISSWebConfig", u"{664178DA-0963-401F-B2D9-D25A5433B734}", u"Sumaré, SP") {}
};

class TNFEAraraquaraFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFEAraraquaraFactory() : TCidadeDaFamilia(u"{9E1D890D-DA56-48F7-B215-CB35B25E47BF}", u"Araraquara, SP") {}
};

class TNFEAparecidaDeGoianiaFactory : public TCidadeDaFamilia<TNFEBaseNotaControlFactory>
{
public:
    TNFEAparecidaDeGoianiaFactory() : TCidadeDaFamilia(u"{5C78BC23-5A52-413C-A3BF-4F6E244784AE}", u"Aparecida de Goiânia, GO") {}
};

class TNFEJundiaiFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFEJundiaiFactory() : TCidadeDaFamilia(u"{BF72CDCB-4901-43B7-BA4C-322528CA48EE}", u"Jundiaí, SP") {}
};

class TNFESantoAndreFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFESantoAndreFactory() : TCidadeDaFamilia(u"{C7EBAE21-9764-4320-97DF-2E2A256FA748}", u"Santo André, SP") {}
};

// Built directly on TNFEBHISS, with the page named here; a change to a family factory does not
// reach this city.
class TNFEJuizDeForaFactory : public TCidadeDe<TNFEBHISS>
{
public:
    TNFEJuizDeForaFactory() : TCidadeDe(u"TFrameNFEAbrasfConfigWebservice", u"{73056BA0-1918-48CB-8BD5-DED059934013}", u"Juiz de Fora, MG") {}
};

class TNFENovoHamburgoFactory : public TCidadeDaFamilia<TNFEBaseNotaControlFactory>
{
public:
    TNFENovoHamburgoFactory() : TCidadeDaFamilia(u"{BC9FD093-6A62-4FC4-B1B4-0FE2EDAC9631}", u"Novo Hamburgo, RS") {}
};

class TNFERioClaroFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFERioClaroFactory() : TCidadeDaFamilia(u"{26C34AE5-33EF-45BE-A510-5B466E04A242}", u"Rio Claro, SP") {}
};

class TNFEBetimFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFEBetimFactory() : TCidadeDaFamilia(u"{6857B4A3-2E7E-4A29-BA60-FA14EE00B179}", u"Betim, MG") {}
};

class TNFESuzanoFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFESuzanoFactory() : TCidadeDaFamilia(u"{2351019F-9098-4E44-B4F6-415F90EAFABD}", u"Suzano, SP") {}
};

class TNFECotiaFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    TNFECotiaFactory() : TCidadeDaFamilia(u"{ACA84270-C0CF-46F0-A04D-3BE93A2F145F}", u"Cotia, SP") {}
};

// The one-city variants of other families.

class TNFERioDeJaneiroFactory : public TCidadeDe<TNFERioDeJaneiro>
{
public:
    // Provider class and page are chosen separately: Recife below names the same page with a
    // provider class of its own.
    TNFERioDeJaneiroFactory() : TCidadeDe(u"TFrameNFETiplanConfig", u"{9C469610-1540-466D-B7CA-EDDC950126BB}", u"Rio de Janeiro, RJ") {}
};

class TNFEGuarulhosFactory : public TCidadeDaFamilia<TNFEBaseGinfesFactory>
{
public:
    // The body runs after the family and template constructors, so this assignment wins: the city
    // keeps the Ginfes page but its invoices go through TNFEGuarulhos. Setting the class any
    // earlier would let the family overwrite it.
    TNFEGuarulhosFactory() : TCidadeDaFamilia(u"{1AB46E9F-96A9-47DB-A144-17E39D5E16AE}", u"Guarulhos, SP") { FNFEClass = Classe<TNFEGuarulhos>(); }
};

// Both the provider class and the page are particular to this city among those defined here.
class TNFENatalFactory : public TCidadeDe<TNFENatalExportacao>
{
public:
    TNFENatalFactory() : TCidadeDe(u"TFrameNFENatalConfig", u"{0B4C65F6-AD73-4083-AA43-D0929E6D0EDB}", u"Natal, RN") {}
};

class TNFEPortoAlegreFactory : public TCidadeDe<TNFPortoAlegre>
{
public:
    // Names the same page as Juiz de Fora but another provider class, so a change to that page
    // touches both cities.
    TNFEPortoAlegreFactory() : TCidadeDe(u"TFrameNFEAbrasfConfigWebservice", u"{F4872986-2386-4739-A48A-CAFA228B08DA}", u"Porto Alegre, RS") {}
};

class TNFERecifeFactory : public TCidadeDe<TNFERecifeExportacao>
{
public:
    TNFERecifeFactory() : TCidadeDe(u"TFrameNFETiplanConfig", u"{4FD0591F-4D54-460E-A023-46CBACD32166}", u"Recife, PE") {}
};

// Uses the Ginfes page without deriving from the Ginfes factory, so a change made in
// TNFEBaseGinfesFactory does not reach this city. Hortolândia below is built the same way.
class TNFESantosFactory : public TCidadeDe<TNFESantos>
{
public:
    TNFESantosFactory() : TCidadeDe(u"TFrameNFEGinfesConfig", u"{F33B5700-28FE-41F2-82C0-E3C06F16B45D}", u"Santos, SP") {}
};

class TNFEHortolandiaFactory : public TCidadeDe<TNFEHortolandia>
{
public:
    TNFEHortolandiaFactory() : TCidadeDe(u"TFrameNFEGinfesConfig", u"{8303F78D-E7F3-46DC-AF45-4D8979C7479D}", u"Hortolândia, SP") {}
};

class TNFECuiabaFactory : public TCidadeDaFamilia<TNFEBaseNotaControlFactory>
{
public:
    // Works as Guarulhos does, on the NotaControl family: the page stays the family's, and the
    // provider class is replaced last.
    TNFECuiabaFactory() : TCidadeDaFamilia(u"{BC86ED21-AC5C-4C71-A99C-9F3E5A072E39}", u"Cuiabá, MT") { FNFEClass = Classe<TNFECuiaba>(); }
};

namespace {

using TCriarFabrica = std::function<std::unique_ptr<TNFEBaseFactory>()>;

// One row per city, in the registry's order (the settings list them sorted by name). The
// number is the city's row in the registry's table (tests/nfse/data/cidades.tsv).
const std::vector<TCriarFabrica>& tabelaCidades()
{
    // The rows hold functions and not finished factories, for two reasons: an initializer list
    // copies its elements, which a unique_ptr does not allow, and each walk needs new objects
    // because the manager takes them over. Being a local static, the table is built once, on the
    // first call. The numbers beside the rows are read by no code, so moving or inserting a row
    // changes the order without an error; number n sits at index n - 1, for example Guarulhos, 31,
    // at index 30.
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
    // Returned by reference to the one static table, so callers neither copy nor own it.
    return tabela;
}

} // namespace

// Can be called again on the same manager: with all 91 ids already in its list, each row is built,
// found and dropped, and nothing is registered. If 90 are there, only the remaining city is added.
void RegistrarNotasFiscaisEletronicas(TNFEManager& Manager)
{
    // The pointers in this list are borrowed from the manager and must not be deleted here; only
    // their ids are read.
    QList<QPair<QString, TNFEBaseFactory*>> existentes;
    // The list is taken once, before the loop, and does not grow as cities are added. It therefore
    // shows what was there beforehand, and two rows of the table with the same id would both pass
    // the test below.
    Manager.PreencherLista(existentes);
    for (const TCriarFabrica& criar : tabelaCidades()) {
        // The id is set in the factory's constructor, so the object has to be built before it can
        // be compared. One that is not needed is destroyed at the end of its pass through the
        // loop.
        std::unique_ptr<TNFEBaseFactory> f = criar();
        // Only the id decides: a factory registered earlier under the same id stays in place, even
        // if its name or provider class differs from the table's.
        const bool registrada = std::any_of(existentes.begin(), existentes.end(),
                                            [&f](const auto& e) { return e.second->ID() == f->ID(); });
        // The move gives the factory to the manager and leaves f empty, so its id has to be read
        // before this point.
        if (!registrada)
            Manager.Registrar(std::move(f));
    }
}

// Shorthand for the manager that ObterNFEManager returns; the overload above lets a caller fill
// one of its own.
void RegistrarNotasFiscaisEletronicas() { RegistrarNotasFiscaisEletronicas(ObterNFEManager()); }
