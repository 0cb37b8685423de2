#pragma once

#include <QHash>
#include <QString>

#include <memory>

// Which data-module class, in which module: the class by its exact name (a descendant is another
// class), the module by its normalised id; both compared case-sensitively.
struct TModulePermissionKey
{
    QString Classe;
    QString ModuleID;
    bool operator==(const TModulePermissionKey&) const = default;
};
size_t qHash(const TModulePermissionKey& key, size_t seed = 0) noexcept;

// The permissions a data module checks itself when saving and showing its change log.
struct TDataModulePermissionItem
{
    QString PermissaoEdicaoID;
    QString PermissaoExclusaoID;
    QString PermissaoRestauracaoID;
    QString PermissaoVisualizarLogID;
};

// Filled by the entity modules' permission sets as they register, read by every data module
// when it is created. Main thread only.
class TDataModulePermissionManager
{
public:
    // A class already registered for the module is an error: raised as Exception in development
    // builds, logged otherwise; the first registration stays.
    void Registrar(const QString& Classe, const QString& ModuleID, const QString& PermissaoEdicaoID,
                   const QString& PermissaoExclusaoID, const QString& PermissaoRestauracaoID,
                   const QString& PermissaoVisualizarLogID);
    // Null when nothing was registered for exactly that class and module.
    const TDataModulePermissionItem* Get(const QString& Classe, const QString& ModuleID) const;
    int Count() const { return int(FItens.size()); }
    // Forgets every registration (tests that register the permission list again).
    void Clear() { FItens.clear(); }

private:
    QHash<TModulePermissionKey, std::shared_ptr<TDataModulePermissionItem>> FItens;
};

// The process's instance, created on first use.
TDataModulePermissionManager& DataModulePermissionManager();
