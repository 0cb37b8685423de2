#pragma once

#include "forms/EditItem.h"

#include <QStringList>

// A list of texts to choose from. Fixed: only the items are accepted; otherwise the user may also
// type a text of their own.
class TEditItemComboBox : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemComboBox(const QStringList& items, QObject* parent = nullptr);

    const QStringList& Items() const { return m_items; }
    void SetItems(const QStringList& v) { m_items = v; }
    bool FixedList() const { return m_fixa; }
    void SetFixedList(bool v) { m_fixa = v; }
    int DropDownRows() const { return m_linhas; }
    void SetDropDownRows(int v) { m_linhas = v; }

    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    QStringList m_items;
    bool m_fixa = true;
    int m_linhas = 8;
};
