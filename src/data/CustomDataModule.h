#pragma once

#include "data/RefreshDataModule.h"
#include "platform/ClientDataSet.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class IAutorizacao;
class IEmpresaDisponiveis;
class TField;
class TLookupItem;
class TQueryDataSet;

// How the records of a module are merged into one (empty Tabela: the module merges nothing).
struct TDadosUnificacao
{
    QString Permissao;
    QString Tabela;
    QString Nome;
    const QMetaObject* LookupClass = nullptr;
};

// Permission ids registered for a data-module class in a feature module.
struct TDmPermissoes
{
    QString PermissaoEdicaoID;
    QString PermissaoExclusaoID;
    QString PermissaoRestauracaoID;
    QString PermissaoVisualizarLogID;
};

// Base of every data module: owns its client datasets, in creation order, and wires them once
// built, so that apply and post errors of the server reach the user as validation messages, new
// records get the registering user's name and records of a company the user may no longer use
// cannot be edited.
//
// A descendant declares `Q_INVOKABLE explicit TDmX(QObject* owner = nullptr)`, creates its
// datasets and fields there (AddDataSet), assigns its own dataset events, and names its main
// dataset (SetDataSet). The wiring runs in AfterConstruction, after the whole constructor:
// create modules through Criar (or call AfterConstruction right after `new`). The lookup
// registry does so for the modules it creates.
//
// The refresher follows a module through IRefreshDataModule: its class name, its server-backed
// datasets and RefreshPersonalizado.
//
// Main thread only.
class TCustomDM : public QObject, public IRefreshDataModule
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCustomDM(QObject* owner = nullptr);
    TCustomDM(QObject* owner, const QString& moduleID);
    ~TCustomDM() override;

    // A new, wired T. Without an owner the caller deletes it.
    template<class T>
    static T* Criar(QObject* owner = nullptr, const QString& moduleID = QString())
    {
        static_assert(std::is_base_of_v<TCustomDM, T>);
        T* dm = new T(owner);
        if (!moduleID.isEmpty())
            dm->SetModuleID(moduleID);
        finishConstruction(dm);
        return dm;
    }
    // Wires the datasets (once), runs DataModuleCreate and takes the registered permission ids.
    void AfterConstruction();
    bool Construido() const { return m_construido; }

    // --- datasets ---------------------------------------------------------------------------
    template<class T = TQueryDataSet>
    T* AddDataSet(const QString& name)
    {
        static_assert(std::is_base_of_v<TClientDataSet, T>);
        std::unique_ptr<T> ds;
        if constexpr (std::is_constructible_v<T, QObject*>)
            ds = std::make_unique<T>(this);
        else
            ds = std::make_unique<T>();
        T* raw = ds.get();
        addDataSet(std::move(ds), name);
        return raw;
    }
    int DataSetCount() const { return int(m_dataSets.size()); }
    TClientDataSet* DataSets(int index) const { return m_dataSets[size_t(index)].get(); }
    // By name, ignoring letter case; null when none.
    TClientDataSet* FindDataSet(const QString& name) const;
    // The server-backed datasets in creation order (what the refresher walks).
    QList<TQueryDataSet*> QueryDataSets() const;
    QList<TQueryDataSet*> DataSets() const override { return QueryDataSets(); }
    QString ClassName() const override { return QString::fromLatin1(metaObject()->className()); }

    // --- state --------------------------------------------------------------------------------
    TQueryDataSet* DataSet() const { return m_dataSet; }
    virtual void SetDataSet(TQueryDataSet* ADataSet);
    // The module serves lookups only as clones.
    bool SomenteCloneLookup() const { return m_somenteCloneLookup; }
    void setSomenteCloneLookup(bool v) { m_somenteCloneLookup = v; }
    // Records selected in the list that is about to delete or merge.
    int RegistrosSelecionados() const { return m_registrosSelecionados; }
    void setRegistrosSelecionados(int v) { m_registrosSelecionados = v; }
    const QString& PermissaoVisualizarLogID() const { return m_permissaoVisualizarLogID; }
    void setPermissaoVisualizarLogID(const QString& v) { m_permissaoVisualizarLogID = v; }
    // Stored normalised (36 lower-case characters for a GUID).
    const QString& ModuleID() const { return m_moduleID; }
    void SetModuleID(const QString& v);
    bool Importando() const { return m_importando; }

    // From the service registry on first use, then kept.
    std::shared_ptr<IAutorizacao> Autorizacao();
    void setAutorizacao(std::shared_ptr<IAutorizacao> v) { m_autorizacao = std::move(v); }
    std::shared_ptr<IEmpresaDisponiveis> Empresas();
    void setEmpresas(std::shared_ptr<IEmpresaDisponiveis> v) { m_empresas = std::move(v); }

    std::function<void()> OnEmpresaAlterada;
    void DoEmpresaAlterada();

    // --- hooks of the descendants -------------------------------------------------------------
    // Installed as OnPostError of every dataset: a registered message for the error's text
    // becomes an EValidationError; otherwise the error stands.
    virtual void DataSetPostError(TDataSet& DataSet, EDatabaseError& E, TDataAction& Action);
    virtual TLookupItem* DefaultLookupItem() { return nullptr; }
    virtual void ConfigUnificacao(TDadosUnificacao& Dados) { Q_UNUSED(Dados); }
    virtual void BeginImport();
    // Destroy: set to true to have the module discarded (the lookup registry frees it).
    virtual void CompanyChanged(bool& Destroy) { Destroy = false; }
    virtual void DisableControls();
    virtual void EnableControls();
    virtual void EndImport();
    virtual void OpenLookups() {}
    // True when the module refreshed the provider's data by itself.
    bool RefreshPersonalizado(const QString& ProviderName) override { Q_UNUSED(ProviderName); return false; }
    virtual bool PossuiRecursoCamposCustomizaveis() { return false; }

    bool PossuiPermissaoVisualizarLog();
    bool PermiteUnificacao();
    // The field's label is the text of the setting; an empty label hides the field.
    void ConfigurarCampoAdicional(TField* Campo, const QString& Parametro);

    // Installed as OnReconcileError of every dataset: turns an apply error of the server into
    // the user's message and raises it (nothing is raised when the proposed action is raSkip).
    void ReconcileError(TClientDataSet& R, EReconcileError& E, TUpdateKind UpdateKind, TReconcileAction& Action);

    // The permission ids registered for (class, module id), asked once built; set by the
    // permission registry of the modules.
    static inline std::function<std::optional<TDmPermissoes>(const QMetaObject& classe, const QString& moduleID)>
        PermissoesRegistradas;

protected:
    // The module's own creation code, run once its datasets are wired.
    virtual void DataModuleCreate() {}
    // Takes the registered permission ids; the base keeps the change-log one.
    virtual void AplicarPermissoes(const TDmPermissoes& Permissoes);

    template<class T>
    static void finishConstruction(T* dm)
    {
        try {
            dm->AfterConstruction();
        } catch (...) {
            if (!dm->parent())
                delete dm;
            throw;
        }
    }

private:
    void addDataSet(std::unique_ptr<TClientDataSet> dataSet, const QString& name);
    void DoCreate();
    void wire(TClientDataSet& ds);
    void preencherCadastradoPor(TDataSet& ds);
    void verificarEmpresa(TQueryDataSet& ds);

    std::vector<std::unique_ptr<TClientDataSet>> m_dataSets;
    TQueryDataSet* m_dataSet = nullptr;
    bool m_somenteCloneLookup = false;
    int m_registrosSelecionados = 0;
    std::map<TDataSet*, TDataSetNotifyEvent> m_newRecordEvents;
    std::map<TDataSet*, TDataSetNotifyEvent> m_beforeEditEvents;
    QString m_permissaoVisualizarLogID;
    std::shared_ptr<IAutorizacao> m_autorizacao;
    std::shared_ptr<IEmpresaDisponiveis> m_empresas;
    QString m_moduleID;
    bool m_importando = false;
    bool m_construido = false;
};
