#pragma once

#include "sales/RegistrosVenda.h"
#include "sales/VendaConsts.h"

#include <QDate>
#include <vector>

#include <QString>
#include <memory>

class TDmBaseVendaClient;
class TDmVendaPagamento;

// One payment of the sale editor: a new one of a kind for a product (or every open balance), or
// the edit of the selected client payment row; the kind's form shown modally and, on OK, the
// payment written into the sale by kind. Cancel writes nothing.
class TControlePagamentoVenda
{
public:
    explicit TControlePagamentoVenda(TDmBaseVendaClient& Venda);
    ~TControlePagamentoVenda();
    TControlePagamentoVenda(const TControlePagamentoVenda&) = delete;
    TControlePagamentoVenda& operator=(const TControlePagamentoVenda&) = delete;

    bool Novo(TFormaPagamentoVenda FormaPagamento, const QString& ProdutoID);
    bool Editar();

    // Kind and payer of the last payment added, for the usage event.
    TFormaPagamentoVenda FormaDePagamento() const { return FFormaDePagamento; }
    QString PaganteID() const { return FPaganteID; }
    TDmVendaPagamento& Pagamento() const { return *FPagamento; }

private:
    void GerarPagamento(TFormaPagamentoVenda FormaPagamento);

    TDmBaseVendaClient& FVenda;
    std::unique_ptr<TDmVendaPagamento> FPagamento;
    TFormaPagamentoVenda FFormaDePagamento = TFormaPagamentoVenda::fpvDinheiro;
    QString FPaganteID;
};

// A recorded client payment without entry turned into its entry ("Gerar Lançamento"), and a
// client cheque handed straight to the supplier ("Enviado ao Fornecedor"); both over the current
// client payment row of the sale.
class TConversorPagamentosVenda
{
public:
    // The new entry's key; empty when nothing was generated (an unknown payment form, a cancelled form).
    static QString GerarLancamentoPagamento(TDmBaseVendaClient& Venda);
    // Saves the sale at once.
    static void MarcarPagamentoComoEnviadoAoFornecedor(TDmBaseVendaClient& Venda);

private:
    explicit TConversorPagamentosVenda(TDmBaseVendaClient& Venda) : FVenda(Venda) {}
    QString gerar();
    QString ConverterPagamento(TFormaPagamentoVenda FormaPagamento, const QDate& Vencimento);

    TDmBaseVendaClient& FVenda;
    std::vector<TItemPagamento> FItens;
    QString FFormaPagamentoID;
};
