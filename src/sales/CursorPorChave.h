#pragma once

#include <QString>
#include <functional>
#include <memory>

class TClientDataSet;
class TField;

// The records of a dataset whose field holds one key, found by a binary search on a cursor of
// its own ordered by that field (filters aside, deleted records out). A module holding the lines
// and items of thousands of sales asks it at every change instead of walking all of them. The
// cursor follows the dataset's changes and is made again when the dataset holds other records
// (closed, fetched again).
class TCursorPorChave
{
public:
    explicit TCursorPorChave(QString Campo);
    ~TCursorPorChave();
    TCursorPorChave(const TCursorPorChave&) = delete;
    TCursorPorChave& operator=(const TCursorPorChave&) = delete;

    // The cursor over Origem's records (Origem is open); its fields are read inside ParaCada.
    TClientDataSet& Sobre(TClientDataSet& Origem);
    // Proc on every record of Origem whose field equals Chave, the cursor on it; Parar ends the
    // walk. An empty key takes the records whose field is empty. Proc changes no record of Origem.
    void ParaCada(TClientDataSet& Origem, const QString& Chave, const std::function<void(bool& Parar)>& Proc);

private:
    QString FCampo;
    std::unique_ptr<TClientDataSet> FCursor;
    TField* FChave = nullptr;
};
