#pragma once

#include "data/CustomDataModule.h"

class TField;

// The airports of the route legs of air tickets, keyed by their IATA code; kept in the local
// reference cache and shared through the lookup registry.
class TDmAeroporto : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDAeroporto = "{82BBB605-80B8-4159-BE1B-F4AEE344A0F6}";

    Q_INVOKABLE explicit TDmAeroporto(QObject* owner = nullptr);

    void OpenLookups() override;

    TQueryDataSet* cdsAeroporto = nullptr;
    TField *CODIGO_IATA = nullptr, *CODIGO_ICAO = nullptr, *NOME = nullptr, *LOCALIZACAO = nullptr,
           *ATUALIZADO_EM = nullptr;
};
