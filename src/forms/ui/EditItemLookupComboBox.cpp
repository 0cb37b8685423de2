/*
 * Shows the text that a dataset holds for a key, and edits the key with a lookup combo. The
 * display and the editor share the settings in m_props, each editor working on its own copy.
 */
#include "forms/ui/EditItemLookupComboBox.h"

#include "platform/DataPacket.h"
#include "platform/DataSet.h"

TEditItemLookupComboBox::TEditItemLookupComboBox(QObject* parent) : TEditItem(parent) {}

QString TEditItemLookupComboBox::DisplayText(const QVariant& value) const
{
    TDataSet* ds = m_props.ListSource;
    // Without a key, an active dataset and both field names there is nothing to look up, and the
    // cell stays empty.
    if (isNullValue(value) || !ds || !ds->Active() || m_props.KeyFieldName.isEmpty() || m_props.ListFieldNames.isEmpty())
        return {};
    // Only the first list field makes up the cell's text, even when several are set.
    const QVariant texto = ds->Lookup(m_props.KeyFieldName, value, m_props.ListFieldNames.constFirst());
    return isNullValue(texto) ? QString() : texto.toString();
}

QWidget* TEditItemLookupComboBox::CreateEditor(QWidget* parent) const
{
    auto* combo = new TLookupComboBox(parent);
    combo->Properties() = m_props;
    // Switched off on the combo's copy, and before Recarregar, so that the load already runs
    // without it; m_props keeps its own setting.
    combo->Properties().SelectWhenOnlyOne = false;
    combo->Recarregar();
    return combo;
}

void TEditItemLookupComboBox::SetEditorValue(QWidget* editor, const QVariant& value) const
{
    if (auto* combo = qobject_cast<TLookupComboBox*>(editor))
        combo->setValue(value);
}

QVariant TEditItemLookupComboBox::EditorValue(QWidget* editor) const
{
    auto* combo = qobject_cast<TLookupComboBox*>(editor);
    return combo ? combo->Value() : QVariant();
}

void TEditItemLookupComboBox::ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const
{
    if (auto* combo = qobject_cast<TLookupComboBox*>(editor))
        QObject::connect(combo, &TLookupComboBox::valueChanged, combo, [changed] { changed(); });
}
