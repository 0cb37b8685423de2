/*
 * Edits a value as a single line of text and, when it goes to a field that is neither string nor
 * memo, hands over trimmed text or null. An editor can start with the old value selected or with
 * the first typed text.
 */
#include "forms/ui/EditItemTexto.h"

#include "platform/Field.h"

#include <QLineEdit>

TEditItemTexto::TEditItemTexto(QObject* parent) : TEditItem(parent) {}

QWidget* TEditItemTexto::CreateEditor(QWidget* parent) const
{
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    // A limit of 0 passed to QLineEdit would let nothing be typed, so its default stays.
    if (m_maxLength > 0)
        e->setMaxLength(m_maxLength);
    e->setReadOnly(ReadOnly());
    e->setAlignment(Alignment());
    return e;
}

void TEditItemTexto::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    auto* e = static_cast<QLineEdit*>(editor);
    e->setText(DisplayText(value));
    e->selectAll();
}

QVariant TEditItemTexto::EditorValue(QWidget* editor) const
{
    const QString t = static_cast<QLineEdit*>(editor)->text();
    return t.isEmpty() && Nullable() ? QVariant() : QVariant(t);
}

void TEditItemTexto::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    // textEdited fires for the user's edits only, so SetEditorValue does not run changed.
    QObject::connect(static_cast<QLineEdit*>(editor), &QLineEdit::textEdited, editor, [changed] { changed(); });
}

void TEditItemTexto::StartEditorWithText(QWidget* editor, const QString& text) const
{
    auto* e = static_cast<QLineEdit*>(editor);
    e->setText(text);
    // Nothing is left selected, so the next key adds to the text instead of replacing it.
    e->setCursorPosition(int(text.size()));
}

QVariant TEditItemTexto::ValueForField(const QVariant& editorValue, const TField* field) const
{
    // Numbers and dates typed in Brazilian form reach the field as its own text.
    if (field && editorValue.metaType().id() == QMetaType::QString && !isStringType(field->DataType()) &&
        !isMemoType(field->DataType())) {
        QString t = editorValue.toString().trimmed();
        // Blank text becomes null here even when the item is not nullable.
        if (t.isEmpty())
            return {};
        return t;
    }
    return editorValue;
}
