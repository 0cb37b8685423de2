#include "forms/ui/ValidadorDataMinima.h"

#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

TValidadorDataMinima::TValidadorDataMinima(const QList<QDateEdit*>& edits, TAlterado alterado)
    : m_dataMinima(QDate::fromString(u"01/01/1800"_s, u"dd/MM/yyyy"_s)), m_edits(edits), m_alterado(std::move(alterado))
{
    for (QDateEdit* edit : m_edits) {
        Q_ASSERT(edit);
        m_conexoes.append(QObject::connect(edit, &QDateEdit::editingFinished, edit, [this, edit] {
            ExecutarTratandoExcecao(edit, [this, edit] { ValidarEdit(edit); });
        }));
    }
}

TValidadorDataMinima::~TValidadorDataMinima()
{
    for (const QMetaObject::Connection& conexao : std::as_const(m_conexoes))
        QObject::disconnect(conexao);
}

void TValidadorDataMinima::Validar()
{
    for (QDateEdit* edit : std::as_const(m_edits))
        ValidarEdit(edit);
}

void TValidadorDataMinima::ValidarEdit(QDateEdit* edit) const
{
    const QDate data = edit->date();
    const bool vazio = !data.isValid() || edit->text().trimmed().isEmpty()
        || (!edit->specialValueText().isEmpty() && data == edit->minimumDate());
    if (vazio || (m_alterado && !m_alterado(edit)))
        return;
    if (data < m_dataMinima)
        throw EValidationError(u"Data inválida.\r\nInforme uma data superior a 01/01/1800."_s, edit);
}
