#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "platform/Currency.h"

#include <QPointer>

class QGroupBox;
class QRadioButton;
class TDmFinanceiro;
class TFrameCategoriaSelecao;

// "Saldo": what the difference between an entry's payments and its final value becomes — a
// discount or increase on a category line, or (underpaid) a new entry with the balance. Nothing
// is saved here: OK leaves the choice in the entry being edited.
class TFormSaldoPendentePagamento : public TFormBaseDialog
{
    Q_OBJECT

public:
    TFormSaldoPendentePagamento(QWidget* AOwner, TDmFinanceiro& Financeiro);

    QGroupBox* GroupSaldo = nullptr;
    QRadioButton* RadioDesconto = nullptr;
    QRadioButton* RadioParcial = nullptr;
    TFrameCategoriaSelecao* FrameCategoria = nullptr;

    // Reads the balance and the default category of the entry as it is now (also on show).
    void Preparar();
    void ValidarEntradas() override;
    void AoConfirmar() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<TDmFinanceiro> FFinanceiro;
    Currency FSaldo;
    QString FParametroCategoriaPadrao;
    QString FCategoriaPadrao;
};
