#pragma once

#include "data/CustomFieldsMetadataIntf.h"

// The custom-field definitions of a module as the shared TDmCustomFields holds them (opened on
// first use, kept fresh by the refresher). Main thread only.
class TCustomFieldsMetadataCadastro : public ICustomFieldsMetadata
{
public:
    QList<TCustomFieldMetaData> FromModule(const QString& ModuleID) override;
};
