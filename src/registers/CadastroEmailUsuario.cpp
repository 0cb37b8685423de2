#include "registers/CadastroEmailUsuario.h"

#include "registers/EmailUtils.h"
#include "shell/ServicosEmailUsuario.h"

// The person record comes with the persons' data module.
void InstalarCadastroEmailUsuario()
{
    TServicosEmailUsuario::SetEmailsValidos([](const QString& emails) { return EmailsValidos(emails); });
    TServicosEmailUsuario::SetValidarEmails([](const QString& emails) { ValidarEmails(emails); });
}
