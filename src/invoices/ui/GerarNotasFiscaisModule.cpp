/*
 * Gives the shell the id, menu place and form class of the invoice-generation screen, and
 * registers the form class together with the module.
 */
#include "invoices/ui/GerarNotasFiscaisModule.h"

#include "data/AppRegistry.h"
#include "invoices/DmGeradorNotasFiscais.h"
#include "invoices/ui/FormGerarNotasFiscaisCon.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TGerarNotasFiscaisModule::TGerarNotasFiscaisModule()
{
    SetID(QString::fromLatin1(TDmGeradorNotasFiscais::ModuleIDGerarNotasFiscais));
    SetMenuCategory(u"&Financeiro"_s);
    SetMenuCaption(u"Gerar Notas Fiscais"_s);
    SetFormClass(FormClassOf<TFormGerarNotasFiscaisCon>());
}

void TGerarNotasFiscaisModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The lookup makes the form's registration repeatable: a class already in the registry is not
    // added a second time.
    if (!registro.FindClass(TFormGerarNotasFiscaisCon::staticMetaObject))
        registro.AddClass<TFormGerarNotasFiscaisCon>();
    ModuleManager().RegisterModuleClass<TGerarNotasFiscaisModule>(u"TGerarNotasFiscaisModule"_s);
}
