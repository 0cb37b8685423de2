/*
 * Gives the standard text of a value by its type, and neutral defaults for the optional parts of
 * an editor kind. A kind that overrides nothing here shows the standard text, paints nothing,
 * ignores clicks and hands its editor's value to the field unchanged.
 */
#include "forms/EditItem.h"

#include "forms/FormatoExibicao.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"

using namespace Qt::StringLiterals;

TEditItem::TEditItem(QObject* parent) : QObject(parent) {}

TEditItem::~TEditItem() = default;

QString TEditItem::TextoPadrao(const QVariant& value)
{
    if (isNullValue(value))
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? u"Sim"_s : u"Não"_s;
    case QMetaType::QDate: return value.toDate().toString(u"dd/MM/yyyy"_s);
    case QMetaType::QTime: return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a pure date and not shown.
        return dt.time() == QTime(0, 0) ? dt.date().toString(u"dd/MM/yyyy"_s) : dt.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    }
    case QMetaType::Double: case QMetaType::Float:
        // Up to eight decimals without trailing zeros: 1234.5 shows as "1.234,5".
        return TFormatoExibicao::Formatar(value, u",0.########"_s);
    default: break;
    }
    // At least two decimals and at most four: 1234.5 shows as "1.234,50" and 1.2345 as "1,2345".
    if (value.metaType().id() == qMetaTypeId<Currency>())
        return TFormatoExibicao::Formatar(value, u",0.00##"_s);
    return value.toString();
}

QString TEditItem::DisplayText(const QVariant& value) const { return TextoPadrao(value); }

void TEditItem::PaintValue(QPainter&, const QRect&, const QVariant&, bool) const {}

QVariant TEditItem::ValueOnClick(const QVariant&) const { return {}; }

void TEditItem::ConnectEditorChanged(QWidget*, const std::function<void()>&) const {}

void TEditItem::StartEditorWithText(QWidget*, const QString&) const {}

QVariant TEditItem::ValueForField(const QVariant& editorValue, const TField*) const { return editorValue; }
