#pragma once

#include "platform/Currency.h"
#include "sales/RegistrosVenda.h"

#include <QString>
#include <functional>
#include <optional>

class TDmBaseVendaClient;
class TQueryDataSet;

struct TReembolsoResult
{
    bool OK = false;
    Currency Valor;
    QString FinanceiroID;
};

// A refund of the sale's current product line through its dialog: the refund item written into
// the sale and, when asked, its payable or receivable generated. One item per dialog: when the
// entry fails and OK is pressed again, the item already saved is reused; one never saved goes.
class TBaseControleReembolso
{
public:
    explicit TBaseControleReembolso(TDmBaseVendaClient& Venda) : FVenda(Venda) {}
    virtual ~TBaseControleReembolso() = default;
    TBaseControleReembolso(const TBaseControleReembolso&) = delete;
    TBaseControleReembolso& operator=(const TBaseControleReembolso&) = delete;

    TReembolsoResult Adicionar();

protected:
    virtual TItemPagamento AdicionarReembolso(const TDadosReembolso& Dados) = 0;
    // Shows the side's dialog; whether it closed with OK.
    virtual bool ExecutarForm() = 0;
    virtual QString GerarLancamento(const TItemPagamento& Item) = 0;
    // The side's item dataset of the sale.
    virtual TQueryDataSet& Itens() = 0;

    void NovoReembolso(TDadosReembolso Dados);

    TDmBaseVendaClient& FVenda;
    QString FProdutoID;
    Currency FValor;
    QString FFinanceiroID;

private:
    // Proc runs with the item of that key current, its line too; false when it is gone.
    bool comItem(const QString& ItemID, const std::function<void()>& Proc);
    void removerItemNaoGravado();

    std::optional<TItemPagamento> FItem;
};

class TControleReembolsoCliente : public TBaseControleReembolso
{
public:
    using TBaseControleReembolso::TBaseControleReembolso;

protected:
    TItemPagamento AdicionarReembolso(const TDadosReembolso& Dados) override;
    bool ExecutarForm() override;
    QString GerarLancamento(const TItemPagamento& Item) override;
    TQueryDataSet& Itens() override;
};

class TControleReembolsoFornecedor : public TBaseControleReembolso
{
public:
    using TBaseControleReembolso::TBaseControleReembolso;

protected:
    TItemPagamento AdicionarReembolso(const TDadosReembolso& Dados) override;
    bool ExecutarForm() override;
    QString GerarLancamento(const TItemPagamento& Item) override;
    TQueryDataSet& Itens() override;
};
