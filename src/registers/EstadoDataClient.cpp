/*
 * Keeps the states in one dataset and finds them by abbreviation, with or without the country,
 * registering missing ones on request. SelecionarOuCadastrarEstado tries SelecionarEstado first
 * and goes to the country lookup only for a new state. UFIDPorSigla answers from a text index
 * built over the same dataset.
 */
#include "registers/EstadoDataClient.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "registers/IndiceTexto.h"
#include "registers/PaisDataClient.h"

using namespace Qt::StringLiterals;

TDmEstadoClient::TDmEstadoClient(QObject* owner) : TCustomDM(owner)
{
    cdsEstado = AddDataSet(u"cdsEstado"_s);
    cdsEstado->setProviderName(u"dspEstados"_s);
    ESTADO_ID = cdsEstado->CreateField(u"ESTADO_ID"_s, TFieldType::ftFixedChar, 36);
    PAIS_ID = cdsEstado->CreateField(u"PAIS_ID"_s, TFieldType::ftFixedChar, 36);
    SIGLA = cdsEstado->CreateField(u"SIGLA"_s, TFieldType::ftFixedChar, 2);
    NOME = cdsEstado->CreateField(u"NOME"_s, TFieldType::ftString, 30);
    PAIS = cdsEstado->CreateField(u"PAIS"_s, TFieldType::ftString, 30);
    ESTADO_ID->setVisible(false);
    PAIS_ID->setVisible(false);
    ESTADO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // The country's name is shown and searched here but never written back; PAIS_ID carries the
    // link.
    PAIS->setProviderFlags(0);
    SIGLA->setDisplayLabel(u"Sigla"_s);
    NOME->setDisplayLabel(u"Nome"_s);
    cdsEstado->setPKField(ESTADO_ID);
    cdsEstado->setFilterOptions(foCaseInsensitive);
    cdsEstado->CamposLookup() = {NOME, SIGLA};
    FIndiceSiglas = std::make_unique<TIndiceTexto>(*cdsEstado, *SIGLA, std::vector<const TField*>{ESTADO_ID});
    SetDataSet(cdsEstado);
}

// Before the datasets: the index lets go of its dataset.
TDmEstadoClient::~TDmEstadoClient() { FIndiceSiglas.reset(); }

void TDmEstadoClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cdsEstado->Open();
}

TDmPaisClient* TDmEstadoClient::PaisLookup()
{
    if (!FPaisLookup)
        FPaisLookup = GetLookup().Obter<TDmPaisClient>();
    return FPaisLookup;
}

QVariant TDmEstadoClient::SelecionarEstado(const QString& Sigla, const QString& Pais)
{
    // A closed dataset gives null, the same answer as a state not found.
    if (!cdsEstado->Active() || !cdsEstado->Locate(u"SIGLA;PAIS"_s, QVariantList{Sigla, Pais}, loCaseInsensitive))
        return {};
    return ESTADO_ID->AsString();
}

QString TDmEstadoClient::SelecionarOuCadastrarEstado(const QString& Sigla, const QString& Pais)
{
    if (Sigla.trimmed().isEmpty() || Pais.trimmed().isEmpty())
        throw EAssertionFailed(u"SelecionarOuCadastrarEstado: estado ou país não informado."_s);
    const QVariant id = SelecionarEstado(Sigla, Pais);
    if (!id.isNull())
        return id.toString();
    // The country comes first because the state row needs its id; if this raises, no state row has
    // been started.
    const QString paisID = PaisLookup()->SelecionarOuCadastrarPais(Pais);
    if (!cdsEstado->Active())
        cdsEstado->OpenEmpty();
    cdsEstado->Append();
    PAIS_ID->setAsString(paisID);
    SIGLA->setAsString(Sigla);
    // Only the abbreviation is known, so "SP" becomes both SIGLA and NOME.
    NOME->setAsString(Sigla);
    PAIS->setAsString(Pais);
    cdsEstado->Post();
    return ESTADO_ID->AsString();
}

QVariant TDmEstadoClient::UFIDPorSigla(const QString& Sigla)
{
    if (Sigla.isEmpty() || !cdsEstado->Active())
        return {};
    cdsEstado->CheckBrowseMode();
    // When the index cannot be used, a plain search gives the answer.
    if (!FIndiceSiglas->Utilizavel())
        return cdsEstado->Locate(u"SIGLA"_s, Sigla, loCaseInsensitive) ? QVariant(ESTADO_ID->AsString()) : QVariant();
    const std::vector<TIndiceTexto::TLinha>* linhas = FIndiceSiglas->Linhas(Sigla);
    // Valores[0] is ESTADO_ID, the only extra field given to the index in the constructor;
    // changing that list changes this position.
    return linhas ? QVariant(linhas->front().Valores[0]) : QVariant();
}
