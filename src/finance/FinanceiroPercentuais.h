#pragma once

#include "forms/DecimalFixo.h"

#include <optional>

class TDataSet;
class TField;

// Shares of an entry's final value (cost centres, apportionment between companies): each line
// holds a percentage (six decimals, 100 = the whole value) and the value that follows from it,
// and either may be typed. Percentages are exact decimals, never summed as doubles.
class TFinanceiroPercentuais
{
public:
    static constexpr int CasasPercentual = 6;

    // FieldValor := FieldValorFinal × FieldPercentual / 100 (four decimals, half away from zero);
    // the value field's change handler is off meanwhile, also on error.
    static void CalcularValor(TField& FieldPercentual, TField& FieldValor, TField& FieldValorFinal);
    // FieldPercentual := FieldValor × 100 / FieldValorFinal (six decimals, half away from zero),
    // 0 without a final value; the percentage field's change handler is off meanwhile.
    static void CalcularPercentual(TField& FieldPercentual, TField& FieldValor, TField& FieldValorFinal);
    // Every line's value from its percentage (position kept, controls off). When the percentages
    // make 100 the last line takes the remainder, so the lines add up to the final value.
    static void CalcularValores(TDataSet& Linhas, TField& FieldPercentual, TField& FieldValor,
                                TField& FieldValorFinal);

    static TDecimalFixo Percentual(const TField& Field);
    // The sum of the lines' percentages; none without lines (or while closed).
    static std::optional<TDecimalFixo> TotalPercentual(TDataSet& Linhas, TField& FieldPercentual);

    // The entry's checks, each only while its lines are open (a line in edit is posted first):
    // cost centres between 0 and 100 %, apportionment exactly 100 %, both at two decimals.
    static void ValidarCentrosCusto(TDataSet& Linhas, TField& FieldPercentual);
    static void ValidarRateio(TDataSet& Linhas, TField& FieldPercentual);
};
