#pragma once

#include "billing/ui/FormBaseContaMan.h"

class QLineEdit;
class TQueryDataSet;

// Fills a fixed-list picker with the companies in which the account is available.
class TConfiguradorLookupComboBoxEmpresaCartaoCredito
{
public:
    static void Executar(TLookupComboBox* Combo, TDmConta& Conta);
};

// "Cartão de Crédito": the card operator, the invoice's closing and due days and the company in
// which the card's invoices are made.
class TFormContaCartaoCredito : public TFormBaseContaMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormContaCartaoCredito(QWidget* parent = nullptr);

    void SetDataSet(TQueryDataSet* ADataSet) override;
    void ValidarEntradas() override;
    // Refills the companies; a chosen one no longer available is cleared.
    void AtualizarEmpresas();

    TFrameSelecaoCliente* FrameOperadora = nullptr;
    QLineEdit* EditVencimento = nullptr;
    QLineEdit* EditFechamento = nullptr;
    TLookupComboBox* ComboEmpresa = nullptr;

protected:
    void PrepararEmpresas() override;
};
