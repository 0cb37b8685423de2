/*
 * Maps the case-folded text of a key field to the rows that hold it, so repeated searches need no
 * scan. An observer marks the map outdated, and the next call to Linhas rebuilds it. Callers ask
 * Utilizavel first.
 */
#include "registers/IndiceTexto.h"

#include "platform/ClientDataSet.h"
#include "platform/Field.h"

TIndiceTexto::TIndiceTexto(TClientDataSet& DataSet, const TField& Chave, std::vector<const TField*> Valores)
    : FDataSet(DataSet), FChave(Chave), FValores(std::move(Valores))
{
    // Scrolling moves the cursor but no row, so it keeps the index; otherwise every move between
    // two searches would force a rebuild.
    FObservador = FDataSet.addDataObserver([this](TDataEvent Evento, int) {
        if (Evento != TDataEvent::deDataSetScroll)
            FValido = false;
    });
}

TIndiceTexto::~TIndiceTexto()
{
    if (FObservador >= 0)
        FDataSet.removeDataObserver(FObservador);
}

bool TIndiceTexto::Utilizavel() const { return FDataSet.Active() && !FDataSet.ControlsDisabled(); }

const std::vector<TIndiceTexto::TLinha>* TIndiceTexto::Linhas(const QString& Texto)
{
    // The row count is a second check, for a change that has not cleared FValido.
    if (!FValido || FQuantas != FDataSet.RecordCount())
        construir();
    // The returned pointer lies inside FLinhas and lasts only until the next rebuild.
    const auto it = FLinhas.find(Texto.toCaseFolded());
    return it == FLinhas.end() ? nullptr : &it->second;
}

void TIndiceTexto::construir()
{
    FLinhas.clear();
    const int n = FDataSet.RecordCount();
    FLinhas.reserve(size_t(n));
    for (int linha = 0; linha < n; ++linha) {
        // A row without the key is found by no search.
        const QVariant chave = FDataSet.valueAt(linha, FChave);
        if (chave.isNull())
            continue;
        TLinha l{linha, {}};
        l.Valores.reserve(qsizetype(FValores.size()));
        for (const TField* f : FValores)
            l.Valores.append(FDataSet.valueAt(linha, *f).toString());
        FLinhas[chave.toString().toCaseFolded()].push_back(std::move(l));
    }
    FQuantas = n;
    FValido = true;
}
