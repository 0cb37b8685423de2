/*
 * Edits a text through a combo box, either restricted to the given items or open to typed text.
 * The list and its settings are copied into each editor when it is created, so later changes to
 * the item do not reach an open editor.
 */
#include "forms/ui/EditItemComboBox.h"

#include "platform/DataPacket.h"

#include <QComboBox>
#include <QLineEdit>

TEditItemComboBox::TEditItemComboBox(const QStringList& items, QObject* parent) : TEditItem(parent), m_items(items) {}

QWidget* TEditItemComboBox::CreateEditor(QWidget* parent) const
{
    auto* c = new QComboBox(parent);
    c->setFrame(false);
    c->addItems(m_items);
    c->setEditable(!m_fixa);
    c->setMaxVisibleItems(m_linhas);
    c->setEnabled(!ReadOnly());
    return c;
}

void TEditItemComboBox::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    auto* c = static_cast<QComboBox*>(editor);
    const QString texto = isNullValue(value) ? QString() : value.toString();
    const int i = c->findText(texto);
    // Index -1 also empties the line edit of an editable combo, so a text outside the list must be
    // put back after this call.
    c->setCurrentIndex(i);
    if (i < 0 && c->isEditable())
        c->setEditText(texto);
}

QVariant TEditItemComboBox::EditorValue(QWidget* editor) const
{
    auto* c = static_cast<QComboBox*>(editor);
    const QString texto = c->isEditable() ? c->currentText() : (c->currentIndex() >= 0 ? c->currentText() : QString());
    // An empty text becomes null only where the item allows null; otherwise it stays an empty
    // text.
    return texto.isEmpty() && Nullable() ? QVariant() : QVariant(texto);
}

void TEditItemComboBox::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    auto* c = static_cast<QComboBox*>(editor);
    QObject::connect(c, &QComboBox::activated, editor, [changed] { changed(); });
}
