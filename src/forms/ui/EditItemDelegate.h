#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class TEditItem;

// A repository item as the delegate of a plain item view (a list over a TDataSetModel, a
// QTableView of a dialog): its display text, its drawing and its editor.
class TEditItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TEditItemDelegate(TEditItem* item, QObject* parent);

    TEditItem* Item() const { return m_item; }

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    // The value of a cell: over a dataset, the field's own (money as Currency).
    static QVariant valor(const QModelIndex& index);
    QPointer<TEditItem> m_item;
};
