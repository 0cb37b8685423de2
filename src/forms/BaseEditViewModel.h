#pragma once

#include <functional>
#include <map>

class TClientDataSet;
class TQueryDataSet;

// The dataset work of a record editor, without a window: insert or edit the current record
// remembering where the dataset and every open detail stood (their save points), save it, and
// on Cancel put the record and its whole detail tree back as they were when editing began.
class TBaseEditViewModel
{
public:
    TBaseEditViewModel() = default;
    virtual ~TBaseEditViewModel() = default;
    TBaseEditViewModel(const TBaseEditViewModel&) = delete;
    TBaseEditViewModel& operator=(const TBaseEditViewModel&) = delete;

    // Saving also sends the changes to the server (otherwise the caller saves them).
    bool FApplyUpdates = true;
    // Closing the editor after a save to the server closes the details.
    bool FCloseDetails = false;
    // Sends the changes; false: the server refused them (the user was told).
    std::function<bool()> FOnApplyUpdates;

    TClientDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TClientDataSet* DataSet) { FDataSet = DataSet; }
    // -1: the record was already being inserted when the editor took it.
    int SavePoint() const { return FSavePoint; }
    // The remembered save point of a detail (at any depth); -1 when none.
    int SavePointDetalhe(const TQueryDataSet* Detalhe) const;

    // Inserts a record, unless one is being inserted already.
    void Inserir();
    void Editar();
    // 1. every open detail goes back to its save point (one opened later loses all its
    //    changes); 2. a pending edit is cancelled; 3. the record goes back to its save point,
    //    or a record that was already being inserted is reverted.
    void Cancel();
    // Posts; with FApplyUpdates sends the changes through FOnApplyUpdates. A refusal puts the
    // record back in edit and aborts silently (EAbort); a success takes the save points anew.
    virtual void SaveChanges();
    void FecharDetalhes();
    // The current record is a new one.
    bool IsNovo() const;

private:
    void LembrarSavePoints();

    TClientDataSet* FDataSet = nullptr;
    std::map<const TQueryDataSet*, int> FDetailsSavePoints;
    int FSavePoint = 0;
};
