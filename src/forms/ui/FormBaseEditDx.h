#pragma once

#include "data/CustomDataModule.h"
#include "forms/ModalResult.h"
#include "forms/ui/FormBase.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <type_traits>

class QAction;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QMetaObject;
class QPushButton;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TApplicationHelper;
class TAtalhoSecretoHelper;
class TAutoEditHelper;
class TBaseEditViewModel;
class TCustomDM;
class TDataSource;
class TGrid;
class TGridTableView;
class TQueryDataSet;
class TcxControlsStyle;

enum TOperacaoRegistro { orInclusao, orEdicao, orExclusao };

// Makes the settings frame of an editor (a frame of the settings dialog), owned by the widget given.
using TClasseFrameConfiguracao = std::function<QWidget*(QWidget* owner)>;

// The modal record editor every register's editor derives from. It edits the current record of
// one TQueryDataSet of a TCustomDM with its details: OK validates and saves the record with its
// details in one call (the editor stays open with everything typed when the save fails);
// Cancelar puts the record and every detail back as they were when editing began; Excluir marks
// the record deleted and Restaurar active again. The "Campos Personalizados" tab holds the
// record's custom fields, the "Log" tab its change history. Descendants put their editors in
// LayoutDetalhes() and bind them to DataSource().
//
// Keyboard: Enter is OK (a focused button is pressed instead), Esc is Cancelar.
class TFormBaseEditDx : public TFormBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormBaseEditDx(QWidget* parent = nullptr);
    // With DestruirDataModule the editor owns the data module (it goes with the editor).
    TFormBaseEditDx(QWidget* parent, TCustomDM* ADataModule, bool DestruirDataModule);
    ~TFormBaseEditDx() override;

    // --- class functions: an editor of class F, without owner, shown modally and freed --------------
    template <class F> static bool Editar(bool ApplyUpdates = true)
    {
        return executar<F>([&](F& f) { return f.EditarRegistro(ApplyUpdates); });
    }
    template <class F> static bool Editar(TQueryDataSet* ADataSet, bool AApplyUpdates = true)
    {
        return executar<F>([&](F& f) { return f.EditarRegistro(ADataSet, AApplyUpdates); });
    }
    template <class F> static bool Editar(TCustomDM* ADataModule, bool ApplyUpdates = true)
    {
        return executar<F>([&](F& f) { return f.EditarRegistro(ADataModule, ApplyUpdates); });
    }
    template <class F> static bool Editar(const QString& ID)
    {
        return executar<F>([&](F& f) { return f.EditarRegistro(ID); });
    }
    template <class F> static bool Novo(bool ApplyUpdates = true, bool RegistrarInclusao = false)
    {
        return executar<F>([&](F& f) { return f.NovoRegistro(ApplyUpdates, RegistrarInclusao); });
    }
    template <class F>
    static bool Novo(TQueryDataSet* ADataSet, bool AApplyUpdates = true, bool RegistrarInclusao = false)
    {
        return executar<F>([&](F& f) { return f.NovoRegistro(ADataSet, AApplyUpdates, RegistrarInclusao); });
    }
    template <class F>
    static bool Novo(TCustomDM* ADataModule, bool ApplyUpdates = true, bool RegistrarInclusao = false)
    {
        return executar<F>([&](F& f) { return f.NovoRegistro(ADataModule, ApplyUpdates, RegistrarInclusao); });
    }
    template <class F> static bool Visualizar(const QString& ID)
    {
        return executar<F>([&](F& f) { return f.VisualizarRegistro(ID); });
    }

    // --- opening --------------------------------------------------------------------------------------
    // Edits the current record of the bound dataset; true when closed with OK.
    virtual bool EditarRegistro(bool ApplyUpdates);
    virtual bool EditarRegistro(TQueryDataSet* ADataSet, bool AApplyUpdates);
    bool EditarRegistro(TCustomDM* ADataModule, bool ApplyUpdates);
    // Finds the record on the server first: a record that is gone is told ("Registro não
    // encontrado.") and answers false, with no window.
    virtual bool EditarRegistro(const QString& ID);
    // A new record (one already being inserted is taken as it is); true when closed with OK.
    virtual bool NovoRegistro(bool ApplyUpdates, bool RegistrarInclusao);
    bool NovoRegistro(TQueryDataSet* ADataSet, bool ApplyUpdates, bool RegistrarInclusao);
    bool NovoRegistro(TCustomDM* ADataModule, bool ApplyUpdates, bool RegistrarInclusao);
    // The record read-only; false (told) when it is gone.
    bool VisualizarRegistro(const QString& ID);
    // The record by its key into the dataset (the editor makes its data module from
    // DataModuleClass when it has none).
    bool LocalizarRegistro(const QString& ID);

    // Shown as a modal window until OK, Cancelar or the window's close; the result.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    // Any result other than mrNone closes the window.
    void SetModalResult(TModalResult Value);

    // --- binding --------------------------------------------------------------------------------------
    // The data module's main dataset becomes the edited one when none is bound yet.
    virtual void SetDataModule(TCustomDM* ADataModule);
    void SetDataModule(TCustomDM* ADataModule, bool DestruirDataModule);
    // The dataset's owner becomes the data module when none is set yet (it must be a TCustomDM).
    virtual void SetDataSet(TQueryDataSet* ADataSet);
    TQueryDataSet* DataSet() const { return FDataSet; }
    TCustomDM* DataModule() const { return FDataModule; }
    // A data-module class (Q_INVOKABLE constructor taking the owner) the editor makes its own
    // data module from when it is opened by id without one.
    const QMetaObject* DataModuleClass() const { return FDataModuleClass; }
    void SetDataModuleClass(const QMetaObject* Classe) { FDataModuleClass = Classe; }
    TBaseEditViewModel* ViewModel() const { return FViewModel.get(); }
    TDataSource* DataSource() const { return FDataSourceEdit; }
    bool CloseDetails() const;
    void SetCloseDetails(bool Value);

    // --- operations for descendants -------------------------------------------------------------------
    TOperacaoRegistro OperacaoRegistro() const { return FOperacaoRegistro; }
    bool EmInclusao() const { return FOperacaoRegistro == orInclusao; }
    // Validates and saves: line breaks out of one-line texts, required fields, the window's
    // checks, BeforePost, then the save itself and ConfigurarEdicao.
    void Salvar();
    // Salvar, then the record stays open for more edits.
    void SalvarEContinuar();
    // "Não é possível alterar um registro aberto somente para leitura." on a read-only dataset.
    void ValidarSomenteLeitura();
    // Every enabled editor inside Container bound to a required field must have a value
    // ("\"<label>\" é obrigatório."); then the required custom fields.
    void ValidarCamposObrigatorios(QWidget* Container);
    void AtualizarExcluirRestaurar();
    void AtualizarAcoesExcluirRestaurar();
    // The labels of the bound editors take their fields' display labels + ":" at show.
    void SetCarregarCaptionsDosCampos(bool Value) { FCarregarCaptionsDosCampos = Value; }
    bool CarregarCaptionsDosCampos() const { return FCarregarCaptionsDosCampos; }
    void SetMostrarExcluirRestaurar(bool Value) { FMostrarExcluirRestaurar = Value; }
    QString AjudaURI() const override;

    // --- parts of the window ---------------------------------------------------------------------------
    QTabWidget* cxPageControl() const { return FPageControl; }
    QWidget* cxTabSheetDetalhes() const { return FTabDetalhes; }
    QWidget* TabCamposPersonalizaveis() const { return FTabCamposPersonalizaveis; }
    QWidget* TabHistorico() const { return FTabHistorico; }
    // The area of the descendants' editors and its root group (caption, editor rows).
    QWidget* dxLayoutControlDetalhes() const { return FLayoutControlDetalhes; }
    // Puts the details area in a scroll area, for editors taller than a 768-line screen.
    void RolarDetalhes();
    QFormLayout* LayoutDetalhes() const { return FLayoutDetalhes; }
    QFormLayout* LayoutControlCamposPersonalizaveis() const { return FLayoutCamposPersonalizaveis; }
    QHBoxLayout* LayoutGroupFooter() const { return FLayoutFooter; }
    QWidget* LayoutGroupRestaurar() const { return FGroupRestaurar; }
    QLabel* LabelExcluido() const { return FLabelExcluido; }
    QPushButton* ButtonOk() const { return FButtonOk; }
    QPushButton* ButtonCancelar() const { return FButtonCancelar; }
    QPushButton* ButtonExcluir() const { return FButtonExcluir; }
    QPushButton* ButtonRestaurar() const { return FButtonRestaurar; }
    QPushButton* cxButtonConfiguracoesRodape() const { return FButtonConfiguracoes; }
    QAction* ActionOk() const { return FActionOk; }
    QAction* ActionCancelar() const { return FActionCancelar; }
    QAction* ActionExcluir() const { return FActionExcluir; }
    QAction* ActionRestaurar() const { return FActionRestaurar; }
    QAction* ActionBaseConfiguracoes() const { return FActionConfiguracoes; }
    QAction* ActionExportarHistoricoHTML() const { return FActionExportarHistorico; }
    TGrid* GridLog() const { return FGridLog; }
    TGridTableView* GridViewLog() const { return FGridViewLog; }
    QToolBar* BarraHistorico() const { return FBarraHistorico; }
    // The change-log data client of the "Log" tab (made on its first show), or null.
    TCustomDM* Log() const { return FLog; }
    TAutoEditHelper* AutoEditHelper() const { return FAutoEditHelper; }
    TAtalhoSecretoHelper* AtalhoSecretoHelper() const { return FAtalhoSecretoHelper; }
    TcxControlsStyle* ControlsStyle() const { return FControlsStyle.get(); }
    TApplicationHelper* ApplicationHelper() const { return FApplicationHelper; }

    // How an editor's settings frame is opened (the program's settings dialog installs itself).
    static inline std::function<void(const TClasseFrameConfiguracao& Classe, QWidget* Parent)> AbrirFrameConfiguracao;
    // The class name of the change-log data client looked up in the registry's class list.
    static QString NomeClasseLog() { return QStringLiteral("TDmLogClient"); }

    // The footer actions, as the buttons run them (errors are shown, the editor stays open).
    void ActionOkExecute();
    void ActionCancelarExecute();
    // Cancelar and Esc over a record the user typed into ask before discarding it; true to go on.
    bool ConfirmarDescarte();
    void ActionExcluirExecute();
    void ActionRestaurarExecute();
    void ActionBaseConfiguracoesExecute();
    void ActionExportarHistoricoHTMLExecute();

protected:
    // Overridable steps, in the order of the editors this program grew from.
    virtual void IniciarInclusao();
    virtual void ConfigurarEdicao() {}
    virtual bool AplicarAlteracoes();
    virtual TClasseFrameConfiguracao ClasseFrameConfiguracao() { return {}; }
    virtual void Excluir();
    virtual void AtalhoSecreto() {}
    virtual void BeforePost();
    virtual void Cancelar();
    virtual void AtualizarAbaCamposPersonalizados();
    virtual void DetalhesEvento(TOperacaoRegistro Operacao, QVariant& Detalhes);
    virtual bool MostrarExcluirRestaurar() { return FMostrarExcluirRestaurar; }
    virtual void MarcarComoAtivo();
    virtual void MarcarComoExcluido();
    virtual bool ConfirmarExclusao() { return true; }
    virtual bool DeveRegistrarEvento(TOperacaoRegistro Operacao);
    virtual void IniciarEdicao();
    virtual void RegistrarEvento();
    virtual void GravarAlteracoes();

    // The "Log" tab came up: made on the first time, fetched again every time.
    void TabHistoricoShow();
    void ActionListBaseEditUpdate();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <class F, class Acao> static bool executar(Acao&& acao)
    {
        static_assert(std::is_base_of_v<TFormBaseEditDx, F>);
        const std::unique_ptr<F> form(Criar<F>());
        return acao(*form);
    }
    void criarControles();
    void criarRodape();
    void criarAbaHistorico();
    void carregarCaptionsDosCampos();
    void criarCamposPersonalizados();
    void configurarDatas();
    void ordenarTabulacao();
    void atualizarAbaHistorico();
    bool historicoSeAplica() const;
    void BaseDataSetFormClose();
    // IniciarEdicao without taking the save points anew: what Cancel goes back to stays.
    void continuarEdicao();
    bool executarAcao(const std::function<void()>& acao);
    QWidget* editorCampoPersonalizado(const QString& NomeCampo) const;

    TOperacaoRegistro FOperacaoRegistro = orEdicao;
    bool FRegistrarEventoInclusao = false;
    TQueryDataSet* FDataSet = nullptr;
    QPointer<TCustomDM> FDataModule;
    const QMetaObject* FDataModuleClass = nullptr;
    std::unique_ptr<TBaseEditViewModel> FViewModel;
    bool FCarregarCaptionsDosCampos = false;
    QPointer<TCustomDM> FLog;
    bool FMostrarExcluirRestaurar = true;
    TAtalhoSecretoHelper* FAtalhoSecretoHelper = nullptr;
    std::unique_ptr<TcxControlsStyle> FControlsStyle;
    TAutoEditHelper* FAutoEditHelper = nullptr;
    TApplicationHelper* FApplicationHelper = nullptr;

    TModalResult FModalResult = mrNone;
    class QEventLoop* FLoop = nullptr;
    bool FExibido = false;
    bool FCamposPersonalizadosCriados = false;
    bool FManterSavePoints = false;
    QString FCaptionOriginal;

    TDataSource* FDataSourceEdit = nullptr;
    TDataSource* FDataSourceLog = nullptr;
    QVBoxLayout* FLayoutGeral = nullptr;
    QTabWidget* FPageControl = nullptr;
    QWidget* FTabDetalhes = nullptr;
    QWidget* FTabCamposPersonalizaveis = nullptr;
    QWidget* FTabHistorico = nullptr;
    QWidget* FLayoutControlDetalhes = nullptr;
    QFormLayout* FLayoutDetalhes = nullptr;
    QFormLayout* FLayoutCamposPersonalizaveis = nullptr;
    QHBoxLayout* FLayoutFooter = nullptr;
    QWidget* FGroupRestaurar = nullptr;
    QLabel* FLabelExcluido = nullptr;
    QPushButton* FButtonConfiguracoes = nullptr;
    QPushButton* FButtonExcluir = nullptr;
    QPushButton* FButtonRestaurar = nullptr;
    QPushButton* FButtonOk = nullptr;
    QPushButton* FButtonCancelar = nullptr;
    QAction* FActionOk = nullptr;
    QAction* FActionCancelar = nullptr;
    QAction* FActionExcluir = nullptr;
    QAction* FActionRestaurar = nullptr;
    QAction* FActionConfiguracoes = nullptr;
    QAction* FActionExportarHistorico = nullptr;
    QToolBar* FBarraHistorico = nullptr;
    TGrid* FGridLog = nullptr;
    TGridTableView* FGridViewLog = nullptr;
};
