/*
 * Shows and edits a value as a plain date, whether it arrives as a date or as a date with time. An
 * invalid QDate stands for "no date" on the way into the editor, and comes back out as a null
 * value. ValueForField is the last step before storing, where the date is fitted to the type of
 * the field.
 */
#include "forms/ui/EditItemData.h"

#include "forms/ui/DateEditNulo.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TEditItemData::TEditItemData(QObject* parent) : TEditItem(parent) {}

QString TEditItemData::DisplayText(const QVariant& value) const
{
    if (isNullValue(value))
        return {};
    const QDate d = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
}

QWidget* TEditItemData::CreateEditor(QWidget* parent) const
{
    auto* e = new TDateEditNulo(parent);
    e->setFrame(false);
    e->setReadOnly(ReadOnly());
    return e;
}

void TEditItemData::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    const QDate d = isNullValue(value) ? QDate()
                    : value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                     : value.toDate();
    static_cast<TDateEditNulo*>(editor)->setData(d);
}

QVariant TEditItemData::EditorValue(QWidget* editor) const
{
    const QDate d = static_cast<TDateEditNulo*>(editor)->data();
    return d.isValid() ? QVariant(d) : QVariant();
}

void TEditItemData::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<TDateEditNulo*>(editor), &TDateEditNulo::dataAlterada, editor, [changed] { changed(); });
}

QVariant TEditItemData::ValueForField(const QVariant& editorValue, const TField* field) const
{
    // Date-time fields receive midnight of the chosen day, so 31/12/2026 is stored as 31/12/2026
    // 00:00 and a time of day held before is not carried over. A null value or a null field passes
    // through unchanged.
    if (field && !isNullValue(editorValue) &&
        (field->DataType() == TFieldType::ftDateTime || field->DataType() == TFieldType::ftTimeStamp))
        return QDateTime(editorValue.toDate(), QTime(0, 0));
    return editorValue;
}
