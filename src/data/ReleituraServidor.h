#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TField;
class TQueryDataSet;

// What the server writes on a saved record (its stamp, its number, who registered it) is not in
// the client's copy after the save; the next update of that record, compared with the old stamp,
// would be refused as another user's change. Keys are noted before the save merges its changes;
// after it, each dataset asks once for those fields of those records.
class TReleituraServidor
{
public:
    // The inserted and modified records of ds; Campos empty: the usual server-written fields ds
    // has (ATUALIZADO_EM, NUMERO, FATURA_NUMERO, CADASTRADO_EM, CADASTRADO_POR and its name).
    void Anotar(TQueryDataSet& ds, std::vector<TField*> Campos = {});
    // Those records of ds, known to the caller (a run over many records notes them as it goes).
    void Anotar(TQueryDataSet& ds, const QStringList& Chaves, std::vector<TField*> Campos = {});
    // ds and its details, and theirs.
    void AnotarComDetalhes(TQueryDataSet& ds);
    bool Vazia() const { return FAnotados.empty(); }
    // One read per dataset; records gone from ds (or from the server) are skipped.
    void Reler();
    void Limpar() { FAnotados.clear(); }

private:
    struct TAnotado
    {
        TQueryDataSet* ds;
        QStringList chaves;
        std::vector<TField*> campos;
    };
    std::vector<TAnotado> FAnotados;
};
