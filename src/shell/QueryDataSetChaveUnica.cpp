/*
 * Searches the held rows for the key of the row being posted and raises if another row has it; a
 * null key is not checked.
 */
#include "shell/QueryDataSetChaveUnica.h"

#include "platform/Field.h"

void TQueryDataSetChaveUnica::InternalPost()
{
    if (TField* chave = PKField(); chave && !chave->IsNull()) {
        // A sibling cursor sees the held rows while this one edits its own.
        TClientDataSet outro;
        outro.CloneCursor(*this, true);
        const QString valor = chave->AsString();
        const bool editando = State() == TDataSetState::dsEdit;
        const TFieldValue anterior = chave->OldValue();
        // An edit that keeps its key would find its own row, so the old value is no duplicate.
        if (outro.Locate(chave->FieldName(), valor) &&
            !(editando && anterior.assigned && anterior.value.toString() == valor))
            throw EDatabaseError(MensagemChaveDuplicada());
    }
    TQueryDataSet::InternalPost();
}
