#pragma once

#include "forms/BaseValidador.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

// A validator of some edits of one kind: Validar checks them in order, and each is also checked
// when the user finishes editing it (a failure is shown beside it, not raised into Qt).
template <class Edit> class TValidadorEdits : public TBaseValidador
{
public:
    explicit TValidadorEdits(const QList<Edit*>& edits) : m_edits(edits)
    {
        for (Edit* edit : m_edits) {
            Q_ASSERT(edit);
            m_conexoes.append(QObject::connect(edit, &Edit::editingFinished, edit, [this, edit] {
                ExecutarTratandoExcecao(edit, [this, edit] { ValidarEdit(edit); });
            }));
        }
    }
    ~TValidadorEdits() override
    {
        for (const QMetaObject::Connection& conexao : std::as_const(m_conexoes))
            QObject::disconnect(conexao);
    }

    void Validar() override
    {
        for (Edit* edit : std::as_const(m_edits))
            ValidarEdit(edit);
    }
    // Raises EValidationError on the edit.
    virtual void ValidarEdit(Edit* edit) const = 0;

protected:
    const QList<Edit*>& Edits() const { return m_edits; }

private:
    QList<Edit*> m_edits;
    QList<QMetaObject::Connection> m_conexoes;
};
