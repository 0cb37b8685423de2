#pragma once

#include "finance/FinanceiroMaiorCategoria.h"

// The largest line of the movement's kind among the generated ones, when any generated line is
// of that kind.
class TMaiorCategoriaGerada : public TFinanceiroMaiorCategoria
{
public:
    static void Localizar(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento);

protected:
    using TFinanceiroMaiorCategoria::TFinanceiroMaiorCategoria;
    bool IsCandidata() const override;
};
