#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class TClientDataSet;

// The request for additional instalments of an entry: how many, how often and whether each is
// issued on its due date. OK writes it as the one row of the entry module's request dataset;
// the entry's post then generates the instalments.
class TFormParcelasAdicionais : public TFormBaseEditDx
{
    Q_OBJECT

public:
    TFormParcelasAdicionais(QWidget* parent, TClientDataSet& Parcelas);

    // Shown modally; true when the request was written.
    static bool Novo(TClientDataSet& Parcelas, QWidget* parent = nullptr);

    QSpinBox* EditQuantidade() const { return FQuantidade; }
    QComboBox* ComboPeriodicidade() const { return FPeriodicidade; }
    QCheckBox* CheckUsarDataVencimento() const { return FUsarDataVencimento; }
    QLabel* LabelAjuda() const { return FAjuda; }
    QLabel* LabelExplicacao() const { return FExplicacao; }
    // The checks and the row, as OK runs them (errors raise).
    void Confirmar();

protected:
    void ValidarEntradas() override;
    void showEvent(QShowEvent* event) override;

private:
    TClientDataSet& FParcelas;
    QSpinBox* FQuantidade = nullptr;
    QComboBox* FPeriodicidade = nullptr;
    QCheckBox* FUsarDataVencimento = nullptr;
    QLabel* FAjuda = nullptr;
    QLabel* FExplicacao = nullptr;
};
