/*
 * Carries a date from a cell to its editor and back to the field. The class adds no state of its
 * own: the editor is passed to each call and must come from CreateEditor.
 */
#pragma once

#include "forms/EditItem.h"

// A date editor that may be empty (TDateEditNulo); dates show "31/12/2026".
class TEditItemData : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemData(QObject* parent = nullptr);

    QString DisplayText(const QVariant& value) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;
    QVariant ValueForField(const QVariant& editorValue, const TField* field) const override;
};
