/*
 * Reads currency text through one shared parser; the public functions differ in what a failed
 * parse gives, an exception or the caller's default.
 */
#include "data/CurrencyUtils.h"

#include "platform/Exception.h"

#include <optional>

using namespace Qt::StringLiterals;

const TFormatSettings& TFormatSettings::Padrao()
{
    static const TFormatSettings brasil;
    return brasil;
}

namespace {

std::optional<Currency> lerMoeda(const QString& Texto, const TFormatSettings& Formato)
{
    QString t = Texto;
    if (!Formato.CurrencyString.isEmpty())
        t.remove(Formato.CurrencyString);
    // A null separator means the format has none. Separators are removed wherever they stand,
    // without checking groups of three: under the Brazilian settings "R$ 1.234,56" becomes
    // "1234,56", but "1.50" becomes "150".
    if (!Formato.ThousandSeparator.isNull())
        t.remove(Formato.ThousandSeparator);
    return Currency::parse(QStringView(t).trimmed(), Formato.DecimalSeparator);
}

} // namespace

Currency TCurrencyUtils::StrCurrToCurr(const QString& AString, const TFormatSettings& FormatSettings)
{
    if (const std::optional<Currency> v = lerMoeda(AString, FormatSettings))
        return *v;
    throw EConvertError(u"'%1' não é um valor monetário válido."_s.arg(AString));
}

Currency TCurrencyUtils::StrCurrToCurrDef(const QString& AString, Currency Default, const TFormatSettings& FormatSettings)
{
    return lerMoeda(AString, FormatSettings).value_or(Default);
}

Currency TCurrencyUtils::StrCurrToCurrDef(const QString& AString, Currency Default)
{
    return StrCurrToCurrDef(AString, Default, TFormatSettings::Padrao());
}
