#pragma once

#include "data/CustomDataModule.h"

class TField;

// The cabin kinds of cruises, keyed by name; kept in the local reference cache. A name typed into
// a sale that is not registered yet is added and saved at once (Adicionar).
class TDmCabine : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDCabine = "{283A1CB8-AA0D-4952-9FEA-90001CA523F0}";
    // "Excluir cabines com vínculo": merging two cabins.
    static constexpr const char* PermissaoExcluirComVinculo = "{918A38E8-5CA7-4EAA-93FC-5BF2FD4CF753}";

    Q_INVOKABLE explicit TDmCabine(QObject* owner = nullptr);

    void OpenLookups() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    void Adicionar(const QString& Cabine);

    TQueryDataSet* cdsCabine = nullptr;
    TField *NOME = nullptr, *ATUALIZADO_EM = nullptr;
};
