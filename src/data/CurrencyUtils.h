#pragma once

#include "platform/Currency.h"

#include <QChar>
#include <QString>

// The separators and symbol a currency text of an outside service is written with.
struct TFormatSettings
{
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QString CurrencyString = QStringLiteral("R$");

    // The program's own: Brazilian.
    static const TFormatSettings& Padrao();
};

// Currency texts such as "R$ 1.234,56": the symbol and thousand separators are dropped and the
// rest read as a number with the settings' decimal separator.
class TCurrencyUtils
{
public:
    TCurrencyUtils() = delete;

    // Raises EConvertError for a text that is not a number.
    static Currency StrCurrToCurr(const QString& AString, const TFormatSettings& FormatSettings);
    static Currency StrCurrToCurrDef(const QString& AString, Currency Default, const TFormatSettings& FormatSettings);
    static Currency StrCurrToCurrDef(const QString& AString, Currency Default);
};
