/*
 * Limits what can be typed to an optional "+" and digits, then checks the length when the base
 * class calls ValidarEdit.
 */
#include "forms/ui/ValidadorNumeroTelefone.h"

#include "data/ValidationError.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TValidadorNumeroTelefone::TValidadorNumeroTelefone(const QList<QLineEdit*>& edits, TAlterado alteradoOuPreenchido)
    : TValidadorEdits(edits), m_alterado(std::move(alteradoOuPreenchido))
{
    if (!m_alterado)
        m_alterado = [](const QLineEdit* edit) { return edit->isModified(); };
    for (QLineEdit* edit : Edits()) {
        // setValidator replaces the current validator, so an edit must come without one.
        Q_ASSERT_X(!edit->validator(), "TValidadorNumeroTelefone", "the edit already has a validator");
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"(\\+{1})?[0-9]*"_s), edit));
    }
}

void TValidadorNumeroTelefone::ValidarEdit(QLineEdit* edit) const
{
    if (!m_alterado(edit))
        return;
    const QString texto = edit->text();
    // An empty number passes. The "+" counts towards the length: nine characters fail, ten pass.
    if (!texto.isEmpty() && texto.size() < TamanhoMinimo)
        throw EValidationError(u"Telefone inválido.\r\nInforme o número com o DDD."_s, edit);
}
