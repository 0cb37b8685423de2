/*
 * Adds local images to what a rich text editor accepts by paste or drop, and leaves other content
 * to QTextEdit.
 */
#include "registers/ui/EditorHTML.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool editorImagemLocal(const QUrl& url)
{
    // A file that cannot be read as a supported image has an empty format and is refused.
    return url.isLocalFile() && !QImageReader::imageFormat(url.toLocalFile()).isEmpty();
}

} // namespace

TEditorHTML::TEditorHTML(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

QString TEditorHTML::HTMLCorpo(const QString& Interno) { return u"<body>"_s + Interno + u"</body>"_s; }

bool TEditorHTML::canInsertFromMimeData(const QMimeData* source) const
{
    if (source->hasUrls())
        for (const QUrl& u : source->urls())
            if (editorImagemLocal(u))
                return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void TEditorHTML::insertFromMimeData(const QMimeData* source)
{
    bool inseriu = false;
    if (source->hasUrls())
        for (const QUrl& u : source->urls())
            if (editorImagemLocal(u)) {
                // Percent-encoding covers spaces in the path, and the HTML escaping keeps an "&"
                // from being read as an entity.
                textCursor().insertHtml(u"<img src=\"%1\" />"_s.arg(u.toString(QUrl::FullyEncoded).toHtmlEscaped()));
                inseriu = true;
            }
    // After one image went in, the base class is not called, so other addresses in the same drop
    // are left out.
    if (!inseriu)
        QTextEdit::insertFromMimeData(source);
}
