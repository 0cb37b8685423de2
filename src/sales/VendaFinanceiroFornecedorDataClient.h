#pragma once

#include "data/CustomDataModule.h"

#include <QVariant>

#include <functional>

class TField;

// The state text of a supplier item: a payment made straight to the supplier is settled by
// nature; otherwise not invoiced, invoiced or settled by its invoice entry.
struct TSituacaoFinanceiroVenda
{
    static QString Situacao(const QString& FinanceiroID, const QVariant& Liquidacao, const QString& FormaPagamentoID);
};

// The supplier items of a sale as the supplier tab shows them: one row per item with its invoice
// state, settled first, then invoiced, then the rest, each by due and settlement date. Server
// change notices of its provider refresh it.
class TDmVendaFinanceiroFornecedor : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVendaFinanceiroFornecedor(QObject* owner = nullptr);
    ~TDmVendaFinanceiroFornecedor() override;

    // --- the current row ------------------------------------------------------------------------
    bool IsItemFornecedor() const;
    bool IsItemSituacaoPendente() const;
    bool IsFaturaGerada() const;
    bool IsEmAberto() const;
    bool IsLiquidado() const;
    bool IsPagamentoCartao() const;
    bool IsReembolso() const;
    // With automatic supplier invoices (and not imported from CVC) only a refund the system
    // generated; otherwise a refund without invoice entry.
    bool PermiteExcluir() const;

    // --- over the rows --------------------------------------------------------------------------
    bool Localizar(const QString& Tipo);
    bool ExisteSaldoAFaturar();

    // The automatic supplier invoices setting; replaceable in tests.
    std::function<bool()> FaturaFornecedorAutomatica;

    TQueryDataSet* cds = nullptr;
    TField *FINANCEIRO_ITEM_ID = nullptr, *TIPO = nullptr, *CLIENTE_FORNECEDOR = nullptr, *FINANCEIRO_ID = nullptr,
           *VENDAS_PRODUTOS_ID = nullptr, *PRODUTO = nullptr, *FORMA_PAGAMENTO = nullptr, *TIPO_DESCRICAO = nullptr,
           *INFORMACOES = nullptr, *PESSOA_ID = nullptr, *DESCRICAO = nullptr, *MOEDA = nullptr, *VENCIMENTO = nullptr,
           *LIQUIDACAO = nullptr, *SITUACAO = nullptr, *VALOR = nullptr, *INDICE = nullptr,
           *FINANCEIRO_ITEM_PAGAMENTO_ID = nullptr, *PESSOA_MOEDA = nullptr, *FORMA_PAGAMENTO_ID = nullptr,
           *GERADO_SISTEMA = nullptr, *IMPORTADO_CVC = nullptr;

private:
    void calcularCampos();
    QString texto(const char* Nome) const;
};
