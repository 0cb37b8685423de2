#pragma once

#include "sales/VendaEditorFinanceiroIntf.h"

#include <QString>
#include <functional>
#include <memory>

class TDmBaseVendaClient;
class TDmFinanceiro;


// Edits, deletes or restores one finance entry of a sale through the entry editor the sale editor
// supplies; a deletion or a restore is carried to the sale's items and saved with the sale, any
// other change is saved with the entry.
class TEdicaoPagamentoVenda
{
public:
    using TEditarLancamento = std::function<bool(TDmFinanceiro&)>;
    static constexpr const char* MensagemRestauracaoVendaExcluida =
        "Não é permitido restaurar pagamentos de vendas excluídas.";

    TEdicaoPagamentoVenda(TDmBaseVendaClient& Venda, TEditarLancamento OnEditar);
    virtual ~TEdicaoPagamentoVenda();
    TEdicaoPagamentoVenda(const TEdicaoPagamentoVenda&) = delete;
    TEdicaoPagamentoVenda& operator=(const TEdicaoPagamentoVenda&) = delete;

    TResultadoEdicao Editar(const QString& FinanceiroID);
    template <class E> static TResultadoEdicao Editar(TDmBaseVendaClient& Venda, const QString& FinanceiroID,
                                                      TEditarLancamento OnEditar)
    {
        E e(Venda, std::move(OnEditar));
        return e.Editar(FinanceiroID);
    }

    std::function<void()> FBeforeApplyUpdates;
    std::function<void()> FAfterApplyUpdates;
    TDmFinanceiro& Financeiro() const { return *FFinanceiro; }

protected:
    // The side's builder operations over the entry current in Financeiro.
    virtual void ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) = 0;
    virtual void RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) = 0;

private:
    void ValidarRestauracao();

    TDmBaseVendaClient& FVenda;
    std::unique_ptr<TDmFinanceiro> FFinanceiro;
    TEditarLancamento FOnEditarLancamento;
    bool FEstavaCancelado = false;
    bool FPermiteRestaurar = true;
};

class TEdicaoPagamentoVendaCliente : public TEdicaoPagamentoVenda
{
public:
    using TEdicaoPagamentoVenda::TEdicaoPagamentoVenda;

protected:
    void ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) override;
    void RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) override;
};

class TEdicaoPagamentoVendaFornecedor : public TEdicaoPagamentoVenda
{
public:
    using TEdicaoPagamentoVenda::TEdicaoPagamentoVenda;

protected:
    void ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) override;
    void RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro) override;
};
