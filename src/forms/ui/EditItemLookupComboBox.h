#pragma once

#include "forms/EditItem.h"
#include "forms/ui/LookupComboBox.h"

// A lookup combo as an editor kind (of a vertical-grid row or a grid column): the cell holds a
// key and shows the first list field of the list source's record with that key; the editor is
// a lookup combo with these properties.
class TEditItemLookupComboBox : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemLookupComboBox(QObject* parent = nullptr);

    TLookupComboBoxProperties& Properties() { return m_props; }
    const TLookupComboBoxProperties& Properties() const { return m_props; }

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    TLookupComboBoxProperties m_props;
};
