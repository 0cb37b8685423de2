#pragma once

#include <QString>
#include <QVariant>

// Display formats of numbers as the forms and summaries write them: sections "positive;
// negative;zero", "0" a digit always shown, "#" a digit shown when needed, "." the decimal
// point, "," grouping by thousands, text around the digits (quoted or not) kept as it is:
// "R$ ,0.00;-R$ ,0.00", "0.00%", "00.0000%", "0". Output in Brazilian form ("1.234,56").
// Money and integers are formatted exactly (rounded half away from zero); a value that is no
// number comes back as its text.
class TFormatoExibicao
{
public:
    TFormatoExibicao() = delete;
    static QString Formatar(const QVariant& valor, const QString& formato);
    // The decimals the format shows at the most (those of its first section).
    static int Casas(const QString& formato);
};
