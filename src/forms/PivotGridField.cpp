/*
 * Turns a record's value into the header value, filter key and texts of a pivot field, and tells
 * the grid when a setting changes. GroupValue reduces the value to its group; FilterPasses and
 * GroupValueDisplayText take that result, not the raw value. The filter is a set of Chave texts,
 * so excluding and testing must go through the same key. Setters emit changed(true) when the grid
 * has to compute again and changed(false) when a repaint is enough. Sum stands apart and serves
 * custom summary handlers.
 */
#include "forms/PivotGridField.h"

#include "forms/EditItem.h"
#include "forms/FormatoExibicao.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;

QVariant TPivotGridCustomSummary::Sum(const QString& fieldName) const
{
    if (!DataSet)
        return {};
    TField* f = DataSet->FindField(fieldName);
    if (!f)
        return {};
    // Tells "no values" from a sum of zero: 5 and -5 give 0, while records that are all null give
    // a null result.
    bool algum = false;
    const TFieldType t = f->DataType();
    // The field's type picks one accumulator for the whole loop, so money and large integers are
    // added exactly instead of through a double.
    const bool moeda = t == TFieldType::ftCurrency || t == TFieldType::ftBCD || t == TFieldType::ftFMTBcd;
    const bool inteiro = t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint ||
                         t == TFieldType::ftWord || t == TFieldType::ftAutoInc || t == TFieldType::ftShortint ||
                         t == TFieldType::ftByte || t == TFieldType::ftLongWord;
    Currency somaMoeda;
    qint64 somaInteiro = 0;
    double somaReal = 0;
    for (int r : Records) {
        const QVariant v = DataSet->valueAt(r, *f);
        if (isNullValue(v))
            continue;
        algum = true;
        if (moeda)
            somaMoeda += v.value<Currency>();
        else if (inteiro)
            somaInteiro += v.toLongLong();
        else
            somaReal += v.toDouble();
    }
    if (!algum)
        return {};
    if (moeda)
        return QVariant::fromValue(somaMoeda);
    if (inteiro)
        return QVariant(qlonglong(somaInteiro));
    return QVariant(somaReal);
}

TPivotGridField::TPivotGridField(QObject* owner) : QObject(owner) {}

TPivotGridField::~TPivotGridField() = default;

// Call this before SetAreaIndex, because a change of area discards the position. Setting the same
// area again keeps it.
void TPivotGridField::SetArea(TPivotGridFieldArea v)
{
    if (m_area == v)
        return;
    m_area = v;
    // A field moved to another area goes last there unless a position is given next.
    m_areaIndex = -1;
    emit changed(true);
}

void TPivotGridField::SetAreaIndex(int v)
{
    if (m_areaIndex == v)
        return;
    m_areaIndex = v;
    emit changed(true);
}

void TPivotGridField::SetAllowedAreas(std::initializer_list<TPivotGridFieldArea> areas)
{
    // Replaces the earlier set, one bit per area: faRow and faData give 2 | 8 = 10. An empty list
    // permits no area.
    m_areasPermitidas = 0;
    for (TPivotGridFieldArea a : areas)
        m_areasPermitidas |= 1u << a;
}

void TPivotGridField::SetCaption(const QString& v)
{
    m_caption = v;
    emit changed(false);
}

void TPivotGridField::SetFieldName(const QString& v)
{
    m_fieldName = v;
    emit changed(true);
}

void TPivotGridField::SetVisible(bool v)
{
    if (m_visible == v)
        return;
    m_visible = v;
    emit changed(true);
}

void TPivotGridField::SetWidth(int v)
{
    m_width = qMax(20, v);
    emit changed(false);
}

void TPivotGridField::SetSortOrder(TGridSortOrder v)
{
    // Fields are always ordered, so soNone becomes ascending before the comparison; on an
    // ascending field it then emits nothing.
    if (v == soNone)
        v = soAscending;
    if (m_sortOrder == v)
        return;
    m_sortOrder = v;
    emit changed(true);
}

void TPivotGridField::SetGroupInterval(TPivotGridGroupInterval v)
{
    m_groupInterval = v;
    emit changed(true);
}

void TPivotGridField::SetSummaryType(TPivotGridSummaryType v)
{
    m_summaryType = v;
    emit changed(true);
}

void TPivotGridField::SetDisplayFormat(const QString& v)
{
    m_displayFormat = v;
    emit changed(false);
}

void TPivotGridField::SetProperties(TEditItem* v)
{
    // Held by a QPointer, so the field does not own the item; once it is destroyed the texts fall
    // back to TextoPadrao.
    m_properties = v;
    emit changed(false);
}

QString TPivotGridField::Chave(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime: return v.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::Bool: return v.toBool() ? u"1"_s : u"0"_s;
    // Seventeen significant digits give different doubles different texts; fewer could merge two
    // close values into one key.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    default: break;
    }
    // The suffix keeps money apart from plain integers: 1.50 gives "15000$", the integer 15000
    // gives "15000".
    if (v.metaType() == QMetaType::fromType<Currency>())
        return QString::number(v.value<Currency>().raw()) + u"$"_s;
    return v.toString();
}

void TPivotGridField::FilterExclude(const QVariant& groupValue, bool exclude)
{
    const QString k = Chave(groupValue);
    // Compares the wanted state with the present one, so repeating a call does not make the grid
    // compute again.
    const bool tinha = m_excluidos.contains(k);
    if (exclude == tinha)
        return;
    if (exclude)
        m_excluidos.insert(k);
    else
        m_excluidos.remove(k);
    emit changed(true);
}

void TPivotGridField::FilterClear()
{
    if (m_excluidos.isEmpty())
        return;
    m_excluidos.clear();
    emit changed(true);
}

bool TPivotGridField::FilterPasses(const QVariant& groupValue) const
{
    // Tests for an empty filter first, which spares building a key for each value when nothing is
    // excluded.
    return m_excluidos.isEmpty() || !m_excluidos.contains(Chave(groupValue));
}

QVariant TPivotGridField::GroupValue(const QVariant& value) const
{
    if (m_groupInterval == giDefault || isNullValue(value))
        return value;
    // Intervals apply to QDate and QDateTime values; any other type is returned ungrouped.
    QDate d;
    if (value.metaType().id() == QMetaType::QDateTime)
        d = value.toDateTime().date();
    else if (value.metaType().id() == QMetaType::QDate)
        d = value.toDate();
    else
        return value;
    switch (m_groupInterval) {
    case giDate: return d;
    case giDateMonth: return d.month();
    // Integer division makes blocks of three months: March gives 2 / 3 + 1 = 1, April 3 / 3 + 1 =
    // 2, December 11 / 3 + 1 = 4.
    case giDateQuarter: return (d.month() - 1) / 3 + 1;
    case giDateYear: return d.year();
    default: return value;
    }
}

QString TPivotGridField::GroupValueDisplayText(const QVariant& groupValue) const
{
    QString texto;
    // Nulls are caught before the interval branches, where toInt would turn them into 0.
    if (isNullValue(groupValue)) {
        texto = QString();
    } else if (m_groupInterval == giDateMonth) {
        texto = QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(groupValue.toInt());
        // Portuguese month names come in lower case, so "março" becomes "Março". The check guards
        // texto[0], since a number outside 1-12 has no name.
        if (!texto.isEmpty())
            texto[0] = texto[0].toUpper();
    } else if (m_groupInterval == giDateQuarter) {
        texto = u"%1º trimestre"_s.arg(groupValue.toInt());
    } else if (m_groupInterval == giDateYear) {
        texto = QString::number(groupValue.toInt());
    } else if (m_properties) {
        texto = m_properties->DisplayText(groupValue);
    } else {
        texto = TEditItem::TextoPadrao(groupValue);
    }
    // Runs last, so the handler receives the finished text and can replace it, even the empty one
    // of a null group.
    if (OnGetGroupValueDisplayText)
        OnGetGroupValueDisplayText(const_cast<TPivotGridField*>(this), groupValue, texto);
    return texto;
}

QString TPivotGridField::ValueDisplayText(const QVariant& value) const
{
    if (isNullValue(value))
        return {};
    if (!m_displayFormat.isEmpty())
        return TFormatoExibicao::Formatar(value, m_displayFormat);
    // Comes before the editor item, which formats the field's own values: a count of 3 on a date
    // field is still "3". An explicit display format wins over both.
    if (m_summaryType == stCount)
        return QString::number(value.toLongLong());
    if (m_properties)
        return m_properties->DisplayText(value);
    return TEditItem::TextoPadrao(value);
}
