#pragma once

#include "forms/ui/FormBaseEditDx.h"

class TDmProduto;
class TLookupComboBox;
class TVerticalGrid;
class TVerticalGridHelper;

// "Lei Kandir": the retention rule of a paying person for one of the three products that may
// carry it: IR, CSLL, PIS and COFINS on the product value and on the three fees, national and
// international, with their totals.
class TFormPessoaProdutoImpostoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormPessoaProdutoImpostoMan(QWidget* parent = nullptr);
    ~TFormPessoaProdutoImpostoMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    TLookupComboBox* ComboProduto() const { return FComboProduto; }
    TVerticalGrid* GridImpostos() const { return FGrid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDmProduto* FProdutos = nullptr;
    TLookupComboBox* FComboProduto = nullptr;
    TVerticalGrid* FGrid = nullptr;
    TVerticalGridHelper* FHelper = nullptr;
};
