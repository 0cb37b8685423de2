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

private:
    std::optional<QString> FCondicaoLado;
};
