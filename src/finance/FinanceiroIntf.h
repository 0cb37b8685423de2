#pragma once

#include "platform/Currency.h"

#include <QDateTime>
#include <QString>

// The read view of the current entry that an entry hands to its category and movement lines.
// Its lifetime is the entry data module's.
class IFinanceiro
{
public:
    virtual ~IFinanceiro() = default;

    virtual bool GetEditandoPelaVenda() const = 0;
    virtual void SetEditandoPelaVenda(bool Valor) = 0;
    virtual QString TipoMovimento() const = 0;
    // The stored settlement date is set (false while inserting or closed).
    virtual bool IsLiquidado() const = 0;
    virtual bool IsContaReceber() const = 0;
    virtual QString EmpresaID() const = 0;
    virtual QDateTime Liquidacao() const = 0;
    virtual Currency ValorFinal() const = 0;
    virtual QString Moeda() const = 0;
    virtual QString PessoaID() const = 0;
    virtual bool IsVinculadoVenda() const = 0;
    virtual bool IsPagamentoCartao() const = 0;
};
