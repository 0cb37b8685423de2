/*
 * Sets Qt's own placeholder text on the edit once, at construction, and recolours it; there is a
 * constructor for each widget type because their common base has no setPlaceholderText.
 */
#include "forms/ui/ConfiguradorTextEditPlaceholder.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The hint takes the system's grey-text colour whatever the screen's style sets.
void pintarCinza(QWidget* editor)
{
    QPalette paleta = editor->palette();
    // Takes the colour of disabled text; the palette's other roles stay as they were.
    paleta.setColor(QPalette::PlaceholderText, paleta.color(QPalette::Disabled, QPalette::Text));
    editor->setPalette(paleta);
}

} // namespace

TConfiguradorTextEditPlaceholder::TConfiguradorTextEditPlaceholder(QLineEdit* editor, const QString& texto)
    : QObject(editor), m_editor(editor)
{
    Q_ASSERT(editor);
    editor->setPlaceholderText(texto);
    pintarCinza(editor);
}

TConfiguradorTextEditPlaceholder::TConfiguradorTextEditPlaceholder(QPlainTextEdit* editor, const QString& texto)
    : QObject(editor), m_editor(editor)
{
    Q_ASSERT(editor);
    editor->setPlaceholderText(texto);
    pintarCinza(editor);
}
