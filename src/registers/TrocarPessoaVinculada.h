#pragma once

#include <QString>

class TQueryDataSet;

// Writes one linked person (an id field and a name field, the responsible salesperson for
// instance) into every row of a dataset and saves them in one apply; a refusal, on any row or by
// the server, leaves no change pending.
class TTrocarPessoaVinculada
{
public:
    TTrocarPessoaVinculada() = delete;

    // The number of rows saved (0 when the server refused any); a refusal raised on the way is
    // raised again after every pending change is undone.
    static int Trocar(TQueryDataSet& DataSet, const QString& CampoID, const QString& CampoNome, const QString& ID,
                      const QString& Nome);
};
