#pragma once

#include "data/CustomDataModule.h"

class TField;

// Ready-made payment instructions (provider "dspFormaPagamentoGenerica"): a description and a
// free text, for the supplier side ("F") or the agency side ("A"), that the payment forms of
// other means copy into a payment. One shared instance from the lookup registry serves them.
class TDmFormaPagamentoGenerica : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFormaPagamentoGenerica = "{8EB986A6-077F-4B2A-8C6F-FF83BFD4B5DD}";
    static constexpr const char* TipoFornecedor = "F";
    static constexpr const char* TipoAgencia = "A";

    Q_INVOKABLE explicit TDmFormaPagamentoGenerica(QObject* owner = nullptr);

    void OpenLookups() override;
    // The current record's description and information joined by CR LF.
    QString Informacoes() const;

    // Run after each open of cds (the payment forms filter it again).
    std::function<void()> OnAfterOpen;

    TQueryDataSet* cds = nullptr;
    TField *FORMA_PAGAMENTO_GENERICA_ID = nullptr, *DESCRICAO = nullptr, *INFORMACOES = nullptr, *TIPO = nullptr;
};

// Registers the shared instance with the lookup registry.
void RegistrarFormaPagamentoGenerica();
