/*
 * Saves a dataset's position and puts it back when the work ends, by call or by destructor.
 * m_pendente tells the destructor whether Restaurar or Manter has already ended the work.
 */
#include "data/PosicaoDataSet.h"

TPosicaoDataSet::TPosicaoDataSet(TDataSet& dataSet, bool desabilitarControles)
    : m_dataSet(dataSet), m_bookmark(dataSet.GetBookmark()), m_controles(desabilitarControles)
{
    if (m_controles)
        m_dataSet.DisableControls();
}

TPosicaoDataSet::~TPosicaoDataSet()
{
    if (!m_pendente)
        return;
    const TDataSetState s = m_dataSet.State();
    if (s != TDataSetState::dsEdit && s != TDataSetState::dsInsert && m_dataSet.Active()) {
        try {
            if (m_dataSet.BookmarkValid(m_bookmark))
                m_dataSet.GotoBookmark(m_bookmark);
        } catch (...) {
            // An exception is already leaving the work; it is the one the caller must see.
        }
    }
    habilitarControles();
}

void TPosicaoDataSet::Restaurar()
{
    // Cleared before the move, so that if GotoBookmark raises, the destructor does not try it
    // again.
    m_pendente = false;
    try {
        if (m_dataSet.Active() && m_dataSet.BookmarkValid(m_bookmark))
            m_dataSet.GotoBookmark(m_bookmark);
    } catch (...) {
        habilitarControles();
        throw;
    }
    habilitarControles();
}

void TPosicaoDataSet::Manter()
{
    m_pendente = false;
    habilitarControles();
}

void TPosicaoDataSet::habilitarControles()
{
    if (m_controles) {
        // Cleared first, so one DisableControls is answered by one EnableControls at most.
        m_controles = false;
        m_dataSet.EnableControls();
    }
}
