#pragma once

#include <QDateTime>
#include <QString>

// What the ABRASF family shares outside its step classes.
class TNFEAbrasfUtils
{
public:
    TNFEAbrasfUtils() = delete;

    // The invoice's date sent as 09:00 of its day ("2024-05-01T09:00:00", no zone): the cities
    // reject an RPS dated before the start of their own working day.
    static QString ObterDataHoraEmissao(const QDateTime& DataEmissao);
};
