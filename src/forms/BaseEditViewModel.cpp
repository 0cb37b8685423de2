#include "forms/BaseEditViewModel.h"

#include "data/QueryDataSet.h"

namespace {
// The open details of a dataset, at every depth, each before its own details.
void detalhesAbertosViewModel(TQueryDataSet& ds, std::vector<TQueryDataSet*>& lista)
{
    ds.ForEachDetails([&](TQueryDataSet& d) {
        if (!d.Active())
            return;
        lista.push_back(&d);
        detalhesAbertosViewModel(d, lista);
    });
}

bool editandoViewModel(const TClientDataSet& ds)
{
    return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}
} // namespace

int TBaseEditViewModel::SavePointDetalhe(const TQueryDataSet* Detalhe) const
{
    const auto it = FDetailsSavePoints.find(Detalhe);
    return it == FDetailsSavePoints.end() ? -1 : it->second;
}

void TBaseEditViewModel::LembrarSavePoints()
{
    FSavePoint = FDataSet->SavePoint();
    FDetailsSavePoints.clear();
    // Details of details too: Cancel leaves the whole tree as it was.
    if (auto* qds = dynamic_cast<TQueryDataSet*>(FDataSet)) {
        std::vector<TQueryDataSet*> detalhes;
        detalhesAbertosViewModel(*qds, detalhes);
        for (TQueryDataSet* d : detalhes)
            FDetailsSavePoints[d] = d->SavePoint();
    }
}

void TBaseEditViewModel::Inserir()
{
    Q_ASSERT(FDataSet);
    if (FDataSet->State() == TDataSetState::dsInsert) {
        FSavePoint = -1;
        FDetailsSavePoints.clear();
        return;
    }
    LembrarSavePoints();
    FDataSet->Insert();
}

void TBaseEditViewModel::Editar()
{
    Q_ASSERT(FDataSet);
    LembrarSavePoints();
    FDataSet->Edit();
}

void TBaseEditViewModel::Cancel()
{
    Q_ASSERT(FDataSet);
    if (auto* qds = dynamic_cast<TQueryDataSet*>(FDataSet)) {
        std::vector<TQueryDataSet*> detalhes;
        detalhesAbertosViewModel(*qds, detalhes);
        for (TQueryDataSet* d : detalhes) {
            const auto it = FDetailsSavePoints.find(d);
            if (it == FDetailsSavePoints.end()) {
                d->CancelUpdates();
                continue;
            }
            d->Cancel();
            if (it->second < d->SavePoint())
                d->setSavePoint(it->second);
        }
    }
    if (editandoViewModel(*FDataSet)) {
        FDataSet->Cancel();
        // A record that was being inserted when the editor took it is gone with the cancel.
        if (FSavePoint == -1)
            return;
    }
    // Also after a cancelled edit: what an earlier OK posted and the server refused goes too.
    if (FSavePoint != -1) {
        if (FSavePoint < FDataSet->SavePoint())
            FDataSet->setSavePoint(FSavePoint);
    } else if (!FDataSet->IsEmpty() && FDataSet->UpdateStatus() == TUpdateStatus::usInserted) {
        FDataSet->RevertRecord();
    }
}

void TBaseEditViewModel::SaveChanges()
{
    Q_ASSERT(FDataSet);
    if (editandoViewModel(*FDataSet))
        FDataSet->Post();
    if (!FApplyUpdates)
        return;
    Q_ASSERT(FOnApplyUpdates);
    bool aplicado = false;
    try {
        aplicado = FOnApplyUpdates();
    } catch (...) {
        // A refusal raised (a constraint's message) leaves the record in edit as well.
        if (FDataSet->Active() && FDataSet->State() == TDataSetState::dsBrowse)
            FDataSet->Edit();
        throw;
    }
    if (!aplicado) {
        FDataSet->Edit();
        throw EAbort(QString());
    }
    LembrarSavePoints();
}

void TBaseEditViewModel::FecharDetalhes()
{
    if (!FApplyUpdates || !FCloseDetails)
        return;
    if (auto* qds = dynamic_cast<TQueryDataSet*>(FDataSet))
        qds->CloseDetails();
}

bool TBaseEditViewModel::IsNovo() const
{
    if (!FDataSet || !FDataSet->Active())
        return false;
    return FDataSet->State() == TDataSetState::dsInsert ||
           (!FDataSet->IsEmpty() && FDataSet->UpdateStatus() == TUpdateStatus::usInserted);
}
