/*
 * Carries a time between a cell and its editor. The editor passed to these methods must come from
 * CreateEditor, since the implementation casts it without a check.
 */
#pragma once

#include "forms/EditItem.h"

// A time of day in hours and minutes ("08:30").
class TEditItemHora : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemHora(QObject* parent = nullptr);

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;
};
