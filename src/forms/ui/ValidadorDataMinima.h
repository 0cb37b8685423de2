#pragma once

#include "forms/BaseValidador.h"

#include <QDate>
#include <QList>
#include <QMetaObject>
#include <functional>

class QDateEdit;

// Dates from 01/01/1800 on. An empty edit (showing its special "no date" text at the minimum)
// passes. Checked on OK and whenever the user finishes editing one of the edits.
class TValidadorDataMinima : public TBaseValidador
{
public:
    // Whether an edit's date is the user's to check: by default always; record editors pass a
    // test that lets an old record keep an unchanged date.
    using TAlterado = std::function<bool(const QDateEdit*)>;

    explicit TValidadorDataMinima(const QList<QDateEdit*>& edits, TAlterado alterado = {});
    ~TValidadorDataMinima() override;

    void Validar() override;
    void ValidarEdit(QDateEdit* edit) const;

    QDate DataMinima() const { return m_dataMinima; }

private:
    QDate m_dataMinima;
    QList<QDateEdit*> m_edits;
    TAlterado m_alterado;
    QList<QMetaObject::Connection> m_conexoes;
};
