#pragma once

#include "forms/IVisualModule.h"

class QWidget;
class TCustomDM;

// The menu module of a register (persons, products, accounts ...): it knows the register's data
// module, list form and editor, and opens them. The shell's TEntityModule implements it; the main
// window opens its list in a tab through GetFormInstance, and screens edit a record of another
// register through Editar without knowing its classes. The registry list completes this
// interface with what it needs of its module (new, select, view, the edit, delete and restore
// permission ids).
class IEntityModule : public IVisualModule
{
public:
    // The list form, owned by AOwner; with its own data module when ADataModule is null.
    virtual QWidget* GetFormInstance(QWidget* AOwner, TCustomDM* ADataModule = nullptr) = 0;
    // The editor on the record of that id, modal; true when it was saved. The id must not be
    // empty.
    virtual bool Editar(const QString& ID) = 0;
};
