#pragma once

#include <QList>
#include <QString>

class TQueryDataSet;

// What the refresher needs of a data module: its name for the log, its server-backed datasets in
// component order, and the chance to refresh a notice its own way.
class IRefreshDataModule
{
public:
    virtual ~IRefreshDataModule() = default;

    virtual QString ClassName() const = 0;
    virtual QList<TQueryDataSet*> DataSets() const = 0;
    // True when the module did the refresh itself (the dataset is then not refreshed).
    virtual bool RefreshPersonalizado(const QString& Evento)
    {
        Q_UNUSED(Evento);
        return false;
    }
};
