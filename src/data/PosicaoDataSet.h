#pragma once

#include "platform/DataSet.h"

// Holds a dataset's position (and, unless told otherwise, disables its controls) for the span of
// a piece of work. Restaurar() ends the work: back to the bookmark when it is still valid, errors
// propagating. Manter() ends it on the record reached. Left by an exception, the destructor gives
// both back, but does not move a dataset that is editing: moving would post the record the failed
// work left half changed.
class TPosicaoDataSet
{
public:
    explicit TPosicaoDataSet(TDataSet& dataSet, bool desabilitarControles = true);
    ~TPosicaoDataSet();
    TPosicaoDataSet(const TPosicaoDataSet&) = delete;
    TPosicaoDataSet& operator=(const TPosicaoDataSet&) = delete;

    void Restaurar();
    void Manter();
    const TBookmark& Bookmark() const { return m_bookmark; }

private:
    void habilitarControles();

    TDataSet& m_dataSet;
    TBookmark m_bookmark;
    bool m_controles;
    bool m_pendente = true;
};
