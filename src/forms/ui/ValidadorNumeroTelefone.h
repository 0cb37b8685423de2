#pragma once

#include "forms/BaseValidador.h"

#include <QList>
#include <QMetaObject>
#include <functional>

class QLineEdit;

// Phone numbers: an optional "+" and digits only, at least 10 characters (the area code
// included). Checked on OK and whenever the user finishes editing one of the edits.
class TValidadorNumeroTelefone : public TBaseValidador
{
public:
    // Whether an edit's value is the user's to check: by default, when the user changed it, so
    // an old short number that nobody touched passes.
    using TAlterado = std::function<bool(const QLineEdit*)>;

    explicit TValidadorNumeroTelefone(const QList<QLineEdit*>& edits, TAlterado alteradoOuPreenchido = {});
    ~TValidadorNumeroTelefone() override;

    void Validar() override;
    // Raises EValidationError on the edit.
    void ValidarEdit(QLineEdit* edit) const;

    static constexpr int TamanhoMinimo = 10;

private:
    QList<QLineEdit*> m_edits;
    TAlterado m_alterado;
    QList<QMetaObject::Connection> m_conexoes;
};
