#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

// Helpers over arrays of values.
class TArrayUtils
{
public:
    TArrayUtils() = delete;

    // Every element in apostrophes, inner apostrophes doubled: O'Brien -> 'O''Brien'.
    static QStringList QuotedAllStr(const QStringList& Valores);

    // Same length and the same elements in any order. Both arrays are sorted in place: the
    // callers' arrays come back sorted.
    static bool ValoresIguais(QStringList& A, QStringList& B);
    static bool ValoresIguais(QList<int>& A, QList<int>& B);

    template <class T, class Array>
    static bool Contains(const T& Valor, const Array& Valores)
    {
        return std::find(std::begin(Valores), std::end(Valores), Valor) != std::end(Valores);
    }
};
