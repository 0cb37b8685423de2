#pragma once

#include "forms/ModalResult.h"
#include "forms/ui/FormBase.h"

#include <QPointer>
#include <QString>

class QAction;
class QEventLoop;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QMenu;
class QPainter;
class QStyleOptionToolButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TDataSource;
class TField;
class TPrintControlWrapper;
class TQueryDataSet;

// Base of every list ("consulta") window: a filter area at the top, a tool bar under it and the
// content below, over one server dataset reached through the form's data source. It owns what
// every list does alike: the search cycle (check the filters, reset the dataset's conditions, let
// the list add its own, open, after-search hooks), clearing the filters, the keys (Enter searches
// or opens the row, Delete deletes it, Esc clears the filters or cancels a modal list, Ctrl+C
// checks the copy), marking every row chosen or not, printing with a title asked from the user,
// the export menu and the usage events of searches, exports and prints. The window opens
// maximized.
class TFormBaseConsulta : public TFormBase
{
    Q_OBJECT

public:
    explicit TFormBaseConsulta(QWidget* parent = nullptr);
    ~TFormBaseConsulta() override;

    // Grid layouts are restored when the dataset is bound and stored when the window goes.
    bool StoreGrid() const { return FStoreGrid; }
    void SetStoreGrid(bool Value) { FStoreGrid = Value; }
    bool PesquisarOnShow() const { return FPesquisarOnShow; }
    void SetPesquisarOnShow(bool Value) { FPesquisarOnShow = Value; }
    bool FiltroPadraoOnShow() const { return FFiltroPadraoOnShow; }
    void SetFiltroPadraoOnShow(bool Value) { FFiltroPadraoOnShow = Value; }

    TQueryDataSet* DataSet() const { return FDataSet; }
    // Binds the data source and sets up the grids of the window from the dataset's fields (and
    // the layouts the user left, when StoreGrid).
    virtual void SetDataSet(TQueryDataSet* Value);
    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value) { FDataSource = Value; }
    // The Boolean field that marks a row as chosen (selection lists).
    TField* CampoSelecao() const { return FCampoSelecao; }
    void SetCampoSelecao(TField* Field) { FCampoSelecao = Field; }
    // Hides one item of the filter area, which shrinks by the item's height plus 6 pixels.
    void OcultarFiltro(QWidget* Item);
    // "<document id>-consulta".
    QString AjudaURI() const override;
    // True while a print or a spreadsheet export runs (the selection highlight is left out).
    bool Imprimindo() const { return FImprimindo; }

    // The list shown modally (a picker): the answer is the modal result, mrCancel when closed.
    TModalResult ShowModal();
    bool Modal() const { return FLoopModal != nullptr; }
    TModalResult ModalResult() const { return FModalResult; }
    // A result other than mrNone ends a modal run.
    void SetModalResult(TModalResult Value);

    // What the window is made of (its descendants bind to these).
    QGroupBox* Panel1 = nullptr;
    QWidget* LayoutControlFiltros = nullptr;
    // Where the descendants put their filter editors.
    QWidget* dxLayoutGroupFiltros = nullptr;
    QHBoxLayout* LayoutGrupoFiltros = nullptr;
    QWidget* GrupoLimparFiltros = nullptr;
    QToolButton* ButtonLimparFiltros = nullptr;
    QWidget* DockControl = nullptr;
    QHBoxLayout* LayoutDock = nullptr;
    QToolBar* dxBarManagerBar1 = nullptr;
    QToolButton* ButtonExportar = nullptr;
    QMenu* MenuExportar = nullptr;
    QToolButton* dxBarButton4 = nullptr; // Imprimir
    QToolButton* dxBarButton5 = nullptr; // Pesquisar
    QWidget* LayoutControlConteudo = nullptr;
    QVBoxLayout* LayoutConteudo = nullptr;

    QAction* ActionPesquisar = nullptr;
    QAction* ActionImprimir = nullptr;
    QAction* ActionExportarExcel = nullptr;
    QAction* ActionExportarTxt = nullptr;
    QAction* ActionSelecionarTodos = nullptr;
    QAction* ActionSelecionarNenhum = nullptr;
    QAction* ActionLimparFiltros = nullptr;

    // The handlers of the window (they raise; the actions show what they raise).
    void ActionImprimirExecute();
    void ActionLimparFiltrosExecute() { LimparFiltros(); }
    // Imprimir, Exportar and the select actions are on exactly while the dataset has a record.
    virtual void ActionListUpdate();
    void ActionPesquisarExecute();
    void ActionSelecionarExecute() { SetModalResult(mrOk); }
    void ActionSelecionarNenhumExecute() { MarcarTodos(false); }
    void ActionSelecionarTodosExecute() { MarcarTodos(true); }
    // The tool-bar button: the search, then its usage event.
    void OnButtonPesquisarClick();
    void FormCreate() {}
    // The keys of every control of the window; true consumes the key.
    bool FormKeyDown(QObject* Sender, QKeyEvent* Key);
    void ButtonLimparFiltrosCustomDraw(QPainter& Canvas, const QStyleOptionToolButton& Opcao);

    // --- hooks of the lists -------------------------------------------------------------------
    virtual TPrintControlWrapper* ObterControleImpressao() = 0;
    virtual bool ImprimirEmPaisagem() { return true; }
    virtual void TituloPadraoRelatorio(QString& Titulo);
    virtual bool GradeFocada() = 0;
    virtual void AbrirConsulta();
    virtual void AdicionarCondicoes() {}
    virtual void AposPesquisar() {}
    virtual void Excluir() {}
    virtual void Incluir() {}
    virtual void PosicionarAposPesquisa() {}
    virtual void AbrirRegistro(QObject* Sender) { Q_UNUSED(Sender) }
    virtual void FocarGrade() = 0;
    virtual void AtualizarItens() {}
    virtual void ValidarCopia() {}
    // Ctrl+C once ValidarCopia let it: true when the list copied (the control then does not).
    virtual bool CopiarSelecao() { return false; }
    virtual void LimparFiltros();
    virtual void PreencherFiltroPadrao() { LimparFiltros(); }
    // Refuses a search without filters when the list asks for one (PossuiFiltro false): a
    // warning, the usage event, then a silent stop (EAbort).
    virtual void ValidarFiltros();
    virtual void VerificarPermissaoImpressao() = 0;
    virtual void AposImprimir() {}
    virtual void RastrearPesquisa();
    // Index 0 "Excel", 1 "HTML", 2 "XML", 3 "Texto".
    virtual void RastrearExportacao(int FormatIndex);
    virtual bool PossuiFiltro() { return true; }
    virtual bool LimitarRegistros() { return false; }

    // The print title question ("Título do Relatório"); false when cancelled.
    static bool PerguntarTitulo(QWidget* Parent, QString& Titulo);

protected:
    // Before the window shows: the search is off until the window is up.
    virtual void DoShow();
    // Once the window shows (OnShow).
    virtual void FormShow();
    void DoAfterShow() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The dataset has a current record (open and not empty).
    bool PossuiRegistro() const;
    // Runs acao; what it raises goes to the screens' exception handler.
    void Executar(const std::function<void()>& acao);
    // The next ActionListUpdate, once, after the events being handled (the old idle update).
    void AgendarAtualizacaoAcoes();

    bool FImprimindo = false;
    TPrintControlWrapper* FPrintControl = nullptr;

private:
    void criarPartes();
    void anexarTeclas();
    void MarcarTodos(bool Marcado);
    void teclaEnter();
    void teclaDelete();
    void teclaEsc();
    void observarDataSet();

    bool FStoreGrid = true;
    TQueryDataSet* FDataSet = nullptr;
    TField* FCampoSelecao = nullptr;
    bool FFiltroPadraoOnShow = true;
    bool FPesquisarOnShow = false;
    // The search of the show waits for an edit begun before it.
    bool FPesquisarAposEdicao = false;
    bool emEdicao() const;
    TDataSource* FDataSource = nullptr;
    int FObservador = 0;
    bool FAtualizacaoAgendada = false;
    QEventLoop* FLoopModal = nullptr;
    TModalResult FModalResult = mrNone;
};
