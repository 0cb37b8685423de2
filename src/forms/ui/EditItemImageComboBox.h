#pragma once

#include "forms/EditItem.h"

#include <QIcon>
#include <vector>

// A value shown as the description (and image) of the item that carries it: "F" as "Feminino".
// Images only: the cell shows the image alone. ClearKey: Delete empties the value.
class TEditItemImageComboBox : public TEditItem
{
    Q_OBJECT

public:
    struct TItem
    {
        QVariant Value;
        QString Description;
        QIcon Image;
    };

    explicit TEditItemImageComboBox(QObject* parent = nullptr);

    void AddItem(const QVariant& value, const QString& description, const QIcon& image = QIcon());
    // Items rebuilt from data start over.
    void ClearItems() { m_items.clear(); }
    const std::vector<TItem>& Items() const { return m_items; }
    const TItem* ItemDoValor(const QVariant& value) const;
    bool ShowDescriptions() const { return m_descricoes; }
    void SetShowDescriptions(bool v) { m_descricoes = v; }
    bool ClearKey() const { return m_limpar; }
    void SetClearKey(bool v) { m_limpar = v; }

    QString DisplayText(const QVariant& value) const override;
    bool PaintsValue() const override { return true; }
    void PaintValue(QPainter& painter, const QRect& rect, const QVariant& value, bool enabled) const override;
    QWidget* CreateEditor(QWidget* parent) const override;
    void SetEditorValue(QWidget* editor, const QVariant& value) const override;
    QVariant EditorValue(QWidget* editor) const override;
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override;

private:
    std::vector<TItem> m_items;
    bool m_descricoes = true;
    bool m_limpar = false;
};
