#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"
#include "sales/VendaConsts.h"

#include <QStringList>

class TField;

// The client payments of a sale as the payments tab shows them: one row per entry, account
// movement, payment record or open amount the server groups from the sale's client items, each
// listing the items it covers ("ids") and described in words.
class TDmVendaFinanceiroCliente : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmVendaFinanceiroCliente(QObject* owner = nullptr);

    // --- the current row ------------------------------------------------------------------------
    bool Ativo() const;
    bool IsLiquidado() const;
    bool IsReembolso() const;
    TTipoEventoPagamento TipoEventoPagamento() const;
    bool IsFaturaCliente() const;
    bool FaturaClienteFechada() const;
    bool FaturaClienteGeradaManualmente() const;
    bool IsBoleto() const;
    bool IsCheque() const;
    bool IsCartaoFornecedor() const;
    bool IsCreditoAgencia() const;
    bool IsCreditoFornecedor() const;
    bool IsOutros() const;
    bool ExistemItensVinculadosAoPagamento() const;
    QString Descricao() const;
    QString DescricaoCompleta() const;
    QString Informacoes() const;

    // --- over the rows --------------------------------------------------------------------------
    // Moves to the balance row ("SAL") and answers its value; 0 (position kept) without one.
    Currency Saldo();
    // Moves to the first invoice-later row still open for invoicing.
    bool ExistePagamentoFaturar();
    // Moves to the first client payment still waiting for its entry; false when closed.
    bool ExistePagamentoNaoConvertido();
    QStringList BoletoIDs();
    // Entries of the rows not cancelled, whatever filter the caller set (it stays).
    QStringList FinanceiroAtivoIDs();
    void FiltrarFinanceiroNaoCancelado();
    void FiltrarPagamentosFaturarEmAberto();
    void OrdenarPorVencimento();
    void OrdenarPorPaganteEVencimento();

    TQueryDataSet* cds = nullptr;
    TField *id = nullptr, *descricao = nullptr, *descricao_completa = nullptr, *pagante_nome = nullptr,
           *informacoes = nullptr, *financeiro_id = nullptr, *financeiro_numero = nullptr, *fatura_numero = nullptr,
           *vencimento = nullptr, *conta_id = nullptr, *liquidacao = nullptr, *forma_pagamento = nullptr,
           *cheque_numero = nullptr, *banco = nullptr, *cpf_cnpj = nullptr, *parcelas = nullptr,
           *boleto_numero = nullptr, *centro_custo = nullptr, *cartao_final = nullptr, *operadora = nullptr,
           *autorizacao_cartao = nullptr, *requisicao = nullptr, *referente = nullptr, *detalhes = nullptr,
           *fornecedor_id = nullptr, *fornecedor_nome = nullptr, *pagante_id = nullptr, *tipo = nullptr,
           *financeiro_item_pagamento_id = nullptr, *valor = nullptr, *ids = nullptr, *moeda = nullptr,
           *forma_pagamento_id = nullptr, *documento = nullptr, *cliente_fornecedor = nullptr,
           *financeiro_item_descricao = nullptr, *pagamento_nao_convertido = nullptr,
           *conta_movimento_id = nullptr, *cartao_passagem = nullptr, *cancelado = nullptr,
           *dados_pagamento = nullptr, *fatura_fechada = nullptr, *financeiro_tipo = nullptr,
           *gerado_sistema = nullptr, *liquidado = nullptr;

    // The payment forms a client payment is converted into an entry from.
    static const QStringList& FormasPagamentoConversiveis();

    // Deposit instructions of an account; the accounts module by default, replaceable in tests.
    std::function<QString(const QString& ContaID)> DadosParaDeposito;

private:
    void calcularCampos();
    bool forma(const char* FormaID) const;
    bool lado(const char* Lado) const;
};
