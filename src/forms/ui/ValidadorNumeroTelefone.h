#pragma once

#include "forms/ui/ValidadorEdits.h"

#include <QLineEdit>
#include <functional>

// Phone numbers: an optional "+" and digits only, at least 10 characters (the area code
// included). Checked on OK and whenever the user finishes editing one of the edits.
class TValidadorNumeroTelefone : public TValidadorEdits<QLineEdit>
{
public:
    // Whether an edit's value is the user's to check: by default, when the user changed it, so
    // an old short number that nobody touched passes.
    using TAlterado = std::function<bool(const QLineEdit*)>;

    explicit TValidadorNumeroTelefone(const QList<QLineEdit*>& edits, TAlterado alteradoOuPreenchido = {});

    void ValidarEdit(QLineEdit* edit) const override;

    static constexpr int TamanhoMinimo = 10;

private:
    TAlterado m_alterado;
};
