#pragma once

#include <QStringList>

class TGridDataController;

// The keys of a data controller's rows as texts: the record ids of its data rows (all of them,
// or the selected ones), in row order. The controller must have key field names.
class TDataControllerHelper
{
public:
    explicit TDataControllerHelper(TGridDataController* DataController);

    TGridDataController* DataController() const { return FDataController; }
    const QStringList& KeyList() const { return FKeyList; }
    // Fills KeyList and returns it.
    const QStringList& ColetarChaves(bool SomenteSelecionados);

    // The text of a record id as the key field shows it.
    static QString TextoChave(const TGridDataController* dc, int record);

private:
    TGridDataController* FDataController;
    QStringList FKeyList;
};
