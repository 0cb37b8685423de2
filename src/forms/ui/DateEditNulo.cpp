#include "forms/ui/DateEditNulo.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

using namespace Qt::StringLiterals;

QDate TDateEditNulo::sentinela()
{
    return QDate(1752, 9, 14);
}

TDateEditNulo::TDateEditNulo(QWidget* parent) : QDateEdit(parent)
{
    setMinimumDate(sentinela());
    // The special text stands for the empty value, which sits on the lowest date.
    setSpecialValueText(u" "_s);
    setDate(sentinela());
    // Digit by digit the edit passes through other dates (typing 2027 over 2026 goes by 2020):
    // handlers of the change would act on each of them.
    setKeyboardTracking(false);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!m_preenchendo)
            avisar();
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, &TDateEditNulo::avisar);
}

void TDateEditNulo::avisar()
{
    const QDate atual = data();
    if (atual != m_ultima) {
        m_ultima = atual;
        emit dataAlterada();
    }
}

void TDateEditNulo::confirmar()
{
    interpretText();
    avisar();
}

bool TDateEditNulo::vazio() const
{
    return date() == sentinela();
}

QDate TDateEditNulo::data() const
{
    return vazio() ? QDate() : date();
}

void TDateEditNulo::setData(const QDate& data)
{
    if (data.isNull() || data <= sentinela()) {
        setDate(sentinela());
        return;
    }
    setDate(!m_minima.isNull() && data < m_minima ? m_minima : data);
}

void TDateEditNulo::setDataMinima(const QDate& data)
{
    m_minima = data;
}

QValidator::State TDateEditNulo::validate(QString& input, int& pos) const
{
    const QValidator::State s = QDateEdit::validate(input, pos);
    if (s != QValidator::Acceptable || m_minima.isNull() || input.trimmed().isEmpty())
        return s;
    const QDate d = dateTimeFromText(input).date();
    return d.isValid() && d != sentinela() && d < m_minima ? QValidator::Intermediate : s;
}

void TDateEditNulo::stepBy(int steps)
{
    if (vazio()) {
        setData(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
    if (!m_minima.isNull() && data().isValid() && data() < m_minima)
        setDate(m_minima);
}

QAbstractSpinBox::StepEnabled TDateEditNulo::stepEnabled() const
{
    return vazio() ? StepEnabled(StepUpEnabled | StepDownEnabled) : QDateEdit::stepEnabled();
}

void TDateEditNulo::keyPressEvent(QKeyEvent* event)
{
    const bool tudoSelecionado = lineEdit()->selectedText() == lineEdit()->text();
    const bool apagar = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (apagar && (event->modifiers().testFlag(Qt::ControlModifier) || tudoSelecionado)) {
        m_digitos.Reiniciar();
        limpar();
        return;
    }
    const QString t = event->text();
    if (!isReadOnly() && !t.isEmpty() && t.at(0).isDigit() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (tudoSelecionado)
            m_digitos.Reiniciar();
        digitar(t.at(0));
        event->accept();
        return;
    }
    if (!t.isEmpty() && t.at(0).isPrint())
        m_digitos.Reiniciar();
    QDateEdit::keyPressEvent(event);
}

void TDateEditNulo::digitar(QChar digito)
{
    qsizetype cursor = 0;
    // Typing starts over the date shown, or today's when empty (not a value of its own).
    const QString texto = m_digitos.Digitar(digito, [this] {
        return textFromDateTime(QDateTime(vazio() ? QDate::currentDate() : date(), QTime(0, 0)));
    }, cursor);
    const QDate d = dateTimeFromText(texto).date();
    m_preenchendo = true;
    if (d.isValid() && d > sentinela())
        setDate(d);
    m_preenchendo = false;
    // A day the month does not have yet ("31/0"): the text waits for the next digits.
    TDigitacaoMascara::Exibir(*lineEdit(), texto, cursor);
}

void TDateEditNulo::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    m_digitos.Reiniciar();
    TDigitacaoMascara::SelecionarAoFocar(*this, *lineEdit());
}

void TDateEditNulo::mousePressEvent(QMouseEvent* event)
{
    const bool vazia = vazio();
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty date opens on today, not on the empty value's date.
    if (vazia && calendarPopup())
        if (QCalendarWidget* c = calendarWidget()) {
            const QSignalBlocker bloqueio(c);
            c->setSelectedDate(QDate::currentDate());
            c->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        }
}

bool TDateEditNulo::focusNextPrevChild(bool next)
{
    // Tab leaves the edit instead of going through its day, month and year.
    return QWidget::focusNextPrevChild(next);
}
