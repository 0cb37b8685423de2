#pragma once

#include "forms/TabelaImportacao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class TField;

// Turns the cell of a file into the value of a field, by the field's type, reading texts in the
// Brazilian way: numbers "1.234,56" (dots only between groups of three, "R$" allowed), dates
// "dd/mm/aaaa" (and "aaaa-mm-dd"), times "hh:mm[:ss]", Booleans "Sim"/"Não". Spreadsheet numbers
// and dates come typed and are taken as they are. An empty cell is a null value.
class TConversorValorImportacao
{
public:
    TConversorValorImportacao() = delete;

    // False with the reason (in Portuguese, to follow "Linha n, coluna m: ") when the cell does
    // not hold a value of the field.
    static bool Converter(const TField& campo, const TCelulaImportacao& celula, QVariant& valor, QString& motivo);

    // Whether a field of this type can take a value from a file (binary fields cannot).
    static bool TipoImportavel(const TField& campo);

    // "-1.234,56" -> "-1234.56": the canonical decimal text; nullopt when it is no such number.
    static std::optional<QString> DecimalBrasileiro(const QString& texto);
    static std::optional<QDate> DataBrasileira(const QString& texto);
};
