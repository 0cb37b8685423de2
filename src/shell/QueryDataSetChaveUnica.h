#pragma once

#include "data/QueryDataSet.h"

// A server-backed dataset whose key is unique among the rows it holds, as a unique index on the
// key would keep it: posting a row whose key another row has raises EDatabaseError
// "Key violation." through the post-error handling (OnPostError).
class TQueryDataSetChaveUnica : public TQueryDataSet
{
public:
    explicit TQueryDataSetChaveUnica(QObject* owner = nullptr) : TQueryDataSet(owner) {}

    static QString MensagemChaveDuplicada() { return QStringLiteral("Key violation."); }

protected:
    void InternalPost() override;
};
