/*
 * Edits a text of several lines in a QPlainTextEdit while the cell shows only the first of them;
 * an empty editor yields null only when the item is nullable.
 */
#include "forms/ui/EditItemMemo.h"

#include "platform/DataPacket.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

TEditItemMemo::TEditItemMemo(QObject* parent) : TEditItem(parent) {}

QString TEditItemMemo::DisplayText(const QVariant& value) const
{
    if (isNullValue(value))
        return {};
    const QString texto = value.toString();
    // Trimming also drops the carriage return: "um\r\ndois" shows as "um …". A text without a line
    // feed is returned as it is.
    const qsizetype fim = texto.indexOf(u'\n');
    return fim < 0 ? texto : texto.left(fim).trimmed() + u" …"_s;
}

QWidget* TEditItemMemo::CreateEditor(QWidget* parent) const
{
    auto* e = new QPlainTextEdit(parent);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setReadOnly(ReadOnly());
    return e;
}

void TEditItemMemo::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    static_cast<QPlainTextEdit*>(editor)->setPlainText(isNullValue(value) ? QString() : value.toString());
}

QVariant TEditItemMemo::EditorValue(QWidget* editor) const
{
    const QString t = static_cast<QPlainTextEdit*>(editor)->toPlainText();
    return t.isEmpty() && Nullable() ? QVariant() : QVariant(t);
}

void TEditItemMemo::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    // textChanged also fires for setPlainText, so filling a connected editor through
    // SetEditorValue runs changed too.
    QObject::connect(static_cast<QPlainTextEdit*>(editor), &QPlainTextEdit::textChanged, editor, [changed] { changed(); });
}
