#include "forms/ui/ValidadorNumeroTelefone.h"

#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TValidadorNumeroTelefone::TValidadorNumeroTelefone(const QList<QLineEdit*>& edits, TAlterado alteradoOuPreenchido)
    : m_edits(edits), m_alterado(std::move(alteradoOuPreenchido))
{
    if (!m_alterado)
        m_alterado = [](const QLineEdit* edit) { return edit->isModified(); };
    for (QLineEdit* edit : m_edits) {
        Q_ASSERT(edit);
        Q_ASSERT_X(!edit->validator(), "TValidadorNumeroTelefone", "the edit already has a validator");
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"(\\+{1})?[0-9]*"_s), edit));
        m_conexoes.append(QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, edit] {
            ExecutarTratandoExcecao(edit, [this, edit] { ValidarEdit(edit); });
        }));
    }
}

TValidadorNumeroTelefone::~TValidadorNumeroTelefone()
{
    for (const QMetaObject::Connection& conexao : std::as_const(m_conexoes))
        QObject::disconnect(conexao);
}

void TValidadorNumeroTelefone::Validar()
{
    for (QLineEdit* edit : std::as_const(m_edits))
        ValidarEdit(edit);
}

void TValidadorNumeroTelefone::ValidarEdit(QLineEdit* edit) const
{
    if (!m_alterado(edit))
        return;
    const QString texto = edit->text();
    if (!texto.isEmpty() && texto.size() < TamanhoMinimo)
        throw EValidationError(u"Telefone inválido.\r\nInforme o número com o DDD."_s, edit);
}
