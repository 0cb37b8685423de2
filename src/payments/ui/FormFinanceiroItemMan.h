#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLineEdit;
class TDateEditNulo;
class TDmFinanceiroItemClient;

// A finance item of the sale that has no payment data yet: its due date and description, as a
// refund ("Reembolso") or an item to invoice ("Faturar").
class TFormFinanceiroItemMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    static inline const QString MensagemVencimento = QStringLiteral("Informe o vencimento.");

    Q_INVOKABLE explicit TFormFinanceiroItemMan(QWidget* parent = nullptr);

    // The item of that id, read from the server; true when saved with OK.
    static bool Editar(const QString& FinanceiroItemID);

    void SetDataSet(TQueryDataSet* ADataSet) override;
    TDateEditNulo* EditVencimento() const { return FEditVencimento; }
    QLineEdit* EditDescricao() const { return FEditDescricao; }

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;

private:
    TDmFinanceiroItemClient* itens() const;

    TDateEditNulo* FEditVencimento = nullptr;
    QLineEdit* FEditDescricao = nullptr;
};
