/*
 * Sets up the demonstration customer list and registers it through a shell hook.
 */
#include "registers/ClienteDemonstracaoModule.h"

#include "registers/DmClienteDemonstracao.h"
#include "shell/GanchosShell.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TClienteDemonstracaoModule::TClienteDemonstracaoModule()
{
    SetID(QString::fromLatin1(ModuleID));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Clientes (&demonstração)"_s);
    SetRequirePermission(false);
    SetPesquisarOnShow(true);
    SetTabela(u"ARVORE_CLIENTE"_s);
    SetDataModuleClass(&TDmClienteDemonstracao::staticMetaObject);
}

// Just the exact value "1" turns it on; unset, empty or "true" leave it off.
bool TClienteDemonstracaoModule::Ativo() { return qEnvironmentVariable("ZINVO_CADASTROS_DEMONSTRACAO") == u"1"_s; }

void TClienteDemonstracaoModule::Registrar()
{
    TGanchosShell::Adicionar(TGanchosShell::grRegistrarModulos, [] {
        // Both tests run when the hook is called, not when it is added, so a second run finds the
        // module and adds nothing.
        if (Ativo() && !ModuleManager().FindModule(QString::fromLatin1(ModuleID)))
            ModuleManager().RegisterModule(TModule::Criar<TClienteDemonstracaoModule>());
    });
}
