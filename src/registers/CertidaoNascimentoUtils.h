#pragma once

#include "data/ValidationError.h"

#include <QString>

ZINVO_DECLARE_EXCEPTION(ECertidaoNascimentoInvalido, EValidationError)

// The registration number ("matrícula") of a birth certificate: 32 digits (punctuation and
// blanks ignored), not one digit repeated, the last two check digits of the ones before them.
class TCertidaoNascimentoUtils
{
public:
    TCertidaoNascimentoUtils() = delete;

    // Raises ECertidaoNascimentoInvalido "Número da matrícula da certidão de nascimento inválida.".
    static void Validar(const QString& Matricula);
    static bool Valido(const QString& Matricula);
    // The check digit of a prefix: weights 9, 8 … 1, 0, 10, 9 … from its last digit.
    static int DigitoVerificador(const QString& Digitos);
};
