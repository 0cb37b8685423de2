#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>
#include <functional>

class TDmSituacaoVendaDataClient;
class TField;

// The data of one payment of a sale (card, cheque, credit, a payment straight to the supplier):
// the finance items it produced point to its row, which is saved before them.
class TDmFinanceiroItemPagamento : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFinanceiroItemPagamento(QObject* owner = nullptr);

    std::function<void()> OnVendaOrigemCreditoChanged;
    std::function<bool(int Numero)> IsNumeroVendaOrigemCreditoVendaAtual;

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ITEM_PAGAMENTO_ID = nullptr, *PARCELAS = nullptr, *NUMERO = nullptr, *MOEDA = nullptr,
           *VALOR = nullptr, *PESSOA_ID = nullptr, *FORMA_PAGAMENTO_ID = nullptr, *CLIENTE_FORNECEDOR = nullptr,
           *CARTAO_ULTIMOS_DIGITOS = nullptr, *PAGANTE_ID = nullptr, *REFERENTE = nullptr;

private:
    TDmSituacaoVendaDataClient* FSituacaoVenda = nullptr;
};
