#pragma once

#include "forms/IVisualModule.h"

class QObject;
class QWidget;
class TCustomDM;

// The menu module of a register (persons, products, accounts ...): it knows the register's data
// module, list form and editor, and opens them. The shell's TEntityModule implements it; the main
// window opens its list in a tab through GetFormInstance, screens edit a record of another
// register through Editar without knowing its classes, and the registry list creates, edits and
// picks its records through it.
class IEntityModule : public IVisualModule
{
public:
    // The list form, owned by AOwner; with its own data module when ADataModule is null.
    virtual QWidget* GetFormInstance(QWidget* AOwner, TCustomDM* ADataModule = nullptr) = 0;
    // The editor on the record of that id, modal; true when it was saved. The id must not be
    // empty.
    virtual bool Editar(const QString& ID) = 0;
    // The editor on the current record of the data module (which must be given), modal.
    virtual bool Editar(TCustomDM* ADataModule, bool ApplyUpdates) = 0;
    // The editor on the record of that id, over the caller's data module (kept) or, when null,
    // over one of its own (freed with the editor).
    virtual bool Editar(TCustomDM* ADataModule, const QString& ID) = 0;
    // The editor on a new record of the data module (its own when null); true when saved.
    virtual bool Novo(TCustomDM* ADataModule, bool RegistrarInclusao) = 0;
    // The list used as a picker over the data module (which must be given): true when a record
    // was chosen, which is then the data module's current record.
    virtual bool Selecionar(TCustomDM* ADataModule) = 0;
    // The record of that id read-only.
    virtual void Visualizar(const QString& ID) = 0;
    // A new data module of the register, owned by AOwner (null: the caller deletes it).
    virtual TCustomDM* GetDataModule(QObject* AOwner) = 0;

    // The ids of the module's edit, delete and restore permissions; empty without a set.
    virtual QString EditPermissionID() const = 0;
    virtual QString DeletePermissionID() const = 0;
    virtual QString RestaurarPermissionID() const = 0;
};
