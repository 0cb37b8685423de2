/*
 * Describes the task register to the shell: menu entry, table, data module, list form and edit
 * form. Registrar makes the form classes, the form's parameters and the module itself known, then
 * does the same for the task categories.
 */
#include "registers/ui/TarefaModule.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "registers/TarefaDataClient.h"
#include "registers/ui/CategoriaTarefaModule.h"
#include "registers/ui/FormTarefaCon.h"
#include "registers/ui/FormTarefaMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TTarefaModule::TTarefaModule()
{
    SetID(QString::fromLatin1(TDmTarefaClient::ModuleIDTarefa));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Tarefas"_s);
    SetModal(false);
    SetTabela(u"TAREFA"_s);
    SetDataModuleClass(&TDmTarefaClient::staticMetaObject);
    SetManFormClass(&TFormTarefaMan::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormTarefaCon"_s));
}

void TTarefaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The lookup before adding keeps a class that is already registered, here or elsewhere, from
    // being added twice.
    for (const QMetaObject* classe : {&TFormTarefaCon::staticMetaObject, &TFormTarefaMan::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    TParamManager& params = GetParamManager();
    // The edit form's parameters are registered only when the manager has remote parameters; the
    // classes and modules are registered either way.
    if (params.HasRemoteParams())
        TFormTarefaMan::RegistrarParametros(params);
    ModuleManager().RegisterModuleClass<TTarefaModule>(u"TTarefaModule"_s);
    TCategoriaTarefaModule::Registrar();
}
