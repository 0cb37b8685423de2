#pragma once

#include <QString>

// Texts of the finance item kinds (TIPO of an item).
class TFinanceiroItemUtils
{
public:
    // "SAL" "Saldo", "FAT" "Faturar", ...; an unknown code gives an empty text.
    static QString Descricao(const QString& Tipo);
};
