/*
 * Keeps recipients in a list and reads them by zero-based position; GetValue checks the range
 * itself because QList::at merely asserts it.
 */
#include "registers/ListaEmails.h"

#include "registers/ErroListaEmails.h"

using namespace Qt::StringLiterals;

void TListaEmails::Add(const QString& Email, const QString& Nome, const QString& Texto)
{
    Lista.append(TDestinatario{Email, Nome, Texto});
}

TDestinatario TListaEmails::GetValue(int Index) const
{
    if (Index < 0 || Index >= Lista.size())
        throw EListError(u"Índice da lista fora dos limites (%1)."_s.arg(Index));
    return Lista.at(Index);
}
