/*
 * Splits each value's text at its first hyphen and compares the two integers as a pair, the second
 * deciding only when the first are equal. Null reads as {0, 0}.
 */
#include "forms/ComparadorNumeroComDigito.h"

#include "platform/DataPacket.h"

std::pair<qint64, qint64> TComparadorNumeroComDigito::Partes(const QVariant& Valor)
{
    const QString texto = isNullValue(Valor) ? QString() : Valor.toString();
    // "12-3-4" gives {12, 0}, since "3-4" is no integer, and "-5" gives {0, 5}.
    const qsizetype traco = texto.indexOf(u'-');
    const QString numero = traco < 0 ? texto : texto.left(traco);
    const QString digito = traco < 0 ? QString() : texto.mid(traco + 1);
    bool ok = false;
    qint64 n = numero.toLongLong(&ok);
    if (!ok)
        n = 0;
    qint64 d = digito.toLongLong(&ok);
    if (!ok)
        d = 0;
    return {n, d};
}

int TComparadorNumeroComDigito::Comparar(const QVariant& ValorA, const QVariant& ValorB)
{
    const auto a = Partes(ValorA);
    const auto b = Partes(ValorB);
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}
