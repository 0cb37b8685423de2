#pragma once

#include "platform/Currency.h"
#include "sales/VendaConsts.h"

#include <QString>

class TDmVendaFinanceiroCliente;

// The kind of a recorded client payment row without entry: payment-form rules first, then the
// item type and the sign.
class TFormaPagamentoVendaHelper
{
public:
    static TFormaPagamentoVenda FormaPagamentoVenda(const TDmVendaFinanceiroCliente& FinanceiroCliente);
    static TFormaPagamentoVenda FormaPagamentoVenda(const QString& FormaPagamentoID, const QString& ClienteFornecedor,
                                                    const QString& Tipo, Currency Valor);
};
