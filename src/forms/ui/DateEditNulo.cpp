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
    connect(this, &QDateEdit::dateChanged, this, [this] {
        const QDate atual = data();
        if (atual != m_ultima) {
            m_ultima = atual;
            emit dataAlterada();
        }
    });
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
        setData(QDate::currentDate());
        setCurrentSectionIndex(0);
        lineEdit()->selectAll();
    }
    QDateEdit::keyPressEvent(event);
}
