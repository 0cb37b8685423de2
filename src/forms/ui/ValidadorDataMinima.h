#pragma once

#include "forms/ui/ValidadorEdits.h"

#include <QDate>
#include <QDateEdit>
#include <functional>

// Dates from 01/01/1800 on. An empty edit (showing its special "no date" text at the minimum)
// passes. Checked on OK and whenever the user finishes editing one of the edits.
class TValidadorDataMinima : public TValidadorEdits<QDateEdit>
{
public:
    // Whether an edit's date is the user's to check: by default always; record editors pass a
    // test that lets an old record keep an unchanged date.
    using TAlterado = std::function<bool(const QDateEdit*)>;

    explicit TValidadorDataMinima(const QList<QDateEdit*>& edits, TAlterado alterado = {});

    void ValidarEdit(QDateEdit* edit) const override;

    QDate DataMinima() const { return m_dataMinima; }

private:
    QDate m_dataMinima;
    TAlterado m_alterado;
};
