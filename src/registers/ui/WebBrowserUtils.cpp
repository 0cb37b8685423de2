/*
 * Empties the HTML editor or replaces its content with new text.
 */
#include "registers/ui/WebBrowserUtils.h"

#include "registers/ui/EditorHTML.h"

using namespace Qt::StringLiterals;

void TWebBrowserUtils::LimparWebBrowser(TEditorHTML& Browser) { Browser.clear(); }

void TWebBrowserUtils::NavegarAPartirDoHTML(TEditorHTML& Browser, const QStringList& Linhas)
{
    LimparWebBrowser(Browser);
    if (!Linhas.isEmpty())
        Browser.setHtml(Linhas.join(u"\r\n"_s));
}

// The list always has one item, so even an empty string reaches setHtml after the clearing.
void TWebBrowserUtils::NavegarAPartirDoHTML(TEditorHTML& Browser, const QString& HTML)
{
    NavegarAPartirDoHTML(Browser, QStringList{HTML});
}
