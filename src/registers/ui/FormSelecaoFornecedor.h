#pragma once

#include "forms/ui/FormBaseDialog.h"

class TDmFornecedorClient;
class TLookupComboBox;

// "Mover os cadastros vinculados ao fornecedor atual para": picks another supply of the product
// into which the supply going away is merged.
class TFormSelecaoFornecedor : public TFormBaseDialog
{
    Q_OBJECT

public:
    TFormSelecaoFornecedor(const QString& ProdutoID, QWidget* parent, const QString& FornecedorDescricao,
                           const QString& FornecedorID);

    // The chosen supply's FORNECIMENTO_ID, and the combo's text.
    QString ID() const;
    QString Nome() const;
    TLookupComboBox* ComboFornecedor() const { return FCombo; }
    TDmFornecedorClient* Fornecedores() const { return FFornecedores; }
    // The supplies of the product but the one going away (done on show).
    void CarregarFornecedores();
    void ValidarEntradas() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FProdutoID;
    QString FFornecedorID;
    QString FFornecedorDescricao;
    TDmFornecedorClient* FFornecedores = nullptr;
    TLookupComboBox* FCombo = nullptr;
    bool FCarregado = false;
};
