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

    // Run when the sale that originated a credit is assigned.
    std::function<void()> OnVendaOrigemCreditoChanged;
    // Whether a sale number is the current sale's own.
    std::function<bool(int Numero)> IsNumeroVendaOrigemCreditoVendaAtual;

    // A card paid straight to the supplier.
    bool IsCartaoCreditoFornecedor() const;
    // Fetches the listed payment records and gives each of them that person; they are applied
    // with the sale. Nothing for an empty list.
    void AtualizarPessoa(const QStringList& ItensPagamentoID, const QString& PessoaID);

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ITEM_PAGAMENTO_ID = nullptr, *PARCELAS = nullptr, *NUMERO = nullptr, *MOEDA = nullptr,
           *VALOR = nullptr, *PESSOA_ID = nullptr, *FORMA_PAGAMENTO_ID = nullptr, *CLIENTE_FORNECEDOR = nullptr,
           *CARTAO_ULTIMOS_DIGITOS = nullptr, *PAGANTE_ID = nullptr, *REFERENTE = nullptr,
           *VENDA_ORIGEM_CREDITO_ID = nullptr, *NUMERO_VENDA_ORIGEM_CREDITO = nullptr;

private:
    void ValidarVendaOrigemCredito();
    void numeroVendaOrigemCreditoAlterado();

    TDmSituacaoVendaDataClient* FSituacaoVenda = nullptr;
};
