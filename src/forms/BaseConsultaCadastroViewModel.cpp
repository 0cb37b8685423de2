/*
 * Marks a dataset's records as deleted, saves them together and refreshes, or cancels the pending
 * changes on failure.
 */
#include "forms/BaseConsultaCadastroViewModel.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

TBaseConsultaCadastroViewModel::TBaseConsultaCadastroViewModel(QObject* AOwner) : QObject(AOwner) {}

bool TBaseConsultaCadastroViewModel::MarcarComoExcluidos()
{
    Q_ASSERT_X(FDataSet, "TBaseConsultaCadastroViewModel", "the dataset must be set");
    TQueryDataSet& ds = *FDataSet;
    // A refusal, raised or counted, leaves no mark behind.
    int erros = 0;
    try {
        // The callback gets this object and must mark the current record of DataSet().
        TDataSetHelper::ForEach(ds, [&] {
            if (OnMarcarRegistroComoExcluido)
                OnMarcarRegistroComoExcluido(this);
            else
                ds.MarcarRegistroComoExcluido();
        });
        erros = ds.ApplyUpdates(0);
    } catch (...) {
        // Cancels before rethrowing, so the caller sees the original error with no marks pending.
        ds.CancelUpdates();
        throw;
    }
    if (erros != 0) {
        ds.CancelUpdates();
        return false;
    }
    Refresh();
    return true;
}

void TBaseConsultaCadastroViewModel::Refresh()
{
    if (FDataSet && FDataSet->CanRefresh())
        FDataSet->Refresh();
}
