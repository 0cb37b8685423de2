/*
 * Sends typed digits through a mask helper instead of the section editing of QTimeEdit. The
 * helper, m_digitos, lives between keystrokes; focus, a click, another printable key or a digit
 * typed over a full selection starts it over.
 */
#include "forms/ui/HoraEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

THoraEdit::THoraEdit(QWidget* parent) : QTimeEdit(parent) { setDisplayFormat(u"HH:mm"_s); }

void THoraEdit::keyPressEvent(QKeyEvent* event)
{
    const QString t = event->text();
    if (!isReadOnly() && !t.isEmpty() && t.at(0).isDigit() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (lineEdit()->selectedText() == lineEdit()->text())
            m_digitos.Reiniciar();
        digitar(t.at(0));
        event->accept();
        return;
    }
    // Separators and letters end the run of digits, then go to the base class like the remaining
    // keys.
    if (!t.isEmpty() && t.at(0).isPrint())
        m_digitos.Reiniciar();
    QTimeEdit::keyPressEvent(event);
}

void THoraEdit::digitar(QChar digito)
{
    qsizetype cursor = 0;
    const QString texto = m_digitos.Digitar(digito, [this] { return lineEdit()->text(); }, cursor);
    // The time changes only when the text parses; until then the edit keeps its previous time.
    // Exibir comes last because setTime rewrites the line edit.
    const QTime h = QTime::fromString(texto, displayFormat());
    if (h.isValid())
        setTime(h);
    // An hour such as "2" of "25:": the text waits for the next digits.
    TDigitacaoMascara::Exibir(*lineEdit(), texto, cursor);
}

void THoraEdit::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    m_digitos.Reiniciar();
    TDigitacaoMascara::SelecionarAoFocar(*this, *lineEdit());
}

void THoraEdit::mousePressEvent(QMouseEvent* event)
{
    QTimeEdit::mousePressEvent(event);
    // A click starts the typing over at the hours, wherever it landed.
    m_digitos.Reiniciar();
    lineEdit()->selectAll();
}

// Goes past the override of QDateTimeEdit, which would step between sections.
bool THoraEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }
