/*
 * Splits an e-mail field into its addresses and checks each against one pattern. ValidarEmails
 * turns the answer of EmailsValidos into an exception.
 */
#include "registers/EmailUtils.h"

#include "data/ValidationError.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

bool EmailValido(const QString& Email)
{
    // Compiled once: every person saved checks its addresses.
    static const QRegularExpression padrao(u"^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$"_s);
    return !Email.isEmpty() && padrao.match(Email).hasMatch();
}

QStringList SepararEmails(const QString& Emails)
{
    static const QRegularExpression separadores(u"[,;]"_s);
    QStringList r;
    for (const QString& parte : Emails.split(separadores)) {
        const QString e = parte.trimmed();
        // Doubled or trailing separators are no error: "a; ;b," gives "a" and "b".
        if (!e.isEmpty())
            r << e;
    }
    return r;
}

bool EmailsValidos(const QString& Emails)
{
    // Needed before the split, because all_of over an empty list is true and a blank text would
    // pass.
    if (Emails.trimmed().isEmpty())
        return false;
    const QStringList lista = SepararEmails(Emails);
    return std::all_of(lista.begin(), lista.end(), [](const QString& e) { return EmailValido(e); });
}

void ValidarEmails(const QString& Emails)
{
    if (!EmailsValidos(Emails))
        throw EValidationError(u"Endereço de e-mail inválido."_s);
}
