#pragma once

#include <QString>
#include <utility>
#include <vector>

// Special properties typed one "PROPRIEDADE=VALOR" a line (the CobreBemX boleto and account
// settings).
class TPropriedadeValor
{
public:
    // The lines trimmed, the empty ones dropped, joined by CRLF; a line without "=" or that starts
    // with it raises EValidationError naming the line.
    static QString Executar(const QString& Texto);
    // The name and value of each line in order; a name that comes again passes the value of its
    // first line. Lines without a name are left out.
    static std::vector<std::pair<QString, QString>> Propriedades(const QString& Texto);
};
