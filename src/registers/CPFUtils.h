#pragma once

#include "data/ValidationError.h"

#include <QString>

ZINVO_DECLARE_EXCEPTION(ECPFInvalido, EValidationError)

// The CPF (individual taxpayer number): 11 digits, bare or as 999.999.999-99, two modulo-11
// check digits, one digit repeated eleven times refused.
class TCPFUtils
{
public:
    TCPFUtils() = delete;

    // Raises ECPFInvalido "CPF inválido." or "Formatação do CPF inválida.".
    static void Validar(const QString& CPF);
    // False exactly when Validar raises ECPFInvalido.
    static bool Valido(const QString& CPF);
};
