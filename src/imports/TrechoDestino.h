#pragma once

#include <QString>
#include <QStringList>

// National or international, from the airport register: a registered airport whose location
// names Brazil is national; an empty or unregistered code says nothing.
class TTrechoDestino
{
public:
    TTrechoDestino() = delete;

    // "Nacional", "Internacional" or empty.
    static QString ObterDestino(const QString& AeroportoID);
    // "Internacional" as soon as one code is; "Nacional" otherwise, also for no code.
    static QString Destino(const QStringList& CodigosIATA);
};
