#pragma once

#include "finance/FinanceiroItemDataClient.h"

#include <optional>

// The supplier side of the finance items ("F"). Whether an item is already invoiced to the
// supplier depends on automatic supplier invoices: with them, an item in an unsettled invoice
// the system generated is still open.
class TDmFinanceiroItemFornecedor : public TDmFinanceiroItemClient
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFinanceiroItemFornecedor(QObject* owner = nullptr);
    ~TDmFinanceiroItemFornecedor() override;

    bool LocalizarItemEmAberto(const QString& Tipo) override;
    // "FAT" and open.
    bool IsSaldo() override;

    bool FaturadoFornecedor() const;
    // Not invoiced to the supplier and not paid straight to the supplier.
    bool EmAberto() const;
    bool PermiteExcluir() const;
    bool ExisteItemPendenteGeracaoFaturaFornecedor(const QString& FornecedorID);
    Currency TotalMulta();
    Currency TotalSaldoFaturadoFornecedor();

    // The setting of automatic supplier invoices; the registered setting unless replaced.
    std::function<bool()> FaturaFornecedorAutomatica;

private:
    std::optional<QString> FCondicaoLado;
};
