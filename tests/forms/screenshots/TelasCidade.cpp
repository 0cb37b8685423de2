// Pictures of the city editor: a Brazilian city (state and codes) and a foreign one (the note
// on how to type its state), over place lookups filled in memory.
#include "ScreenshotRegistry.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/ui/CidadeMan.h"

using namespace Qt::StringLiterals;

namespace {

// Fixed ids, because the country rows, the state rows and the foreign city's picture must all
// point to the same country. Brazil's id comes from TDmPaisClient::BrasilID() instead.
const QString PaisEUATela = u"0c6d5a52-3b1e-4f0a-9d7e-2a4b6c8e0f11"_s;
const QString PaisPortugalTela = u"0c6d5a52-3b1e-4f0a-9d7e-2a4b6c8e0f12"_s;

// The shared country and state lookups, as the server would fill them.
void registrarLocaisTela()
{
    auto paises = std::make_unique<TDmPaisClient>();
    // The module is made with make_unique rather than a factory, so this step is called by hand
    // before its data set is used.
    paises->AfterConstruction();
    paises->cdsPais->OpenEmpty();
    const struct { QString id, nome, sigla2, sigla3; } listaPaises[] = {
        {TDmPaisClient::BrasilID(), u"Brasil"_s, u"BR"_s, u"BRA"_s},
        {PaisEUATela, u"Estados Unidos"_s, u"US"_s, u"USA"_s},
        {PaisPortugalTela, u"Portugal"_s, u"PT"_s, u"PRT"_s},
    };
    for (const auto& p : listaPaises) {
        paises->cdsPais->Append();
        paises->PAIS_ID->setAsString(p.id);
        paises->NOME->setAsString(p.nome);
        paises->SIGLA_2->setAsString(p.sigla2);
        paises->SIGLA_3->setAsString(p.sigla3);
        paises->cdsPais->Post();
    }
    // Folds the appended rows into the base data, so they count as loaded records and not as
    // pending inserts.
    paises->cdsPais->MergeChangeLog();

    auto estados = std::make_unique<TDmEstadoClient>();
    estados->AfterConstruction();
    // The states keep a plain pointer to the countries module. Moving the unique_ptr into the
    // lookup below hands over ownership without moving the object, so the pointer still holds as
    // long as the lookup keeps that module.
    estados->setPaisLookup(paises.get());
    estados->cdsEstado->OpenEmpty();
    const struct { QString pais, sigla, nome, nomePais; } listaEstados[] = {
        {TDmPaisClient::BrasilID(), u"SP"_s, u"São Paulo"_s, u"Brasil"_s},
        {TDmPaisClient::BrasilID(), u"RJ"_s, u"Rio de Janeiro"_s, u"Brasil"_s},
        {TDmPaisClient::BrasilID(), u"MG"_s, u"Minas Gerais"_s, u"Brasil"_s},
        {TDmPaisClient::BrasilID(), u"BA"_s, u"Bahia"_s, u"Brasil"_s},
        {PaisEUATela, u"FL"_s, u"Flórida"_s, u"Estados Unidos"_s},
        {PaisEUATela, u"NY"_s, u"Nova York"_s, u"Estados Unidos"_s},
    };
    for (const auto& e : listaEstados) {
        estados->cdsEstado->Append();
        estados->PAIS_ID->setAsString(e.pais);
        estados->SIGLA->setAsString(e.sigla);
        estados->NOME->setAsString(e.nome);
        // The country's name is written next to its id, so the two must be kept in step with the
        // country list above.
        estados->PAIS->setAsString(e.nomePais);
        estados->cdsEstado->Post();
    }
    estados->cdsEstado->MergeChangeLog();

    TLookup& lookup = GetLookup();
    lookup.Registrar(std::move(paises));
    lookup.Registrar(std::move(estados));
}

// The editor as EditarRegistro opens it, without the modal loop.
class TFormCidadeManTela : public TFormCidadeMan
{
public:
    // Lets the code outside the class run the inherited start of editing.
    void Iniciar() { IniciarEdicao(); }
};

// Empty ibge or siafi leaves that code unwritten, as the foreign city needs.
std::unique_ptr<QWidget> editorCidadeTela(const QString& nome, const QString& sigla, const QString& paisID,
                                          const QString& ibge, const QString& siafi)
{
    registrarLocaisTela();
    auto form = std::make_unique<TFormCidadeManTela>();
    // The form is the parent, so Qt deletes the module together with it.
    auto* dm = new TDmCidadeClient(form.get());
    dm->AfterConstruction();
    auto* estados = GetLookup().Obter<TDmEstadoClient>();
    dm->setEstadoLookup(estados);
    dm->cdsCidade->OpenEmpty();
    dm->cdsCidade->Append();
    dm->NOME->setAsString(nome);
    dm->PAIS_ID->setAsString(paisID);
    // Locate moves the shared states data set to the matching row, and ESTADO_ID is then read from
    // that row. The search uses the abbreviation alone, without the country, so abbreviations must
    // stay unique across the whole state list. If none matches, the city gets no state.
    if (estados->cdsEstado->Locate(u"SIGLA"_s, sigla))
        dm->ESTADO_ID->setAsString(estados->ESTADO_ID->AsString());
    if (!ibge.isEmpty())
        dm->CODIGO_IBGE->setAsString(ibge);
    if (!siafi.isEmpty())
        dm->CODIGO_SIAFI->setAsString(siafi);
    dm->cdsCidade->Post();
    // Merged before the form sees it, so the editor opens on an existing city with no pending
    // changes.
    dm->cdsCidade->MergeChangeLog();
    form->SetDataModule(dm);
    // Editing starts only once the form has its data module.
    form->Iniciar();
    return form;
}

} // namespace

ZINVO_SCREENSHOT(EditorCidadeBrasil, "cidade-brasil")
{
    return editorCidadeTela(u"Campinas"_s, u"SP"_s, TDmPaisClient::BrasilID(), u"3509502"_s, u"006291"_s);
}

ZINVO_SCREENSHOT(EditorCidadeExterior, "cidade-exterior")
{
    return editorCidadeTela(u"Orlando"_s, u"FL"_s, PaisEUATela, {}, {});
}
