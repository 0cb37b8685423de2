#pragma once

#include "data/CustomDataModule.h"
#include "data/DateUtilsZinvo.h"
#include "payments/RateioPagamentoProduto.h"
#include "platform/Currency.h"
#include "sales/RegistrosVenda.h"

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

    // Empty when Parcelas < 1, Valor <= 0, without a first due date, or when cheque numbers are
    // required and none is given.
    // A row whose instalment rounds to zero is refused ("Valor da parcela deve ser maior que zero.").
    void Atualizar(int Parcelas, Currency Valor, const QDate& Vencimento, TPeriodicidade Periodo,
                   std::optional<int> ChequeNumero);
    Currency Total() const { return FTotal; }

    // The instalments in list order, each a copy of Modelo with its own due date, cheque number and
    // the parts of Produtos it pays (greedy fill, TaxaCartaoAgencia % fee per part). An instalment
    // left without parts comes with none.
    std::vector<TParcelaVenda> Ratear(const std::vector<TProdutoPagamento>& Produtos, Currency TaxaCartaoAgencia,
                                      const TParcelaVenda& Modelo) const;
    // The same over products already made (their values are consumed).
    std::vector<TParcelaVenda> Ratear(std::vector<TProduto> Produtos, Currency TaxaCartaoAgencia,
                                      const TParcelaVenda& Modelo) const;

private:
    void gerar(int Parcelas, Currency Valor, const QDate& Vencimento, TPeriodicidade Periodo,
               std::optional<int> ChequeNumero);

    Currency FTotal;
};
