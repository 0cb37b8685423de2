/*
 * Shows and edits a time of day in hours and minutes. The helper hora reduces the accepted kinds
 * of value to a QTime, invalid when there is none, and both the display and the editor start from
 * it. The display shows an invalid time as empty text.
 */
#include "forms/ui/EditItemHora.h"
#include "forms/ui/HoraEdit.h"

#include "platform/DataPacket.h"

#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {
QTime hora(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    // The text must have exactly this form: "08:30" is read, while "08:30:00" gives an invalid
    // time.
    if (v.metaType().id() == QMetaType::QString)
        return QTime::fromString(v.toString(), u"HH:mm"_s);
    return v.toTime();
}
} // namespace

TEditItemHora::TEditItemHora(QObject* parent) : TEditItem(parent) {}

QString TEditItemHora::DisplayText(const QVariant& value) const
{
    const QTime t = hora(value);
    return t.isValid() ? t.toString(u"HH:mm"_s) : QString();
}

QWidget* TEditItemHora::CreateEditor(QWidget* parent) const
{
    auto* e = new THoraEdit(parent);
    e->setFrame(false);
    e->setDisplayFormat(u"HH:mm"_s);
    e->setReadOnly(ReadOnly());
    return e;
}

void TEditItemHora::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    const QTime t = hora(value);
    // QTimeEdit ignores an invalid time and would keep the one it had, so midnight is set instead.
    static_cast<QTimeEdit*>(editor)->setTime(t.isValid() ? t : QTime(0, 0));
}

QVariant TEditItemHora::EditorValue(QWidget* editor) const { return static_cast<QTimeEdit*>(editor)->time(); }

void TEditItemHora::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<QTimeEdit*>(editor), &QTimeEdit::timeChanged, editor, [changed] { changed(); });
}
