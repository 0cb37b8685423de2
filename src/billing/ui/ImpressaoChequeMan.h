#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLineEdit;
class TCurrencyEdit;
class TDateEditNulo;
class TDmCheque;
class TFrameSelecaoCliente;
class TLookupComboBox;

// The cheque being printed, opened on the cheque module in new-record mode: the current account
// it is drawn on, date, number and payee; the amount comes from the entries and is read only.
class TFormImpressaoCheque : public TFormBaseEditDx
{
    Q_OBJECT

public:
    explicit TFormImpressaoCheque(QWidget* parent = nullptr);
    ~TFormImpressaoCheque() override;

    // Shown modally over the module's new cheque row; true when confirmed.
    static bool Editar(TDmCheque& Cheque, QWidget* parent = nullptr);

    void SetDataModule(TCustomDM* ADataModule) override;

    TLookupComboBox* ComboConta() const { return FConta; }
    TDateEditNulo* EditData() const { return FData; }
    QLineEdit* EditNumero() const { return FNumero; }
    TFrameSelecaoCliente* FrameFavorecido() const { return FFavorecido; }
    TCurrencyEdit* EditValor() const { return FValor; }

protected:
    void ValidarEntradas() override;
    void BeforePost() override;

private:
    TDmCheque* FCheque = nullptr;
    TLookupComboBox* FConta = nullptr;
    TDateEditNulo* FData = nullptr;
    QLineEdit* FNumero = nullptr;
    TFrameSelecaoCliente* FFavorecido = nullptr;
    TCurrencyEdit* FValor = nullptr;
};
