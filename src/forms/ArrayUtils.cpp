/*
 * Quotes lists of text and compares lists regardless of order, through one template shared by both
 * overloads.
 */
#include "forms/ArrayUtils.h"

namespace {
template <class L> bool iguaisOrdenando(L& a, L& b)
{
    // Duplicates count: {2,1,1} and {1,2,2} sort to {1,1,2} and {1,2,2}, so they differ.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}
} // namespace

QStringList TArrayUtils::QuotedAllStr(const QStringList& Valores)
{
    QStringList r;
    r.reserve(Valores.size());
    for (const QString& v : Valores) {
        QString s = v;
        s.replace(u'\'', QStringLiteral("''"));
        r << u'\'' + s + u'\'';
    }
    return r;
}

bool TArrayUtils::ValoresIguais(QStringList& A, QStringList& B) { return iguaisOrdenando(A, B); }

bool TArrayUtils::ValoresIguais(QList<int>& A, QList<int>& B) { return iguaisOrdenando(A, B); }
