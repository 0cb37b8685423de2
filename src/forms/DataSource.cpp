/*
 * Relays a dataset's events as Qt signals through one observer registered on it. SetDataSet moves
 * that observer from the old dataset to the new one, and the destructor removes it because the
 * callback captures this.
 */
#include "forms/DataSource.h"

#include "data/QueryDataSet.h"
#include "platform/DataSet.h"

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() { desligar(); }

void TDataSource::desligar()
{
    // A zero id means no observer is registered.
    if (m_dataSet && m_observador)
        m_dataSet->removeDataObserver(m_observador);
    m_observador = 0;
    m_dataSet = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == m_dataSet)
        return;
    desligar();
    m_dataSet = dataSet;
    if (m_dataSet)
        m_observador = m_dataSet->addDataObserver(
            [this](TDataEvent evento, int) {
                if (evento == TDataEvent::deDataSetDestroy) {
                    // The dataset is going: its observer list goes with it.
                    m_observador = 0;
                    // Cleared before the signals, so listeners already see a null DataSet() and
                    // nothing later calls into the dying dataset.
                    m_dataSet = nullptr;
                    emit DataSetTrocado();
                    emit dataSetChanged(nullptr);
                    return;
                }
                // Row moves of other records do not change the current one's values.
                if (evento == TDataEvent::deRowAboutToInsert || evento == TDataEvent::deRowAboutToRemove)
                    return;
                emit DataChanged();
            },
            true);
    emit DataSetTrocado();
    emit dataSetChanged(dynamic_cast<TQueryDataSet*>(m_dataSet));
}
