/*
 * Carries query parameters between TParams, a packed QVariantList and JSON. PackageParams turns
 * each selected parameter into a seven-element row and ToJSON writes the rows as arrays; on the
 * way back FromJSON rebuilds the rows and UnpackParams fills a TParams from them. JSON has fewer
 * types than QVariant, so dates, money and bytes travel as text, and the data type stored in the
 * same row tells FromJSON how to read them. Bad input raises EConvertError, with the row number
 * where a row is at fault.
 */
#include "data/RESTParams.h"

#include "platform/Currency.h"
#include "platform/Exception.h"

#include <QMetaType>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Positions inside a packed row. PackageParams lists its elements in this order and the readers
// index by it, so both must change together.
enum RowIndex { riName, riValue, riDataType, riParamType, riSize, riPrecision, riScale, riCount };

constexpr int LastFieldType = int(TFieldType::ftSingle);
constexpr int LastParamType = int(TParamType::ptResult);

// Takes a zero-based row and reports it counted from one. Because it does not return, callers need
// no return statement after it.
[[noreturn]] void invalidRow(qsizetype row, const QString& what)
{
    throw EConvertError(u"Parâmetro empacotado inválido na linha %1: %2."_s.arg(row + 1).arg(what));
}

void requireRowLength(qsizetype row, qsizetype length)
{
    if (length < 2)
        invalidRow(row, u"são necessários pelo menos o nome e o valor"_s);
}

int ordinalAt(const QVariantList& row, int index, qsizetype rowNumber, int last)
{
    bool ok = false;
    const int value = row.at(index).toInt(&ok);
    if (!ok || value < 0 || value > last)
        invalidRow(rowNumber, u"o elemento %1 não é um tipo válido"_s.arg(index));
    return value;
}

int intAt(const QVariantList& row, int index, qsizetype rowNumber)
{
    bool ok = false;
    const int value = row.at(index).toInt(&ok);
    if (!ok)
        invalidRow(rowNumber, u"o elemento %1 não é um número inteiro"_s.arg(index));
    return value;
}

// Ids from QMetaType::User up belong to types registered at run time. Currency is let through
// because valueToJson has its own case for it.
bool isCustomVariant(const QVariant& v)
{
    return v.metaType().id() >= QMetaType::User && v.metaType() != QMetaType::fromType<Currency>();
}

QVariant packedValue(const QVariant& v)
{
    if (!isCustomVariant(v))
        return v;
    if (!v.canConvert<QString>())
        throw EConvertError(u"O valor do tipo %1 não pode ser convertido em texto."_s.arg(
            QString::fromLatin1(v.metaType().name())));
    return v.toString();
}

bool isCurrencyType(TFieldType t) { return t == TFieldType::ftCurrency || t == TFieldType::ftBCD; }

// ftLargeint is left out on purpose of range: its values stay 64-bit in valueFromJson even when
// they would fit an int.
bool isIntParamType(TFieldType t)
{
    switch (t) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord:
    case TFieldType::ftAutoInc: case TFieldType::ftShortint: case TFieldType::ftByte:
        return true;
    default:
        return false;
    }
}

bool isFloatType(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftSingle || t == TFieldType::ftExtended;
}

bool isBytesType(TFieldType t) { return isBlobType(t) && !isMemoType(t); }

const QString DateFormat = u"yyyy-MM-dd"_s;
const QString TimeFormat = u"HH:mm:ss.zzz"_s;
const QString DateTimeFormat = u"yyyy-MM-ddTHH:mm:ss.zzz"_s;

json valueToJson(const QVariant& v, qsizetype row)
{
    if (!v.isValid() || v.isNull())
        return nullptr;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int: case QMetaType::Short: case QMetaType::SChar: case QMetaType::Long:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::UChar: case QMetaType::ULong:
    case QMetaType::ULongLong:
        return v.toULongLong();
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // JSON has no notation for NaN or infinity, and the library would write null in their
        // place.
        if (!std::isfinite(d))
            invalidRow(row, u"um número não finito não cabe em JSON"_s);
        return d;
    }
    case QMetaType::QString:
        return v.toString().toStdString();
    case QMetaType::QDate:
        return v.toDate().toString(DateFormat).toStdString();
    case QMetaType::QTime:
        return v.toTime().toString(TimeFormat).toStdString();
    case QMetaType::QDateTime:
        // The text is local time without an offset: 12:00 UTC on a machine three hours behind UTC
        // is written as 09:00:00.000, and FromJSON reads it as local time again.
        return v.toDateTime().toLocalTime().toString(DateTimeFormat).toStdString();
    case QMetaType::QByteArray:
        return std::string(v.toByteArray().toBase64().constData());
    default:
        break;
    }
    // Currency travels as text and not as a JSON number, so no double can round it;
    // currencyFromJson parses it back.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString().toStdString();
    if (v.canConvert<QString>())
        return v.toString().toStdString();
    invalidRow(row, u"o valor do tipo %1 não tem forma JSON"_s.arg(QString::fromLatin1(v.metaType().name())));
}

QVariant currencyFromJson(const json& j, qsizetype row)
{
    // An unsigned number above 9223372036854775807 would change its value when read as int64_t, so
    // it is stopped first.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        invalidRow(row, u"valor monetário fora do intervalo permitido"_s);
    if (j.is_number_integer())
        return QVariant::fromValue(Currency::fromUnits(j.get<int64_t>()));
    if (j.is_number_float())
        return QVariant::fromValue(Currency::fromDouble(j.get<double>()));
    const auto c = Currency::parse(QString::fromStdString(j.get<std::string>()));
    if (!c)
        invalidRow(row, u"valor monetário inválido"_s);
    return QVariant::fromValue(*c);
}

// The order of the tests matters. Null and booleans pass whatever the declared type, and currency
// comes before the number branches, which would return a plain integer or double. Text is parsed
// by the declared type and stays a QString when that type has no rule here.
QVariant valueFromJson(const json& j, TFieldType type, qsizetype row)
{
    if (j.is_null())
        return {};
    if (j.is_boolean())
        return j.get<bool>();
    if (isCurrencyType(type) && (j.is_number() || j.is_string()))
        return currencyFromJson(j, row);
    if (j.is_number_integer()) {
        if (isFloatType(type))
            return double(j.get<int64_t>());
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return QVariant::fromValue(j.get<qulonglong>());
        const qlonglong n = j.get<qlonglong>();
        // For ftInteger, 42 becomes an int, while 3000000000 is above 2147483647 and stays a
        // qlonglong instead of being cut.
        if (isIntParamType(type) && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    if (j.is_number_float())
        return j.get<double>();
    if (!j.is_string())
        invalidRow(row, u"o valor não é texto, número, booleano nem nulo"_s);

    const QString text = QString::fromStdString(j.get<std::string>());
    auto parsed = [&](QVariant v, bool valid) {
        if (!valid)
            invalidRow(row, u"\"%1\" não é um valor do tipo declarado"_s.arg(text));
        return v;
    };
    switch (type) {
    case TFieldType::ftDate: {
        const QDate d = QDate::fromString(text, DateFormat);
        return parsed(d, d.isValid());
    }
    case TFieldType::ftTime: {
        QTime t = QTime::fromString(text, TimeFormat);
        // TimeFormat demands milliseconds; the ISO form also takes a time such as 10:20:30.
        if (!t.isValid())
            t = QTime::fromString(text, Qt::ISODate);
        return parsed(t, t.isValid());
    }
    case TFieldType::ftDateTime: case TFieldType::ftTimeStamp: {
        QDateTime dt = QDateTime::fromString(text, DateTimeFormat);
        // Text ending in a zone, such as 12:00:00Z, does not match DateTimeFormat. It is read as
        // ISO and moved to local time, the form valueToJson writes.
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
        return parsed(dt, dt.isValid());
    }
    default:
        break;
    }
    if (isBytesType(type)) {
        // Without the abort option Qt skips illegal characters, and damaged text would decode to
        // wrong bytes unnoticed.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
        return parsed(decoded.decoded, decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok);
    }
    return text;
}

} // namespace

QVariantList TRESTParams::PackageParams(const TParams& params, TParamTypes types)
{
    QVariantList result;
    for (const TParam& p : params) {
        if (!types.contains(p.ParamType))
            continue;
        // The QVariant around the list keeps the row as one element; appending a bare QVariantList
        // would splice its seven items into result.
        result.append(QVariant(QVariantList{p.Name, packedValue(p.Value), int(p.DataType), int(p.ParamType),
                                            p.Size, p.Precision, p.NumericScale}));
    }
    return result;
}

// Fills a temporary and moves it at the end, so dest keeps its contents if a row is refused. A row
// needs just a name and a value: missing elements leave the parameter's defaults, and those past
// the seventh are ignored.
void TRESTParams::UnpackParams(const QVariantList& source, TParams& dest)
{
    TParams temp;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source.at(i).metaType() != QMetaType::fromType<QVariantList>())
            invalidRow(i, u"a linha não é uma lista"_s);
        const QVariantList row = source.at(i).toList();
        requireRowLength(i, row.size());
        TParam& p = temp.Add(TParam(row.at(riName).toString()));
        if (row.size() > riDataType)
            p.DataType = TFieldType(ordinalAt(row, riDataType, i, LastFieldType));
        if (row.size() > riParamType)
            p.ParamType = TParamType(ordinalAt(row, riParamType, i, LastParamType));
        if (row.size() > riSize)
            p.Size = intAt(row, riSize, i);
        if (row.size() > riPrecision)
            p.Precision = intAt(row, riPrecision, i);
        if (row.size() > riScale)
            p.NumericScale = intAt(row, riScale, i);
        p.Value = row.at(riValue);
    }
    dest = std::move(temp);
}

json TRESTParams::ToJSON(const QVariantList& packed)
{
    json result = json::array();
    for (qsizetype i = 0; i < packed.size(); ++i) {
        json row = json::array();
        const QVariantList items = packed.at(i).toList();
        for (qsizetype k = 0; k < items.size(); ++k) {
            const QVariant& v = items.at(k);
            // The name is written as text whatever its variant type, because FromJSON insists on a
            // string there.
            if (k == riName)
                row.push_back(v.toString().toStdString());
            else
                row.push_back(valueToJson(v, i));
        }
        result.push_back(std::move(row));
    }
    return result;
}

QVariantList TRESTParams::FromJSON(const json& j)
{
    if (!j.is_array())
        throw EConvertError(u"Parâmetros empacotados inválidos: era esperada uma lista."_s);
    QVariantList result;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& row = j[i];
        const qsizetype rowNumber = qsizetype(i);
        if (!row.is_array())
            invalidRow(rowNumber, u"a linha não é uma lista"_s);
        requireRowLength(rowNumber, qsizetype(row.size()));
        if (!row[riName].is_string())
            invalidRow(rowNumber, u"o nome não é texto"_s);
        QVariantList items;
        items.append(QString::fromStdString(row[riName].get<std::string>()));
        items.append(QVariant()); // the value, read once the data type is known
        // The empty value appended above holds index 1, so these elements land on their RowIndex
        // positions. Elements from riCount on are dropped.
        for (size_t k = riDataType; k < row.size() && k < riCount; ++k) {
            if (!row[k].is_number_integer())
                invalidRow(rowNumber, u"o elemento %1 não é um número inteiro"_s.arg(k));
            const int64_t n = row[k].get<int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                invalidRow(rowNumber, u"o elemento %1 está fora do intervalo"_s.arg(k));
            items.append(int(n));
        }
        const int typeOrdinal = items.size() > riDataType ? items.at(riDataType).toInt() : 0;
        // An ordinal out of range is not refused here. With -1 the value is read as ftUnknown, the
        // row keeps -1, and UnpackParams rejects it later. A two-element row counts as ordinal 0.
        const TFieldType type = typeOrdinal >= 0 && typeOrdinal <= LastFieldType ? TFieldType(typeOrdinal)
                                                                                 : TFieldType::ftUnknown;
        items[riValue] = valueFromJson(row[riValue], type, rowNumber);
        result.append(QVariant(items));
    }
    return result;
}
