#include "data/PassoRegistro.h"

void TPassoRegistro::Marcar(const TDataSet& dataSet)
{
    m_bookmark = dataSet.GetBookmark();
    m_recNo = dataSet.RecNo();
}

bool TPassoRegistro::Proximo(TDataSet& dataSet)
{
    bool ha;
    if (!saiu(dataSet)) {
        dataSet.Next();
        ha = !dataSet.Eof();
    } else {
        // The cursor already stands on the record after the one that left, if there was one.
        ha = !dataSet.IsEmpty() && dataSet.RecNo() >= m_recNo;
    }
    if (ha)
        Marcar(dataSet);
    return ha;
}

bool TPassoRegistro::Anterior(TDataSet& dataSet)
{
    bool ha;
    if (!saiu(dataSet) || (!dataSet.IsEmpty() && dataSet.RecNo() >= m_recNo)) {
        dataSet.Prior();
        ha = !dataSet.Bof();
    } else {
        // The last record left: the cursor went back to the one before it.
        ha = !dataSet.IsEmpty();
    }
    if (ha)
        Marcar(dataSet);
    return ha;
}
