#pragma once

#include "shell/DataSnapServiceIntf.h"

#include <QList>
#include <QString>

class IApplyDataSet;
class TEstadoApply;

// Sends the changes of a tree of client datasets in one ApplyDeltas call and hands each answer
// back to its dataset. Order: dependencies, the dataset, its details, depth first; a dataset is
// sent once. When any dataset is refused, none is merged: every dataset keeps its changes.
class TApplyUpdatesClient
{
public:
    TApplyUpdatesClient() = delete;

    // IdempotencyKey goes into every delta's owner data ({"idempotencyKey": "..."}), so the server
    // applies a repeated call only once. Returns the total error count (0: all saved and merged).
    static int Executar(IDataSnap& Service, const QList<IApplyDataSet*>& DataSets, int MaxErrors,
                        const QString& IdempotencyKey = QString());
    // The same, with what earlier applies left: a call whose answer was lost is sent again first,
    // exactly as it went, its answer merged, and only then the changes made since are sent. Each
    // call sent gets a new key from Estado and stays its pending call until its answer is read.
    static int Executar(IDataSnap& Service, const QList<IApplyDataSet*>& DataSets, int MaxErrors, TEstadoApply& Estado);
};
