/*
 * Decides whether the desktop is light or dark by asking several sources in order until one
 * answers. AmbienteAtual gathers the environment and EsquemaCorDoAmbiente judges it; the file
 * readers return nullopt when their settings say nothing, which passes the question on to the
 * starting palette. That palette is captured once in a shared static, so GuardarAparenciaInicial
 * must run before the program sets its own.
 */
#include "forms/TemaHelper.h"

#include "platform/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct TAparenciaInicial
{
    bool guardada = false;
    QPalette paleta;
    QString estilo;
};

TAparenciaInicial& aparencia()
{
    static TAparenciaInicial a;
    return a;
}

// "Adwaita-dark", "Adwaita:dark", "Breeze Dark": "dark" as a word of the theme's name.
bool nomeEscuro(const QString& nome)
{
    // Letters on either side rule a match out, so "Darkly" is not dark, while "Dark2" is.
    static const QRegularExpression palavra(u"(^|[^a-z])dark([^a-z]|$)"_s, QRegularExpression::CaseInsensitiveOption);
    return palavra.match(nome).hasMatch();
}

bool corEscura(const QColor& cor)
{
    // Lightness runs from 0 to 255, so 127 is dark and 128 is light. An invalid colour counts as
    // not dark.
    return cor.isValid() && cor.lightness() < 128;
}

QString lerIni(const QString& arquivo, const QString& secao, const QString& chave)
{
    try {
        return TIniFile(arquivo).ReadString(secao, chave);
    } catch (const EIniFileError&) {
        return {}; // a desktop file we cannot read says nothing
    }
}

// "r,g,b" as KDE writes colours.
QColor corKde(const QString& texto)
{
    const QStringList partes = texto.split(u',');
    if (partes.size() < 3)
        return {};
    bool ok1 = false, ok2 = false, ok3 = false;
    QColor cor(partes[0].trimmed().toInt(&ok1), partes[1].trimmed().toInt(&ok2), partes[2].trimmed().toInt(&ok3));
    // toInt gives 0 on failure, so without the flags unreadable text would pass for black and
    // report a dark desktop.
    return ok1 && ok2 && ok3 ? cor : QColor();
}

std::optional<TEsquemaCores> daKde(const QString& configHome)
{
    const QString arquivo = configHome + u"/kdeglobals"_s;
    const QString esquema = lerIni(arquivo, u"General"_s, u"ColorScheme"_s);
    // A name settles it either way and the window colour is not read. A plain substring test is
    // used because "BreezeDark" has no word break for nomeEscuro to find.
    if (!esquema.isEmpty())
        return esquema.contains(u"dark"_s, Qt::CaseInsensitive) ? TEsquemaCores::ecEscuro : TEsquemaCores::ecClaro;
    const QColor janela = corKde(lerIni(arquivo, u"Colors:Window"_s, u"BackgroundNormal"_s));
    if (janela.isValid())
        return corEscura(janela) ? TEsquemaCores::ecEscuro : TEsquemaCores::ecClaro;
    return std::nullopt;
}

std::optional<TEsquemaCores> daGtk(const QString& configHome)
{
    for (const QString& pasta : {u"gtk-4.0"_s, u"gtk-3.0"_s}) {
        const QString arquivo = configHome + u'/' + pasta + u"/settings.ini"_s;
        const QString prefereEscuro = lerIni(arquivo, u"Settings"_s, u"gtk-application-prefer-dark-theme"_s);
        // Only a yes decides here; "0" or a missing key still leaves the theme name to be checked.
        if (prefereEscuro == u"1"_s || prefereEscuro.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return TEsquemaCores::ecEscuro;
        const QString tema = lerIni(arquivo, u"Settings"_s, u"gtk-theme-name"_s);
        // A theme name found in gtk-4.0 ends the search, so gtk-3.0 is read only when the first
        // file settles nothing.
        if (!tema.isEmpty())
            return nomeEscuro(tema) ? TEsquemaCores::ecEscuro : TEsquemaCores::ecClaro;
    }
    return std::nullopt;
}

} // namespace

void TTemaHelper::GuardarAparenciaInicial()
{
    TAparenciaInicial& a = aparencia();
    // Without a QApplication there is no look to keep; guardada stays false so that a later call
    // can still capture it.
    if (a.guardada || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    a.guardada = true;
    a.paleta = QApplication::palette();
    a.estilo = QApplication::style()->name();
}

QPalette TTemaHelper::PaletaInicial()
{
    GuardarAparenciaInicial();
    return aparencia().paleta;
}

QString TTemaHelper::EstiloInicial()
{
    GuardarAparenciaInicial();
    return aparencia().estilo;
}

TAmbienteDesktop TTemaHelper::AmbienteAtual()
{
    TAmbienteDesktop ambiente;
    ambiente.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (ambiente.configHome.isEmpty())
        ambiente.configHome = QDir::homePath() + u"/.config"_s;
    ambiente.gtkTheme = qEnvironmentVariable("GTK_THEME");
    ambiente.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    ambiente.janelaSistema = PaletaInicial().color(QPalette::Active, QPalette::Window);
    return ambiente;
}

TEsquemaCores TTemaHelper::ObterEsquemaCorWindows()
{
    return EsquemaCorDoAmbiente(AmbienteAtual());
}

TEsquemaCores TTemaHelper::EsquemaCorDoAmbiente(const TAmbienteDesktop& ambiente)
{
    // This variable outranks the files, even in a KDE session: "Adwaita:dark" gives dark,
    // "Adwaita" gives light.
    if (!ambiente.gtkTheme.isEmpty())
        return nomeEscuro(ambiente.gtkTheme) ? TEsquemaCores::ecEscuro : TEsquemaCores::ecClaro;
    // A KDE session keeps its choice in kdeglobals; elsewhere GTK's settings speak for the desktop.
    const bool kde = ambiente.currentDesktop.contains(u"KDE"_s, Qt::CaseInsensitive);
    if (!ambiente.configHome.isEmpty()) {
        // Just one reader is asked; when it has no answer, the palette below decides.
        if (auto esquema = kde ? daKde(ambiente.configHome) : daGtk(ambiente.configHome))
            return *esquema;
    }
    return corEscura(ambiente.janelaSistema) ? TEsquemaCores::ecEscuro : TEsquemaCores::ecClaro;
}
