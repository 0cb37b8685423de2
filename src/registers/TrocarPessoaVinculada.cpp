/*
 * Writes the same person into all rows the dataset shows and applies them together. Undoing goes
 * through CancelUpdates, which also drops changes that were already pending before the call.
 */
#include "registers/TrocarPessoaVinculada.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

int TTrocarPessoaVinculada::Trocar(TQueryDataSet& DataSet, const QString& CampoID, const QString& CampoNome,
                                   const QString& ID, const QString& Nome)
{
    // The fields are looked up before the controls are disabled, so a failure here leaves nothing
    // to restore.
    TField* campoID = &DataSet.FieldByName(CampoID);
    TField* campoNome = &DataSet.FieldByName(CampoNome);
    int alterados = 0;
    DataSet.DisableControls();
    try {
        for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
            DataSet.Edit();
            campoID->setAsString(ID);
            campoNome->setAsString(Nome);
            DataSet.Post();
            ++alterados;
        }
        if (DataSet.ApplyUpdates(0) > 0) {
            // The server refused some rows (and said why): none of them keeps its change.
            DataSet.CancelUpdates();
            alterados = 0;
        }
    } catch (...) {
        // A row still in edit has to be left first; CancelUpdates then undoes the rows already
        // posted.
        if (DataSet.State() != TDataSetState::dsBrowse)
            DataSet.Cancel();
        DataSet.CancelUpdates();
        DataSet.EnableControls();
        throw;
    }
    DataSet.EnableControls();
    return alterados;
}
