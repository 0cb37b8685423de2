/*
 * Builds the theme menu and applies the chosen theme to the whole application as a Qt style plus a
 * palette. CriarMenuTemas settles which theme is current, adds one checkable action per name and
 * applies the theme once; later choices go straight to the static AplicarTema. That method also
 * stores the name in the parameter, which is what AlterarEsquemaCoresSistema reads when the
 * desktop changes between light and dark.
 */
#include "forms/ui/TemaDX.h"

#include "forms/TemaHelper.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

const QString kFusion = u"Fusion"_s;

// setStyle deletes the old style and repolishes every widget: only when it really changes.
QStyle* usarEstilo(const QString& nome)
{
    if (QApplication::style()->name().compare(nome, Qt::CaseInsensitive) != 0) {
        // An unknown style name makes create return null, and the current style then stays.
        if (QStyle* estilo = QStyleFactory::create(nome))
            QApplication::setStyle(estilo);
    }
    return QApplication::style();
}

} // namespace

QString TTemaDX::NomeParametro() { return u"Tema"_s; }
QString TTemaDX::Claro() { return u"Claro"_s; }
QString TTemaDX::Escuro() { return u"Escuro"_s; }
QString TTemaDX::PadraoSistema() { return u"Padrão do sistema"_s; }
QString TTemaDX::Separador() { return u"---"_s; }

void TTemaDX::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(NomeParametro(), QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
}

TTemaDX::TTemaDX(QMenuBar* BarManager, TParamManager& params)
    : FTemaAtual(params.GetParamValue(NomeParametro()).toString()), FBarManager(BarManager), FParams(params)
{
}

QStringList TTemaDX::ListaTemas()
{
    // The vendor skin package does not exist here: no skins beyond the three palettes.
    const QStringList skins;
    QStringList lista{Claro(), Escuro(), PadraoSistema()};
    if (!skins.isEmpty())
        lista << Separador() << skins;
    return lista;
}

QMenu* TTemaDX::CriarMenuTemas(QMenu* Menu)
{
    Q_ASSERT(Menu);
    const QStringList lista = ListaTemas();
    if (lista.isEmpty())
        return nullptr;
    // A stored name that is not a selectable entry falls back to the system default, so one action
    // of the menu is always checked.
    if (!lista.contains(FTemaAtual) || FTemaAtual == Separador())
        FTemaAtual = PadraoSistema();

    Menu->addSeparator();
    QMenu* temas = Menu->addMenu(u"&Temas"_s);
    auto* grupo = new QActionGroup(temas);
    grupo->setExclusive(true);
    // The actions capture this pointer rather than the TTemaDX object, so they do not depend on
    // its lifetime; the parameter manager, though, must outlive the menu.
    TParamManager* params = &FParams;
    for (const QString& nome : lista) {
        if (nome == Separador()) {
            temas->addSeparator();
            continue;
        }
        QAction* acao = temas->addAction(nome);
        acao->setCheckable(true);
        acao->setChecked(nome == FTemaAtual);
        grupo->addAction(acao);
        // triggered answers the user's choice and not setChecked, so building the menu applies
        // nothing by itself.
        QObject::connect(acao, &QAction::triggered, temas, [nome, params] { AplicarTema(nome, *params); });
    }
    // Also writes the name back, so a fallback made above replaces the stored value.
    AplicarTema(FTemaAtual, FParams);
    return temas;
}

QPalette TTemaDX::PaletaClara()
{
    // A temporary Fusion style supplies its palette without touching the style in use, and is
    // deleted on return.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(kFusion));
    return fusion ? fusion->standardPalette() : QPalette();
}

QPalette TTemaDX::PaletaEscura()
{
    const QColor janela(45, 45, 48);
    const QColor base(30, 30, 30);
    const QColor texto(241, 241, 241);
    const QColor desativado(128, 128, 128);
    const QColor destaque(0, 122, 204);

    QPalette p;
    p.setColor(QPalette::Window, janela);
    p.setColor(QPalette::WindowText, texto);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, janela);
    p.setColor(QPalette::ToolTipBase, janela);
    p.setColor(QPalette::ToolTipText, texto);
    p.setColor(QPalette::PlaceholderText, desativado);
    p.setColor(QPalette::Text, texto);
    p.setColor(QPalette::Button, janela);
    p.setColor(QPalette::ButtonText, texto);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(86, 156, 214));
    p.setColor(QPalette::LinkVisited, QColor(197, 134, 192));
    p.setColor(QPalette::Highlight, destaque);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, janela.lighter(150));
    p.setColor(QPalette::Midlight, janela.lighter(125));
    p.setColor(QPalette::Mid, janela.darker(125));
    p.setColor(QPalette::Dark, janela.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    // These must follow the calls above: setColor without a group sets the colour for all groups,
    // and would overwrite the disabled ones.
    for (QPalette::ColorRole papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                      QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, papel, desativado);
    p.setColor(QPalette::Disabled, QPalette::Highlight, janela.lighter(130));
    return p;
}

// The three built-in names use Fusion with a light or dark palette, the system default choosing by
// the desktop's current scheme. Another name brings back the style and palette saved at the start.
void TTemaDX::AplicarTema(const QString& Nome, TParamManager& params)
{
    // The desktop's own look must be known before the first palette of ours replaces it.
    TTemaHelper::GuardarAparenciaInicial();

    bool escuro = false;
    bool nosso = true;
    if (Nome == Claro())
        escuro = false;
    else if (Nome == Escuro())
        escuro = true;
    else if (Nome == PadraoSistema())
        escuro = TTemaHelper::ObterEsquemaCorWindows() == TEsquemaCores::ecEscuro;
    else
        nosso = false;

    if (nosso) {
        // The style goes first, so that the palette set after it is the one that stays.
        usarEstilo(kFusion);
        QApplication::setPalette(escuro ? PaletaEscura() : PaletaClara());
    } else {
        usarEstilo(TTemaHelper::EstiloInicial());
        QApplication::setPalette(TTemaHelper::PaletaInicial());
    }
    // Stores the name as chosen, not the light or dark it led to, so the system default can keep
    // following the desktop.
    params.SetParamValue(NomeParametro(), Nome);
}

void TTemaDX::AlterarEsquemaCoresSistema(TParamManager& params)
{
    // A fixed light or dark choice is left alone when the desktop's scheme changes.
    if (params.GetParamValue(NomeParametro()).toString() == PadraoSistema())
        AplicarTema(PadraoSistema(), params);
}
