/*
 * Turns icon names into pictures, asking the desktop theme first and the widget style second.
 * ConfigurarTemaIcones prepares the first step by widening the theme search path and filling in
 * missing theme names, so it belongs before the first icons are asked for.
 */
#include "forms/ui/AppImages.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QStyle>

using namespace Qt::StringLiterals;

QIcon TAppImages::Icone(const QString& nome)
{
    static const QHash<QString, QStyle::StandardPixmap> padrao = {
        {u"dialog-warning"_s, QStyle::SP_MessageBoxWarning},
        {u"dialog-error"_s, QStyle::SP_MessageBoxCritical},
        {u"dialog-information"_s, QStyle::SP_MessageBoxInformation},
        {u"dialog-question"_s, QStyle::SP_MessageBoxQuestion},
        {u"dialog-ok"_s, QStyle::SP_DialogOkButton},
        {u"dialog-cancel"_s, QStyle::SP_DialogCancelButton},
        {u"document-new"_s, QStyle::SP_FileIcon},
        {u"document-open"_s, QStyle::SP_DialogOpenButton},
        {u"document-save"_s, QStyle::SP_DialogSaveButton},
        {u"edit-delete"_s, QStyle::SP_TrashIcon},
        {u"view-refresh"_s, QStyle::SP_BrowserReload},
        {u"help-contents"_s, QStyle::SP_DialogHelpButton},
        {u"folder"_s, QStyle::SP_DirIcon},
    };
    // Asked anew on each call, so a later change of theme shows in the icons fetched after it.
    const QIcon tema = QIcon::fromTheme(nome);
    if (!tema.isNull())
        return tema;
    const auto it = padrao.constFind(nome);
    // The style needs an application object; without one the answer is the empty icon, as for a
    // name outside the table.
    if (it != padrao.constEnd() && qApp)
        return QApplication::style()->standardIcon(*it);
    return {};
}

void TAppImages::ConfigurarTemaIcones()
{
    QStringList pastas = QIcon::themeSearchPaths();
    // An unset and an empty variable are treated alike: both get the default folders of the
    // freedesktop standard.
    QString dados = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dados.isEmpty())
        dados = u"/usr/local/share:/usr/share"_s;
    // The default list gives /usr/local/share/icons and /usr/share/icons. Empty parts, as in
    // "a::b", are skipped.
    for (const QString& base : dados.split(u':', Qt::SkipEmptyParts)) {
        const QString pasta = QDir(base).filePath(u"icons"_s);
        // Appended after the existing paths, which keep their precedence; repeated and missing
        // folders stay out.
        if (!pastas.contains(pasta) && QDir(pasta).exists())
            pastas << pasta;
    }
    QIcon::setThemeSearchPaths(pastas);
    // No theme at all finds nothing, not even the fallback's pictures: the freedesktop default.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(u"hicolor"_s);
    // A fallback of hicolor is treated like none and replaced; any other fallback already set is
    // kept.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor"_s)
        QIcon::setFallbackThemeName(u"Adwaita"_s);
}
