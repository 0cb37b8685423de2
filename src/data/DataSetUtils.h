#pragma once

#include "platform/DataSet.h"

#include <QString>

#include <functional>
#include <vector>

// Record copies and JSON read into fields, on any dataset.
class TDataSetUtils
{
public:
    // Appends a copy of the current record: every field that is not read-only.
    static void ClonarRegistro(TDataSet& ds);
    // Ignored and read-only fields keep what the append gave them (new-record defaults included).
    static void ClonarRegistroIgnorandoCampos(TDataSet& ds, const std::vector<TField*>& ignorados);
    static void ClonarRegistroEspecificandoCampos(TDataSet& ds, const std::vector<TField*>& campos);

    // The pairs of a JSON object (empty text: none) into the fields of the same names, in order.
    // JSON null and keys without a field are skipped. By the field's type: currency from a JSON
    // number; date and date-time from ISO 8601 text, taken as UTC; text and memo fields from the
    // value's text; large integers from an integral number; other types are left alone. Text
    // that is not a JSON object, a currency that is not a number, an integer that is not
    // integral or a date that is not ISO 8601 raise EConvertError.
    static void ConverterJSONParaCampos(TDataSet& ds, const QString& json);
    // The same into the fields Campo finds by key (null: none).
    static void ConverterJSONParaCampos(const QString& json, const std::function<TField*(const QString&)>& Campo);
};
