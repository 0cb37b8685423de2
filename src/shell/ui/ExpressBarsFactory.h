#pragma once

#include "forms/CredentialUtils.h"
#include "shell/ui/BarManager.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QIcon;
class QMenu;
class QMenuBar;
class QToolBar;
class TModule;
class TModuleManager;
class TParamManager;

// Builds the main menu bar, the module tool bar and the right-hand buttons from the module
// registry, with the "F&erramentas" entries for themes, forgetting the saved password and
// switching company; and small tool bars from lists of actions. One per process
// (ObterExpressBarsFactory); tests build their own over their own registry and settings.
class TExpressBarsFactory : public QObject
{
    Q_OBJECT

public:
    using TCanChangeCompanyEvent = std::function<bool(const QString& NovaEmpresaID)>;
    using TOnModuloDisponivel = std::function<bool(TModule* Modulo)>;
    using TOnMenuClick = std::function<void(TModule* Modulo)>;
    // The picture of a module's image index (empty icon when there is none).
    using TImagemModulo = std::function<QIcon(int ImageIndex)>;
    // How the result of "Esquecer Senha" reaches the user.
    using TMostrarMensagem = std::function<void(const TCredentialUtils::TEsquecerSenha& Resultado)>;

    static QString CategoriaFerramentas(); // "F&erramentas"
    static QString CategoriaAjuda();       // "&Ajuda"
    // The order of the main menu: "&Cadastros", "&Financeiro", "&Relatórios", "&Marketing",
    // "F&uncionários", "CVC", "F&erramentas".
    static QStringList CategoriasMenu();
    // "UserCompany": the user's last company (per user, on the server). Once, at start-up.
    static void RegistrarParametros(TParamManager& params);

    explicit TExpressBarsFactory(TModuleManager& modules, TParamManager& params, QObject* parent = nullptr);
    ~TExpressBarsFactory() override;

    // The order of the main-menu categories (captions with their "&").
    void SetCategoryItems(const QStringList& AItems) { FCategoryItems = AItems; }
    QStringList CategoryItems() const { return FCategoryItems; }

    // Both must be non-empty. The company of the settings' current company id becomes the current one.
    void AdicionarEmpresa(const QString& EmpresaID, const QString& EmpresaNome);
    // Empties the company list (a new main window fills it again).
    void LimparEmpresas();
    QStringList AvailableCompanies() const { return FAvailableCompanies; }
    QStringList EmpresasID() const { return FEmpresasID; }
    int CurrentCompany() const { return FCurrentCompany; }

    // Requires OnModuloDisponivel. The bars belong to AParent; in a QMainWindow they become its
    // menu widget, elsewhere the caller lays them out.
    TBarManager* CreateMenu(QWidget* AParent);
    TBarManager* BarManager() const { return FBarManager; }

    // One tool bar for the actions of ACategory (every action when empty), read from the actions'
    // dynamic properties "Category" (text) and "GroupIndex" (integer): a separator goes before an
    // action whose group differs from the previous one's (starting from 0).
    QToolBar* CreateToolBar(QWidget* AParent, const QList<QAction*>& AActionList, const QString& ACategory = {});

    // A click on a module's entry: usage event for tools and help, a non-visual module runs
    // itself, any other goes to OnMenuClick (raises "OnMenuClick not assigned!" without one).
    void MenuClick(TModule* Modulo);
    // Switches to the company at Index of the list: asks OnCanChangeCompany, then stores
    // "UserCompany", sets the settings' company id and sends the company-changed message. A refusal
    // or a failure leaves the current company checked and the setting as it was.
    void AlterarEmpresa(int Index);
    // Deletes the saved login and tells the user whether it is gone.
    TCredentialUtils::TEsquecerSenha EsquecerSenha();

    // The permission check the main window uses: a module is offered when it needs no permission
    // or the user holds its id in the current company.
    static bool ModuloComPermissao(TModule* Modulo);

    TOnMenuClick OnMenuClick;
    TCanChangeCompanyEvent OnCanChangeCompany;
    TOnModuloDisponivel OnModuloDisponivel;
    std::function<void()> OnZinvoLinkClick;
    QPointer<QAction> NotificationAction;
    TImagemModulo ImagemModulo;
    TMostrarMensagem MostrarMensagem;

private:
    QMenu* criarMenuPrincipal(QMenuBar* barra);
    void ordenarCategorias(QMenuBar* barra);
    static void ordenarItens(QMenu* menu);
    void criarBarraModulos(TBarManager* manager);
    void criarBarraDireita(TBarManager* manager);
    void criarMenuEmpresas(QMenu* ferramentas);
    void marcarEmpresaAtual();
    QIcon imagem(int indice) const;

    TModuleManager& FModules;
    TParamManager& FParams;
    QPointer<TBarManager> FBarManager;
    QStringList FCategoryItems;
    QStringList FAvailableCompanies;
    QStringList FEmpresasID;
    int FCurrentCompany = -1;
    QPointer<QActionGroup> FGrupoEmpresas;
};

TExpressBarsFactory& ObterExpressBarsFactory();
