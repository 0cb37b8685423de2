#pragma once

#include "data/CustomDataModule.h"

class TField;
class TParamManager;

// The passengers of invoice items (provider "dspFinanceiroFaturaPassageiro"): one row per
// passenger of the sale product an item bills, linked to the item by FINANCEIRO_ITEM_ID. Read
// only; the printed invoices show it as a detail of their items.
class TDmFinanceiroFaturaPassageiroClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFinanceiroFaturaPassageiroClient(QObject* owner = nullptr);

    // Start-up: the printed invoices reach the passengers through the service registry, and the
    // company's invoice instructions are registered (server-stored) unless already there.
    static void Registrar(TParamManager& Params);

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_FATURA_PASSAGEIRO_ID, *FINANCEIRO_ITEM_ID, *PASSAGEIRO;
};
