/*
 * Connects an item view to a TEditItem, which supplies the text, the drawing, the editor and the
 * conversion of values. Cells are read through valor for display, painting and editing, so the
 * three agree on the value. The item is held by a QPointer and may be destroyed first; the methods
 * check for that and fall back to the standard display, or do nothing.
 */
#include "forms/ui/EditItemDelegate.h"

#include "forms/EditItem.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"

#include <QApplication>
#include <QPainter>

TEditItemDelegate::TEditItemDelegate(TEditItem* item, QObject* parent) : QStyledItemDelegate(parent), m_item(item)
{
    Q_ASSERT(item);
}

QVariant TEditItemDelegate::valor(const QModelIndex& index)
{
    // The row and column are used directly on the dataset, so this path needs an index of the
    // dataset model itself. An index of another model, such as a sorting proxy, fails the cast and
    // is read by its edit role.
    if (auto* modelo = qobject_cast<const TDataSetModel*>(index.model()); modelo && modelo->dataSet())
        if (TField* f = modelo->fieldAt(index.column()))
            return modelo->dataSet()->valueAt(index.row(), *f);
    return index.data(Qt::EditRole);
}

QString TEditItemDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    return m_item ? m_item->DisplayText(value) : QStyledItemDelegate::displayText(value, locale);
}

void TEditItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_item)
        return;
    option->text = m_item->DisplayText(valor(index));
    option->displayAlignment = m_item->Alignment();
}

void TEditItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_item || !m_item->PaintsValue()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection, then the item's own drawing.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Must follow initStyleOption, which fills the text in; otherwise the style would draw it
    // beneath the item's own drawing.
    opt.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    m_item->PaintValue(*painter, option.rect, valor(index), option.state & QStyle::State_Enabled);
}

QWidget* TEditItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_item ? m_item->CreateEditor(parent) : nullptr;
}

void TEditItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (m_item)
        m_item->SetEditorValue(editor, valor(index));
}

void TEditItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!m_item)
        return;
    const TField* f = nullptr;
    // Over a model that is not a dataset the field stays null, and ValueForField has to accept
    // that.
    if (auto* m = qobject_cast<const TDataSetModel*>(model))
        f = m->fieldAt(index.column());
    model->setData(index, m_item->ValueForField(m_item->EditorValue(editor), f));
}
