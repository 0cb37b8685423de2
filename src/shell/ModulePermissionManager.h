#pragma once

#include "shell/ModulePermission.h"
#include "shell/ModulePermissionSetsIntf.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Every module's permission set, in registration order, by normalised module id (letter case
// ignored). Registering a set hands its refusal messages, its own and the default ones of its
// standard actions, to the permissions service. Main thread only. The modules find their sets
// here unless the service registry holds other IModulePermissionSets.
class TModulePermissionManager : public IModulePermissionSets
{
public:
    using TReceptorMensagem = std::function<void(const QString& MessagePair)>;

    TModulePermissionManager();
    ~TModulePermissionManager() override;
    TModulePermissionManager(const TModulePermissionManager&) = delete;
    TModulePermissionManager& operator=(const TModulePermissionManager&) = delete;

    // Takes ownership. Raises Exception "Permission already registered! Module: %s, ID: %s" when
    // a registered set holds the same line (id and caption); the set is not added then.
    void RegisterModulePermissions(std::unique_ptr<TModulePermission> ModulePermission);
    // Null when no set was registered for the module.
    TModulePermission* GetModulePermissionID(const QString& ID) const;
    TModulePermission* GetModulePermissionID(const QString& ID) override
    {
        return std::as_const(*this).GetModulePermissionID(ID);
    }
    const std::vector<std::unique_ptr<TModulePermission>>& ModulePermissions() const { return FModulePermissions; }
    // Drops every set (the end of a session; tests that start the program again).
    void Clear() { FModulePermissions.clear(); }

    // Where refusal messages go; by default the permissions service's AddPermissionMessage,
    // which creates that service (and loads the rights) on the first message.
    void SetReceptorMensagens(TReceptorMensagem receptor) { FReceptor = std::move(receptor); }

private:
    std::vector<std::unique_ptr<TModulePermission>> FModulePermissions;
    TReceptorMensagem FReceptor;
};

// The process's instance, created on first use.
TModulePermissionManager& ModulePermissionManager();
