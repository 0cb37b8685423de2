#pragma once

#include "finance/ui/FinanceiroModule.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"

#include <memory>

// The finance module's permission set, as the program's catalogue registers it: once per run for
// every test of the program (the permissions service keeps the sets' messages).
inline TModulePermissionManager& ConjuntosPermissaoFinanceiro()
{
    static TModulePermissionManager conjuntos;
    static const bool registrado = [] {
        conjuntos.RegisterModulePermissions(std::make_unique<TEntityModulePermission>(
            QString::fromLatin1(TFinanceiroModule::ModuleIDFinanceiro), QStringLiteral("&Contas a Pagar/Receber")));
        return true;
    }();
    Q_UNUSED(registrado);
    return conjuntos;
}
