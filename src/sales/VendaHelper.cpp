/*
 * Does the money arithmetic of a sale line in whole numbers, so no binary fraction enters a
 * result. A Currency contributes its raw count of 10^-4 units and a rate its units with a number
 * of decimal places. They are multiplied in 128 bits and a single rounded division brings the
 * product to the wanted scale. Results cut to fewer than four decimals are then scaled back up to
 * raw units. The remaining methods move such values in and out of dataset fields, or compare a
 * field's text.
 */
#include "sales/VendaHelper.h"

#include "data/DataSetHelper.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

namespace {

// Zero or a negative n gives 1, so Casas must not exceed Currency's four decimals. The largest
// power that fits the type is 10^38.
constexpr __int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Currency TVendaHelper::ComCambio(Currency Valor, const TDecimalFixo& Cambio, int Casas)
{
    // raw is 10^-4 and the rate 10^-casas: to Casas decimals divide by 10^(casas + 4 - Casas).
    const int casasValor = Currency::Decimals - Casas;
    // Example: 10.00 at 5.123456 to cents is 100000 × 5123456 ÷ 10^8 = 5123.456, rounded to 5123
    // cents; times 100 that is raw 512300, or 51.23.
    const int64_t r = divRoundHalfAway(__int128(Valor.raw()) * Cambio.unidades(), pow10(Cambio.casas() + casasValor));
    return Currency::fromRaw(int64_t(__int128(r) * pow10(casasValor)));
}

Currency TVendaHelper::MoedaOrigem(Currency Valor, const TDecimalFixo& Cambio, int Casas)
{
    // Keeps the division below from having a zero divisor.
    if (Cambio.isZero())
        return {};
    const int casasValor = Currency::Decimals - Casas;
    // Example: 51.23 at 5.123456 is 512300 × 10^6 ÷ (5123456 × 100) = 999.91, rounded to 1000
    // cents, or 10.00.
    const int64_t r = divRoundHalfAway(__int128(Valor.raw()) * pow10(Cambio.casas()),
                                       __int128(Cambio.unidades()) * pow10(casasValor));
    return Currency::fromRaw(int64_t(__int128(r) * pow10(casasValor)));
}

void TVendaHelper::AlterarValorComCambio(TField& CampoMoedaOrigem, TField& CampoComCambio, const TDecimalFixo& Cambio)
{
    TDataSetHelper::DefinirValorSemEventos({&CampoComCambio},
                                           QVariant::fromValue(ComCambio(CampoMoedaOrigem.AsCurrency(), Cambio)));
}

void TVendaHelper::AlterarValorMoedaOrigem(TField& CampoComCambio, TField& CampoMoedaOrigem, const TDecimalFixo& Cambio)
{
    TDataSetHelper::DefinirValorSemEventos({&CampoMoedaOrigem},
                                           QVariant::fromValue(MoedaOrigem(CampoComCambio.AsCurrency(), Cambio)));
}

Currency TVendaHelper::AplicarPercentual(Currency Base, const TDecimalFixo& Percentual, int Casas)
{
    // raw × p ÷ 10^(casas + 2) is in 10^-4; to Casas decimals divide by 10^(4 - Casas) more.
    const int casasValor = Currency::Decimals - Casas;
    // Example: 1.65% of 33.33 is 0.549945, which gives 0.5499 with four decimals and 0.55 with
    // two.
    const int64_t r = divRoundHalfAway(__int128(Base.raw()) * Percentual.unidades(), pow10(Percentual.casas() + 2 + casasValor));
    return Currency::fromRaw(int64_t(__int128(r) * pow10(casasValor)));
}

Currency TVendaHelper::AplicarPercentuais(Currency Base, const TDecimalFixo& PercentualA, const TDecimalFixo& PercentualB)
{
    // The extra 4 in the exponent is the two divisions by 100. Example: 10% on 50% of 1000.00,
    // both with six places, is 5 × 10^21 ÷ 10^16 = raw 500000, or 50.00; that product would
    // overflow 64 bits.
    return Currency::fromRaw(divRoundHalfAway(__int128(Base.raw()) * PercentualA.unidades() * PercentualB.unidades(),
                                              pow10(PercentualA.casas() + PercentualB.casas() + 4)));
}

std::optional<TDecimalFixo> TVendaHelper::Percentual(Currency Valor, Currency Base)
{
    if (Base.isZero())
        return std::nullopt;
    // Both amounts are in 10^-4, so their scales cancel. Example: 1.00 of 3.00 is 10^12 ÷ 30000,
    // giving 33.333333.
    return TDecimalFixo(divRoundHalfAway(__int128(Valor.raw()) * 100 * pow10(CasasPercentual), Base.raw()), CasasPercentual);
}

// Inverse of AplicarPercentuais: 50.00 on a 50% share of 1000.00 gives back 10.000000.
std::optional<TDecimalFixo> TVendaHelper::Percentual(Currency Valor, Currency Base, const TDecimalFixo& Parcela)
{
    if (Base.isZero() || Parcela.isZero())
        return std::nullopt;
    // Valor × 100 ÷ (Base × p ÷ 10^casas ÷ 100) = Valor × 10^(4 + casas) ÷ (Base × p).
    return TDecimalFixo(divRoundHalfAway(__int128(Valor.raw()) * pow10(4 + Parcela.casas() + CasasPercentual),
                                         __int128(Base.raw()) * Parcela.unidades()),
                        CasasPercentual);
}

TDecimalFixo TVendaHelper::Decimal(const TField& Campo, int Casas)
{
    return TDecimalFixo::DeCampo(Campo.Value(), Casas).value_or(TDecimalFixo(0, Casas));
}

void TVendaHelper::DefinirDecimal(TField& Campo, const TDecimalFixo& Valor)
{
    Campo.setValue(TDecimalFixo::ParaCampo(Valor));
}

TTermosComissaoVenda TTermosComissaoVenda::De(const TField& Tipo, const TField& Percentual, const TField& Valor,
                                              const TField& PercentualOver, const TField& OverSobre)
{
    return {Tipo.AsString(), TVendaHelper::Decimal(Percentual), Valor.AsCurrency(), TVendaHelper::Decimal(PercentualOver),
            TVendaHelper::Decimal(OverSobre)};
}

bool TVendaHelper::TextoIgual(const TClientDataSet& DataSet, const TField& Campo, QLatin1StringView Texto)
{
    TStoredText t;
    // When the dataset offers no stored text for the field, the comparison falls back to the
    // field's own string.
    if (!DataSet.storedText(Campo, t))
        return Campo.AsString() == Texto;
    // Must precede the comparisons below: they read t.length characters from Texto without
    // checking its end.
    if (t.length != Texto.size())
        return false;
    // The stored text is either Latin-1 or UTF-16; the second form is compared unit by unit.
    if (t.latin1)
        return std::equal(t.latin1, t.latin1 + t.length, Texto.data());
    for (qsizetype i = 0; i < t.length; ++i)
        if (t.utf16[i] != Texto[i].unicode())
            return false;
    return true;
}
