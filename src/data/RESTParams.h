#pragma once

#include "platform/Params.h"

#include <QVariantList>
#include <nlohmann/json.hpp>

// Query parameters in the transport-neutral shape sent with every fetch: a list of rows, each
// row a list of seven values
//   [Name, Value, DataType, ParamType, Size, Precision, NumericScale]
// with the TFieldType and TParamType ordinals as integers.
//
// The JSON form (what the connection puts on the wire and the local server reads) is an array of
// such arrays. Values there: text, numbers, booleans and null as themselves; Currency as its exact
// decimal text ("-1234.5678"; a JSON number would go through a double and lose digits above
// 15 significant ones); QDate as "yyyy-MM-dd", QTime as "HH:mm:ss.zzz", QDateTime as
// "yyyy-MM-ddTHH:mm:ss.zzz" (local wall clock, no zone); bytes as Base64. Reading JSON back, the
// row's DataType tells text that holds a currency, date, time or bytes from plain text.
class TRESTParams
{
public:
    TRESTParams() = delete;

    // Rows of the parameters whose ParamType is in types, in list order. A value of a
    // user-registered type other than Currency travels as its text.
    static QVariantList PackageParams(const TParams& params, TParamTypes types = TParamTypes::all());

    // Replaces the whole content of dest by the parameters of source. Raises EConvertError (and
    // leaves dest untouched) for a row that is not a list, has fewer than two elements, or holds
    // an ordinal that is not a number of its enumeration.
    static void UnpackParams(const QVariantList& source, TParams& dest);

    static nlohmann::ordered_json ToJSON(const QVariantList& packed);
    // Raises EConvertError for JSON that is not an array of arrays or holds a value that does
    // not fit its row's DataType.
    static QVariantList FromJSON(const nlohmann::ordered_json& json);
};
