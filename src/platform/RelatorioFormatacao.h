#pragma once

#include <QString>
#include <QVariant>

// Texts of report values with the Brazilian settings (decimal ",", thousands ".", dates
// "dd/mm/yyyy"): the default text of a value and the two masks layouts use, numbers in the
// FormatFloat style ("###,###,###.00", "#,##0.00;(#,##0.00);-") and dates in the
// FormatDateTime style ("dd/mm/yyyy hh:nn", "d 'de' mmmm 'de' yyyy"). Money is formatted from
// its exact decimal digits, never through a double.
class TRelatorioFormatacao
{
public:
    // Null → "", booleans "True"/"False", numbers with "," and no grouping, dates dd/mm/yyyy,
    // date-times dd/mm/yyyy hh:mm:ss (the date alone at midnight).
    static QString Texto(const QVariant& valor);

    static QString FormatFloat(const QString& mascara, const QVariant& valor);
    static QString FormatDateTime(const QString& mascara, const QVariant& valor);
    // A mask chosen by the value: dates go to FormatDateTime, numbers to FormatFloat, booleans
    // take "Falso,Verdadeiro" style masks; texts are returned unchanged.
    static QString Formatar(const QString& mascara, const QVariant& valor);

    static bool EhNumero(const QVariant& valor);
    static bool EhData(const QVariant& valor);
    static bool EhNulo(const QVariant& valor);
};
