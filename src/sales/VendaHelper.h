#pragma once

#include "forms/DecimalFixo.h"
#include "platform/Currency.h"

#include <QString>
#include <optional>

class TClientDataSet;
class TField;

// The commission terms of a supply or representation a line takes: kind "P" percentage or "V"
// fixed amount, with the over on its share of the base.
struct TTermosComissaoVenda
{
    QString TipoComissao;
    TDecimalFixo PercentualComissao;
    Currency ValorComissao;
    TDecimalFixo PercentualOver;
    TDecimalFixo OverSobre;

    // From the fields of a supply or representation row.
    static TTermosComissaoVenda De(const TField& Tipo, const TField& Percentual, const TField& Valor,
                                   const TField& PercentualOver, const TField& OverSobre);
};

// Money of a sale line: conversions between the supplier's currency and the sale's, and the
// amounts and percentages of commissions. Every figure is computed exactly from the six-place
// rate or percentage and rounded once, half away from zero.
class TVendaHelper
{
public:
    static constexpr int CasasCambio = 6;
    static constexpr int CasasPercentual = 6;

    // CampoComCambio := CampoMoedaOrigem × Cambio, to cents, without events.
    static void AlterarValorComCambio(TField& CampoMoedaOrigem, TField& CampoComCambio, const TDecimalFixo& Cambio);
    // CampoMoedaOrigem := CampoComCambio ÷ Cambio, to cents, without events.
    static void AlterarValorMoedaOrigem(TField& CampoComCambio, TField& CampoMoedaOrigem, const TDecimalFixo& Cambio);

    // Rounded to Casas decimals (2 or 4).
    static Currency ComCambio(Currency Valor, const TDecimalFixo& Cambio, int Casas = 2);
    // A rate of 0 gives 0 (the exchange-rate rule keeps it out of a line).
    static Currency MoedaOrigem(Currency Valor, const TDecimalFixo& Cambio, int Casas = 2);

    // Percentual ÷ 100 × Base, rounded to Casas decimals (2 or 4).
    static Currency AplicarPercentual(Currency Base, const TDecimalFixo& Percentual, int Casas);
    // PercentualA ÷ 100 × Base × PercentualB ÷ 100, to four decimals: the over on its share of
    // the base.
    static Currency AplicarPercentuais(Currency Base, const TDecimalFixo& PercentualA, const TDecimalFixo& PercentualB);
    // Valor × 100 ÷ Base to six places; nullopt for a base of 0.
    static std::optional<TDecimalFixo> Percentual(Currency Valor, Currency Base);
    // Valor × 100 ÷ (Base × Parcela ÷ 100) to six places; nullopt when either is 0.
    static std::optional<TDecimalFixo> Percentual(Currency Valor, Currency Base, const TDecimalFixo& Parcela);

    // The exact decimal of a rate or percentage field (null reads 0).
    static TDecimalFixo Decimal(const TField& Campo, int Casas = CasasPercentual);
    // Writes an exact decimal into a decimal field.
    static void DefinirDecimal(TField& Campo, const TDecimalFixo& Valor);

    // Campo.AsString() == Texto, read in place where the field is a stored text of DataSet: the
    // rules ask the sale's state and the line's kind at every change.
    static bool TextoIgual(const TClientDataSet& DataSet, const TField& Campo, QLatin1StringView Texto);
};
