#pragma once

#include "forms/ui/FormBaseEditDx.h"

class TCurrencyEdit;
class TField;
class TValidadorCurrencyEdit;

// A percentage with its amount (a cost-centre or company share of an entry): the two edits are
// bound to the host's fields; the percentage lies within 0–100 with four decimals and the amount
// is positive. Leaving an edit towards Cancelar skips the checks; OK runs them again.
class TFormPercentualMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    TFormPercentualMan(QWidget* parent, TField* CampoPercentual, TField* CampoValor);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    TCurrencyEdit* EditPercentual() const { return FEditPercentual; }
    TCurrencyEdit* EditValor() const { return FEditValor; }

protected:
    void ValidarEntradas() override;
    void IniciarInclusao() override;

private:
    TField* FCampoPercentual;
    TField* FCampoValor;
    TCurrencyEdit* FEditPercentual = nullptr;
    TCurrencyEdit* FEditValor = nullptr;
    TValidadorCurrencyEdit* FValidadorPercentual = nullptr;
    TValidadorCurrencyEdit* FValidadorValor = nullptr;
};
