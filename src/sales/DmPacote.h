#pragma once

#include "data/CustomDataModule.h"

class TField;

// The tour packages, keyed by name, with the services they include; kept in the local reference
// cache. A name typed into a sale that is not registered yet is added and saved at once
// (Adicionar).
class TDmPacote : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDPacote = "{E7FEAF75-306B-4B83-B409-8BC119DE2D70}";
    // "Excluir pacotes com vínculo": merging two packages.
    static constexpr const char* PermissaoExcluirComVinculo = "{DE18BEF0-A5BB-4C99-ABED-18E5DABBA906}";

    Q_INVOKABLE explicit TDmPacote(QObject* owner = nullptr);

    void OpenLookups() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    void Adicionar(const QString& Pacote);
    // Empty when no package has that name.
    QString ObterServicosInclusos(const QString& PacoteNome);

    TQueryDataSet* cdsPacote = nullptr;
    TField *NOME = nullptr, *SERVICOS_INCLUSOS = nullptr, *ATUALIZADO_EM = nullptr;
};
