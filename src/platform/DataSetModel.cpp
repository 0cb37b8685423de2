/*
 * Shows a dataset to Qt views as a flat table and keeps the two in step. The constructor registers
 * onDataEvent as an observer; row events then adjust m_rows between Qt's begin and end calls,
 * while reset rebuilds the cached fields and the row count from scratch. Reads go to the dataset
 * by row index, and edits move its cursor first. m_rows is what the views have been told, so it
 * may change only inside those begin and end pairs.
 */
#include "platform/DataSetModel.h"

#include "platform/ClientDataSet.h"

TDataSetModel::TDataSetModel(TClientDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    Q_ASSERT(dataSet);
    m_observer = m_dataSet->addDataObserver([this](TDataEvent e, int info) { onDataEvent(int(e), info); }, true);
    reset();
}

TDataSetModel::~TDataSetModel()
{
    // The observer's lambda captures this, so it must not outlive the model. The pointer is null
    // once the dataset has announced its end.
    if (m_dataSet)
        m_dataSet->removeDataObserver(m_observer);
}

void TDataSetModel::reset()
{
    beginResetModel();
    m_columns.clear();
    m_rows = 0;
    // With no active dataset the model stays at zero rows and zero columns.
    if (m_dataSet && m_dataSet->Active()) {
        for (int i = 0; i < m_dataSet->FieldCount(); ++i)
            if (m_dataSet->Fields(i)->Visible())
                m_columns.push_back(m_dataSet->Fields(i));
        m_rows = m_dataSet->RecordCount();
    }
    endResetModel();
    emit currentRowChanged(currentRow());
}

void TDataSetModel::onDataEvent(int event, int info)
{
    switch (TDataEvent(event)) {
    case TDataEvent::deDataSetDestroy:
        // Cleared before reset, so that reset and currentRow do not call into a dataset being
        // freed.
        m_dataSet = nullptr;
        reset();
        emit dataSetDestroyed();
        return;
    case TDataEvent::deDataSetChange: reset(); break;
    // Returns past the count check at the end: a reset there would fall inside the insertion that
    // deRowInserted has yet to close.
    case TDataEvent::deRowAboutToInsert: beginInsertRows(QModelIndex(), info, info); return;
    case TDataEvent::deRowInserted:
        // Counted before endInsertRows, since views may ask for rowCount as soon as that call
        // signals them.
        ++m_rows;
        endInsertRows();
        break;
    case TDataEvent::deRowAboutToRemove: beginRemoveRows(QModelIndex(), info, info); return;
    case TDataEvent::deRowRemoved:
        --m_rows;
        endRemoveRows();
        break;
    case TDataEvent::deRowChanged:
        // With no columns the last index would be column -1, which is invalid.
        if (info >= 0 && info < m_rows && !m_columns.empty())
            emit dataChanged(index(info, 0), index(info, int(m_columns.size()) - 1));
        break;
    case TDataEvent::deRecordChange: {
        const int row = currentRow();
        if (row >= 0 && row < m_rows && !m_columns.empty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        break;
    }
    case TDataEvent::deDataSetScroll: emit currentRowChanged(currentRow()); break;
    case TDataEvent::deStateChange: break;
    }
    if (m_rows != (m_dataSet && m_dataSet->Active() ? m_dataSet->RecordCount() : 0))
        reset(); // a change the events did not describe
}

TField* TDataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : nullptr;
}

int TDataSetModel::currentRow() const { return m_dataSet && m_dataSet->Active() ? m_dataSet->currentRow() : -1; }

void TDataSetModel::setCurrentRow(int row)
{
    // Rows count from 0 and RecNo from 1, so row 0 is record 1. A row out of range is ignored.
    if (m_dataSet && m_dataSet->Active() && row >= 0 && row < m_rows)
        m_dataSet->setRecNo(row + 1);
}

int TDataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TDataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    TField* f = fieldAt(index.column());
    // The live record count is checked too, because it can differ from m_rows between a dataset
    // change and its event.
    if (!index.isValid() || !f || index.row() >= m_rows || index.row() >= m_dataSet->RecordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_dataSet->displayTextAt(index.row(), *f);
    case Qt::EditRole: {
        const QVariant v = m_dataSet->valueAt(index.row(), *f);
        // Currency is handed over as a double, a type Qt's standard editors know.
        return v.metaType().id() == qMetaTypeId<Currency>() ? QVariant(v.value<Currency>().toDouble()) : v;
    }
    case Qt::TextAlignmentRole: {
        const TFieldType t = f->DataType();
        const bool text = isStringType(t) || isMemoType(t) || t == TFieldType::ftBoolean;
        return QVariant(int((text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    }
    default: return {};
    }
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TField* f = fieldAt(index.column());
    if (role != Qt::EditRole || !f || !index.isValid() || index.row() >= m_rows)
        return false;
    // Edit and Post act on the current record, so the cursor must reach the edited row first.
    setCurrentRow(index.row());
    m_dataSet->Edit();
    try {
        f->setValue(value);
        m_dataSet->Post();
    } catch (...) {
        // Leaves edit mode before the error goes on to the caller.
        m_dataSet->Cancel();
        throw;
    }
    return true;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    TField* f = fieldAt(index.column());
    if (f && !f->ReadOnly() && f->FieldKind() == TFieldKind::fkData && !m_dataSet->ReadOnly())
        fl |= Qt::ItemIsEditable;
    return fl;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QVariant(section + 1);
    TField* f = fieldAt(section);
    return f ? QVariant(f->DisplayLabel()) : QVariant();
}
