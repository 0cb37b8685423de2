#pragma once

#include "data/NotificationService.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/Pergunta.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class IFrameNotificacoes;
class QEvent;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TBarManager;
class TExpressBarsFactory;
class TFormTabSheet;
class TModule;
class TModuleManager;
class TParamManager;
class TVisualModule;

// The one window of a session. Modules open in its tabs (one form per tab); above the tabs the
// "Resumo geral" group holds the modules' dashboard widgets; beside them the notifications panel
// opens on demand; the status bar shows the version, the user and the current company. It builds
// the menus through the menu factory, switches company once every tab agrees, installs the
// connection-error and invalid-session handlers, and asks before closing.
//
// Build it with Criar (or call Inicializar right after the constructor): the construction steps
// call virtual operations of the descendant.
class TFormMain : public TFormBase
{
    Q_OBJECT

public:
    // The process's factory, module registry and settings.
    explicit TFormMain(QWidget* parent = nullptr);
    TFormMain(TExpressBarsFactory& Fabrica, TModuleManager& Modulos, TParamManager& Params, QWidget* parent = nullptr);
    ~TFormMain() override;

    template <class T, class... Args> static std::unique_ptr<T> Criar(Args&&... args)
    {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<TFormMain*>(form.get())->Inicializar();
        return form;
    }

    // The window that is open (null before one is built and after it goes); other screens open
    // modules and forms through it.
    static TFormMain* Instancia();

    // "NaoPerguntarParaFechar" (local, per user) and "ResumoGeralExpandido" (server, per user),
    // and the address of the tool bar's link. Once, at start-up.
    static void RegistrarParametros(TParamManager& Params);
    // The narrowest the tabs get, whatever their pages ask.
    static constexpr int LarguraMinimaAbas = 480;
    static QString ParamNaoPerguntarParaFechar() { return QStringLiteral("NaoPerguntarParaFechar"); }
    static QString ParamResumoGeralExpandido() { return QStringLiteral("ResumoGeralExpandido"); }
    static QString ParamHabilitarDashboard() { return QStringLiteral("HabilitarDashboard"); }
    static QString ParamEnderecoLink() { return QStringLiteral("ZinvoLinkEndereco"); }
    static QString PerguntaFechar() { return QStringLiteral("Deseja realmente fechar o sistema?"); }
    // The closing question: "Fechar" or "Cancelar" (the default), the do-not-ask box.
    static TInfoPergunta InfoPerguntaFechar();
    // The program's title: NomeSistema and the current company, as the window shows it.
    static QString TituloAplicacao();

    // --- what the other subsystems call ------------------------------------------------------
    // A modal module: its form shown modally and freed. Otherwise the module's tab: an open tab
    // of the same document is made current; else a new tab with the module's form (a register's
    // list form). A failure is logged ("Erro ao abrir aba") and passed on; no tab is left behind.
    void AbrirModule(TVisualModule* Module);
    // Shows an already made form in a new tab (captioned TabName, or the form's title). With a
    // TabName already open, that tab is made current and the call ends with EAbort, the form
    // left hidden and owned by the window.
    void ShowForm(QWidget* Form, const QString& TabName = {});
    // The first tab captioned exactly so is made current.
    bool MostrarAba(const QString& Caption);
    // A dashboard widget under a group captioned ACaption; the window owns it.
    void AddWidget(const QString& ACaption, QWidget* Control);
    // A new empty page on the tabs.
    TFormTabSheet* GetContainer();
    // Frees every tab that hosts the form, then lets the pending events run.
    void CloseTab(QWidget* Form);
    // The shortcut goes to the forms of the current tab first; true when one of them took it.
    bool IsShortCut(QKeyEvent* Key);

    void ConfigurarStatusBar();
    void ConfigurarTituloJanela();

    // --- parts, for the program's start-up and the tests ----------------------------------------
    QTabWidget* PageControl() const { return FPageControl; }
    QStatusBar* StatusBar() const { return FStatusBar; }
    QLabel* PainelStatus(int Indice) const;
    QWidget* LayoutGroupDashBoard() const { return FLayoutGroupDashBoard; }
    QWidget* LayoutGroupNotificacoes() const { return FLayoutGroupNotificacoes; }
    QToolButton* BotaoFecharDashboard() const { return FBotaoFecharDashboard; }
    QToolButton* BotaoExpandirDashboard() const { return FBotaoExpandir; }
    TBarManager* BarManager() const { return FBarManager; }
    IFrameNotificacoes* FrameNotificacoes() const { return FFrameNotificacoes; }
    QWidget* FrameNotificacoesWidget() const { return FFrameNotificacoesWidget; }
    const QList<QPointer<QWidget>>& Widgets() const { return FWidgets; }
    bool DashboardExpandido() const { return FExpandido; }
    void SetDashboardExpandido(bool Expandido);
    // The toggle of the bell.
    void AlternarNotificacoes();
    // The guard the factory asks before switching company.
    bool PodeTrocarEmpresa(const QString& EmpresaID);
    // Every tab agrees to close.
    bool TodasAbasPodemFechar() const;
    // The tool bar's link: the maker's address, with the campaign marks unless in internal use.
    QString EnderecoLink() const;
    // Double-click of status panel 1 (the user) or 2 (the company).
    void AbrirCadastroStatus(int Painel);

protected:
    // The construction steps, after the constructor.
    virtual void Inicializar();
    // The product's name in the title.
    virtual QString NomeSistema() const { return QStringLiteral("Zinvo"); }
    // The class name under which the notifications panel is registered.
    virtual QString ClasseFrameNotificacoes() const { return QStringLiteral("TFrameNotificacoes"); }
    virtual bool PodeAlterarEmpresa(const QString& EmpresaID);
    virtual bool ModuloDisponivel(TModule* Module);
    // The company-changed message: every tab closed, status, title and menus for the new company.
    virtual void EmpresaAlterada(QObject* Sender);
    // After the window accepted to close.
    virtual void FormClose();

    void DoAfterShow() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TExpressBarsFactory& Fabrica() const { return FFabrica; }
    TModuleManager& Modulos() const { return FModulos; }
    TParamManager& Params() const { return FParams; }

private:
    void montarTela();
    void criarNotificacoes();
    void preencherMenuEmpresas();
    void AdicionarEmpresasAoMenuEmOrdemAlfabetica(const QStringList& Empresas);
    void criarMenu();
    void recriarMenu();
    void menuClick(TModule* Module);
    void linkClick();
    void mostrarDashboard();
    void fecharDashboard();
    void ocultarNotificacoesAoClicar(QObject* watched);
    bool podeFecharAba(int Indice);
    void fecharAba(int Indice);
    void atualizarBotaoFechar();
    void exibirModal(QWidget* Form);

    TExpressBarsFactory& FFabrica;
    TModuleManager& FModulos;
    TParamManager& FParams;

    QVBoxLayout* FLayout = nullptr;
    QPointer<TBarManager> FBarManager;
    QStatusBar* FStatusBar = nullptr;
    QLabel* FPaineis[3] = {};
    QWidget* FLayoutGroupDashBoard = nullptr;
    QToolButton* FBotaoExpandir = nullptr;
    QToolButton* FBotaoFecharDashboard = nullptr;
    QWidget* FConteudoDashboard = nullptr;
    QSplitter* FSplitterDashboard = nullptr;
    QTabWidget* FPageControl = nullptr;
    QWidget* FLayoutGroupNotificacoes = nullptr;
    QPointer<QWidget> FFrameNotificacoesWidget;
    IFrameNotificacoes* FFrameNotificacoes = nullptr;
    QPointer<QToolButton> FBotaoFecharAba;

    QList<QPointer<QWidget>> FWidgets;
    bool FOcultandoNotificacoes = false;
    bool FExpandido = false;
    bool FExibido = false;
    bool FAposExibir = false;
    const QEvent* FUltimoClique = nullptr;
    ulong FUltimoCliqueMomento = 0;
    int FAtalhoConsumido = 0;
    TNotificationService::TSubscription FEmpresaAlterada;
    // Saved user groups change the rights (already reloaded): the menus follow.
    TNotificationService::TSubscription FGruposAlterados;
};
