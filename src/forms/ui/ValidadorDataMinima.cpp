/*
 * Refuses a filled-in date before the fixed minimum; the base class decides when ValidarEdit runs.
 */
#include "forms/ui/ValidadorDataMinima.h"

#include "data/ValidationError.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

TValidadorDataMinima::TValidadorDataMinima(const QList<QDateEdit*>& edits, TAlterado alterado)
    : TValidadorEdits(edits), m_dataMinima(QDate::fromString(u"01/01/1800"_s, u"dd/MM/yyyy"_s)), m_alterado(std::move(alterado))
{
}

void TValidadorDataMinima::ValidarEdit(QDateEdit* edit) const
{
    const QDate data = edit->date();
    const bool vazio = !data.isValid() || edit->text().trimmed().isEmpty()
        || (!edit->specialValueText().isEmpty() && data == edit->minimumDate());
    // Without a test in m_alterado, each filled-in date is checked; with one, a date it returns
    // false for passes unseen.
    if (vazio || (m_alterado && !m_alterado(edit)))
        return;
    if (data < m_dataMinima)
        throw EValidationError(u"Data inválida.\r\nInforme uma data superior a 01/01/1800."_s, edit);
}
