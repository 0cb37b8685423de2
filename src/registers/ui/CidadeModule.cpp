/*
 * Joins the city table, its data module and its editor form into one entity module. Both classes
 * are given as meta-objects, not instances; Registrar adds the module to the catalogue by name.
 */
#include "registers/ui/CidadeModule.h"

#include "registers/CidadeDataClient.h"
#include "registers/ui/CidadeMan.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TCidadeModule::TCidadeModule()
{
    SetID(QString::fromLatin1(TDmCidadeClient::ModuleIDCidade));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"C&idades"_s);
    SetTabela(u"CIDADE"_s);
    SetDataModuleClass(&TDmCidadeClient::staticMetaObject);
    SetManFormClass(&TFormCidadeMan::staticMetaObject);
}

void TCidadeModule::Registrar() { ModuleManager().RegisterModuleClass<TCidadeModule>(u"TCidadeModule"_s); }
