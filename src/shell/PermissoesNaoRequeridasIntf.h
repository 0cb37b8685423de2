#pragma once

#include <QString>

// The part of the permissions service that the module registry feeds: ids of modules that need no
// permission, for which HasPermission is always true. Reached through TAppRegistry.
class IPermissoesNaoRequeridas
{
public:
    static constexpr const char* IID = "{9E4B2A71-0C5D-4B8E-A3F6-2D7C19E0B845}";
    virtual ~IPermissoesNaoRequeridas() = default;

    virtual void AdicionarPermissaoNaoRequerida(const QString& PermissionID) = 0;
};
