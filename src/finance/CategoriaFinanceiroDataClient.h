#pragma once

#include "data/CustomDataModule.h"

#include <functional>

class TDmGrupoCategoriaFinanceiro;
class TField;

// The finance categories (provider "dspCategoria"), each in a group whose name and kind it
// shows; shared through the lookup registry. New groups and categories are saved together.
class TDmCategoriaFinanceiro : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDCategoria = "{E1DA6758-B1B0-485D-978F-148790FB4787}";
    static constexpr const char* PermissaoExcluirComVinculo = "{577542CC-59D1-4327-8464-8610F84B3918}";
    // The category of the card fees.
    static constexpr const char* CategoriaTaxaCartaoID = "126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2";

    Q_INVOKABLE explicit TDmCategoriaFinanceiro(QObject* owner = nullptr);

    // The groups' and the categories' changes in one call, groups first; true when the server
    // refused nothing.
    bool ApplyUpdates();
    // Positions the groups lookup on the group; false for an empty or unknown id.
    bool LocalizarGrupo(const QString& GrupoID);
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    bool RefreshPersonalizado(const QString& ProviderName) override;
    void OpenLookups() override;

    TDmGrupoCategoriaFinanceiro* Grupo() const { return FGrupo; }
    // Runs for every new category, after its defaults.
    std::function<void()> OnInserirCategoria;

    TQueryDataSet* cds = nullptr;
    TField *CATEGORIA_FINANCEIRO_ID, *DESCRICAO, *GRUPO_CATEGORIA_FINANCEIRO_ID, *GRUPO_DESCRICAO, *TIPO, *REPASSE,
        *TIPO_GRUPO_DESCRICAO;

private:
    TDmGrupoCategoriaFinanceiro* FGrupo = nullptr;
};
