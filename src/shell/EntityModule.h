#pragma once

#include "forms/IEntityModule.h"
#include "shell/VisualModule.h"

#include <QString>

#include <functional>
#include <memory>

class QMetaObject;
class QObject;
class QWidget;
class TCustomDM;
class TEntityModulePermission;
class TFormBaseEditDx;
struct TEntradaCatalogo;

// A register of the system as a menu module: it knows the register's data module, editor and
// list form, and opens them — Novo (editor on a new record), Editar (editor on a record),
// Selecionar (the list as a picker) and Visualizar (read-only editor). Other screens never create
// a register's forms themselves: they ask its module. Every form made here is made, shown and
// freed inside the call, except the list of GetFormInstance, which belongs to its owner (the
// main window's tab).
//
// Classes are meta-objects: a data module with `Q_INVOKABLE explicit TDmX(QObject* owner =
// nullptr)`, an editor (TFormBaseEditDx descendant) with `Q_INVOKABLE explicit TFormX(QWidget*
// parent = nullptr)`.
class TEntityModule : public TVisualModule, public IEntityModule
{
public:
    using TDataModuleEvent = std::function<void(TCustomDM* ADataModule)>;

    TEntityModule();
    ~TEntityModule() override;

    // Installs the factory that makes the registers of the module catalogue: an entry whose data
    // module class (and list form class, when it names one) is registered by name becomes a
    // TEntityModule; the others stay unavailable. Once, before the modules are registered.
    static void InstalarFabrica();
    // The module of a catalogue entry, or null while its classes are not registered.
    static std::unique_ptr<TModule> CriarDoCatalogo(const TEntradaCatalogo& Entrada);

    bool PesquisarOnShow() const { return FPesquisarOnShow; }
    void SetPesquisarOnShow(bool v) { FPesquisarOnShow = v; }
    const QMetaObject* DataModuleClass() const { return FDataModuleClass; }
    void SetDataModuleClass(const QMetaObject* v) { FDataModuleClass = v; }
    // Empty: the generated editor TFormAutoEdit.
    const QMetaObject* ManFormClass() const { return FManFormClass; }
    void SetManFormClass(const QMetaObject* v) { FManFormClass = v; }
    // A lighter data module the lookup frames use instead of DataModuleClass when set.
    const QMetaObject* RepositorioClass() const { return FRepositorioClass; }
    void SetRepositorioClass(const QMetaObject* v) { FRepositorioClass = v; }
    TDataModuleEvent OnAfterInsert;
    // Handed to the list form, which runs it after each search.
    TDataModuleEvent OnAfterOpen;
    // The register's table on the server ("PESSOA", "CIDADE" ...).
    QString Tabela() const { return FTabela; }
    void SetTabela(const QString& v) { FTabela = v; }

    // --- IVisualModule -------------------------------------------------------------------------------
    QString ModuleID() const override { return ID(); }
    QString ModuleCaption() const override { return Caption(); }
    QString ExportarPermissionID() const override { return TVisualModule::ExportarPermissionID(); }
    QString PrintPermissionID() const override { return TVisualModule::PrintPermissionID(); }
    QString VisualizarLogPermissionID() const override { return TVisualModule::VisualizarLogPermissionID(); }

    // --- IEntityModule -------------------------------------------------------------------------------
    QWidget* GetFormInstance(QWidget* AOwner, TCustomDM* ADataModule = nullptr) override;
    bool Editar(const QString& ID) override;
    bool Editar(TCustomDM* ADataModule, bool ApplyUpdates) override;
    bool Editar(TCustomDM* ADataModule, const QString& ID) override;
    bool Novo(TCustomDM* ADataModule, bool RegistrarInclusao) override;
    bool Selecionar(TCustomDM* ADataModule) override;
    void Visualizar(const QString& ID) override;
    TCustomDM* GetDataModule(QObject* AOwner) override;
    QString EditPermissionID() const override;
    QString DeletePermissionID() const override;
    QString RestaurarPermissionID() const override;

    // The module's permission set as a register's; null without one.
    TEntityModulePermission* EntityPermission() const;

    // Runs on the list form before a selection.
    virtual void PrepararSelecao(QWidget* Form) { Q_UNUSED(Form) }
    // An editor of GetManFormClass, without owner (the caller frees it): bound to the given data
    // module, which stays the caller's, or to a new one of its own that goes with it.
    virtual TFormBaseEditDx* CreateManForm(TCustomDM* ADataModule);
    virtual void AfterInsert(TCustomDM* ADataModule);
    virtual const QMetaObject* GetManFormClass(TCustomDM* ADataModule);

private:
    bool FPesquisarOnShow = false;
    const QMetaObject* FDataModuleClass = nullptr;
    const QMetaObject* FManFormClass = nullptr;
    const QMetaObject* FRepositorioClass = nullptr;
    QString FTabela;
};
