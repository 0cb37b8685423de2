/*
 * Asks the API for a login link to the module's page and opens it in the browser, raising a
 * validation error when that fails.
 */
#include "shell/LinkModule.h"

#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "shell/ZinvoApiAutenticacao.h"

using namespace Qt::StringLiterals;

void TLinkModule::Execute()
{
    const QString link = TZinvoApiAutenticacao::Instance()->MagicLink(FURL);
    if (!TShellUtils::TryOpenInBrowser(link))
        throw EValidationError(u"Não foi possível abrir a página. \r\nVerifique se você possui um navegador de internet instalado."_s);
}
