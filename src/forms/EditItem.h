#pragma once

#include "forms/GridStyle.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class QPainter;
class QRect;
class QWidget;
class TField;

// An editor kind (a repository item): how the cells of a grid column, or a row of a vertical
// grid, show their value and which editor edits it. The display part needs no window; the
// editor part is given by the kinds of forms/ui. One item serves any number of columns.
class TEditItem : public QObject
{
    Q_OBJECT

public:
    explicit TEditItem(QObject* parent = nullptr);
    ~TEditItem() override;

    // The text of a value (what a cell shows, what sorting by text and the filter list use).
    virtual QString DisplayText(const QVariant& value) const;
    // The text of a value without an editor kind: money and decimals "1.234,56", dates
    // "31/12/2026", Booleans "Sim"/"Não".
    static QString TextoPadrao(const QVariant& value);
    virtual Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment v) { m_alignment = v; }

    // The value posts to the dataset as soon as the editor changes it (check boxes, month lists);
    // otherwise when the cell is left.
    bool ImmediatePost() const { return m_immediatePost; }
    void SetImmediatePost(bool v) { m_immediatePost = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    // Empty is a value (null); when false an empty editor gives zero or the unchecked value.
    bool Nullable() const { return m_nullable; }
    void SetNullable(bool v) { m_nullable = v; }

    // Cells that draw their value themselves (a check box, an image) instead of a text.
    virtual bool PaintsValue() const { return false; }
    virtual void PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const;
    // A click on the cell changes the value at once (a check box): the new value; an invalid
    // QVariant when a click does not edit.
    virtual QVariant ValueOnClick(const QVariant& current) const;

    // The editor over a cell, its value in and out, and a callback for each change the user makes.
    virtual QWidget* CreateEditor(QWidget* parent) const = 0;
    virtual void SetEditorValue(QWidget* editor, const QVariant& value) const = 0;
    virtual QVariant EditorValue(QWidget* editor) const = 0;
    virtual void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const;
    // Puts the user's first typed character into a new editor (typing starts editing).
    virtual void StartEditorWithText(QWidget* editor, const QString& text) const;

    // The value as the field is given it (Currency for money, "1"/"0" for check texts...).
    virtual QVariant ValueForField(const QVariant& editorValue, const TField* field) const;

    // Grid-cell style of the item (a red text, a bold font), beneath the view's styles.
    TGridStyle& Style() { return m_style; }
    const TGridStyle& Style() const { return m_style; }

protected:
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_immediatePost = false;
    bool m_readOnly = false;
    bool m_nullable = true;
    TGridStyle m_style;
};
