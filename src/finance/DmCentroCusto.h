#pragma once

#include "data/CustomDataModule.h"

class TField;

// The cost centres (provider "dspCentroCusto"): a flat register entries and invoice items are
// apportioned to; shared through the lookup registry so every drop-down sees the same list.
class TDmCentroCusto : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDCentroCusto = "{CD2B7332-5602-4BE8-BCBA-732EF6F86441}";
    // "Excluir centro de custos com vínculo": the merge of two cost centres.
    static constexpr const char* PermissaoExcluirComVinculo = "{B5DAB738-6E68-4A44-914A-EA26934854A2}";

    Q_INVOKABLE explicit TDmCentroCusto(QObject* owner = nullptr);

    void OpenLookups() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;

    TQueryDataSet* cdsCentroCusto = nullptr;
    TField *CENTRO_CUSTO_ID, *DESCRICAO;
};
