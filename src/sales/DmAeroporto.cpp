/*
 * Sets up the airport dataset, whose key is the IATA code itself, and opens it through the
 * reference cache. The constructor creates the fields before it names the key and lookup fields,
 * which refer to them; OpenLookups later loads the rows.
 */
#include "sales/DmAeroporto.h"

#include "data/ControleCache.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/RegistroPorNome.h"
#include "shell/QueryDataSetChaveUnica.h"

using namespace Qt::StringLiterals;

TDmAeroporto::TDmAeroporto(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDAeroporto))
{
    cdsAeroporto = AddDataSet<TQueryDataSetChaveUnica>(u"cdsAeroporto"_s);
    cdsAeroporto->setProviderName(u"dspAeroportos"_s);
    cdsAeroporto->setFilterOptions(foCaseInsensitive);
    CODIGO_IATA = cdsAeroporto->CreateField(u"CODIGO_IATA"_s, TFieldType::ftFixedChar, 3);
    CODIGO_ICAO = cdsAeroporto->CreateField(u"CODIGO_ICAO"_s, TFieldType::ftFixedChar, 4);
    NOME = cdsAeroporto->CreateField(u"NOME"_s, TFieldType::ftString, 100);
    LOCALIZACAO = cdsAeroporto->CreateField(u"LOCALIZACAO"_s, TFieldType::ftString, 100);
    ATUALIZADO_EM = TRegistroPorNome::CriarCampoAtualizadoEm(*cdsAeroporto);
    CODIGO_IATA->setDisplayLabel(u"Código IATA"_s);
    CODIGO_ICAO->setDisplayLabel(u"Código ICAO"_s);
    NOME->setDisplayLabel(u"Nome"_s);
    LOCALIZACAO->setDisplayLabel(u"Localização"_s);
    CODIGO_IATA->setRequired(true);
    // Wide enough for its caption.
    CODIGO_IATA->setDisplayWidth(16);
    // As the key is entered data, it goes both into the written values and into the WHERE that
    // finds the record.
    CODIGO_IATA->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    CODIGO_ICAO->setVisible(false);
    cdsAeroporto->setPKField(CODIGO_IATA);
    // The code comes from the user, so no key may be generated for a new airport.
    cdsAeroporto->setAutoGeneratePKID(false);
    cdsAeroporto->CamposLookup() = {CODIGO_IATA, NOME, LOCALIZACAO};
    TRegistroPorNome::DefinirMensagemDuplicado(*cdsAeroporto, u"UNQ_PK_AEROPORTO"_s, u"Aeroporto já cadastrado!"_s);
    SetDataSet(cdsAeroporto);
}

void TDmAeroporto::OpenLookups()
{
    // The inherited lookups are opened before the module's own dataset.
    TCustomDM::OpenLookups();
    TControleCache::AbrirDataSet(*cdsAeroporto, u"AEROPORTO"_s);
}
