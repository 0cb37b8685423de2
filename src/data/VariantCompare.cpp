/*
 * Orders two field values by the kinds they hold, trying the most exact comparison first: money,
 * integers, floating point, text, dates, then Qt's own ordering. ValoresIguais builds on that
 * result and falls back to plain equality for kinds without an order.
 */
#include "data/VariantCompare.h"

#include "platform/Currency.h"
#include "platform/DataPacket.h"

#include <QDateTime>

namespace {

bool isInteger(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloating(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

// None, not zero, for other kinds, so that a text beside money counts as not comparable instead of
// matching 0.
std::optional<Currency> asCurrency(const QVariant& v)
{
    const int id = v.metaType().id();
    if (id == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (isInteger(id))
        return Currency::fromUnits(v.toLongLong());
    if (isFloating(id))
        return Currency::fromDouble(v.toDouble());
    return std::nullopt;
}

template <typename T> int ordem(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool isDateKind(int id) { return id == QMetaType::QDate || id == QMetaType::QDateTime; }

// A plain date counts as the start of its day in local time, so it sorts before any later moment
// of that day.
QDateTime asDateTime(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

} // namespace

std::optional<int> CompararValores(const QVariant& a, const QVariant& b)
{
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na && nb ? std::optional<int>(0) : std::nullopt;
    const int ia = a.metaType().id(), ib = b.metaType().id();
    const int cur = qMetaTypeId<Currency>();
    if (ia == cur || ib == cur) {
        const auto ca = asCurrency(a), cb = asCurrency(b);
        if (ca && cb)
            return ordem(*ca, *cb);
        return std::nullopt;
    }
    // Kept apart from the floating-point case because a double cannot tell neighbouring integers
    // beyond 2^53 apart.
    if (isInteger(ia) && isInteger(ib))
        return ordem(a.toLongLong(), b.toLongLong());
    if ((isInteger(ia) || isFloating(ia)) && (isInteger(ib) || isFloating(ib)))
        return ordem(a.toDouble(), b.toDouble());
    if (ia == QMetaType::QString && ib == QMetaType::QString)
        return ordem(a.toString().compare(b.toString(), Qt::CaseSensitive), 0);
    if (isDateKind(ia) && isDateKind(ib))
        return ordem(asDateTime(a), asDateTime(b));
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less)
        return -1;
    if (o == QPartialOrdering::Greater)
        return 1;
    if (o == QPartialOrdering::Equivalent)
        return 0;
    return std::nullopt;
}

bool ValoresIguais(const QVariant& a, const QVariant& b)
{
    const auto c = CompararValores(a, b);
    if (c)
        return *c == 0;
    // Reached when no order exists. A null beside a value also ends here, and the null tests make
    // it unequal.
    return !isNullValue(a) && !isNullValue(b) && a == b;
}
