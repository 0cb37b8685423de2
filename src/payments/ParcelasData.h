#pragma once

#include "data/CustomDataModule.h"
#include "data/DateUtilsZinvo.h"
#include "platform/Currency.h"

#include <optional>

class TClientDataSet;

// The instalments of the payment being edited: regenerated from count, total, first due date
// and periodicity, editable afterwards, ordered by due date (equal dates keep their order).
class TDmParcelas : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmParcelas(QObject* owner = nullptr);

    TClientDataSet* cds = nullptr;

    // Empty when Parcelas < 1, Valor <= 0, or cheque numbers are required and none is given.
    // A row whose instalment rounds to zero is refused ("Valor da parcela deve ser maior que zero.").
    void Atualizar(int Parcelas, Currency Valor, const QDate& Vencimento, TPeriodicidade Periodo,
                   std::optional<int> ChequeNumero);
    Currency Total() const { return FTotal; }

private:
    Currency FTotal;
};
