#pragma once

#include "payments/ui/CartaoCreditoSelecao.h"

#include <QPointer>

class TDmFinanceiroItemPagamento;
class TDmVendaPagamento;
class TField;

// A stored card chosen for a card paid straight to the supplier goes into the sale's payment
// record.
class TCartaoCreditoSelecaoFornecedor : public ICartaoCreditoSelecao
{
public:
    explicit TCartaoCreditoSelecaoFornecedor(TDmFinanceiroItemPagamento* Dados);

    void CartaoSelecionado(const TCartao& Cartao) override;
    void CartaoRemovido() override;
    TField* NumeroField() const;
    TField* OperadoraField() const;

private:
    TField* campo(const char* Nome) const;
    void editar();

    QPointer<TDmFinanceiroItemPagamento> FDados;
};

// A stored card chosen for a card the agency is paid with goes into the payment module.
class TCartaoCreditoSelecaoAgencia : public ICartaoCreditoSelecao
{
public:
    explicit TCartaoCreditoSelecaoAgencia(TDmVendaPagamento* Pagamento);

    void CartaoSelecionado(const TCartao& Cartao) override;
    void CartaoRemovido() override;

private:
    TField* campo(const char* Nome) const;
    void editar();

    QPointer<TDmVendaPagamento> FPagamento;
};
