#pragma once

#include "forms/EditItem.h"

// A check box drawn in the cell: a click (or Space) flips it and posts at once. The values of
// checked and unchecked are given: "1"/"0" texts, or Booleans. A null value shows unchecked.
class TEditItemCheckBox : public TEditItem
{
    Q_OBJECT

public:
    TEditItemCheckBox(const QVariant& checked, const QVariant& unchecked, QObject* parent = nullptr);

    QVariant ValueChecked() const { return m_checked; }
    QVariant ValueUnchecked() const { return m_unchecked; }
    bool Checked(const QVariant& value) const;

    QString DisplayText(const QVariant& value) const override;
    bool PaintsValue() const override { return true; }
    void PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const override;
    QVariant ValueOnClick(const QVariant& current) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

    // Draws a check box centred in rect (the grids and the vertical grid share it).
    static void PintarCaixa(QPainter& painter, const QRect& rect, bool checked, bool enabled);

private:
    QVariant m_checked;
    QVariant m_unchecked;
};
