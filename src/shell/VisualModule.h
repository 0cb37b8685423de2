#pragma once

#include "forms/IVisualModule.h"
#include "shell/Module.h"

#include <functional>

class QWidget;

// Makes the module's form, owned by the given widget (null: no owner).
using TFormClass = std::function<QWidget*(QWidget* owner)>;

template <class F> TFormClass FormClassOf()
{
    return [](QWidget* owner) -> QWidget* { return new F(owner); };
}

// A module that opens a form, in a tab of the main window or as a modal dialog.
class TVisualModule : public TModule, public IVisualModule
{
public:
    bool Modal() const { return FModal; }
    void SetModal(bool value) { FModal = value; }
    TFormClass FormClass() const { return GetFormClass(); }
    void SetFormClass(TFormClass value) { FFormClass = std::move(value); }

    // The standard ids of the module's permission set; empty without a set.
    QString ExportarPermissionID() const override;
    QString PrintPermissionID() const override;
    QString VisualizarLogPermissionID() const override;
    QString ModuleID() const override { return ID(); }
    QString ModuleCaption() const override { return Caption(); }

protected:
    virtual TFormClass GetFormClass() const { return FFormClass; }

private:
    bool FModal = false;
    TFormClass FFormClass;
};
