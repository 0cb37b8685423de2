/*
 * Brings the sum of an entry's category lines to a given final value in two passes: each eligible
 * line is multiplied by one common fraction and rounded to cents, then what is still missing goes
 * to one line. Ajustar builds a short-lived object for a single run, so the fraction and the
 * balance never outlive it. The passes must keep this order, since the balance is measured on the
 * lines already rescaled.
 */
#include "finance/ArredondamentoCategorias.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/MaiorCategoriaGerada.h"

TArredondamentoCategorias::TArredondamentoCategorias(TDmFinanceiroCategoriaClient& Categorias, Currency ValorFinal)
    : FCategorias(Categorias), FValorFinal(ValorFinal)
{
}

void TArredondamentoCategorias::Ajustar(TDmFinanceiroCategoriaClient& Categorias, Currency ValorFinal)
{
    TArredondamentoCategorias a(Categorias, ValorFinal);
    a.Executar();
}

void TArredondamentoCategorias::Executar()
{
    const Currency total = FCategorias.ValorTotalCategorias();
    if (total == FValorFinal)
        return;
    const QString tipoMovimento = FCategorias.TipoMovimento();
    // The remainder needs a line of the entry's kind: without one nothing may change.
    if (!TFinanceiroMaiorCategoria::ExisteCategoriaDoTipo(FCategorias, tipoMovimento))
        throw ERecordNotFoundError(QString());
    FRatearSomenteOriginal = FCategorias.ExistemCategoriasGeradas();
    if (FRatearSomenteOriginal) {
        // The whole difference comes from the generated lines, in proportion to their share.
        FDenominador = FCategorias.ValorTotalCategoriasGeradas();
        // With a total of 100, generated lines of 40 and a final value of 90, the fraction is (40
        // - 100 + 90) / 40 = 30/40: the generated lines give up the whole 10.
        FNumerador = FDenominador - total + FValorFinal;
    } else {
        FDenominador = total;
        FNumerador = FValorFinal;
    }
    // A total of zero cannot be scaled: the largest line takes the whole difference below.
    if (!FDenominador.isZero()) {
        const Currency minimo = Currency::fromUnits(1);
        TDataSetHelper::ForEach(*FCategorias.cds, [&] {
            if (FRatearSomenteOriginal && !FCategorias.IsCategoriaGerada())
                return;
            const Currency valor = FCategorias.VALOR->AsCurrency();
            // Lines below one unit, negative ones included, keep their value; their share ends up
            // in FSaldo.
            if (valor < minimo)
                return;
            // Multiplying before dividing, in 128 bits, leaves a single rounding and room for the
            // product. 10.00 at 30/40 is 100000 * 300000 / (400000 * 100) = 750 cents, stored as
            // raw 75000.
            const int64_t centavos =
                divRoundHalfAway(__int128(valor.raw()) * FNumerador.raw(), __int128(FDenominador.raw()) * 100);
            FCategorias.AlterarValorCategoriaGerada(Currency::fromRaw(centavos * 100));
        });
    }
    // Three lines of 10.00 scaled to 100.00 become 33.33 each, leaving 0.01 here; the balance is
    // negative when the roundings went up.
    FSaldo = FValorFinal - FCategorias.ValorTotalCategorias();
    if (FRatearSomenteOriginal)
        TMaiorCategoriaGerada::Localizar(FCategorias, tipoMovimento);
    else
        TFinanceiroMaiorCategoria::Localizar(FCategorias, tipoMovimento);
    FCategorias.AlterarValorCategoriaGerada(FCategorias.VALOR->AsCurrency() + FSaldo);
    // The balance may bring the line to exactly zero; only an added line is then deleted, any
    // other stays with zero.
    if (FCategorias.IsCategoriaAdicionada() && FCategorias.VALOR->AsCurrency().isZero())
        FCategorias.DeletarCategoriaOriginal();
}
