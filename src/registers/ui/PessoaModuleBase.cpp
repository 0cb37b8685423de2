/*
 * Fetches the module registered under the persons id; a module without this base gives null.
 */
#include "registers/ui/PessoaModuleBase.h"

#include "shell/ModuleManager.h"

TPessoaModuleBase* TPessoaModuleBase::Registrado()
{
    return dynamic_cast<TPessoaModuleBase*>(ModuleManager().FindModule(QString::fromLatin1(ModuleIDPessoa)));
}
