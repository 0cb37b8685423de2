#include "forms/ui/DateEditNulo.h"

#include <QKeyEvent>
#include <QLineEdit>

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
        limpar();
        return;
    }
    if (vazio() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        // Today is only where typing starts, not a value of its own.
        m_preenchendo = true;
        setData(QDate::currentDate());
        m_preenchendo = false;
        // The digits go into the first section, as over a date already there (with the whole
        // text selected the edit took none of them and kept today).
        setSelectedSection(sectionAt(0));
    }
    QDateEdit::keyPressEvent(event);
}
