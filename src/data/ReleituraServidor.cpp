/*
 * Brings values set by the server back into records already held locally. The Anotar methods note
 * a dataset, record keys and fields; Reler then reads those records through a temporary dataset
 * and copies the noted fields over. Without explicit keys, Anotar must run while the changes are
 * still pending, as it collects the keys from them. Entries hold plain pointers, so datasets and
 * fields must live until Reler.
 */
#include "data/ReleituraServidor.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Only fkData fields qualify, because Reler creates no others in the dataset it reads with.
std::vector<TField*> camposDoServidor(TQueryDataSet& ds)
{
    std::vector<TField*> campos;
    for (const char* nome : {"ATUALIZADO_EM", "NUMERO", "FATURA_NUMERO", "CADASTRADO_EM", "CADASTRADO_POR", "CADASTRADO_POR_NOME"})
        if (TField* f = ds.FindField(QString::fromLatin1(nome)); f && f->FieldKind() == TFieldKind::fkData)
            campos.push_back(f);
    return campos;
}

} // namespace

void TReleituraServidor::Anotar(TQueryDataSet& ds, std::vector<TField*> Campos)
{
    if (!ds.Active() || !ds.PKField() || ds.ProviderName().isEmpty() || ds.ChangeCount() == 0)
        return;
    if (Campos.empty())
        Campos = camposDoServidor(ds);
    if (Campos.empty())
        return;
    QStringList chaves;
    TDataSetHelper::ForEachAlterado(ds, usbInserted | usbModified,
                                    [&](TClientDataSet& clone) {
                                        // Read from the clone by name, since ds.PKField() follows
                                        // the current record of ds, not the clone's.
                                        const QString chave = clone.FieldByName(ds.PKField()->FieldName()).AsString();
                                        if (!chave.isEmpty())
                                            chaves << chave;
                                    });
    if (chaves.isEmpty())
        return;
    // A dataset already noted gains only new keys: 1, 2 followed by 2, 3 gives 1, 2, 3. Its field
    // list stays that of the first entry.
    for (TAnotado& a : FAnotados)
        if (a.ds == &ds) {
            for (const QString& c : chaves)
                if (!a.chaves.contains(c))
                    a.chaves << c;
            return;
        }
    FAnotados.push_back({&ds, std::move(chaves), std::move(Campos)});
}

// With the keys given, the dataset needs no pending changes. Each call makes its own entry, and so
// its own read in Reler.
void TReleituraServidor::Anotar(TQueryDataSet& ds, const QStringList& Chaves, std::vector<TField*> Campos)
{
    if (!ds.PKField() || ds.ProviderName().isEmpty() || Chaves.isEmpty())
        return;
    if (Campos.empty())
        Campos = camposDoServidor(ds);
    if (!Campos.empty())
        FAnotados.push_back({&ds, Chaves, std::move(Campos)});
}

void TReleituraServidor::AnotarComDetalhes(TQueryDataSet& ds)
{
    Anotar(ds);
    // Details are visited even when ds itself had nothing to note.
    for (int i = 0; i < ds.DetailsCount(); ++i)
        if (TQueryDataSet* d = ds.GetDetail(i))
            AnotarComDetalhes(*d);
}

void TReleituraServidor::Reler()
{
    // The list is emptied before any reading, so a failure here leaves no old entries for the next
    // call.
    const std::vector<TAnotado> anotados = std::move(FAnotados);
    FAnotados.clear();
    for (const TAnotado& a : anotados) {
        TQueryDataSet& ds = *a.ds;
        if (!ds.Active())
            continue;
        TQueryDataSet lidos;
        lidos.setProviderName(ds.ProviderName());
        lidos.setClientConnection(ds.ClientConnection());
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TField& f = *ds.Fields(i);
            if (f.FieldKind() == TFieldKind::fkData)
                lidos.CreateField(f.FieldName(), f.DataType(), f.Size());
        }
        // The key field must exist in lidos before it can be named here and used in the condition.
        lidos.setPKField(&lidos.FieldByName(ds.PKField()->FieldName()));
        lidos.AddCondition(lidos.PKField(), a.chaves);
        lidos.Open();
        TDataSetHelper::ExecutarSemFiltro(ds, [&] {
            // Each record found once by its key: a Locate per record read would scan the set for
            // every one of a large save.
            QHash<QString, int> posicoes;
            if (lidos.RecordCount() > 1) {
                posicoes.reserve(ds.RecordCount());
                TDataSetHelper::ForEach(ds, [&] { posicoes.insert(ds.PKField()->AsString(), ds.RecNo()); });
            }
            const auto localizar = [&](const QString& Chave) {
                const auto p = posicoes.constFind(Chave);
                if (p != posicoes.cend()) {
                    ds.setRecNo(*p);
                    // The key is checked again in case the record has moved since the map was
                    // filled; Locate then finds it. With a single record read the map stays empty
                    // and Locate does the work.
                    if (ds.PKField()->AsString() == Chave)
                        return true;
                }
                return ds.Locate(ds.PKField()->FieldName(), Chave);
            };
            TDataSetHelper::ForEach(lidos, [&] {
                if (!localizar(lidos.PKField()->AsString()))
                    return;
                std::vector<std::pair<const TField*, QVariant>> valores;
                for (TField* f : a.campos)
                    valores.emplace_back(f, lidos.FieldByName(f->FieldName()).Value());
                ds.AtualizarValoresServidor(valores);
            });
        });
    }
}
