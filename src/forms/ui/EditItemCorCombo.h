#pragma once

#include "forms/EditItem.h"

#include <QColor>

// A colour kept as the forms store it (an integer 0x00BBGGRR), shown as a swatch; the editor
// offers the sixteen basic colours and keeps a colour of its own when the value has one.
class TEditItemCorCombo : public TEditItem
{
    Q_OBJECT

public:
    explicit TEditItemCorCombo(QObject* parent = nullptr);

    bool ShowDescriptions() const { return m_descricoes; }
    void SetShowDescriptions(bool v) { m_descricoes = v; }

    static QColor Cor(const QVariant& value);
    static qint64 Valor(const QColor& cor);

    QString DisplayText(const QVariant& value) const override;
    bool PaintsValue() const override { return true; }
    void PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    bool m_descricoes = false;
};
