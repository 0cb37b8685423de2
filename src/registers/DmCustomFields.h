#pragma once

#include "data/CustomDataModule.h"

class TField;

// Every custom-field definition of every module (provider "dspCustomFields"), held by the
// lookup registry; the rows come grouped by module and, in a module, in id order.
class TDmCustomFields : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCustomFields(QObject* owner = nullptr);

    void OpenLookups() override;

    TQueryDataSet* cds = nullptr;
    TField *ID, *MODULE_ID, *NAME, *KIND, *REQUIRED, *ACTIVE, *CHOICES, *UPDATED_AT, *CREATED_AT;
};
