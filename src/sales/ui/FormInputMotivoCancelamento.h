#pragma once

#include "shell/ui/InputForm.h"

// Asks why something is cancelled: a reason of at least MinimoCaracteres characters, blanks
// around it not counted.
class TFormInputMotivoCancelameno : public TFormInput
{
    Q_OBJECT

public:
    static constexpr int MinimoCaracteres = 20;
    static inline const QString MensagemMinimo =
        QStringLiteral("O motivo do cancelamento deve possuir no mínimo %d caracteres.");

    explicit TFormInputMotivoCancelameno(QWidget* parent = nullptr) : TFormInput(parent) {}

    static bool Text(const QString& Titulo, const QString& Texto, QString& Retorno,
                     const QString& Complemento = QString())
    {
        return executarEntrada<TFormInputMotivoCancelameno>(Titulo, Texto, QString(), false, Retorno, Complemento);
    }

protected:
    void DoAfterShow() override;
    void ValidarEntradas() override;
};
