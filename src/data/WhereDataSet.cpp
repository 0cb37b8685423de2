/*
 * Sends the stored WHERE text as owner data; since FillOwnerData runs after the "before" event, a
 * handler can still change FWhere, but what it puts in ownerData is overwritten.
 */
#include "data/WhereDataSet.h"

void TWhereDataSet::DoBeforeGetRecords(QVariant& ownerData)
{
    if (BeforeGetRecords)
        BeforeGetRecords(*this, ownerData);
    FillOwnerData(ownerData);
}

void TWhereDataSet::DoBeforeRowRequest(QVariant& ownerData)
{
    if (BeforeRowRequest)
        BeforeRowRequest(*this, ownerData);
    FillOwnerData(ownerData);
}

void TWhereDataSet::DoAfterRowRequest(QVariant& ownerData)
{
    if (AfterRowRequest)
        AfterRowRequest(*this, ownerData);
}

void TWhereDataSet::FillOwnerData(QVariant& ownerData)
{
    ownerData = FWhere;
}
