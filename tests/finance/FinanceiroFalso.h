/*
 * Answers the entry interface with fixed values, so that code which asks an entry for its movement
 * and final value can be tested without a data module or a server.
 */
#pragma once

#include "finance/FinanceiroIntf.h"

#include <QString>

// An entry as its category lines see it: only the movement ("C" receivable, "D" payable) and the
// final value matter.
class TFinanceiroFalso : public IFinanceiro
{
public:
    explicit TFinanceiroFalso(QString Movimento = QStringLiteral("D"), Currency Valor = {})
        : movimento(std::move(Movimento)), valor(Valor)
    {
    }
    bool GetEditandoPelaVenda() const override { return false; }
    // The flag is dropped, so GetEditandoPelaVenda goes on answering false.
    void SetEditandoPelaVenda(bool) override {}
    QString TipoMovimento() const override { return movimento; }
    bool IsLiquidado() const override { return false; }
    bool IsContaReceber() const override { return movimento == QLatin1String("C"); }
    QString EmpresaID() const override { return {}; }
    QDateTime Liquidacao() const override { return {}; }
    Currency ValorFinal() const override { return valor; }
    QString Moeda() const override { return QStringLiteral("BRL"); }
    QString PessoaID() const override { return {}; }
    bool IsVinculadoVenda() const override { return false; }
    bool IsPagamentoCartao() const override { return false; }

    // Public and read on each call, so a test can change the movement midway and TipoMovimento and
    // IsContaReceber follow together.
    QString movimento;
    Currency valor;
};
