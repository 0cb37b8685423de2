#pragma once

#include "forms/EditItem.h"

// A text editor (the editor of columns without a kind of their own). MaxLength 0: no limit.
class TEditItemTexto : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemTexto(QObject* parent = nullptr);

    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int v) { m_maxLength = v; }

    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;
    void StartEditorWithText(QWidget* editor, const QString& text) const override;
    QVariant ValueForField(const QVariant& editorValue, const TField* field) const override;

private:
    int m_maxLength = 0;
};
