// Pictures of the main window: two tabs with the status bar and the dashboard, the notifications
// panel open, and the closing question.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TemaDX.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ServicosCadastro.h"
#include "shell/VisualModule.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/FrameNotificacoesIntf.h"
#include "shell/ui/FrameResumoIntf.h"
#include "shell/ui/ImagensModulos.h"
#include "shell/ui/MainFormZinvo.h"

#include <QAction>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows the main window over two module lists: a small sample whose people, sales and totals are
// written here, and the program's own catalogue seen with full access. Before either window is
// created, prepararAmostra writes the settings and the user and company services into program-wide
// state. Module managers and bar factories are static locals, filled on first use and shared by
// later pictures, because the windows are built from references to them. What needs a visible
// window, such as an open menu or the notifications panel, waits in DepoisDeExibir.
const QString AmostraEmpresaA = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString AmostraEmpresaB = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

// Builds a read-only grid that selects whole rows and belongs to parent. The number of columns
// comes from colunas, so extra texts in a row are left out.
QTableWidget* tabelaAmostra(QWidget* parent, const QStringList& colunas, const QList<QStringList>& linhas)
{
    auto* t = new QTableWidget(int(linhas.size()), int(colunas.size()), parent);
    t->setHorizontalHeaderLabels(colunas);
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < colunas.size(); ++c) {
            // value(c) gives an empty text when a row is shorter than the header, where an index
            // would be out of range.
            auto* item = new QTableWidgetItem(linhas[r].value(c));
            // Money is recognised by its prefix alone: "R$ 4.580,00" goes to the right, while
            // "1024" stays on the left.
            if (linhas[r].value(c).startsWith(u"R$"_s) || linhas[r].value(c).startsWith(u"-R$"_s))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, item);
        }
    // Widths are measured from the cells, so this has to follow the loop that fills them.
    t->resizeColumnsToContents();
    return t;
}

// A list screen as the registers will bring: a search row and the grid.
class TFormAmostraLista : public TFormBase
{
public:
    // The search row is for show: neither button is connected to anything. The widgets are
    // children of the form, which deletes them.
    TFormAmostraLista(QWidget* parent, const QStringList& colunas, const QList<QStringList>& linhas)
        : TFormBase(parent)
    {
        auto* layout = new QVBoxLayout(this);
        auto* busca = new QHBoxLayout;
        auto* rotulo = new QLabel(u"&Pesquisar:"_s, this);
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(u"Nome, CPF, CNPJ ou e-mail"_s);
        // The & in the label makes Alt+P a shortcut, and the buddy is the widget that then gets
        // the focus.
        rotulo->setBuddy(edit);
        busca->addWidget(rotulo);
        busca->addWidget(edit, 1);
        busca->addWidget(new QPushButton(u"Pesquisar"_s, this));
        busca->addWidget(new QPushButton(u"Novo"_s, this));
        layout->addLayout(busca);
        // Only the grid has a stretch factor in this layout, so it takes the spare height.
        layout->addWidget(tabelaAmostra(this, colunas, linhas), 1);
    }
};

class TResumoAmostra : public QTableWidget, public IFrameResumo
{
public:
    // Each row must hold at least two texts, a caption and a value, since both are read by index
    // without a check.
    TResumoAmostra(const QList<QStringList>& linhas) : QTableWidget(int(linhas.size()), 2)
    {
        horizontalHeader()->setVisible(false);
        verticalHeader()->setVisible(false);
        setShowGrid(false);
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        for (int r = 0; r < linhas.size(); ++r) {
            setItem(r, 0, new QTableWidgetItem(linhas[r][0]));
            auto* valor = new QTableWidgetItem(linhas[r][1]);
            valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The sign is read from the text: "-R$ 1.090,00" turns red and "R$ 820,00" does not.
            if (linhas[r][1].startsWith(u'-'))
                valor->setForeground(Qt::red);
            setItem(r, 1, valor);
        }
        verticalHeader()->setDefaultSectionSize(24);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With the scroll bar off, the height must fit all the rows: three rows give 24 * 3 + 4 =
        // 76 pixels. The 24 repeats the section size set above, so change both together.
        setFixedHeight(24 * int(linhas.size()) + 4);
    }
    bool Ativo() const override { return m_ativo; }
    // Just keeps the flag for Ativo; the table looks the same either way.
    void SetAtivo(bool v) override { m_ativo = v; }

private:
    bool m_ativo = false;
};

class TModuloAmostra : public TVisualModule
{
public:
    // A negative barra keeps the module off the toolbar; zero or more is its place there. An empty
    // form stands for a module without a screen. No permission is asked for, so the sample does
    // not depend on the user's rights.
    TModuloAmostra(const QString& id, const QString& categoria, const QString& titulo, int imagem, int barra,
                   TFormClass form, bool widgets = false)
        : m_widgets(widgets)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetImageIndex(imagem);
        SetInToolbar(barra >= 0);
        SetToolbarIndex(barra);
        SetRequirePermission(false);
        SetFormClass(std::move(form));
    }
    // Adds the dashboard panels, and only for a module built with widgets set. The main window's
    // instance is used unchecked, so it must exist by then.
    void CreateWidgets() override
    {
        if (!m_widgets)
            return;
        TFormMain::Instancia()->AddWidget(u"Contas a Pagar e Receber"_s,
                                          new TResumoAmostra({{u"A receber hoje"_s, u"R$ 12.480,00"_s},
                                                              {u"A pagar hoje"_s, u"R$ 3.215,40"_s},
                                                              {u"Vencidas"_s, u"-R$ 1.090,00"_s}}));
        TFormMain::Instancia()->AddWidget(u"Contas Bancárias"_s,
                                          new TResumoAmostra({{u"Banco do Brasil - C/C 12345-6"_s, u"R$ 48.900,12"_s},
                                                              {u"Itaú - C/C 98765-4"_s, u"-R$ 2.310,00"_s},
                                                              {u"Caixa da agência"_s, u"R$ 820,00"_s}}));
    }

private:
    bool m_widgets;
};

// The notifications panel of the sample: two cards.
class TFrameNotificacoesAmostra : public QWidget, public IFrameNotificacoes
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the meta-object system construct the panel from its registered class, which
    // the window knows only by name.
    Q_INVOKABLE explicit TFrameNotificacoesAmostra(QWidget* parent = nullptr) : QWidget(parent)
    {
        m_sino = new QAction(TImagensModulos::Icone(54), u"Notificações"_s, this);
        // m_clique is empty until SetOnBarButtonClick is called, and calling an empty
        // std::function throws, hence the test.
        connect(m_sino, &QAction::triggered, this, [this] {
            if (m_clique)
                m_clique();
        });
        auto* layout = new QVBoxLayout(this);
        auto* barra = new QHBoxLayout;
        auto* titulo = new QLabel(u"<b>Notificações</b>"_s, this);
        barra->addWidget(titulo, 1);
        barra->addWidget(new QPushButton(u"Limpar"_s, this));
        layout->addLayout(barra);
        const auto cartao = [&](const QString& t, const QString& d, const QString& quando, bool novo) {
            auto* c = new QLabel(this);
            c->setWordWrap(true);
            c->setFrameShape(QFrame::StyledPanel);
            c->setMargin(8);
            // The title is filled into its own pattern before the two parts are joined, so a %
            // mark in it cannot catch the later arguments. arg(d, quando) replaces both places in
            // one pass, which protects d in the same way. The label reads the result as rich text.
            c->setText((novo ? u"<b>%1</b>"_s : u"%1"_s).arg(t) + u"<br><br>%1<br><br><span style='color:gray'>%2</span>"_s.arg(d, quando));
            layout->addWidget(c);
        };
        cartao(u"Confira as novidades!"_s, u"Clique aqui para conhecer os novos recursos e melhorias do Zinvo."_s,
               u"15 de março de 2025 às 09:12:40"_s, true);
        cartao(u"Erro ao enviar e-mail para o responsável da tarefa."_s, u"Tarefa: ligar para o cliente João Silva."_s,
               u"14 de março de 2025 às 17:03:05"_s, false);
        // The stretch takes the spare height, which keeps the cards together at the top.
        layout->addStretch(1);
    }
    QAction* ActionNotificacoes() const override { return m_sino; }
    void SetOnBarButtonClick(std::function<void()> e) override { m_clique = std::move(e); }
    void MarcarTodasComoVisualizadas() override {}
    void OcultarNotificacoesDesktop() override {}

private:
    QAction* m_sino;
    std::function<void()> m_clique;
};

class TFormMainAmostra : public TFormMainZinvo
{
public:
    using TFormMainZinvo::TFormMainZinvo;

protected:
    // Must match the class that prepararAmostra adds to the registry, because the panel is asked
    // for by this text.
    QString ClasseFrameNotificacoes() const override { return u"TFrameNotificacoesAmostra"_s; }
};

// Registers the parameter the first time and writes the value every time, so a value changed by an
// earlier picture is put back.
void registrarAmostra(const QString& nome, const QVariant& valor)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(nome))
        p.RegisterParam(nome, valor, TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
    p.SetParamValue(nome, valor);
}

// The list is filled on the first call and reused afterwards. The order of registration matters:
// abrirDuasAbas takes the first two modules by position, and those are the ones with a list
// screen.
TModuleManager& modulosAmostra()
{
    static TModuleManager m;
    if (m.ModuleCount() == 0) {
        // The two numbers after the caption are the image and the toolbar place. The places run 0,
        // 3, 4 and 1 in order of registration, so the toolbar does not follow the order of the
        // calls.
        m.RegisterModule(TModule::Criar<TModuloAmostra>(
            u"{5B0A3C21-0000-4000-8000-000000000001}"_s, u"&Cadastros"_s, u"&Pessoas"_s, 0, 0, [](QWidget* owner) -> QWidget* {
                return new TFormAmostraLista(owner, {u"Nome"_s, u"CPF/CNPJ"_s, u"E-mail"_s, u"Telefone"_s, u"Cidade"_s},
                                             {{u"João da Silva"_s, u"123.456.789-09"_s, u"joao.silva@exemplo.com.br"_s,
                                               u"(11) 98765-4321"_s, u"São Paulo/SP"_s},
                                              {u"Maria Oliveira"_s, u"987.654.321-00"_s, u"maria@exemplo.com.br"_s,
                                               u"(21) 99876-5432"_s, u"Rio de Janeiro/RJ"_s},
                                              {u"Viagens Sol e Mar Ltda."_s, u"11.222.333/0001-81"_s,
                                               u"contato@solemar.com.br"_s, u"(71) 3344-5566"_s, u"Salvador/BA"_s}});
            }));
        m.RegisterModule(TModule::Criar<TModuloAmostra>(
            u"{5B0A3C21-0000-4000-8000-000000000002}"_s, u"&Cadastros"_s, u"&Vendas"_s, 1, 3,
            [](QWidget* owner) -> QWidget* {
                return new TFormAmostraLista(owner, {u"Número"_s, u"Data"_s, u"Cliente"_s, u"Produto"_s, u"Valor"_s},
                                             {{u"1024"_s, u"14/03/2025"_s, u"João da Silva"_s, u"Pacote Porto Seguro"_s,
                                               u"R$ 4.580,00"_s},
                                              {u"1025"_s, u"15/03/2025"_s, u"Maria Oliveira"_s, u"Aéreo GRU-LIS"_s,
                                               u"R$ 6.912,35"_s}});
            }));
        // No screen, only a menu entry; the final true makes this the one sample module that
        // brings dashboard panels.
        m.RegisterModule(TModule::Criar<TModuloAmostra>(u"{5B0A3C21-0000-4000-8000-000000000003}"_s, u"&Financeiro"_s,
                                                        u"&Contas a Pagar/Receber"_s, 3, 4, TFormClass(), true));
        m.RegisterModule(TModule::Criar<TModuloAmostra>(u"{5B0A3C21-0000-4000-8000-000000000004}"_s, u"&Cadastros"_s,
                                                        u"Tarefas"_s, 4, 1, TFormClass()));
    }
    return m;
}

// The arguments are evaluated before f is constructed, so the factory is built on a list already
// filled. The categories are set again on every call.
TExpressBarsFactory& fabricaAmostra()
{
    static TExpressBarsFactory f(modulosAmostra(), GetParamManager());
    f.SetCategoryItems(TExpressBarsFactory::CategoriasMenu());
    return f;
}

// The settings and the registers' services of the sample user and companies.
void prepararAmostra()
{
    // A version that the program has already set is kept.
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(u"25.2.3.1"_s);
    registrarAmostra(TTemaDX::NomeParametro(), TTemaDX::Claro());
    registrarAmostra(u"UserCompany"_s, AmostraEmpresaA);
    registrarAmostra(TFormMain::ParamHabilitarDashboard(), true);
    registrarAmostra(TFormMain::ParamResumoGeralExpandido(), true);
    registrarAmostra(TFormMain::ParamNaoPerguntarParaFechar(), false);
    TServicosCadastro::SetListaMenu([] { return QStringList{AmostraEmpresaA, AmostraEmpresaB}; });
    // Ignores the list it is given and always makes the first company the current one.
    TServicosCadastro::SetDefinirEmpresaAtual([](const QStringList&) { GetParamManager().SetCompanyID(AmostraEmpresaA); });
    // Every id other than the first company's gets the second name.
    TServicosCadastro::SetNomeEmpresa(
        [](const QString& id) { return id == AmostraEmpresaA ? u"Agência Central"_s : u"Filial Praia"_s; });
    TServicosCadastro::SetNomeUsuario([] { return u"Ana Souza"_s; });
    // The class stays in the registry for the whole process, so later pictures must not add it
    // again.
    if (!TAppRegistry::Instance().FindClassByName(u"TFrameNotificacoesAmostra"_s))
        TAppRegistry::Instance().AddClass<TFrameNotificacoesAmostra>();
}

std::unique_ptr<TFormMainZinvo> janelaAmostra()
{
    // The settings and services must be in place before the window is created from them.
    prepararAmostra();
    auto janela = TFormMain::Criar<TFormMainAmostra>(fabricaAmostra(), modulosAmostra(), GetParamManager());
    // Clears a maximized state, if there is one, so that the fixed size below holds and the
    // pictures come out equal in size.
    janela->setWindowState(Qt::WindowNoState);
    janela->resize(1180, 700);
    return janela;
}

// Opens people and sales, the modules at positions 0 and 1. The casts hold because modulosAmostra
// registers nothing but TModuloAmostra, which is a TVisualModule.
void abrirDuasAbas(TFormMainZinvo& janela)
{
    janela.AbrirModule(static_cast<TVisualModule*>(modulosAmostra().GetModules(0)));
    janela.AbrirModule(static_cast<TVisualModule*>(modulosAmostra().GetModules(1)));
}

// The program's own module list, as a full-access user with two companies gets it after login.
class TFormMainCatalogo : public TFormMainAmostra
{
public:
    using TFormMainAmostra::TFormMainAmostra;

protected:
    // The answer does not depend on the module, so no entry of the catalogue is held back here.
    bool ModuloDisponivel(TModule*) override { return true; }
};

TModuleManager& modulosCatalogo()
{
    static TModulePermissionManager conjuntos;
    static TModuleManager m;
    if (m.ModuleCount() == 0) {
        TAppRegistry& registro = TAppRegistry::Instance();
        // conjuntos is a static local and must not be deleted, hence the deleter that does
        // nothing. The registry has it only while the catalogue is being registered; the entry is
        // removed at the end of this block.
        registro.Add<IModulePermissionSets>(std::shared_ptr<IModulePermissionSets>(&conjuntos, [](IModulePermissionSets*) {}), true);
        TCatalogoModulos::TCondicoes c;
        c.AcessoTotal = true;
        c.PermissaoPessoas = true;
        c.TotalEmpresas = 2;
        // Set before anything is registered, so that messages sent during registration are
        // dropped.
        conjuntos.SetReceptorMensagens([](const QString&) {});
        // The initial sets go first, then the permissions, then the modules; the last two get the
        // same conditions.
        TCatalogoModulos::RegistrarConjuntosIniciais(conjuntos);
        TCatalogoModulos::RegistrarPermissoes(conjuntos, c);
        TCatalogoModulos::RegistrarModulos(m, c);
        registro.Remove<IModulePermissionSets>();
    }
    return m;
}

// The main window over the catalogue with one category's menu open below its title.
std::unique_ptr<QWidget> janelaCatalogoComMenu(const QString& categoria)
{
    prepararAmostra();
    // Built on the first call and shared by every menu picture, like the static list it refers to.
    static TExpressBarsFactory fabrica(modulosCatalogo(), GetParamManager());
    fabrica.SetCategoryItems(TExpressBarsFactory::CategoriasMenu());
    auto janela = TFormMain::Criar<TFormMainCatalogo>(fabrica, modulosCatalogo(), GetParamManager());
    janela->setWindowState(Qt::WindowNoState);
    janela->resize(1180, 700);
    TFormMain* alvo = janela.get();
    // Waits until the window is shown, when the menu bar has its final geometry. categoria is
    // captured by value because the caller's string is gone by then; alvo stays valid when the
    // owning pointer moves to the caller.
    DepoisDeExibir(alvo, [alvo, categoria] {
        QMenuBar* barra = alvo->BarManager()->MainMenu();
        // Titles are compared exactly, with the & mark included. If none matches, no menu opens
        // and the window is pictured without one. The lower left corner of the title is converted
        // from menu bar to window coordinates, which puts the menu right below it.
        for (QAction* a : barra->actions())
            if (a->menu() && a->menu()->title() == categoria)
                FixarMenuAberto(alvo, a->menu(), barra->mapTo(alvo, barra->actionGeometry(a).bottomLeft()));
    });
    return janela;
}

} // namespace

ZINVO_SCREENSHOT(JanelaPrincipal, "janela-principal")
{
    auto janela = janelaAmostra();
    abrirDuasAbas(*janela);
    return janela;
}

ZINVO_SCREENSHOT(JanelaPrincipalNotificacoes, "janela-principal-notificacoes")
{
    auto janela = janelaAmostra();
    abrirDuasAbas(*janela);
    TFormMainZinvo* alvo = janela.get();
    // The panel is toggled only once the window is visible. alvo is a plain pointer because janela
    // has been handed to the caller by then.
    DepoisDeExibir(alvo, [alvo] { alvo->AlternarNotificacoes(); });
    return janela;
}

ZINVO_SCREENSHOT(JanelaPrincipalFechar, "janela-principal-pergunta-fechar")
{
    // This picture creates no main window and so skips prepararAmostra; the parameter is set here
    // because no earlier picture may have registered it.
    registrarAmostra(TFormMain::ParamNaoPerguntarParaFechar(), false);
    return TPergunta::CriarDialogo(TFormMain::InfoPerguntaFechar());
}

ZINVO_SCREENSHOT(JanelaMenuCadastros, "janela-principal-menu-cadastros")
{
    return janelaCatalogoComMenu(u"&Cadastros"_s);
}

ZINVO_SCREENSHOT(JanelaMenuFinanceiro, "janela-principal-menu-financeiro")
{
    return janelaCatalogoComMenu(u"&Financeiro"_s);
}

ZINVO_SCREENSHOT(JanelaMenuRelatorios, "janela-principal-menu-relatorios")
{
    return janelaCatalogoComMenu(u"&Relatórios"_s);
}

ZINVO_SCREENSHOT(JanelaMenuMarketing, "janela-principal-menu-marketing")
{
    return janelaCatalogoComMenu(u"&Marketing"_s);
}

// The & has to stand where the menu's own title has it, here after the first letter, or the search
// finds nothing.
ZINVO_SCREENSHOT(JanelaMenuFuncionarios, "janela-principal-menu-funcionarios")
{
    return janelaCatalogoComMenu(u"F&uncionários"_s);
}

// This title has no & mark and is passed without one.
ZINVO_SCREENSHOT(JanelaMenuCVC, "janela-principal-menu-cvc")
{
    return janelaCatalogoComMenu(u"CVC"_s);
}

ZINVO_SCREENSHOT(JanelaMenuFerramentas, "janela-principal-menu-ferramentas")
{
    return janelaCatalogoComMenu(u"F&erramentas"_s);
}

ZINVO_SCREENSHOT(JanelaMenuAjuda, "janela-principal-menu-ajuda")
{
    return janelaCatalogoComMenu(u"&Ajuda"_s);
}

#include "TelasJanelaPrincipal.moc"
