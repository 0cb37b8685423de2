/*
 * Maps person codes, CPFs and CNPJs to places in a person dataset, and moves the dataset back to
 * such a place. A place stays valid only as long as its bookmark does, so Limpar has to precede
 * indexing of reloaded rows.
 */
#include "imports/IndicePessoasCVC.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

void TIndicePessoasCVC::Limpar()
{
    Codigos.clear();
    CPFs.clear();
    CNPJs.clear();
}

void TIndicePessoasCVC::Indexar(TDmPessoaClient& P)
{
    const TLugarPessoaCVC b = LugarAtualPessoaCVC(P);
    const auto guardar = [&](auto& Mapa, const auto& Chave) {
        // On a repeated key PrimeiroPrevalece keeps the first row; otherwise the last one indexed
        // replaces it.
        if (!PrimeiroPrevalece || !Mapa.contains(Chave))
            Mapa.insert(Chave, b);
    };
    if (!P.CODIGO_CVC->IsNull())
        guardar(Codigos, P.CODIGO_CVC->AsInteger());
    if (const QString cpf = P.CPF->AsString(); !cpf.isEmpty())
        guardar(CPFs, cpf);
    if (const QString cnpj = P.CNPJ->AsString(); !cnpj.isEmpty())
        guardar(CNPJs, cnpj);
}

TLugarPessoaCVC LugarAtualPessoaCVC(const TDmPessoaClient& P)
{
    return {P.cdsPessoa->GetBookmark(), P.cdsPessoa->RecNo(), P.PESSOA_ID->AsString()};
}

// A bookmark's place costs a pass over the rows; the indexed place is tried first and checked
// against the bookmark.
void IrParaLugarPessoaCVC(TDmPessoaClient& P, const TLugarPessoaCVC& Destino)
{
    TQueryDataSet& ds = *P.cdsPessoa;
    if (ds.GetBookmark() == Destino.Bookmark)
        return;
    // Record numbers start at 1 and shift when rows change, so a stale one may miss.
    if (Destino.RecNo > 0 && Destino.RecNo <= ds.RecordCount()) {
        ds.setRecNo(Destino.RecNo);
        if (ds.GetBookmark() == Destino.Bookmark)
            return;
    }
    ds.GotoBookmark(Destino.Bookmark);
}
