#include "sales/CursorPorChave.h"

#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <utility>
#include <vector>

TCursorPorChave::TCursorPorChave(QString Campo) : FCampo(std::move(Campo)) {}

TCursorPorChave::~TCursorPorChave() = default;

TClientDataSet& TCursorPorChave::Sobre(TClientDataSet& Origem)
{
    if (!FCursor || !FCursor->Active() || !FCursor->SharesRecordsWith(Origem)) {
        auto cursor = std::make_unique<TClientDataSet>();
        cursor->CloneCursor(Origem, true);
        cursor->setIndexFieldNames(FCampo);
        FChave = &cursor->FieldByName(FCampo);
        FCursor = std::move(cursor);
    }
    return *FCursor;
}

void TCursorPorChave::ParaCada(TClientDataSet& Origem, const QString& Chave, const std::function<void(bool& Parar)>& Proc)
{
    TClientDataSet& cursor = Sobre(Origem);
    bool parar = false;
    if (Chave.isEmpty()) {
        // A search for an empty text looks for nulls: every record is walked instead.
        for (cursor.First(); !parar && !cursor.Eof(); cursor.Next())
            if (FChave->AsString().isEmpty())
                Proc(parar);
        return;
    }
    // From the first record: a walk that ended past the last leaves the end mark, and a search
    // that finds the record it stands on does not move.
    cursor.First();
    if (!cursor.Locate(std::vector<TField*>{FChave}, Chave))
        return;
    for (; !parar && !cursor.Eof() && FChave->AsString() == Chave; cursor.Next())
        Proc(parar);
}
