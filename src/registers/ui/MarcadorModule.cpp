/*
 * Describes the tag register to the shell: its identity, menu texts, table, data module class and
 * a function that builds the list form for a given owner, so no form exists until that function is
 * called.
 */
#include "registers/ui/MarcadorModule.h"

#include "forms/ui/FormBaseCore.h"
#include "registers/MarcadorDataClient.h"
#include "registers/ui/MarcadorCon.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TMarcadorModule::TMarcadorModule()
{
    SetID(QString::fromLatin1(TDmMarcador::ModuleIDMarcador));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Marcadores"_s);
    SetInMenu(false);
    SetTabela(u"MARCADOR"_s);
    SetDataModuleClass(&TDmMarcador::staticMetaObject);
    SetFormClass([](QWidget* owner) -> QWidget* { return TFormBaseCore::Criar<TFormMarcadorCon>(owner); });
}

void TMarcadorModule::Registrar() { ModuleManager().RegisterModuleClass<TMarcadorModule>(u"TMarcadorModule"_s); }
