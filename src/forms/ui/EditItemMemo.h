#pragma once

#include "forms/EditItem.h"

// A long text: the cell shows its first line; the editor is a memo with a vertical scroll bar.
class TEditItemMemo : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemMemo(QObject* parent = nullptr);

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;
};
