#pragma once

#include "platform/ClientDataSet.h"

#include <QString>
#include <QVariant>
#include <functional>

// A client dataset whose fetches and row requests carry a WHERE text to the server, as the
// owner data of the request.
class TWhereDataSet : public TClientDataSet
{
public:
    TWhereDataSet() = default;

    const QString& Where() const { return FWhere; }
    void setWhere(const QString& v) { FWhere = v; }

    using TRemoteEvent = std::function<void(TDataSet&, QVariant& ownerData)>;
    TRemoteEvent BeforeGetRecords, BeforeRowRequest, AfterRowRequest;

protected:
    // Each fires its event; the two "before" hooks then fill the owner data.
    virtual void DoBeforeGetRecords(QVariant& ownerData);
    virtual void DoBeforeRowRequest(QVariant& ownerData);
    virtual void DoAfterRowRequest(QVariant& ownerData);
    virtual void FillOwnerData(QVariant& ownerData);

    QString FWhere;
};
