#pragma once

#include "data/ParamItem.h"

class TCustomDataSetParams;

// A setting kept in a row of the server's parameter table, found by its scope's key: the name,
// with the company for company scopes and the user for user scopes.
class TDataSetParamItem : public TParamItem
{
public:
    TDataSetParamItem(TParamManager& manager, TCustomDataSetParams& dataSetParams)
        : TParamItem(manager), m_dataSetParams(dataSetParams) {}

    TCustomDataSetParams& DataSetParams() const { return m_dataSetParams; }

    // The row's blob for the manager's company; the stream is left alone without a row.
    void SaveToStream(QIODevice& stream) override;
    void LoadFromStream(QIODevice& stream) override;
    void SetBlobNull() override;

protected:
    QString DoGetBlobAsString(const QVariant& companyId) const override;
    QVariant DoGetValue(const QString& name, const QVariant& companyId) const override;
    // Raises EValidationError for a value longer than the value column (nothing is written).
    void DoSetValue(const QString& name, const QVariant& value) override;
    void DoSetBlobAsString(const QVariant& companyId, const QString& text) override;
    void DoClearValue(const QString& name) override;

private:
    TCustomDataSetParams& m_dataSetParams;
};
