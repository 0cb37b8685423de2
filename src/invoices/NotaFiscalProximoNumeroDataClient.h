#pragma once

#include "data/CustomDataModule.h"

class TField;

// The next service-invoice number of the current company in the configured series
// (provider "dspProximoNumeroNF"). Read, not reserved: the server's unique key settles races.
class TDmNotaFiscalProximoNumeroClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmNotaFiscalProximoNumeroClient(QObject* owner = nullptr);

    // Exactly one row must come; anything else is refused ("Não foi possível obter o próximo
    // número da Nota Fiscal.").
    int ObterProximoNumero();

    TQueryDataSet* cdsProximoNumero = nullptr;
    TField* NUMERO = nullptr;
};
