#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TModulePermission;
class TModulePermissionManager;

// The permission sets of the feature modules, with the ids the server's rights rows use, in the
// order they are registered after login. Each set carries the class name its module knows it by
// (ClassName(), e.g. "TVendaPermissionModule"); registry sets are TEntityModulePermission, the
// others TVisualModulePermission.
class TPermissionCatalogue
{
public:
    TPermissionCatalogue() = delete;

    static int Count();
    static QStringList ClassNames();
    // Index in registration order. The supplier-invoice set depends on the automatic
    // supplier-invoice mode (on: the automatic setting is on and the agency is not a franchise
    // agency), read by the caller once.
    static std::unique_ptr<TModulePermission> Criar(int Index, bool FaturaFornecedorAutomatica);
    // Null for a name not in the catalogue.
    static std::unique_ptr<TModulePermission> Criar(const QString& ClassName, bool FaturaFornecedorAutomatica);
    // Every set, in order.
    static void RegistrarTodos(TModulePermissionManager& Manager, bool FaturaFornecedorAutomatica);
};
