#pragma once

#include "platform/Currency.h"

#include <QList>
#include <QObject>
#include <QPointer>

// Keeps the numbers of some edits (line edits or spin boxes) within bounds, inclusive: checked
// when the user finishes editing one (a wrong value stays, marked, with the message beside it)
// and on Validar. While the form's cancel button has the focus nothing is checked, so Cancel can
// be clicked with a wrong value.
class TValidadorCurrencyEdit : public QObject
{
    Q_OBJECT

public:
    static constexpr int64_t SemMaximo = -1;

    // valorMaximo == -1 (whole units): no maximum.
    TValidadorCurrencyEdit(QObject* owner, const QList<QWidget*>& edits, const Currency& valorMinimo,
                           const Currency& valorMaximo, QWidget* buttonCancelar = nullptr);

    static TValidadorCurrencyEdit* NovoValidadorPercentual(QObject* owner, const QList<QWidget*>& edits,
                                                           QWidget* buttonCancelar = nullptr);
    static TValidadorCurrencyEdit* NovoValidadorPositivo(QObject* owner, const QList<QWidget*>& edits,
                                                         QWidget* buttonCancelar = nullptr);

    // Raises EValidationError on the first edit out of bounds.
    void Validar();
    void ValidarEdit(QWidget* edit);

    bool TemMaximo() const { return m_valorMaximo != Currency::fromUnits(SemMaximo); }

private:
    void aoTerminarEdicao(QWidget* edit);

    QList<QWidget*> m_edits;
    Currency m_valorMinimo;
    Currency m_valorMaximo;
    QPointer<QWidget> m_buttonCancelar;
};
