/*
 * Describes the task categories to the entity module by id, table and data module, setting no
 * editor form of its own. Registrar adds the class to the module catalogue, which creates it by
 * name.
 */
#include "registers/ui/CategoriaTarefaModule.h"

#include "registers/DmCategoriaTarefa.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TCategoriaTarefaModule::TCategoriaTarefaModule()
{
    SetID(QString::fromLatin1(TDmCategoriaTarefa::ModuleIDCategoriaTarefa));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Categoria de Tarefas"_s);
    SetInMenu(false);
    SetTabela(u"CATEGORIA_TAREFA"_s);
    SetDataModuleClass(&TDmCategoriaTarefa::staticMetaObject);
}

void TCategoriaTarefaModule::Registrar()
{
    ModuleManager().RegisterModuleClass<TCategoriaTarefaModule>(u"TCategoriaTarefaModule"_s);
}
