#pragma once

#include "forms/ui/FormBaseEditDx.h"

class TCurrencyEdit;
class TDmFinanceiro;

// "Câmbio Boleto": the exchange rate and the amount in reais of the boleto of an entry in another
// currency, preset with the currency's latest rate; the finance module keeps the two in step.
class TFormBoletoCambioMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBoletoCambioMan(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;

    TCurrencyEdit* EditCambio() const { return FEditCambio; }
    TCurrencyEdit* EditValor() const { return FEditValor; }

    // Shown over the current entry; true when confirmed (the caller applies).
    static bool EditarCambioBoleto(TDmFinanceiro& Financeiro);

protected:
    void IniciarEdicao() override;

private:
    TCurrencyEdit* FEditCambio = nullptr;
    TCurrencyEdit* FEditValor = nullptr;
};
