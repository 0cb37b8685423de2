#pragma once

#include <QString>

// The route text of a sold product (its legs as the server lists them) made shorter for lists:
// where a leg departs from the airport the previous one arrived at, the break between them goes.
class TFormatadorTrechos
{
public:
    static QString AgruparTrechoDestinoIgualOrigem(const QString& Trecho);
};
