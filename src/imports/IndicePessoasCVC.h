#pragma once
// Where each CVC key of the persons held by a person module lies, so that thousands of lines
// do not scan thousands of rows each.
#include "platform/Bookmark.h"

#include <QHash>
#include <QString>

class TDmPessoaClient;

// A row by its bookmark and its place in the view when indexed: the place finds it at once while
// the order holds, the bookmark when it did not.
struct TLugarPessoaCVC
{
    TBookmark Bookmark;
    int RecNo = 0;
    QString PessoaID;
};

struct TIndicePessoasCVC
{
    QHash<int, TLugarPessoaCVC> Codigos;
    QHash<QString, TLugarPessoaCVC> CPFs, CNPJs;
    // Keep the first row of a key (as a search in view order finds it) instead of the last one.
    bool PrimeiroPrevalece = false;

    void Limpar();
    // The current row of P under its code, CPF and CNPJ.
    void Indexar(TDmPessoaClient& P);
};

TLugarPessoaCVC LugarAtualPessoaCVC(const TDmPessoaClient& P);
// Moves P to Destino: its indexed place when the row is still there, else its bookmark.
void IrParaLugarPessoaCVC(TDmPessoaClient& P, const TLugarPessoaCVC& Destino);

// Moves to the row indexed under Chave; true when there is one and Igual() holds on it.
template <typename K, typename Igual>
bool IrParaPessoaCVC(TDmPessoaClient& P, const QHash<K, TLugarPessoaCVC>& Mapa, const K& Chave, Igual igual)
{
    const auto it = Mapa.constFind(Chave);
    if (it == Mapa.constEnd())
        return false;
    IrParaLugarPessoaCVC(P, *it);
    return igual();
}
