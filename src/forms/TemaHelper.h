#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

enum class TEsquemaCores { ecClaro, ecEscuro };

// What the desktop tells about its colour scheme, gathered so the decision can be tested.
struct TAmbienteDesktop
{
    QString configHome;       // $XDG_CONFIG_HOME, default ~/.config
    QString gtkTheme;         // $GTK_THEME
    QString currentDesktop;   // $XDG_CURRENT_DESKTOP
    QColor janelaSistema;     // window colour of the palette the program started with
};

class TTemaHelper
{
public:
    TTemaHelper() = delete;

    // The desktop's light/dark choice. Qt 6.4 has no colour-scheme query, so this reads, in turn:
    // $GTK_THEME (":dark" or "-dark"), KDE's kdeglobals (colour scheme name or window colour),
    // GTK's settings.ini (prefer-dark or a "-dark" theme name), the lightness of the palette the
    // program started with. Light when none of them says dark.
    static TEsquemaCores ObterEsquemaCorWindows();
    static TEsquemaCores EsquemaCorDoAmbiente(const TAmbienteDesktop& ambiente);
    static TAmbienteDesktop AmbienteAtual();

    // Kept before the program sets a palette of its own (the first call does it), so the desktop's
    // palette and style stay known afterwards.
    static void GuardarAparenciaInicial();
    static QPalette PaletaInicial();
    static QString EstiloInicial();
};
