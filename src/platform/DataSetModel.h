#pragma once

#include <QAbstractTableModel>

class TClientDataSet;
class TField;

// Item model over a client dataset for grids: one row per visible record, one column per
// visible field; reads the records in place (no copy), edits through the dataset (Edit, set,
// Post), follows the cursor (currentRow / setCurrentRow) and stays silent while the dataset's
// controls are disabled, resetting once they are enabled again. A dataset freed first leaves it
// empty.
class TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetModel(TClientDataSet* dataSet, QObject* parent = nullptr);
    ~TDataSetModel() override;

    TClientDataSet* dataSet() const { return m_dataSet; }
    TField* fieldAt(int column) const;
    int currentRow() const;
    void setCurrentRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);
    // The dataset was freed; the model is empty from now on and dataSet() is null.
    void dataSetDestroyed();

private:
    void onDataEvent(int event, int info);
    void reset();

    TClientDataSet* m_dataSet;
    int m_observer = 0;
    int m_rows = 0;
    std::vector<TField*> m_columns;
};
