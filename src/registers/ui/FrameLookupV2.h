#pragma once

#include "forms/ui/Frame.h"
#include "platform/Exception.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>

class QAction;
class QMenu;
class QToolButton;
class TClientDataSet;
class TCustomDM;
class TDataSource;
class TEditItemLookupComboBox;
class TField;
class TLookupComboBox;
class TQueryDataSet;

// A data module whose lookups have a ready-made picker kind: the lookup frame takes its list,
// key and columns instead of configuring the combo itself.
class ILookupRepositorio
{
public:
    virtual ~ILookupRepositorio() = default;
    virtual TEditItemLookupComboBox* DefaultLookupRepositoryItem() = 0;
};

// One foreign key of a record, picked from the list of another register, with a "..." button
// that registers ("Novo"), edits ("Editar") or searches ("Pesquisar") that register through its
// entity module. The host binds Combo to its field (TDataBinding) before binding the module, or
// calls ConfigureInMemoryDataSource and reads the combo's value when it has no dataset.
class TFrameLookupV2 : public TFrame
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TDataModuleEvent = std::function<void(TCustomDM* DataModule)>;

    Q_INVOKABLE explicit TFrameLookupV2(QWidget* parent = nullptr);
    ~TFrameLookupV2() override;

    TLookupComboBox* Combo = nullptr;
    QToolButton* ButtonAcoes = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* ActionNovo = nullptr;
    QAction* ActionEditar = nullptr;
    QAction* ActionPesquisar = nullptr;
    // For hosts without a dataset: one row with the text field ID.
    TClientDataSet* dxMemData = nullptr;
    TDataSource* dsMemory = nullptr;

    // Binds the module of that class registered in the module manager and loads its list.
    template<class T>
    void SetEntityModuleClass()
    {
        static_assert(std::is_base_of_v<TEntityModule, T>);
        T* modulo = ModuleManager().template GetModule<T>();
        if (!modulo)
            throw EAssertionFailed(QStringLiteral("TFrameLookupV2: o módulo não está registrado."));
        SetEntityModule(modulo);
    }
    // The same with a module at hand (kept by its owner for as long as the frame lives).
    void SetEntityModule(TEntityModule* AModule);

    TEntityModule* Module() const { return FModule; }
    // The shared module behind the list (not owned).
    TCustomDM* LookupDataModule() const { return FDmRepositorio; }
    TQueryDataSet* LookupDataSet() const { return FLookupDataSet; }
    // The picker kind of the lookup data module, when it offers one.
    TEditItemLookupComboBox* RepositoryItem() const { return FRepositoryItem; }
    // The register's data module used by the three actions; made on first need, owned here.
    TCustomDM* EditDataModule();

    bool SelecionarAutomaticamenteQuandoApenasUm() const { return FSelecionarAutomaticamenteQuandoApenasUm; }
    void SetSelecionarAutomaticamenteQuandoApenasUm(bool v) { FSelecionarAutomaticamenteQuandoApenasUm = v; }

    // Once, when the edit data module is made.
    TDataModuleEvent OnGetEditDataModule;
    // After "Editar" saved, with the frame as sender.
    TNotifyEvent OnAfterEdit;
    // The combo's value changed, with the combo as sender.
    TNotifyEvent OnEditChange;

    void Clear();
    void Selecionar(const QVariant& EditValue);
    void ConfigureInMemoryDataSource();
    // The combo's key (null when empty).
    QVariant Value() const;

    // The three actions (also the menu's).
    void Novo();
    void Editar();
    void Pesquisar();
    // "Editar" follows the combo's value.
    void AtualizarActions();

private:
    TField* campoVinculado() const;
    TEntityModule& modulo() const;
    void atribuir(const QVariant& Valor);
    void tomarChave();
    void atualizarLista();

    TEntityModule* FModule = nullptr;
    TCustomDM* FDmRepositorio = nullptr;
    std::unique_ptr<TCustomDM> FEditDataModule;
    TQueryDataSet* FLookupDataSet = nullptr;
    TEditItemLookupComboBox* FRepositoryItem = nullptr;
    bool FSelecionarAutomaticamenteQuandoApenasUm = false;
};
