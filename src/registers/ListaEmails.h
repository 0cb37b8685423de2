#pragma once

#include "registers/Destinatario.h"

#include <QList>

// The entries of one recipient list, in order.
class TListaEmails
{
public:
    void Add(const QString& Email, const QString& Nome, const QString& Texto = QString());
    int Count() const { return int(Lista.size()); }
    void Clear() { Lista.clear(); }
    // A copy of the entry; EListError for a position outside the list.
    TDestinatario GetValue(int Index) const;

    QList<TDestinatario> Lista;
};
