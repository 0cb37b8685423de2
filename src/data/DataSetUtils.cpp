/*
 * Copies records and loads JSON objects into fields. The public clone methods differ only in how
 * they choose the fields; clonar does the copying for them. The JSON path parses the text, finds a
 * field for each key and lets atribuir convert by field type, with invalido raising the shared
 * error. Neither path posts the record, which is left to the caller.
 */
#include "data/DataSetUtils.h"

#include "data/FieldHelper.h"
#include "data/JSONHelpers.h"
#include "data/StringHelperEx.h"
#include "platform/Exception.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {

void clonar(TDataSet& ds, const std::vector<TField*>& campos)
{
    // The values are read before Append, because Append makes a new record current and the fields
    // would then answer for that one.
    std::vector<QVariant> valores;
    valores.reserve(campos.size());
    for (const TField* f : campos)
        valores.push_back(f->Value());
    ds.Append();
    for (size_t i = 0; i < campos.size(); ++i)
        if (!campos[i]->ReadOnly())
            campos[i]->setValue(valores[i]);
}

QString textoDoValor(const ordered_json& v)
{
    // A JSON string gives its content; other values go through TextoJSON, so a number can also
    // land in a text field.
    return v.is_string() ? DeStringJSON(v.get<std::string>()) : TextoJSON(v);
}

[[noreturn]] void invalido(const ordered_json& v, const TField& f)
{
    throw EConvertError(u"'%1' não é um valor válido para o campo %2."_s.arg(TextoJSON(v), f.FieldName()));
}

qint64 inteiro(const ordered_json& v, const TField& f)
{
    // Tested first because is_number_integer is also true for unsigned numbers, and a value such
    // as 9223372036854775808 would wrap to a negative one in int64_t.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<qint64>::max()))
            invalido(v, f);
        return qint64(u);
    }
    if (v.is_number_integer())
        return v.get<int64_t>();
    // A number written with a fraction or exponent is accepted when it is whole: 5.0 gives 5, 5.5
    // raises.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return qint64(d);
    }
    invalido(v, f);
}

void atribuir(TField& f, const ordered_json& v)
{
    using F = TFieldType;
    const F tipo = f.DataType();
    if (tipo == F::ftCurrency) {
        if (!v.is_number())
            invalido(v, f);
        f.setAsCurrency(TJSONCurrency::AsCurrency(v));
    } else if (tipo == F::ftDate || tipo == F::ftDateTime || tipo == F::ftTimeStamp) {
        // "2024-03-01T00:00:00.000Z" is stored as 1 March 00:00 in whatever zone the machine runs;
        // converting to local time at UTC-3 would give 29 February 21:00, and the wrong day in a
        // date field.
        const QDateTime utc = TStringHelperEx::ISO8601ToDateTime(textoDoValor(v));
        // The stored value keeps the UTC fields, as the memo wrote them.
        const QDateTime valor(utc.date(), utc.time());
        if (tipo == F::ftDate)
            f.setAsDate(valor.date());
        else
            f.setAsDateTime(valor);
    } else if (isStringType(tipo) || isMemoType(tipo)) {
        f.setAsString(textoDoValor(v));
    } else if (tipo == F::ftLargeint) {
        f.setAsLargeInt(inteiro(v, f));
    }
}

} // namespace

void TDataSetUtils::ClonarRegistro(TDataSet& ds)
{
    ClonarRegistroIgnorandoCampos(ds, {});
}

void TDataSetUtils::ClonarRegistroIgnorandoCampos(TDataSet& ds, const std::vector<TField*>& ignorados)
{
    // Read-only fields may enter this list, since clonar skips them when writing.
    std::vector<TField*> campos;
    for (int i = 0; i < ds.FieldCount(); ++i)
        if (!TFieldHelper::EstaEm(*ds.Fields(i), ignorados))
            campos.push_back(ds.Fields(i));
    clonar(ds, campos);
}

void TDataSetUtils::ClonarRegistroEspecificandoCampos(TDataSet& ds, const std::vector<TField*>& campos)
{
    clonar(ds, campos);
}

void TDataSetUtils::ConverterJSONParaCampos(TDataSet& ds, const QString& json)
{
    ConverterJSONParaCampos(json, [&ds](const QString& nome) { return ds.FindField(nome); });
}

void TDataSetUtils::ConverterJSONParaCampos(const QString& json, const std::function<TField*(const QString&)>& Campo)
{
    const std::optional<ordered_json> objeto = ObjetoJSONDeTexto(json);
    if (!objeto)
        throw EConvertError(u"O texto JSON não é um objeto."_s);
    // Assignment happens pair by pair: when a later value raises, the fields already set keep
    // their new contents.
    for (const auto& [chave, valor] : objeto->items()) {
        // Null leaves the field as it was; it does not clear it.
        if (valor.is_null())
            continue;
        if (TField* f = Campo(DeStringJSON(chave)))
            atribuir(*f, valor);
    }
}
