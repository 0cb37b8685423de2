#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>
#include <functional>

class TField;

// The integration configurations of the agency (provider "dspIntegracao"): one row per
// configured integration with its description (unique), active flag, company (none: every
// company), person and extra fields (a JSON object by field name). The whole table is the shared
// lookup of the integrations.
class TDmIntegracaoDataClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDIntegracao = "{E6A6B6BD-0D5D-4671-9A66-F3DDB2EF1E98}";
    // The web API's access tokens are kept as configurations of this integration; they import nothing.
    static constexpr const char* FornecedorTokenAcessoZinvoAPI = "b0ede614-f0dd-47c0-9e19-1a15d34501af";

    Q_INVOKABLE explicit TDmIntegracaoDataClient(QObject* owner = nullptr);

    void OpenLookups() override;
    // Active sale integrations of those companies and of no company (filter switched on).
    void FiltrarIntegracoesAtivas(const QStringList& Empresas);
    bool IsInsercao() const;
    bool IsTokenAcessoZinvoAPI() const;
    // In internal-use mode, for a user with full access.
    static bool DeveExibirCadastroDeTokens();

    // Called for every new row, after its defaults.
    std::function<void()> FOnInserirIntegracao;

    TQueryDataSet* cds = nullptr;
    TField *INTEGRACAO_ID = nullptr, *INTEGRACAO_FORNECEDOR_ID = nullptr, *PESSOA_ID = nullptr, *DESCRICAO = nullptr,
           *PESSOA_NOME = nullptr, *ATIVA = nullptr, *EMPRESA_ID = nullptr, *DADOS_ADICIONAIS = nullptr;
};
