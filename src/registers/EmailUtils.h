#pragma once

#include <QString>
#include <QStringList>

// An e-mail field may hold several addresses separated by "," or ";".

// The whole text is one address: local part of a-z, A-Z, 0-9 and "_.+-", "@", a domain label,
// a dot and a tail ending in a letter or digit.
bool EmailValido(const QString& Email);
// The pieces between "," and ";", trimmed, empty ones dropped, in order.
QStringList SepararEmails(const QString& Emails);
// False for a blank text; else whether every piece is EmailValido.
bool EmailsValidos(const QString& Emails);
// Raises EValidationError "Endereço de e-mail inválido." unless EmailsValidos.
void ValidarEmails(const QString& Emails);
