#pragma once

#include "data/CustomDataModule.h"

class TField;

// The supplies that take part in the Lei Kandir retention (provider
// "dspFornecedorLeiKandirLookup"); refreshed whenever the supplies change.
class TDmFornecedorLeiKandirLookupClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFornecedorLeiKandirLookupClient(QObject* owner = nullptr);

    void OpenLookups() override;

    TQueryDataSet* cds = nullptr;
    TField* FORNECIMENTO_ID = nullptr;
};
