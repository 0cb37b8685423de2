#pragma once

#include "data/ValidationError.h"

#include <QString>

ZINVO_DECLARE_EXCEPTION(ECNPJInvalido, EValidationError)

// The CNPJ (company taxpayer number): 12 characters and two modulo-11 check digits; punctuation
// is ignored. Numbers issued from July 2026 on may carry letters A-Z in the 12 first positions
// (each worth its character code minus 48); numeric ones validate as they always did.
class TCNPJUtils
{
public:
    TCNPJUtils() = delete;

    // Raises ECNPJInvalido "CNPJ Inválido.".
    static void Validar(const QString& CNPJ);
    static bool Valido(const QString& CNPJ);
    // A valid numeric CNPJ of 14 digits, no punctuation.
    static QString Gerar();
    // The two check digits of the 12 first characters (upper-case letters or digits).
    static QString DigitosVerificadores(const QString& Base12);
    // The edit mask of a CNPJ field: ASCII letters (upper-cased as typed) or digits in the 12
    // first places, digits in the last two; the value keeps only the typed characters.
    static QString MascaraEdicao() { return QStringLiteral("!>aa.aaa.aaa/aaaa-99;0;_"); }
};
