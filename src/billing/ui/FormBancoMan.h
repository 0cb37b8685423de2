/*
 * Holds two line edits that exist as soon as the form is constructed but show data only after
 * SetDataSet has received the bank dataset.
 */
#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLineEdit;

// The bank editor: the bank's code and name.
class TFormBancoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBancoMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    QLineEdit* EditNumero() const { return FEditNumero; }
    QLineEdit* EditNome() const { return FEditNome; }

private:
    QLineEdit* FEditNumero = nullptr;
    QLineEdit* FEditNome = nullptr;
};
