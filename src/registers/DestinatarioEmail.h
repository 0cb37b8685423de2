#pragma once

#include <QString>

// A recipient a screen proposes when it e-mails something of a record (the person's address).
struct TDestinatarioEmail
{
    QString Nome;
    QString Email;
};
