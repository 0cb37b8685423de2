#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

class IApplyDataSet;

// What the client datasets call of the connection to the application server.
class IClientConnection
{
public:
    static constexpr const char* IID = "{AB4DE9F1-2C7A-4C06-A4C7-FB4F69C8F3D7}";
    virtual ~IClientConnection() = default;

    // Total number of errors the server reported (0: everything saved).
    virtual int ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors) = 0;
    // Params: packed parameter rows (TRESTParams::PackageParams); Data: the data packet.
    virtual void GetRecords(const QString& ProviderName, int Count, int& RecordCount, int Options,
                            const QString& CommandText, const QVariantList& Params, const QString& Where,
                            QByteArray& Data) = 0;
    virtual void RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType,
                            const QString& Where, QByteArray& Data) = 0;
    virtual QString Schema() const = 0;
    // Cleared while a list imports rows, set again afterwards.
    virtual bool RefreshAtivo() const { return true; }
    virtual void SetRefreshAtivo(bool v) { (void)v; }
};
