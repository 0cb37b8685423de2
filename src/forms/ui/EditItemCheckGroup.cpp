/*
 * Turns a text of "0" and "1" marks into captions and into a check list for editing. The position
 * in the text is the only link to an item, so the order of m_items fixes what stored texts mean,
 * and CreateEditor adds the items in that same order.
 */
#include "forms/ui/EditItemCheckGroup.h"

#include "forms/ui/CheckComboBox.h"
#include "platform/DataPacket.h"

using namespace Qt::StringLiterals;

TEditItemCheckGroup::TEditItemCheckGroup(const QStringList& items, QObject* parent)
    : TEditItem(parent), m_items(items), m_colunas(int(items.size()))
{
}

QString TEditItemCheckGroup::DisplayText(const QVariant& value) const
{
    const QString estados = isNullValue(value) ? QString() : value.toString();
    QStringList marcados;
    // A text shorter than the list leaves the remaining items unmarked, and extra characters are
    // ignored: with items A, B, C, "101" shows "A, C" and "1" shows "A".
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (i < estados.size() && estados[i] == u'1')
            marcados << m_items[i];
    return marcados.join(u", "_s);
}

QWidget* TEditItemCheckGroup::CreateEditor(QWidget* parent) const
{
    auto* c = new TCheckComboBox(parent);
    for (const QString& item : m_items)
        c->AdicionarItem(item);
    c->setEnabled(!ReadOnly());
    return c;
}

void TEditItemCheckGroup::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    static_cast<TCheckComboBox*>(editor)->setEditValue(isNullValue(value) ? QString() : value.toString());
}

QVariant TEditItemCheckGroup::EditorValue(QWidget* editor) const { return static_cast<TCheckComboBox*>(editor)->EditValue(); }

void TEditItemCheckGroup::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    QObject::connect(static_cast<TCheckComboBox*>(editor), &TCheckComboBox::marcacaoAlterada, editor, [changed] { changed(); });
}
