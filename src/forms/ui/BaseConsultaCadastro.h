#pragma once

#include "forms/ui/BaseConsultaGrid.h"

#include <QPointer>

#include <functional>

class IEntityModule;
class QMetaObject;
class TBaseConsultaCadastroViewModel;
class TCustomDM;
class TFormBaseEditDx;
class TFormSelecao;
class TFormSelecaoBase;

// The list of a register (clients, suppliers, products, accounts ...): the grid list plus new,
// edit and delete through the register's editor, soft deletion (the dataset's deleted mark) or
// hard deletion of the selected rows, the list used as a picker (selection mode), an embedded
// mode without the filter bar, the data import, and, when a record cannot be deleted because
// other records refer to it, the offer to move those references to another record and delete
// this one (the merge of duplicates). The entity module creates these lists with its data
// module; without one the list opens records in ManFormClass.
class TFormBaseConsultaCadastro : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseConsultaCadastro(QWidget* parent = nullptr);
    ~TFormBaseConsultaCadastro() override;

    // The register's data module; its main dataset is the list's. Novo, Editar and Excluir show
    // exactly when that dataset is not read-only.
    TCustomDM* DataModule() const { return FDataModule; }
    void SetDataModule(TCustomDM* Value);
    // The editor used when the list has no entity module (a TFormBaseEditDx descendant with a
    // Q_INVOKABLE constructor); TFormAutoEdit unless set.
    const QMetaObject* ManFormClass() const { return FManFormClass; }
    void SetManFormClass(const QMetaObject* Value) { FManFormClass = Value; }
    // The module that opened the list; an entity module also creates and edits its records.
    void SetModule(IVisualModule* Value) override;
    IEntityModule* EntityModule() const { return FEntityModule; }
    TBaseConsultaCadastroViewModel* ViewModel() const { return FViewModel; }
    // Runs with the data module after every search.
    std::function<void(TCustomDM* DataModule)> OnAfterOpen;
    // True once the list runs as a picker (Selecionar).
    bool Selecionando() const { return FSelecionando; }

    // Fetches the dataset again when it can be refreshed.
    void AtualizarConsulta();
    // The list as a picker, modal: true when a record was chosen (Enter, double click or
    // Selecionar), which is then the dataset's current record.
    virtual bool Selecionar();
    // For a list inside another window: no search on show, no filter area, no main tool bar;
    // Atualizar shows when the dataset can be refreshed.
    void HideFilterBar();

    // The merge offer's two questions: after a refused delete, and before the merge itself.
    static QString TextoOfertaUnificacao();
    static QString TextoConfirmacaoUnificacao(const QString& Nome, const QString& NomeDestino);

    // What the window adds.
    QAction* ActionNovo = nullptr;
    QAction* ActionEditar = nullptr;
    QAction* ActionExcluir = nullptr;
    QAction* ActionSelecionar = nullptr;
    QAction* ActionImportarDados = nullptr;
    QAction* ActionRefreshDataSet = nullptr;
    QToolButton* dxBarButtonSelecionar = nullptr;
    QToolButton* dxBarButton1 = nullptr; // Novo
    QToolButton* dxBarButton2 = nullptr; // Editar
    QToolButton* dxBarButton3 = nullptr; // Excluir
    QToolButton* dxBarButtonAtualizarDataset = nullptr;

    // The handlers of the window.
    void ActionEditarExecute();
    void ActionExcluirExecute() { Excluir(); }
    void ActionListUpdate() override;
    void ActionNovoExecute();
    void ActionImportarDadosExecute() { ImportarDados(); }
    void ActionRefreshDataSetExecute() { AtualizarConsulta(); }
    void GridViewSelectionChanged();

    // --- hooks (the bases', then the registry list's own) ----------------------------------------
    void AposPesquisar() override;
    void Excluir() override;
    void Incluir() override;
    void AbrirRegistro(QObject* Sender) override;
    void SetDataSet(TQueryDataSet* Value) override;
    // Runs before the imported rows are sent.
    virtual void AntesDeImportar() {}
    virtual void TextoConfirmacaoExclusao(QString& Texto);
    // Soft deletion of the selected rows in one save.
    virtual void MarcarRegistrosExcluidos();
    virtual bool EditarRegistro();
    virtual bool NovoRegistro();
    // A picker of the lookup class, owned by the list's owner (the caller frees it). Lists whose
    // merge needs a dialog of their own return it here.
    virtual TFormSelecaoBase* CriarSelecao(const QMetaObject* LookupClass);
    virtual bool ConfirmarExclusao();
    // The usage event "Registro Excluído" with the number of rows deleted or marked.
    virtual void RastrearExclusao(int Quantidade);
    // The record being deleted is not offered by the picker.
    virtual void SelecionarNoControle(TFormSelecaoBase* Selecao);
    // The data import of the list (Ctrl+Shift+F1): rows read from a file are appended to the
    // dataset and sent in one save. The import dialog fills it.
    virtual void ImportarDados();

protected:
    // Hard deletion of the selected rows: the grid's state is kept, a refusal brings the rows
    // back and leads to the merge offer when the data module merges.
    void ExcluirRegistros();
    // The merge offer after a refused delete of one referenced row.
    void OferecerUnificacao();

private:
    // An editor of ManFormClass, without owner, over the list.
    TFormBaseEditDx* criarEditor();
    void descartarPendencias();

    QPointer<TCustomDM> FDataModule;
    const QMetaObject* FManFormClass = nullptr;
    IEntityModule* FEntityModule = nullptr;
    bool FSelecionando = false;
    TBaseConsultaCadastroViewModel* FViewModel = nullptr;
};
