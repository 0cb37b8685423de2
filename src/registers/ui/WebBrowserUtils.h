#pragma once

#include <QStringList>

class TEditorHTML;

// Loads HTML text into the body editor of the compose form.
class TWebBrowserUtils
{
public:
    TWebBrowserUtils() = delete;

    // An empty document.
    static void LimparWebBrowser(TEditorHTML& Browser);
    // Clears the editor and, when there is a line, loads the lines as the document.
    static void NavegarAPartirDoHTML(TEditorHTML& Browser, const QStringList& Linhas);
    static void NavegarAPartirDoHTML(TEditorHTML& Browser, const QString& HTML);
};
