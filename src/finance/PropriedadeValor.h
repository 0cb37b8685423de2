#pragma once

#include <QString>

// Special properties typed one "PROPRIEDADE=VALOR" a line (the CobreBemX boleto and account
// settings).
class TPropriedadeValor
{
public:
    // The lines trimmed, the empty ones dropped, joined by CRLF; a line without "=" or that starts
    // with it raises EValidationError naming the line.
    static QString Executar(const QString& Texto);
};
