/*
 * Picks the largest category line through the base class, with one more condition on which lines
 * may compete.
 */
#include "finance/MaiorCategoriaGerada.h"

#include "finance/FinanceiroCategoriaDataClient.h"

void TMaiorCategoriaGerada::Localizar(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento)
{
    TMaiorCategoriaGerada m(Categoria, TipoMovimento);
    m.Executar();
}

bool TMaiorCategoriaGerada::IsCandidata() const
{
    // With the flag false, the base class's test alone decides.
    return TFinanceiroMaiorCategoria::IsCandidata() &&
           (!FExistemCategoriasOriginaisMesmoTipoLancamento || FCategoria.IsCategoriaGerada());
}
