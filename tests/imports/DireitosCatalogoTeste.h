#pragma once

#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"

// The catalogue's permission sets not registered yet in this program. Another test may have
// registered a stand-in of one set alone, so one registered set says nothing of the others.
inline void registrarDireitosQueFaltam()
{
    TModulePermissionManager& manager = ModulePermissionManager();
    for (int i = 0; i < TPermissionCatalogue::Count(); ++i) {
        auto conjunto = TPermissionCatalogue::Criar(i, false);
        if (!manager.GetModulePermissionID(conjunto->ModuleID()))
            manager.RegisterModulePermissions(std::move(conjunto));
    }
}
