#include "shell/ApplyUpdatesClient.h"

#include "data/DataSetHelper.h"
#include "shell/ApplyDataSet.h"
#include "shell/ConnectionExceptions.h"

#include <QSet>

#include <nlohmann/json.hpp>

namespace {

struct TColeta
{
    QList<IApplyDataSet*> dataSets;
    QSet<IApplyDataSet*> visitados; // also those without changes: a cycle of links ends
    std::vector<TDelta> deltas;
    QByteArray ownerData;
};

void coletar(IApplyDataSet* ds, TColeta& c)
{
    DBHELPERS_ASSERT(!ds->ProviderName().isEmpty(), QStringLiteral("TApplyUpdatesClient: dataset sem provedor."));
    if (!ds->Active() || c.visitados.contains(ds))
        return;
    c.visitados.insert(ds);
    ds->CheckBrowseMode();
    for (IApplyDataSet* dep : ds->Dependencies())
        coletar(dep, c);
    if (ds->ChangeCount() > 0) {
        c.dataSets.append(ds);
        QByteArray owner = c.ownerData;
        ds->DoBeforeApplyUpdates(owner);
        c.deltas.push_back({ds->ProviderName(), ds->Delta(), owner});
    }
    for (int i = 0; i < ds->DetailsCount(); ++i)
        coletar(ds->GetDetail(i), c);
}

} // namespace

int TApplyUpdatesClient::Executar(IDataSnap& Service, const QList<IApplyDataSet*>& DataSets, int MaxErrors,
                                  const QString& IdempotencyKey)
{
    TColeta c;
    if (!IdempotencyKey.isEmpty())
        c.ownerData = QByteArray::fromStdString(
            nlohmann::ordered_json{{"idempotencyKey", IdempotencyKey.toStdString()}}.dump());
    for (IApplyDataSet* ds : DataSets) {
        ds->DoBeforeMasterApplyUpdates();
        coletar(ds, c);
    }
    if (c.deltas.empty())
        return 0;

    const std::vector<TApplyUpdatesResult> results = Service.ApplyDeltas(c.deltas, MaxErrors);
    // The answer is checked whole before any dataset merges: one that does not match the deltas
    // sent leaves every dataset with its changes.
    if (results.size() != c.deltas.size())
        throw EServiceException(QStringLiteral("Resposta inválida de DataSnap.ApplyDeltas: %1 resultados para %2 alterações.")
                                    .arg(results.size()).arg(c.deltas.size()),
                                200);
    const size_t n = results.size();
    for (size_t i = 0; i < n; ++i)
        if (results[i].Provider.compare(c.deltas[i].Provider, Qt::CaseInsensitive) != 0)
            throw EServiceException(QStringLiteral("Resposta inválida de DataSnap.ApplyDeltas: resultado de %1 na posição de %2.")
                                        .arg(results[i].Provider, c.deltas[i].Provider),
                                    200);

    int erros = 0;
    for (size_t i = 0; i < n; ++i) {
        if (results[i].ErrorCount <= 0)
            continue;
        c.dataSets[qsizetype(i)]->Reconcile(results[i].Data);
        erros += results[i].ErrorCount;
    }
    if (erros > 0)
        return erros;
    for (size_t i = 0; i < n; ++i) {
        c.dataSets[qsizetype(i)]->Reconcile(results[i].Data);
        c.dataSets[qsizetype(i)]->DoAfterApplyUpdates(results[i].OwnerData);
    }
    for (IApplyDataSet* ds : DataSets)
        ds->DoAfterMasterApplyUpdates();
    return 0;
}
