#pragma once

#include <QString>

class IModulePermissionSet;

// The registry of the modules' permission sets, reached through TAppRegistry.
class IModulePermissionSets
{
public:
    static constexpr const char* IID = "{3C1D7B52-86A4-4F0E-9B0B-6E2F51C8A4D3}";
    virtual ~IModulePermissionSets() = default;

    // The set registered under the module's normalised id, or null. The registry keeps it.
    virtual IModulePermissionSet* GetModulePermissionID(const QString& ID) = 0;
};
