#pragma once

#include "forms/EditItem.h"

#include <QStringList>

// A group of check boxes kept as a states text, one "0"/"1" per item ("0100010": Mondays and
// Fridays of "Dom" … "Sáb"). The cell shows the checked captions.
class TEditItemCheckGroup : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemCheckGroup(const QStringList& items, QObject* parent = nullptr);

    const QStringList& Items() const { return m_items; }
    int Columns() const { return m_colunas; }
    void SetColumns(int v) { m_colunas = v; }

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    QStringList m_items;
    int m_colunas = 1;
};
