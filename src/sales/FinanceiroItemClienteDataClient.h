#pragma once

#include "finance/FinanceiroItemDataClient.h"

#include <optional>

// The client side of a sale's finance items ("C"): what the client paid or owes, as positive
// amounts. Items carry their sale in memory; the server reads it from the line.
class TDmFinanceiroItemCliente : public TDmFinanceiroItemClient
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFinanceiroItemCliente(QObject* owner = nullptr);

    bool LocalizarItemEmAberto(const QString& Tipo) override;
    // "SAL".
    bool IsSaldo() override;
    bool Cancelado() const;
    // The first "FAT" item neither in an entry nor in a payment record.
    bool LocalizarItemFaturarCliente();
    // Over the items in view: payments (not balance, not refund, not cancelled), and of those
    // what the agency received (not paid straight to the supplier).
    Currency TotalPagamentos();
    Currency TotalPagamentosAgencia();
    bool IsItemPagamento() const;
    bool IsItemPagamentoAgencia() const;

private:
    std::optional<QString> FCondicaoLado;
};
