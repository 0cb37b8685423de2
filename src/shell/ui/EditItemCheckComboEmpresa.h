#pragma once

#include "forms/EditItem.h"

// A grid column of company ids joined with ";" edited by the companies check box of a
// permission (TConfiguradorCheckComboBoxEmpresa); the cell shows the companies' names, or
// "[ Todas ]" for every one of them.
class TEditItemCheckComboEmpresa : public TEditItem
{
    Q_OBJECT

public:
    TEditItemCheckComboEmpresa(const QString& PermissaoID, QObject* parent = nullptr);

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    QString FPermissaoID;
};
