#pragma once

#include "data/CustomDataModule.h"

class TField;

// The batches of the current company still waiting for the city's answer
// ("dspLotesAguardandoRetorno").
class TDmNotaFiscalLoteClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmNotaFiscalLoteClient(QObject* owner = nullptr);

    // Reads them again for the current company.
    void Abrir();

    TQueryDataSet* cdsLotesAguardandoRetorno = nullptr;
    TField* NUMERO_LOTE = nullptr;
};
