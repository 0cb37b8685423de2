#pragma once

#include "forms/ui/ConfiguradorLookupComboBox.h"

class TDmFormaPagamento;

// Payment-method drop-downs over a copy of the payment methods of their own (owned by the
// drop-down): a fixed list, "[ Todas ]" while empty.
class TConfiguradorLookupComboBoxFormaPagamento : public TConfiguradorLookupComboBox
{
public:
    // The methods finance entries may take (not for internal use).
    static TDmFormaPagamento* ConfigurarFormasPagamentoFinanceiro(QObject* Combo);
    // The same for an account of that kind: cash and cheque only for "CCA" and "CHQ", credit card
    // only for "CCR".
    static TDmFormaPagamento* ConfigurarFormasPagamentoFinanceiro(QObject* Combo, const QString& TipoConta);
    // Every method of a sale, with the five supplier-side ones added.
    static TDmFormaPagamento* ConfigurarFormasPagamentoVenda(QObject* Combo);

    // The supplier-side methods of a sale, in the order they are added: id, name.
    static const std::pair<const char*, const char*> FormasFornecedor[5];
};
