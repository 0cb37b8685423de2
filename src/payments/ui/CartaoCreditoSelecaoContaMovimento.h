#pragma once

#include "payments/ui/CartaoCreditoSelecao.h"

#include <QPointer>

class TDmFinanceiroContaMovimento;

// Writes the chosen card into the current account movement (number, brand, expiry, holder,
// ticket-card code and last four digits); removing clears the six.
class TCartaoCreditoSelecaoContaMovimento : public ICartaoCreditoSelecao
{
public:
    explicit TCartaoCreditoSelecaoContaMovimento(TDmFinanceiroContaMovimento* Movimento);
    void CartaoSelecionado(const TCartao& Cartao) override;
    void CartaoRemovido() override;

private:
    void editar();
    QPointer<TDmFinanceiroContaMovimento> FMovimento;
};
