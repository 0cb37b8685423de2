/*
 * Converts between the percentage and the value of a share, and checks the totals. The arithmetic
 * runs on integers: money as raw units of four decimals, percentages as units of six, multiplied
 * in 128 bits and rounded once. The calculations write with the target's change handler held back,
 * so that the percentage and the value do not keep recalculating each other. TotalPercentual is
 * the shared sum: CalcularValores uses it to decide whether the last line takes the remainder, and
 * the two validations compare it with their limits.
 */
#include "finance/FinanceiroPercentuais.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int64_t finPctEscala = 1'000'000; // 10^CasasPercentual

// Runs proc with the field's change handler held back, also on error.
void finPctSemOnChange(TField& campo, const std::function<void()>& proc)
{
    campo.semOnChange(proc);
}

// Example: 200.00 at 33.333333 % is 2000000 × 33333333 / 100000000 = 666667 raw units, or 66.6667.
// In 64 bits the product would overflow at 100 % from about 9.2 million upwards.
Currency finPctValor(Currency valorFinal, const TDecimalFixo& percentual)
{
    return Currency::fromRaw(divRoundHalfAway(__int128(valorFinal.raw()) * percentual.unidades(), 100 * finPctEscala));
}

void finPctGravarPercentual(TField& campo, const TDecimalFixo& percentual)
{
    // A floating column gets the double of the exact text, which reads back as that text.
    if (campo.DataType() == TFieldType::ftFloat)
        campo.setAsFloat(percentual.Formatar(false).replace(u',', u'.').toDouble());
    else
        campo.setValue(TDecimalFixo::ParaCampo(percentual));
}

// Having no lines passes, whatever the limits. Otherwise both limits are themselves allowed
// values.
bool finPctTotalEm(TDataSet& linhas, TField& percentual, const TDecimalFixo& limiteInferior,
                   const TDecimalFixo& limiteSuperior, bool& haLinhas)
{
    if (linhas.State() == TDataSetState::dsEdit || linhas.State() == TDataSetState::dsInsert)
        linhas.Post();
    const std::optional<TDecimalFixo> total = TFinanceiroPercentuais::TotalPercentual(linhas, percentual);
    haLinhas = total.has_value();
    if (!total)
        return true;
    const TDecimalFixo t = total->comCasas(2);
    return !(t < limiteInferior) && !(limiteSuperior < t);
}

} // namespace

// A field that yields no decimal counts as 0 %.
TDecimalFixo TFinanceiroPercentuais::Percentual(const TField& Field)
{
    return TDecimalFixo::DeCampo(Field.Value(), CasasPercentual).value_or(TDecimalFixo(0, CasasPercentual));
}

void TFinanceiroPercentuais::CalcularValor(TField& FieldPercentual, TField& FieldValor, TField& FieldValorFinal)
{
    finPctSemOnChange(FieldValor, [&] {
        FieldValor.setAsCurrency(finPctValor(FieldValorFinal.AsCurrency(), Percentual(FieldPercentual)));
    });
}

void TFinanceiroPercentuais::CalcularPercentual(TField& FieldPercentual, TField& FieldValor, TField& FieldValorFinal)
{
    TDecimalFixo percentual(0, CasasPercentual);
    // Example: 50.00 out of 150.00 is 500000 × 100000000 / 1500000 = 33333333 units, or 33.333333
    // %. A null or zero final value skips the division.
    const Currency valorFinal = FieldValorFinal.AsCurrency();
    if (!FieldValorFinal.IsNull() && !valorFinal.isZero())
        percentual = TDecimalFixo(
            divRoundHalfAway(__int128(FieldValor.AsCurrency().raw()) * 100 * finPctEscala, valorFinal.raw()),
            CasasPercentual);
    finPctSemOnChange(FieldPercentual, [&] { finPctGravarPercentual(FieldPercentual, percentual); });
}

std::optional<TDecimalFixo> TFinanceiroPercentuais::TotalPercentual(TDataSet& Linhas, TField& FieldPercentual)
{
    if (!Linhas.Active() || Linhas.IsEmpty())
        return std::nullopt;
    int64_t total = 0;
    TDataSetHelper::ForEach(Linhas, [&] { total += Percentual(FieldPercentual).comCasas(CasasPercentual).unidades(); });
    return TDecimalFixo(total, CasasPercentual);
}

void TFinanceiroPercentuais::CalcularValores(TDataSet& Linhas, TField& FieldPercentual, TField& FieldValor,
                                             TField& FieldValorFinal)
{
    if (!Linhas.Active() || Linhas.IsEmpty())
        return;
    const Currency valorFinal = FieldValorFinal.AsCurrency();
    const std::optional<TDecimalFixo> total = TotalPercentual(Linhas, FieldPercentual);
    // The match is exact to six decimals: three lines of 33.333333 make 99.999999, so each gets
    // just its own value. With 33.333334 on the last, 100.00 splits into 33.3333, 33.3333 and a
    // remainder of 33.3334.
    const bool inteiro = total && total->unidades() == 100 * finPctEscala;
    // The values live only here: when the lines came clean from the server they stay so.
    auto* cliente = dynamic_cast<TClientDataSet*>(&Linhas);
    // Read before the loop, since the loop's own edits count as changes.
    const bool semAlteracoes = cliente && cliente->ChangeCount() == 0;
    Currency distribuido;
    int restantes = Linhas.RecordCount();
    TDataSetHelper::ForEach(Linhas, [&] {
        Linhas.Edit();
        if (inteiro && --restantes == 0)
            finPctSemOnChange(FieldValor, [&] { FieldValor.setAsCurrency(valorFinal - distribuido); });
        else
            CalcularValor(FieldPercentual, FieldValor, FieldValorFinal);
        // Summed from what the field holds after the write, so that the remainder fits the stored
        // values.
        distribuido += FieldValor.AsCurrency();
        Linhas.Post();
    });
    // Merging makes the calculated values part of the clean state. With user changes pending it is
    // skipped, as it would absorb those too and they would no longer count as changes to save.
    if (semAlteracoes)
        cliente->MergeChangeLog();
}

void TFinanceiroPercentuais::ValidarCentrosCusto(TDataSet& Linhas, TField& FieldPercentual)
{
    if (!Linhas.Active())
        return;
    bool haLinhas = false;
    // In units of two decimals, 10000 is 100.00.
    if (!finPctTotalEm(Linhas, FieldPercentual, TDecimalFixo(0, 2), TDecimalFixo(10000, 2), haLinhas))
        throw EValidationError(u"Percentual de Centro de Custo inválido. Total precisa estar entre 0 e 100."_s);
}

void TFinanceiroPercentuais::ValidarRateio(TDataSet& Linhas, TField& FieldPercentual)
{
    if (!Linhas.Active())
        return;
    bool haLinhas = false;
    // Equal limits demand the exact total: 99.99 is refused here, though ValidarCentrosCusto
    // accepts it.
    if (!finPctTotalEm(Linhas, FieldPercentual, TDecimalFixo(10000, 2), TDecimalFixo(10000, 2), haLinhas))
        throw EValidationError(u"Percentual de Rateio inválido. Total precisa ser igual a 100."_s);
}
