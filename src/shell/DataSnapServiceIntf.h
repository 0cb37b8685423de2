#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <vector>

// An answer the service builds itself: raw content with its own status and header lines.
struct TServiceCustomAnswer
{
    QByteArray Header; // UTF-8 header lines
    QByteArray Content;
    quint32 Status = 200;
};

// One dataset's changes sent with an apply.
struct TDelta
{
    QString Provider;
    QByteArray Data;      // the change log as a delta packet
    QByteArray OwnerData; // what the dataset prepared before the apply
};

struct TApplyUpdatesResult
{
    QString Provider;
    QByteArray Data; // the reconcile packet
    QByteArray OwnerData;
    qint32 ErrorCount = 0;
};

// The application server's data service.
class IDataSnap
{
public:
    static constexpr const char* IID = "{F9CAA7EF-AAF7-4DE4-93FE-88BA44C97A5A}";
    virtual ~IDataSnap() = default;

    virtual void ExecuteSQL(const QString& SQL) = 0;
    virtual QDateTime GetServerDateTime() = 0;
    virtual QString Get(const QString& URI) = 0;
    virtual QString Post(const QString& URI, const QString& Payload) = 0;
    virtual QString UltimaAtualizacaoTabela(const QString& Tabela) = 0;
    virtual std::vector<TApplyUpdatesResult> ApplyDeltas(const std::vector<TDelta>& ADeltaArray, int MaxErrors) = 0;
    // Params: the packed parameter rows (TRESTParams::PackageParams).
    virtual TServiceCustomAnswer GetRecords(const QString& ProviderName, int Count, int Options,
                                            const QString& CommandText, const QVariantList& Params,
                                            const QString& Where) = 0;
    virtual TServiceCustomAnswer RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType,
                                            const QString& Where) = 0;
};
