#pragma once

#include "data/CustomFieldsMetadataIntf.h"
#include "shell/ZinvoAPI.h"

#include <mutex>

// The custom-field definitions from the web API ("custom_fields?module_id=<id>"), fresh on every
// call so that a field defined a moment ago shows in the next screen opened.
class TCustomFieldsMetadataClient : public TZinvoAPI, public ICustomFieldsMetadata
{
public:
    explicit TCustomFieldsMetadataClient(std::shared_ptr<TRestClientZinvo> RestClient = nullptr);

    QList<TCustomFieldMetaData> FromModule(const QString& ModuleID) override;

    // "choices" → tpChoices, "currency" → tpCurrency …, letter case aside; unknown → tpNumeric.
    static TCustomFieldKind KindFromText(const QString& Kind);
    // One definition of the answer. Raises EValidationError when it is not an object with an id.
    static TCustomFieldMetaData FromJSON(const nlohmann::ordered_json& Item);

private:
    std::mutex FMutex;
};
