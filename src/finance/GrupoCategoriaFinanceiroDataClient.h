#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TField;

// The finance-category groups (provider "dspGrupoCategoria"): a revenue ("R") or expense ("D")
// group of categories; shared through the lookup registry.
class TDmGrupoCategoriaFinanceiro : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDGrupoCategoria = "{E10F0A76-42AE-4AC9-9B1B-0ACC2DAB4466}";

    Q_INVOKABLE explicit TDmGrupoCategoriaFinanceiro(QObject* owner = nullptr);

    void OpenLookups() override;

    // Runs for every new group, after its defaults.
    std::function<void()> OnInserirGrupo;

    TQueryDataSet* cds = nullptr;
    TField *GRUPO_CATEGORIA_FINANCEIRO_ID, *DESCRICAO, *TIPO;
};
