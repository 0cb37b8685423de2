#pragma once

#include <QObject>

class TDataSet;
class TQueryDataSet;

// What bound editors watch instead of the dataset itself: the dataset they show, and a signal
// whenever what they show may have changed (another record, a value set, a state change, the
// dataset opened, closed or swapped). The dataset may go first: the source then shows nothing.
class TDataSource : public QObject
{
    Q_OBJECT

public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet);

signals:
    // The current record's values or the dataset's state may differ from what is shown.
    void DataChanged();
    void DataSetTrocado();
    // The same moment, with the new dataset when it is a server dataset (else null).
    void dataSetChanged(TQueryDataSet* dataSet);

private:
    void desligar();

    TDataSet* m_dataSet = nullptr;
    int m_observador = 0;
};
