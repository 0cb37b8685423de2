#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <QDate>

class TDateEditNulo;

// "Mover itens selecionados": the due date of the invoice that receives the selected items.
class TDataDestinoFaturaItensForm : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TDataDestinoFaturaItensForm(QWidget* Owner = nullptr);

    // Shows the dialog; the date chosen, null when cancelled.
    static QDate Selecionar(QWidget* Owner = nullptr);

    QDate DataSelecionada() const { return FDataSelecionada; }
    TDateEditNulo* EditVencimento() const { return FEditVencimento; }

protected:
    void ValidarEntradas() override;
    void AoConfirmar() override;

private:
    QDate FDataSelecionada;
    TDateEditNulo* FEditVencimento = nullptr;
};
