#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "data/CustomDataModule.h"
#include "forms/ui/BaseConsultaCadastro.h"

// "Regras da Nota Fiscal": the service-invoice rules by their key names (product, supplier,
// representative, payer); the columns fit their content after each search.
class TFormRegraNotaFiscalCon : public TFormBaseConsultaCadastro
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormRegraNotaFiscalCon(QWidget* parent = nullptr);

    void AposPesquisar() override;
    // Each visible column as wide as its widest text (caption included).
    void AjustarLarguraColunas();
};
