/*
 * Checks how a theme is chosen, applied, stored and offered in a menu, and how the desktop's dark
 * or light scheme is detected. The fixture pins the environment to a light GNOME desktop with an
 * empty configuration folder and keeps the setting in its own TParamManager. Style and palette
 * belong to the whole application and are not put back afterwards, so each theme test applies a
 * theme before it looks at the colours. The scheme probe receives its inputs as a value instead
 * and needs no environment.
 */
#include "forms/TemaHelper.h"
#include "forms/ui/ApplicationHelper.h"
#include "forms/ui/TemaDX.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets an environment variable for the test's duration.
class EnvGuard
{
public:
    // The old value is saved in the initialiser list, before the body overwrites it. Only the
    // pointer to the name is kept, so the name must outlive the guard, as a literal does.
    EnvGuard(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        // A variable that was unset must be removed again; qgetenv alone cannot tell it from an
        // empty one.
        if (m_had)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_saved;
};

void writeFile(const QString& path, const QByteArray& text)
{
    // Creates the folders on the way, such as gtk-3.0, because opening a file for writing does
    // not.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QColor appWindow()
{
    // Names the Active group explicitly, so the result does not depend on the palette's current
    // group.
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}

class TemaDXTest : public ::testing::Test
{
protected:
    TemaDXTest()
        : m_gtk("GTK_THEME", "Adwaita"), m_config("XDG_CONFIG_HOME", m_dir.path().toUtf8()),
          m_desktop("XDG_CURRENT_DESKTOP", "GNOME")
    {
        m_params.RegisterParam(TTemaDX::NomeParametro(), QString(), TParamSystemScope::ssGlobal,
                               TParamPersistenceScope::psSession);
    }
    QString tema() const { return m_params.GetParamValue(TTemaDX::NomeParametro()).toString(); }

    // Members are built in this order, and m_config needs the folder's path, so m_dir must stay
    // before it. On destruction the variables are restored before the folder is removed.
    QTemporaryDir m_dir;
    EnvGuard m_gtk;
    EnvGuard m_config;
    EnvGuard m_desktop;
    TParamManager m_params;
};

} // namespace

TEST_F(TemaDXTest, ApplyingANameSetsStylePaletteAndSetting)
{
    const QColor light = TTemaDX::PaletaClara().color(QPalette::Window);
    const QColor dark = TTemaDX::PaletaEscura().color(QPalette::Window);
    // Were the two colours equal, the comparisons below could not tell the themes apart.
    ASSERT_NE(light, dark);
    EXPECT_LT(dark.lightness(), 128);
    EXPECT_GE(light.lightness(), 128);

    struct Case
    {
        QString name;
        QColor window;
    };
    const Case cases[] = {
        {u"Escuro"_s, dark},
        {u"Claro"_s, light},
        {u"Padrão do sistema"_s, light}, // GTK_THEME says light
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TTemaDX::AplicarTema(c.name, m_params);
        EXPECT_EQ(appWindow(), c.window);
        EXPECT_EQ(QApplication::style()->name().toLower(), u"fusion"_s);
        EXPECT_EQ(tema(), c.name);
    }

    // A skin the program does not have: the desktop's own look, and the name is still kept.
    TTemaDX::AplicarTema(u"VisualStudio2013Blue"_s, m_params);
    // An unknown name brings back the style and palette the program started with, not those of the
    // theme applied just before.
    EXPECT_EQ(QApplication::style()->name().toLower(), TTemaHelper::EstiloInicial().toLower());
    EXPECT_EQ(appWindow(), TTemaHelper::PaletaInicial().color(QPalette::Active, QPalette::Window));
    EXPECT_EQ(tema(), u"VisualStudio2013Blue"_s);
}

TEST_F(TemaDXTest, SystemChoiceFollowsTheDesktopOnlyWhileChosen)
{
    const QColor light = TTemaDX::PaletaClara().color(QPalette::Window);
    const QColor dark = TTemaDX::PaletaEscura().color(QPalette::Window);

    TTemaDX::AplicarTema(TTemaDX::PadraoSistema(), m_params);
    EXPECT_EQ(appWindow(), light);
    {
        // Hides the fixture's light value inside these braces only; once they close, GTK_THEME is
        // Adwaita again and the next notice turns the window light.
        EnvGuard darkDesktop("GTK_THEME", "Adwaita:dark");
        TTemaDX::AlterarEsquemaCoresSistema(m_params);
        EXPECT_EQ(appWindow(), dark);
    }
    TTemaDX::AlterarEsquemaCoresSistema(m_params);
    EXPECT_EQ(appWindow(), light);

    TTemaDX::AplicarTema(TTemaDX::Claro(), m_params);
    // Stays dark until the test ends, yet the notice must change nothing, because Claro is an
    // explicit choice.
    EnvGuard darkDesktop("GTK_THEME", "Adwaita:dark");
    TTemaDX::AlterarEsquemaCoresSistema(m_params);
    EXPECT_EQ(appWindow(), light);
    EXPECT_EQ(tema(), TTemaDX::Claro());
}

TEST_F(TemaDXTest, MenuListsTheChoicesChecksTheCurrentAndAppliesAClick)
{
    struct Case
    {
        QString stored;
        QString checked;
    };
    // Any stored name that is not among the entries falls back to the system choice, be it an old
    // skin, an empty value or a separator.
    const Case cases[] = {
        {u"Escuro"_s, u"Escuro"_s},
        {u"VisualStudio2013Blue"_s, u"Padrão do sistema"_s}, // a skin no longer available
        {QString(), u"Padrão do sistema"_s},
        {u"---"_s, u"Padrão do sistema"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        m_params.SetParamValue(TTemaDX::NomeParametro(), c.stored);
        QMenu ferramentas;
        QMenu* temas = nullptr;
        {
            // This local object hides the fixture's tema() inside the braces; the calls further
            // down reach the method again.
            TTemaDX tema(nullptr, m_params);
            temas = tema.CriarMenuTemas(&ferramentas);
        } // the entries outlive the object
        ASSERT_NE(temas, nullptr);
        EXPECT_EQ(temas->title(), u"&Temas"_s);
        // The two actions are the separator and the submenu.
        ASSERT_EQ(ferramentas.actions().size(), 2);
        EXPECT_TRUE(ferramentas.actions().first()->isSeparator());

        QStringList names, checked;
        QAction* escuro = nullptr;
        for (QAction* a : temas->actions()) {
            names << a->text();
            if (a->isChecked())
                checked << a->text();
            if (a->text() == TTemaDX::Escuro())
                escuro = a;
        }
        EXPECT_EQ(names, (QStringList{u"Claro"_s, u"Escuro"_s, u"Padrão do sistema"_s}));
        EXPECT_EQ(checked, QStringList{c.checked});
        // Building the menu also rewrites the setting: a stored name without an entry is replaced
        // by the system choice.
        EXPECT_EQ(tema(), c.checked);

        ASSERT_NE(escuro, nullptr);
        // Starts from Claro so that the click makes a real change, also in the case where Escuro
        // was already stored.
        TTemaDX::AplicarTema(TTemaDX::Claro(), m_params);
        // The TTemaDX that built the menu is gone by now, so the action's handler must not depend
        // on it.
        escuro->trigger();
        EXPECT_EQ(tema(), TTemaDX::Escuro());
        EXPECT_EQ(appWindow(), TTemaDX::PaletaEscura().color(QPalette::Window));
        EXPECT_TRUE(escuro->isChecked());
    }
}

TEST(TemaHelper, DesktopColourSchemeProbe)
{
    struct Case
    {
        const char* name;
        QString gtkTheme;
        QString desktop;
        QString file; // relative to the config folder
        QByteArray content;
        QColor startWindow;
        TEsquemaCores expected;
    };
    const QColor lightWindow(239, 239, 239), darkWindow(40, 40, 40);
    const auto dark = TEsquemaCores::ecEscuro, light = TEsquemaCores::ecClaro;
    // The rows give the order of the sources: the GTK_THEME value first, then the settings file
    // that belongs to the current desktop, then the starting window colour, and light when nothing
    // is known. In a GTK theme name dark must stand as a part of its own, so "Yaru-dark" counts
    // and "Darkness" does not. For KDE a window colour of 35,38,41 is enough without a scheme
    // name.
    const Case cases[] = {
        {"nothing known", {}, {}, {}, {}, {}, light},
        {"dark start palette", {}, {}, {}, {}, darkWindow, dark},
        {"GTK_THEME dark variant", u"Adwaita:dark"_s, {}, {}, {}, lightWindow, dark},
        {"GTK_THEME wins over settings", u"Adwaita"_s, {}, u"gtk-3.0/settings.ini"_s,
         "[Settings]\ngtk-application-prefer-dark-theme=1\n", darkWindow, light},
        {"GTK prefers dark", {}, u"GNOME"_s, u"gtk-3.0/settings.ini"_s,
         "[Settings]\ngtk-application-prefer-dark-theme=true\n", lightWindow, dark},
        {"GTK dark theme name", {}, u"XFCE"_s, u"gtk-3.0/settings.ini"_s,
         "[Settings]\ngtk-theme-name=Yaru-dark\n", lightWindow, dark},
        {"GTK light theme over dark palette", {}, u"GNOME"_s, u"gtk-4.0/settings.ini"_s,
         "[Settings]\ngtk-theme-name=Adwaita\n", darkWindow, light},
        {"darkness inside a word is not dark", {}, u"GNOME"_s, u"gtk-3.0/settings.ini"_s,
         "[Settings]\ngtk-theme-name=Darkness\n", lightWindow, light},
        {"KDE dark scheme", {}, u"KDE"_s, u"kdeglobals"_s, "[General]\nColorScheme=BreezeDark\n", lightWindow, dark},
        {"KDE window colour", {}, u"KDE"_s, u"kdeglobals"_s, "[Colors:Window]\nBackgroundNormal=35,38,41\n",
         lightWindow, dark},
        {"KDE light scheme", {}, u"KDE"_s, u"kdeglobals"_s, "[General]\nColorScheme=BreezeLight\n", darkWindow, light},
        {"kdeglobals ignored outside KDE", {}, u"GNOME"_s, u"kdeglobals"_s, "[General]\nColorScheme=BreezeDark\n",
         lightWindow, light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's settings file from affecting the next.
        QTemporaryDir dir;
        if (!c.file.isEmpty())
            writeFile(dir.path() + u'/' + c.file, c.content);
        TAmbienteDesktop ambiente{dir.path(), c.gtkTheme, c.desktop, c.startWindow};
        EXPECT_EQ(TTemaHelper::EsquemaCorDoAmbiente(ambiente), c.expected);
    }
}

TEST(ApplicationHelper, ReplacesTheActivationHandlerWhileItLives)
{
    // Declared before the helpers, because their handlers write to it by reference.
    QStringList calls;
    TApplicationHelper outer;
    outer.SetOnActivate([&] { calls << u"outer"_s; });
    {
        // While inner exists, Activate runs its handler alone; its destruction brings the outer
        // handler back, so each call adds exactly one entry.
        TApplicationHelper inner;
        inner.SetOnActivate([&] { calls << u"inner"_s; });
        TApplicationHelper::Activate();
    }
    TApplicationHelper::Activate();
    EXPECT_EQ(calls, (QStringList{u"inner"_s, u"outer"_s}));
}
