#pragma once

#include "payments/VendaPagamentoData.h"
#include "payments/ui/ConfiguradorComboBoxItemCustom.h"
#include "payments/ui/FormVendaPagamento.h"

class QComboBox;

// A payment to a supplier or representative of the sale: the combo chooses whom, and the
// products shown are that one's.
class TFormVendaPagamentoFornecedor : public TFormVendaPagamento
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoFornecedor(QWidget* parent = nullptr);

    QComboBox* ComboFornecedor() const { return FComboFornecedor; }
    TConfiguradorComboBoxItemCustom<TFornecedorRepresentante>* Configurador() const { return FCombo; }

    // The supplier or representative to preselect (set by the caller).
    QString FFornecedorIDSelecionar;
    // Agency credit: the choice does not filter the balances.
    bool FIsPagamentoAgencia = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fornecedorAlterado();

    QComboBox* FComboFornecedor = nullptr;
    TConfiguradorComboBoxItemCustom<TFornecedorRepresentante>* FCombo = nullptr;
};
