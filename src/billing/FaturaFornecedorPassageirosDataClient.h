#pragma once

#include "data/CustomDataModule.h"

class TField;

// The passengers of the sold products whose supplier items are being invoiced (provider
// "dspFaturaFornecedorDetalhes"), read only, ordered by product.
class TDmFaturaFornecedorPassageiros : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFaturaFornecedorPassageiros(QObject* owner = nullptr);
    ~TDmFaturaFornecedorPassageiros() override;

    TQueryDataSet* cds = nullptr;
    TField *VENDAS_PRODUTOS_ID, *NOME, *DOCUMENTO, *VALOR, *TAXAS, *TAXA_DU, *TAXA_RAV;
};
