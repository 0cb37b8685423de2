#pragma once

#include "data/CustomDataModule.h"

class TField;

// The ships of cruises, keyed by name. A name typed into a sale that is not registered yet is
// added and saved at once (Adicionar).
class TDmNavio : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDNavio = "{5DC55E13-1955-4DB8-9966-33B161504CAE}";
    // "Excluir navios com vínculo": merging two ships.
    static constexpr const char* PermissaoExcluirComVinculo = "{8AA10B22-5C26-4078-B3DC-89F41306CB85}";

    Q_INVOKABLE explicit TDmNavio(QObject* owner = nullptr);

    void OpenLookups() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    void Adicionar(const QString& Navio);

    TQueryDataSet* cdsNavio = nullptr;
    TField* NOME = nullptr;
};
