/*
 * Converts between a dataset's stored values and the types and texts callers ask for. A field
 * keeps no value itself: reads and writes go through its dataset, and the typed getters then
 * convert the QVariant they get back. Null reads as zero, false or an empty value instead of
 * raising, so callers that must tell them apart need IsNull. Text follows the Brazilian form, with
 * a decimal comma and day before month.
 */
#include "platform/Field.h"

#include "platform/DataSet.h"

using namespace Qt::StringLiterals;

namespace {
Currency variantToCurrency(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    const int mt = v.metaType().id();
    if (mt == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (mt == QMetaType::Double || mt == QMetaType::Float)
        return Currency::fromDouble(v.toDouble());
    if (mt == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // A comma marks the Brazilian form, where dots group thousands: "1.234,56" is 1234.56.
        // Without a comma the default separators of parse apply.
        auto c = s.contains(u',') ? Currency::parse(s, u',', u'.') : Currency::parse(s);
        if (!c)
            throw EConvertError(u"'%1' não é um valor válido."_s.arg(s));
        return *c;
    }
    return Currency::fromUnits(v.toLongLong());
}

bool isNumericType(TFieldType t)
{
    using F = TFieldType;
    switch (t) {
    case F::ftSmallint: case F::ftInteger: case F::ftWord: case F::ftAutoInc: case F::ftLargeint:
    case F::ftLongWord: case F::ftShortint: case F::ftByte: case F::ftFloat: case F::ftSingle:
    case F::ftExtended: case F::ftCurrency: case F::ftBCD: case F::ftFMTBcd:
        return true;
    default:
        return false;
    }
}
} // namespace

TField::TField(TDataSet* dataSet, const QString& name, TFieldType type, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_name(name), m_type(type), m_kind(kind), m_size(size)
{
}

void TField::setRequired(bool v)
{
    // The dataset is told only on a real change, and before the new flag is stored, so Required()
    // still gives the old value during that call.
    if (m_required != v && m_dataSet)
        m_dataSet->fieldFlagsChanged();
    m_required = v;
}

void TField::setReadOnly(bool v)
{
    if (m_readOnly != v && m_dataSet)
        m_dataSet->fieldFlagsChanged();
    m_readOnly = v;
}

int TField::DisplayWidth() const
{
    // -1 means no width was set; an explicit 0 is kept.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    if (isStringType(m_type))
        return m_size > 0 ? m_size : 20;
    switch (m_type) {
    case TFieldType::ftBoolean: return 5;
    // The widths fit the texts of formatValue: 10 for dd/MM/yyyy, 19 with the time added, 5 for
    // "False".
    case TFieldType::ftDate: return 10;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: return 19;
    default: return 10;
    }
}

// These calls need a dataset: unlike the flag setters, they do not check for null.
bool TField::IsNull() const { return m_dataSet->fieldIsNull(*this); }
QVariant TField::Value() const { return m_dataSet->getFieldValue(*this); }
void TField::setValue(const QVariant& v) { m_dataSet->setFieldValue(*this, v); }
void TField::setAsCurrency(Currency v) { m_dataSet->setFieldCurrency(*this, v); }

QString TField::formatValue(const QVariant& v) const
{
    if (isNullValue(v))
        return QString(u""_s);
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double: {
        // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 gives "0,3".
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s.replace(u'.', u',');
    }
    case QMetaType::QDate: return v.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QTime: return v.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight counts as "no time", so the text is the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"dd/MM/yyyy"_s);
        return dt.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    }
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: break;
    }
    // Tested outside the switch because the id of a custom type is assigned at run time and cannot
    // be a case label.
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString(-1, u',');
    if (m_type == TFieldType::ftFMTBcd)
        return v.toString().replace(u'.', u',');
    return v.toString();
}

QString TField::AsString() const
{
    // String fields try the dataset's direct text first; when it offers none, the value is
    // formatted like any other.
    if (isStringType(m_type))
        if (std::optional<QString> s = m_dataSet->fieldText(*this))
            return *std::move(s);
    return formatValue(Value());
}

void TField::setAsString(const QString& v)
{
    // Clearing the text of a number, date or boolean means Null; string and memo fields keep the
    // empty string as a value.
    if (v.isEmpty() && !isStringType(m_type) && !isMemoType(m_type)) {
        setValue(QVariant());
        return;
    }
    // "1.234,56" loses its dots and then swaps the comma, giving "1234.56". Text without a comma
    // goes on unchanged, so the dot in "12.5" stays a decimal point.
    if (isNumericType(m_type) && v.contains(u',')) {
        QString n = v.trimmed();
        n.remove(u'.');
        n.replace(u',', u'.');
        setValue(QVariant(n));
        return;
    }
    setValue(QVariant(v));
}

int TField::AsInteger() const { return int(AsLargeInt()); }

qint64 TField::AsLargeInt() const
{
    const QVariant v = Value();
    if (isNullValue(v))
        return 0;
    // Fractions are rounded, not cut, for Currency and for doubles: 2.6 reads as 3.
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>().roundTo(0).units();
    if (v.metaType().id() == QMetaType::Double)
        return qRound64(v.toDouble());
    bool ok = false;
    // Text must be a whole number here: "12.5" fails the conversion and raises EConvertError.
    const qint64 i = v.toLongLong(&ok);
    if (!ok)
        throw EConvertError(u"'%1' não é um valor inteiro válido."_s.arg(v.toString()));
    return i;
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (isNullValue(v))
        return 0;
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>().toDouble();
    bool ok = false;
    // Text is read with a decimal point whatever the locale, so "1,5" raises EConvertError.
    const double d = v.toDouble(&ok);
    if (!ok)
        throw EConvertError(u"'%1' não é um número válido."_s.arg(v.toString()));
    return d;
}

Currency TField::AsCurrency() const
{
    // Money fields hold a Currency: taken as it is, without the conversions of other types.
    if (Currency c; m_dataSet->fieldCurrency(*this, c))
        return c;
    const QVariant v = Value();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return *static_cast<const Currency*>(v.constData());
    return variantToCurrency(v);
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (isNullValue(v))
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // True is "true", "1", "S" or "T", in either case and with outer spaces ignored. Other
        // text, "sim" included, is false.
        return s.compare(u"true"_s, Qt::CaseInsensitive) == 0 || s == u"1"_s ||
               s.compare(u"S"_s, Qt::CaseInsensitive) == 0 || s.compare(u"T"_s, Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (isNullValue(v))
        return {};
    // startOfDay gives the first moment that exists on that day, which matters where a clock
    // change skips midnight.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // A time alone is placed on 30/12/1899, day zero of the Delphi TDateTime scale.
    if (v.metaType().id() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

QDate TField::AsDate() const
{
    // A date is read as it is: going through the local start of the day asks the time zone
    // (a file check per call) for nothing.
    if (m_dataSet)
        if (const std::optional<QDate> d = m_dataSet->fieldDate(*this))
            return *d;
    const QVariant v = Value();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    // Null ends here as an invalid QDate, since AsDateTime returns an empty QDateTime for it.
    return AsDateTime().date();
}

QTime TField::AsTime() const
{
    const QVariant v = Value();
    if (isNullValue(v))
        return {};
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    return AsDateTime().time();
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (isNullValue(v))
        return {};
    // Text becomes UTF-8, the encoding formatValue assumes when it turns bytes back into text.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

QString TField::Text() const
{
    QString s = AsString();
    // The handler receives the plain text already filled in and may leave it or replace it. It
    // must read the field through AsString: calling Text or DisplayText on the same field would
    // run it again without end.
    if (OnGetText)
        OnGetText(const_cast<TField&>(*this), s, false);
    return s;
}

QString TField::DisplayText() const
{
    QString s = AsString();
    // The true flag tells the handler the text is for display, not for editing.
    if (OnGetText)
        OnGetText(const_cast<TField&>(*this), s, true);
    return s;
}

TFieldValue TField::OldValue() const { return m_dataSet->fieldOldValue(*this); }
TFieldValue TField::NewValue() const { return m_dataSet->fieldNewValue(*this); }
TFieldValue TField::CurValue() const { return m_dataSet->fieldCurValue(*this); }
