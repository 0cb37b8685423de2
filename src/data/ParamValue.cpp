/*
 * Converts setting values between typed variants and the Brazilian text forms, and compares two
 * values across types. Each To... method first tries the types it can convert directly, then reads
 * text by way of ToText and a parser, and ends in cannotConvert, which raises EConvertError. The
 * parsers return an empty optional or a failed flag instead of raising, so the choice of error
 * stays with the public methods. Equal builds on these conversions and turns their exception into
 * "not equal".
 */
#include "data/ParamValue.h"

#include "platform/Currency.h"
#include "platform/Exception.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kDateFormat = u"dd/MM/yyyy"_s;
const QString kDateTimeFormat = u"dd/MM/yyyy HH:mm:ss"_s;
// The day the old clients' date-time numbers count from.
const QDate kDateTimeEpoch(1899, 12, 30);

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloat(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }
bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

[[noreturn]] void cannotConvert(const QVariant& v, const QString& kind)
{
    throw EConvertError(u"Não foi possível converter \"%1\" em %2."_s.arg(TParamValue::ToText(v), kind));
}

std::optional<bool> parseBoolean(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Any whole number is accepted here: "0" is false, "-1" and "12" are true, while "1,5" is no
    // Boolean.
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

std::optional<double> parseFloat(QStringView text)
{
    QString t = text.trimmed().toString();
    // Both separators end up as a decimal point: "1234,5" gives 1234.5. A text with a thousands
    // separator, such as "1.234,56", becomes "1.234.56" and is refused.
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> parseDateTime(QStringView text)
{
    const QString t = text.trimmed().toString();
    // Each format must match the whole text, so one without seconds falls through to the second
    // format, a bare date to the step after the loop, and ISO text to the last.
    for (const QString& format : {kDateTimeFormat, u"dd/MM/yyyy HH:mm"_s}) {
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(t, kDateFormat);
    if (d.isValid())
        return d.startOfDay();
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

QString textOfDouble(double d)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as "0,3".
    QString text = QString::number(d, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

} // namespace

QString TParamValue::ToText(const QVariant& v)
{
    if (IsNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return textOfDouble(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(kDateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is written as a bare date, which parseDateTime reads back as the start of that
        // day.
        return dt.time() == QTime(0, 0) ? dt.toString(kDateFormat) : dt.toString(kDateTimeFormat);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        break;
    }
    if (isCurrency(v))
        return v.value<Currency>().toString(-1, u',');
    return v.toString();
}

bool TParamValue::ToBoolean(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isInteger(v))
        return v.toLongLong() != 0;
    if (isFloat(v))
        return v.toDouble() != 0;
    if (isText(v)) {
        if (const auto b = parseBoolean(ToText(v)))
            return *b;
    }
    cannotConvert(v, u"um valor lógico"_s);
}

int TParamValue::ToInteger(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0; // a Boolean True counts as -1, as in the old clients
    if (isInteger(v)) {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok)
            return n;
    }
    if (isFloat(v) || isCurrency(v)) {
        const double d = isCurrency(v) ? v.value<Currency>().toDouble() : v.toDouble();
        // The range is checked before the cast, because casting a double outside the range of int
        // is undefined. Under the default rounding mode halves go to the even number: 2.5 gives 2
        // and 3.5 gives 4.
        if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<int>::max()))
            return int(std::nearbyint(d));
    }
    if (isText(v)) {
        bool ok = false;
        const int n = ToText(v).trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    cannotConvert(v, u"um número inteiro"_s);
}

double TParamValue::ToFloat(const QVariant& v)
{
    if (isInteger(v) || isFloat(v))
        return v.toDouble();
    if (isCurrency(v))
        return v.value<Currency>().toDouble();
    if (isText(v)) {
        if (const auto d = parseFloat(ToText(v)))
            return *d;
    }
    cannotConvert(v, u"um número"_s);
}

QDateTime TParamValue::ToDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (isFloat(v) || isInteger(v)) {
        const double d = v.toDouble();
        const double days = std::floor(d);
        // The whole part counts days from the epoch and the fraction is the time of day: 2.25 is 1
        // January 1900, 06:00.
        return kDateTimeEpoch.addDays(qint64(days)).startOfDay().addMSecs(qint64(std::llround((d - days) * 86400000.0)));
    }
    if (isText(v)) {
        if (const auto dt = parseDateTime(ToText(v)))
            return *dt;
    }
    cannotConvert(v, u"uma data"_s);
}

bool TParamValue::Equal(const QVariant& a, const QVariant& b)
{
    // Null equals only Null. Settling it here also keeps Null away from the conversions below,
    // which raise on it.
    if (IsNull(a) || IsNull(b))
        return IsNull(a) && IsNull(b);
    if (isText(a) && isText(b))
        return ToText(a) == ToText(b);
    // The typed side decides how the text is read: "1,50" equals the number 1.5, and "1" equals
    // True.
    if (isText(a) != isText(b)) {
        const QVariant& text = isText(a) ? a : b;
        const QVariant& other = isText(a) ? b : a;
        try {
            if (other.typeId() == QMetaType::Bool)
                return ToBoolean(text) == other.toBool();
            if (isInteger(other) || isFloat(other) || isCurrency(other))
                return ToFloat(text) == ToFloat(other);
            if (other.typeId() == QMetaType::QDate || other.typeId() == QMetaType::QDateTime)
                return ToDateTime(text) == ToDateTime(other);
        } catch (const EConvertError&) {
            return false;
        }
        return ToText(text) == ToText(other);
    }
    // Neither side is text here, so a number is reduced to zero or non-zero: 5 equals True.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        try {
            return ToBoolean(a) == ToBoolean(b);
        } catch (const EConvertError&) {
            return false;
        }
    }
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}
