// Inside the editors of every list the menus open: the first row's editor and a new record's get
// every tab page shown and every enabled button and tool-bar action of their own pressed; the
// list's pop-up menu on the first row has every entry triggered. Questions are refused (nothing is
// deleted for good), editors are left with Cancelar. No path may end in the unexpected-error dialog.
#include "Varredura.h"

#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "shell/ui/FormTabSheet.h"
#include "support/Aguardar.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <iostream>
#include <set>

namespace {

// Paths skipped by name, with the reason beside each.
const QStringList EditoresPulados = {
};

bool editoresPulado(const QString& caminho)
{
    return std::any_of(EditoresPulados.begin(), EditoresPulados.end(),
                       [&caminho](const QString& p) { return caminho.endsWith(p); });
}

QString editoresTexto(const QString& texto) { return QString(texto).remove(u'&').trimmed(); }

// A pop-up menu opened by `abrir` (a right click, whether the menu pops up or runs its own
// loop): its entries' paths, and each one picked as the mouse would, the menu opened again for it.
class TMenuDeContexto
{
public:
    static QStringList Entradas(const std::function<void()>& abrir)
    {
        QStringList r;
        // Gone with the call: a menu that never came leaves no timer behind.
        QObject vida;
        QTimer::singleShot(20, &vida, [&r] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator() && a->isVisible() && a->isEnabled() && !a->menu() &&
                        !varreduraEncerra(a->text()))
                        r << editoresTexto(a->text());
                menu->close();
            }
        });
        abrir();
        QTest::qWait(40);
        return r;
    }
    // False when the menu did not come or had no such entry.
    static bool Escolher(const std::function<void()>& abrir, const QString& entrada)
    {
        bool escolhida = false;
        QObject vida;
        QTimer::singleShot(20, &vida, [&escolhida, entrada] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled() && editoresTexto(a->text()) == entrada) {
                    escolhida = true;
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    break;
                }
            if (!escolhida)
                menu->close();
        });
        abrir();
        QTest::qWait(40);
        return escolhida;
    }
};

// A right click on the first row of a grid: on its rows' area, or through the custom menu signal
// of the grid or of its site, whichever the window listens to.
std::function<void()> editoresCliqueDireito(TGrid* grade)
{
    QPointer<TGrid> g = grade;
    return [g] {
        if (!g)
            return;
        TGridSite* site = g->Site();
        const QRect linha = site->RowRect(0);
        const QPoint ponto(linha.left() + std::min(linha.width() / 2, 200), linha.center().y());
        QTest::mouseClick(site->viewport(), Qt::LeftButton, {}, ponto);
        if (!g)
            return;
        for (QWidget* w : std::initializer_list<QWidget*>{g, site}) {
            if (w->contextMenuPolicy() == Qt::CustomContextMenu) {
                emit w->customContextMenuRequested(site->viewport()->mapTo(w, ponto));
                return;
            }
        }
        QContextMenuEvent e(QContextMenuEvent::Mouse, ponto, site->viewport()->mapToGlobal(ponto));
        QCoreApplication::sendEvent(site->viewport(), &e);
    };
}

// Presses what a window offers, tab page by tab page: its tool bars' actions (and their menus'),
// its buttons (a button's menu entries instead of the button), the loose tool buttons and the
// right-click menus of its grids. Each control once; the walk stops when the window goes.
class TExploradorEditor
{
public:
    TExploradorEditor(QWidget& janela, const QString& caminho, QString& contexto, QList<QObject*> fora = {})
        : m_janela(&janela), m_caminho(caminho), m_contexto(contexto)
    {
        for (QObject* o : fora)
            m_feitos.insert(o);
    }

    int Pressionados = 0;
    bool ComMenusDasGrades = true;
    // Controls after which the window was gone.
    QStringList Fecharam;

    void Executar()
    {
        QTest::qWait(20);
        pressionarVisiveis(u"Detalhes"_s);
        QList<QPointer<QTabWidget>> abas;
        if (m_janela)
            for (QTabWidget* t : m_janela->findChildren<QTabWidget*>())
                abas << t;
        for (qsizetype k = 0; k < abas.size() && m_janela; ++k) {
            QPointer<QTabWidget> t = abas[k];
            for (int i = 0; t && m_janela && i < t->count(); ++i) {
                if (!t->isTabEnabled(i) || !t->isTabVisible(i))
                    continue;
                const QString pagina = editoresTexto(t->tabText(i));
                m_contexto = m_caminho + u" > ["_s + pagina + u']';
                t->setCurrentIndex(i);
                QTest::qWait(10);
                pressionarVisiveis(pagina);
                // Tab widgets the page just made.
                if (m_janela)
                    for (QTabWidget* nova : m_janela->findChildren<QTabWidget*>())
                        if (!abas.contains(nova))
                            abas << nova;
            }
        }
    }

private:
    bool vivo() const { return m_janela && m_janela->isVisible(); }

    void pressionar(QObject* controle, const QString& pagina, const QString& nome, const std::function<void()>& f)
    {
        if (!vivo() || m_feitos.count(controle))
            return;
        m_feitos.insert(controle);
        const QString caminho = m_caminho + u" > ["_s + pagina + u"] > "_s + nome;
        if (editoresPulado(caminho))
            return;
        m_contexto = caminho;
        ++Pressionados;
        if (qEnvironmentVariableIsSet("EDITORES_DEPURAR"))
            std::cerr << "  " << caminho.toStdString() << std::endl;
        f();
        QTest::qWait(5);
        if (!vivo())
            Fecharam << caminho;
    }

    static QString nomeAcao(const QAction* a)
    {
        for (const QString& t : {a->text(), a->toolTip(), a->objectName()})
            if (!editoresTexto(t).isEmpty())
                return editoresTexto(t);
        return u"(sem nome)"_s;
    }

    void pressionarAcao(QAction* a, const QString& pagina, const QString& prefixo)
    {
        if (!a || a->isSeparator() || !a->isVisible() || !a->isEnabled() || m_feitos.count(a))
            return;
        const QString texto = nomeAcao(a);
        if (varreduraEncerra(texto))
            return;
        if (QMenu* m = a->menu()) {
            m_feitos.insert(a);
            emit m->aboutToShow();
            for (QAction* s : m->actions())
                if (vivo())
                    pressionarAcao(s, pagina, prefixo + texto + u" > "_s);
            return;
        }
        QPointer<QAction> p = a;
        pressionar(a, pagina, prefixo + texto, [p] {
            if (p)
                p->trigger();
        });
    }

    // The right-click menu of each grid's first row, every entry picked.
    void menusDasGrades(const QString& pagina)
    {
        if (!ComMenusDasGrades || !vivo())
            return;
        QList<QPointer<TGrid>> grades;
        if (vivo())
            for (TGrid* g : m_janela->findChildren<TGrid*>())
                if (g->isVisible() && !m_feitos.count(g))
                    grades << g;
        for (const QPointer<TGrid>& g : grades) {
            if (!g || !vivo() || !g->Site() || !g->Site()->RowRect(0).isValid())
                continue;
            m_feitos.insert(g.data());
            const QString grade = g->objectName().isEmpty() ? u"grade"_s : g->objectName();
            const auto abrir = editoresCliqueDireito(g.data());
            for (const QString& entrada : TMenuDeContexto::Entradas(abrir)) {
                if (!g || !vivo())
                    break;
                const QString caminho = m_caminho + u" > ["_s + pagina + u"] > "_s + grade + u" > Menu > "_s + entrada;
                if (editoresPulado(caminho))
                    continue;
                m_contexto = caminho;
                ++Pressionados;
                if (qEnvironmentVariableIsSet("EDITORES_DEPURAR"))
                    std::cerr << "  " << caminho.toStdString() << std::endl;
                TMenuDeContexto::Escolher(editoresCliqueDireito(g.data()), entrada);
                if (!vivo())
                    Fecharam << caminho;
            }
        }
    }

    void pressionarVisiveis(const QString& pagina)
    {
        // The menus first: the bars' actions can leave the first row unselected.
        menusDasGrades(pagina);
        if (!vivo())
            return;
        QList<QPointer<QToolBar>> barras;
        for (QToolBar* b : m_janela->findChildren<QToolBar*>())
            if (b->isVisible())
                barras << b;
        for (const QPointer<QToolBar>& b : barras)
            if (b && vivo())
                for (QAction* a : b->actions()) {
                    if (!b || !vivo())
                        break;
                    // A button put in the bar stands for its own action; other widgets there are
                    // the search's boxes.
                    if (QWidget* w = b->widgetForAction(a)) {
                        auto* t = qobject_cast<QToolButton*>(w);
                        if (t && a->isVisible() && t->defaultAction())
                            pressionarAcao(t->defaultAction(), pagina, QString());
                        else if (t && a->isVisible() && t->menu() && !m_feitos.count(t)) {
                            m_feitos.insert(t);
                            emit t->menu()->aboutToShow();
                            for (QAction* s : t->menu()->actions())
                                if (vivo())
                                    pressionarAcao(s, pagina, editoresTexto(t->text()) + u" > "_s);
                        }
                        continue;
                    }
                    pressionarAcao(a, pagina, QString());
                }
        QList<QPointer<QAbstractButton>> botoes;
        if (vivo())
            for (QAbstractButton* b : m_janela->findChildren<QAbstractButton*>())
                botoes << b;
        for (const QPointer<QAbstractButton>& b : botoes) {
            if (!b || !vivo() || !b->isVisible() || !b->isEnabled() || m_feitos.count(b.data()))
                continue;
            auto* botao = qobject_cast<QPushButton*>(b.data());
            auto* ferramenta = qobject_cast<QToolButton*>(b.data());
            if (!botao && !ferramenta)
                continue;
            // A tool bar's buttons are its actions; the others belong to the parts of a control
            // (a tab bar's scroll, a spin box's).
            QWidget* pai = b->parentWidget();
            if (ferramenta && (qobject_cast<QToolBar*>(pai) || qobject_cast<QTabBar*>(pai) ||
                               qobject_cast<QAbstractSpinBox*>(pai) || qobject_cast<QLineEdit*>(pai)))
                continue;
            const QString texto = editoresTexto(b->text().isEmpty() ? b->toolTip() : b->text());
            const QString nome = texto.isEmpty() ? b->objectName() : texto;
            if (nome.isEmpty() || varreduraEncerra(nome))
                continue;
            if (ferramenta && ferramenta->defaultAction()) {
                pressionarAcao(ferramenta->defaultAction(), pagina, QString());
                continue;
            }
            if (QMenu* m = botao ? botao->menu() : ferramenta->menu()) {
                m_feitos.insert(b.data());
                emit m->aboutToShow();
                for (QAction* s : m->actions())
                    if (vivo())
                        pressionarAcao(s, pagina, nome + u" > "_s);
                continue;
            }
            pressionar(b.data(), pagina, nome, [b] {
                if (b)
                    b->click();
            });
        }
    }

    QPointer<QWidget> m_janela;
    QString m_caminho;
    QString& m_contexto;
    std::set<QObject*> m_feitos;
};

} // namespace

TEST(Jornada, DentroDosEditores)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    qputenv("BROWSER", "true");
    TProgramaTeste programa;
    // Every question refused, so nothing is deleted, cancelled or sent; leaving an editor
    // discards what was changed.
    programa.Mensagens.Responder = varreduraResponder({u"Descartar"_s, u"Não"_s, u"Cancelar"_s});
    QStringList presas, exploradas, fecharam;
    int pressionados = 0;
    const int r = programa.Executar([&](TFormMain& janela) {
        // The editors stay open while they are walked: only the walk answers them.
        programa.Roteiro.Ativo = false;
        TFechaModais fecha;
        fecha.Contexto = &programa.Contexto;
        fecha.Niveis = qEnvironmentVariableIntValue("EDITORES_NIVEIS") > 0 ? qEnvironmentVariableIntValue("EDITORES_NIVEIS") : 1;
        QString caminhoEditor;
        bool explorar = false;
        int nivel = 0;
        fecha.Explorar = [&](TFormBaseEditDx& editor) {
            if (!explorar)
                return;
            // An editor opened from inside another one is named after the control that opened it.
            const QString caminho = (nivel == 0 ? caminhoEditor : programa.Contexto) + u" ("_s +
                                    QString::fromLatin1(editor.metaObject()->className()) + u')';
            const QString voltar = programa.Contexto;
            exploradas << caminho;
            ++nivel;
            const auto sair = qScopeGuard([&nivel] { --nivel; });
            TExploradorEditor x(editor, caminho, programa.Contexto, {editor.ButtonOk(), editor.ButtonCancelar(),
                                                                   editor.ActionOk(), editor.ActionCancelar()});
            x.Executar();
            pressionados += x.Pressionados;
            fecharam << x.Fecharam;
            programa.Contexto = caminho + u" > Cancelar"_s;
            (void)voltar;
        };
        const QStringList nomes = varreduraNomes(janela);
        for (const QString& nome : nomes) {
            QPointer<QAction> acao = varreduraAcao(janela, nome);
            if (!acao || !acao->isEnabled())
                continue;
            programa.Contexto = nome;
            const QList<TFormTabSheet*> antes = TFormTabSheet::Abas(janela.PageControl());
            const QWidgetList janelasAntes = QApplication::topLevelWidgets();
            explorar = false;
            acao->trigger();
            QTest::qWait(50);
            for (TFormTabSheet* aba : TFormTabSheet::Abas(janela.PageControl())) {
                if (antes.contains(aba))
                    continue;
                QPointer<TFormBaseConsultaCadastro> lista = varreduraTela<TFormBaseConsultaCadastro>(aba);
                if (lista) {
                    const auto aberta = [&lista] { return lista && lista->DataSet() && lista->DataSet()->Active(); };
                    Aguardar([&] { return !lista || aberta() || !lista->PesquisarOnShow(); }, 8000);
                    // A list that waits for its filter gets one search with the filter it opens with.
                    if (lista && !aberta() && lista->ActionPesquisar && lista->ActionPesquisar->isVisible() &&
                        lista->ActionPesquisar->isEnabled()) {
                        programa.Contexto = nome + u" > Pesquisar"_s;
                        lista->ActionPesquisar->trigger();
                        Aguardar([&] { return !lista || aberta(); }, 8000);
                    }
                    if (lista && lista->ActionNovo->isVisible() && lista->ActionNovo->isEnabled()) {
                        caminhoEditor = nome + u" > Novo"_s;
                        programa.Contexto = caminhoEditor;
                        explorar = true;
                        lista->ActionNovo->trigger();
                        explorar = false;
                    }
                    if (lista && lista->ActionEditar->isVisible() && aberta() &&
                        Aguardar([&] { return !lista || lista->ActionEditar->isEnabled(); }, 1000) && lista) {
                        caminhoEditor = nome + u" > Editar"_s;
                        programa.Contexto = caminhoEditor;
                        explorar = true;
                        lista->ActionEditar->trigger();
                        explorar = false;
                    }
                    // The list's own tool bars and the right-click menu of its first row; the
                    // editors they open are only answered.
                    if (lista && aberta()) {
                        QList<QObject*> fora{lista->ActionNovo, lista->ActionEditar, lista->ActionPesquisar,
                                             lista->ActionImprimir, lista->ActionExportarExcel,
                                             lista->ActionExportarTxt};
                        TExploradorEditor x(*lista, nome + u" > Lista"_s, programa.Contexto, fora);
                        x.Executar();
                        pressionados += x.Pressionados;
                        fecharam << x.Fecharam;
                    }
                }
                janela.CloseTab(aba->Form());
            }
            varreduraFecharNovas(janelasAntes, &janela);
        }
        presas = fecha.Presas;
    });
    EXPECT_EQ(r, 0);
    EXPECT_GT(exploradas.size(), 20);
    EXPECT_EQ(programa.ErrosInesperados, 0) << programa.ErrosEm.join(u"\n"_s).toStdString() << "\n"
                                            << programa.ErrosMostrados().join(u"\n"_s).toStdString();
    EXPECT_TRUE(presas.isEmpty()) << presas.join(u", "_s).toStdString();
    std::cout << "Editores explorados: " << exploradas.size() << ", controles pressionados: " << pressionados
              << "\nJanelas que se fecharam:\n";
    for (const QString& n : fecharam)
        std::cout << "  " << n.toStdString() << "\n";
}
