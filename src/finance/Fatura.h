#pragma once

#include <QDate>
#include <QString>

// The card invoice that takes a purchase: its id (empty while it does not exist yet) and due date.
struct TFatura
{
    QString ID;
    QDate Vencimento;
};
