/*
 * Reduces ids to one spelling before comparing: " {AB-1} " and "ab-1" both become "ab-1".
 */
#include "finance/ui/IdFormaPagamento.h"

namespace IdFormaPagamento {

QString Normalizar(const QString& ID)
{
    QString t = ID.trimmed().toLower();
    if (t.startsWith(u'{') && t.endsWith(u'}'))
        t = t.mid(1, t.size() - 2).trimmed();
    return t;
}

bool Iguais(const QString& A, const QString& B) { return Normalizar(A) == Normalizar(B); }

} // namespace IdFormaPagamento
