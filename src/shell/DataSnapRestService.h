#pragma once

#include "shell/DataSnapServiceIntf.h"

#include <memory>
#include <nlohmann/json.hpp>

class TRestServiceCaller;

// IDataSnap over the REST convention ("DataSnap" service).
class TDataSnapRestService : public IDataSnap
{
public:
    explicit TDataSnapRestService(std::shared_ptr<TRestServiceCaller> caller) : m_caller(std::move(caller)) {}

    void ExecuteSQL(const QString& SQL) override;
    QDateTime GetServerDateTime() override;
    QString Get(const QString& URI) override;
    QString Post(const QString& URI, const QString& Payload) override;
    QString UltimaAtualizacaoTabela(const QString& Tabela) override;
    std::vector<TApplyUpdatesResult> ApplyDeltas(const std::vector<TDelta>& ADeltaArray, int MaxErrors) override;
    TServiceCustomAnswer GetRecords(const QString& ProviderName, int Count, int Options, const QString& CommandText,
                                    const QVariantList& Params, const QString& Where) override;
    TServiceCustomAnswer RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType,
                                    const QString& Where) override;

    // The error count of one apply result, checked against the rows its reconcile packet refuses;
    // EServiceException when they disagree or the count is not a count.
    static qint32 ContarErros(const nlohmann::ordered_json& ErrorCount, const QByteArray& Reconcile, const QString& Provider);

private:
    std::shared_ptr<TRestServiceCaller> m_caller;
};
