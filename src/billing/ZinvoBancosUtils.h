#pragma once

#include <QString>

// Helpers of the bank-billing service's requests.
class TZinvoBancosUtils
{
public:
    // A billing account's other settings, one "name=value" a line, as the service takes them:
    // every line trimmed and joined with "," (an empty line stays an empty item); a blank text
    // gives an empty one.
    static QString FormatarConfiguracao(const QString& Configuracao);
};
