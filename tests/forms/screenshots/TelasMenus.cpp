// Pictures of the main menus, the settings-item dialog, the server address and the proxy login.
#include "ScreenshotRegistry.h"

#include "data/ParamManager.h"
#include "forms/ui/TemaDX.h"
#include "shell/ConexaoConfig.h"
#include "shell/ModuleManager.h"
#include "shell/NonVisualModule.h"
#include "shell/VisualModule.h"
#include "shell/ui/ConfigItem.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ConfigurarServidor.h"
#include "shell/ui/ExpressBarsFactory.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Builds the main window's menu bar from sample modules and pictures it with a menu open, and
// builds the proxy and server dialogs over settings kept for the session or in a temporary folder.
// registrarParametros and registrarModulos fill the global managers, fabrica wraps them in one
// shared bar factory, and janelaComMenu asks it for bars for each new window. Menus are found by
// their titles, so the category texts given to the modules must equal the ones the pictures ask
// for.
class TModuloExemplo : public TVisualModule
{
public:
    // An imagem of -1 stands for no picture, and leaving out barra keeps the module off the
    // toolbar.
    TModuloExemplo(const QString& id, const QString& categoria, const QString& titulo, int imagem, int barra = -1)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetImageIndex(imagem);
        // barra carries both facts: 0 or more puts the module on the toolbar at that position,
        // while the default -1 leaves it out.
        SetInToolbar(barra >= 0);
        SetToolbarIndex(barra);
        SetRequirePermission(false);
    }
};

// The counterpart for menu entries that run a command instead of opening a window. Execute does
// nothing, as the pictures never need its effect.
class TAcaoExemplo : public TNonVisualModule
{
public:
    TAcaoExemplo(const QString& id, const QString& categoria, const QString& titulo)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetRequirePermission(false);
    }
    void Execute() override {}
};

// The HasParam checks let each picture call this freely: a name that exists is not registered
// again and keeps its current value.
void registrarParametros()
{
    TParamManager& params = GetParamManager();
    if (!params.HasParam(TTemaDX::NomeParametro()))
        params.RegisterParam(TTemaDX::NomeParametro(), TTemaDX::Claro(), TParamSystemScope::ssGlobal,
                             TParamPersistenceScope::psSession);
    for (const QString& nome : {u"ProxyUsuario"_s, u"ProxySenha"_s})
        if (!params.HasParam(nome))
            params.RegisterParam(nome, QString(), TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
}

void registrarModulos()
{
    TModuleManager& m = ModuleManager();
    // The manager is global, so a second call must not add the modules twice. If it holds any
    // module at all, nothing is added.
    if (m.ModuleCount() > 0)
        return;
    int n = 0;
    // Each call raises n, so the modules get IDs ending in 000000000001 to 000000000013. Inserting
    // a module in the middle changes the IDs of those after it.
    const auto id = [&n] { return u"{00000000-0000-0000-0000-%1}"_s.arg(++n, 12, 10, QChar(u'0')); };
    // The last two numbers are the image index and the toolbar position. The three modules that
    // give a position, 0, 1 and 2, are the ones on the toolbar.
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Cadastros"_s, u"&Clientes"_s, 1, 0));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Cadastros"_s, u"&Fornecedores"_s, 2, 1));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Cadastros"_s, u"Produtos"_s, 3));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Cadastros"_s, u"Cidades"_s, -1));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Cadastros"_s, u"Aeroportos"_s, -1));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Financeiro"_s, u"Contas a &Pagar/Receber"_s, 4, 2));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Financeiro"_s, u"Extrato de Contas"_s, 5));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Relatórios"_s, u"Vendas por Vendedor"_s, -1));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"F&uncionários"_s, u"Comissões"_s, -1));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"CVC"_s, u"Importação de Extratos"_s, -1));
    m.RegisterModule(TModule::Criar<TModuloExemplo>(id(), u"&Marketing"_s, u"Etiquetas por &Pessoa"_s, -1));
    m.RegisterModule(TModule::Criar<TAcaoExemplo>(id(), u"F&erramentas"_s, u"Exportar Log"_s));
    m.RegisterModule(TModule::Criar<TAcaoExemplo>(id(), u"&Ajuda"_s, u"Central de Ajuda"_s));
}

// Maps a module's image index to one of Qt's standard icons, wrapping at the end of the array:
// with six icons, index 5 gives the last and 6 the first again. The index must not be negative,
// because % keeps the sign in C++.
QIcon imagemExemplo(int indice)
{
    static const QStyle::StandardPixmap figuras[] = {
        QStyle::SP_FileIcon, QStyle::SP_DirHomeIcon, QStyle::SP_DirIcon, QStyle::SP_DriveHDIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView,
    };
    const int n = int(std::size(figuras));
    return QApplication::style()->standardIcon(figuras[indice % n]);
}

TExpressBarsFactory& fabrica()
{
    // Both registrations come before the static factory, which is constructed from these managers
    // on the first call. On later calls they find their entries and change nothing.
    registrarParametros();
    registrarModulos();
    static TExpressBarsFactory f(ModuleManager(), GetParamManager());
    static bool pronta = false;
    // The factory outlives each picture, so its handlers and companies are set once. Repeating
    // this would add the two companies again.
    if (!pronta) {
        pronta = true;
        // Every module counts as available, so no permission check hides an entry.
        f.OnModuloDisponivel = [](TModule*) { return true; };
        f.ImagemModulo = imagemExemplo;
        f.SetCategoryItems(TExpressBarsFactory::CategoriasMenu());
        // The current company has to be one of those added below; here it is the first.
        GetParamManager().SetCompanyID(u"e1"_s);
        f.AdicionarEmpresa(u"e1"_s, u"Agência Central"_s);
        f.AdicionarEmpresa(u"e2"_s, u"Filial Copacabana"_s);
    }
    return f;
}

// The main window's bars with one menu open below its title and, when named, one of its
// sub-menus open beside it.
std::unique_ptr<QWidget> janelaComMenu(const QString& categoria, const QString& subMenu = QString())
{
    auto janela = std::make_unique<QWidget>();
    janela->setWindowTitle(u"Zinvo - Agência Central"_s);
    janela->resize(900, 420);
    auto* layout = new QVBoxLayout(janela.get());
    layout->setContentsMargins(0, 0, 0, 0);
    TBarManager* bars = fabrica().CreateMenu(janela.get());
    layout->addWidget(bars);
    // Takes up the remaining height, so the bars stay at the top and the space below is free for
    // the open menu.
    layout->addStretch(1);
    QMenuBar* barra = bars->MainMenu();
    for (QAction* a : barra->actions()) {
        // The comparison includes the ampersand of the shortcut, so "Cadastros" would not match
        // "&Cadastros". Without a match the window is shown with its menus closed.
        if (!a->menu() || a->menu()->title() != categoria)
            continue;
        QMenu* menu = a->menu();
        QWidget* alvo = janela.get();
        // Positions can be computed only once the window is laid out, so this waits for the show.
        // The pointers and the title are captured by value because this function has returned by
        // then.
        DepoisDeExibir(alvo, [alvo, barra, a, menu, subMenu] {
            // A QMenu is normally a pop-up window of its own. As a plain child widget it is drawn
            // inside the main window and so appears in its picture.
            menu->setParent(alvo, Qt::Widget);
            // actionGeometry is relative to the menu bar, so the point is mapped to the window
            // before the menu is moved there.
            menu->move(barra->mapTo(alvo, barra->actionGeometry(a).bottomLeft()));
            menu->adjustSize();
            menu->show();
            menu->raise();
            for (QAction* item : menu->actions()) {
                // An empty subMenu skips every item, which leaves just the first menu open.
                if (subMenu.isEmpty() || !item->menu() || item->menu()->title() != subMenu)
                    continue;
                QMenu* sub = item->menu();
                menu->setActiveAction(item);
                sub->setParent(alvo, Qt::Widget);
                // Reads the item's place inside the open menu, so the menu must already have its
                // final size and position. The top right corner sets the sub-menu beside its item.
                sub->move(menu->mapTo(alvo, menu->actionGeometry(item).topRight()));
                sub->adjustSize();
                sub->show();
                sub->raise();
            }
        });
    }
    return janela;
}

} // namespace

ZINVO_SCREENSHOT(MenuCadastros, "menu-cadastros")
{
    return janelaComMenu(u"&Cadastros"_s);
}

ZINVO_SCREENSHOT(MenuFerramentas, "menu-ferramentas")
{
    return janelaComMenu(u"F&erramentas"_s);
}

ZINVO_SCREENSHOT(MenuTemas, "menu-temas")
{
    // No sample module creates this sub-menu; it comes with the bars the factory builds, so the
    // title must match the factory's.
    return janelaComMenu(u"F&erramentas"_s, u"&Temas"_s);
}

ZINVO_SCREENSHOT(ConfigItemProxy, "config-item-proxy")
{
    registrarParametros();
    // The parameters have to be registered before they can be given values, and the values are in
    // place before the frame is put into the dialog.
    GetParamManager().SetParamValue(u"ProxyUsuario"_s, u"agencia.proxy"_s);
    GetParamManager().SetParamValue(u"ProxySenha"_s, u"segredo123"_s);
    auto dialogo = std::make_unique<TFormConfigItem>();
    dialogo->setWindowTitle(u"Configurações - Proxy"_s);
    dialogo->ColocarFrame(ConfigFrameClassOf<TFrameConfigProxy>());
    return dialogo;
}

ZINVO_SCREENSHOT(ConfigProxyFrame, "config-proxy-frame")
{
    registrarParametros();
    auto frame = std::make_unique<TFrameConfigProxy>();
    // Here the frame stands alone and its edits are filled directly, without going through the
    // parameters as the dialog above does.
    frame->EditProxyUsuario()->setText(u"agencia.proxy"_s);
    frame->EditProxySenha()->setText(u"segredo123"_s);
    return frame;
}

ZINVO_SCREENSHOT(ConfigurarServidor, "configurar-servidor")
{
    // Both are static because the dialog is given a pointer to config and is still in use after
    // this function returns. The folder is declared first, so it is destroyed last, after the
    // object that uses its file.
    static QTemporaryDir pasta;
    static TConexaoConfig config(pasta.filePath(u"ClientConnection.ini"_s));
    config.SetEndereco(u"agencia.zinvo.com.br"_s);
    return std::make_unique<TFormConfigurarServidor>(nullptr, &config);
}

ZINVO_SCREENSHOT(ConfigurarServidorErro, "configurar-servidor-validacao")
{
    static QTemporaryDir pasta;
    static TConexaoConfig config(pasta.filePath(u"ClientConnection.ini"_s));
    auto dialogo = std::make_unique<TFormConfigurarServidor>(nullptr, &config);
    TFormConfigurarServidor* alvo = dialogo.get();
    // Runs the OK action on a dialog for which no address was set here, once it is visible, so the
    // picture shows the answer to that.
    DepoisDeExibir(alvo, [alvo] { alvo->ActionOKExecute(); });
    return dialogo;
}
