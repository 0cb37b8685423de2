/*
 * Checks typed numbers against a minimum and an optional maximum, reading the text of the edits
 * rather than a stored value. The end of an edit leads through aoTerminarEdicao to ValidarEdit,
 * with a failure shown on the screen; Validar runs the same test over the edits in order and lets
 * the exception out to its caller.
 */
#include "forms/ui/ValidadorCurrencyEdit.h"

#include "data/ValidationError.h"
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TValidadorCurrencyEdit::TValidadorCurrencyEdit(QObject* owner, const QList<QWidget*>& edits, const Currency& valorMinimo,
                                               const Currency& valorMaximo, QWidget* buttonCancelar)
    : QObject(owner), m_edits(edits), m_valorMinimo(valorMinimo), m_valorMaximo(valorMaximo),
      m_buttonCancelar(buttonCancelar)
{
    Q_ASSERT_X(!m_edits.isEmpty(), "TValidadorCurrencyEdit", "no edit to check");
    for (QWidget* edit : std::as_const(m_edits)) {
        Q_ASSERT(edit);
        // With this as the context object, the connection ends when the validator is destroyed.
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            connect(line, &QLineEdit::editingFinished, this, [this, edit] { aoTerminarEdicao(edit); });
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
            connect(spin, &QAbstractSpinBox::editingFinished, this, [this, edit] { aoTerminarEdicao(edit); });
        else
            Q_ASSERT_X(false, "TValidadorCurrencyEdit", "not a line edit or spin box");
    }
}

TValidadorCurrencyEdit* TValidadorCurrencyEdit::NovoValidadorPercentual(QObject* owner, const QList<QWidget*>& edits,
                                                                        QWidget* buttonCancelar)
{
    return new TValidadorCurrencyEdit(owner, edits, Currency(), Currency::fromUnits(100), buttonCancelar);
}

TValidadorCurrencyEdit* TValidadorCurrencyEdit::NovoValidadorPositivo(QObject* owner, const QList<QWidget*>& edits,
                                                                      QWidget* buttonCancelar)
{
    // The maximum of -1 makes TemMaximo false, so the upper bound is not tested.
    return new TValidadorCurrencyEdit(owner, edits, Currency(), Currency::fromUnits(SemMaximo), buttonCancelar);
}

void TValidadorCurrencyEdit::Validar()
{
    // The first failure leaves the loop, so later edits are not looked at.
    for (QWidget* edit : std::as_const(m_edits))
        ValidarEdit(edit);
}

void TValidadorCurrencyEdit::ValidarEdit(QWidget* edit)
{
    const QString texto = TextoDoEditor(edit);
    // An empty edit passes, whatever the minimum is.
    if (texto.trimmed().isEmpty())
        return;
    const std::optional<Currency> valor = LerNumeroLocal(texto);
    // Text that is no number counts as out of bounds, and testing that first guards the
    // dereferences after it. With bounds 0 and 100, 100 passes and 101 fails.
    const bool foraDosLimites = !valor || *valor < m_valorMinimo || (TemMaximo() && *valor > m_valorMaximo);
    if (!foraDosLimites)
        return;
    // The typed text stays, marked beside the message, until the user corrects it: put back to
    // the old value, it would stand valid next to a message calling it wrong, and OK would take it.
    if (TemMaximo())
        throw EValidationError(u"Digite um valor válido entre %1 e %2."_s.arg(FormatarNumeroLocal(m_valorMinimo),
                                                                           FormatarNumeroLocal(m_valorMaximo)),
                               edit);
    throw EValidationError(u"Digite um valor maior que %1."_s.arg(FormatarNumeroLocal(m_valorMinimo)), edit);
}

void TValidadorCurrencyEdit::aoTerminarEdicao(QWidget* edit)
{
    // Leaving the edit for the cancel button also ends the edit, and by then the focus is on the
    // button. Validar does not make this exception.
    if (m_buttonCancelar && QApplication::focusWidget() == m_buttonCancelar)
        return;
    ExecutarTratandoExcecao(edit, [this, edit] { ValidarEdit(edit); });
}
