/*
 * Describes the cost centre module to the shell, with its menu place, table and data module; it
 * sets a repository class and no form class of its own.
 */
#include "finance/ui/CentroCustoModule.h"

#include "finance/DmCentroCusto.h"
#include "finance/ui/DmCentroCustoRepositorio.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TCentroCustoModule::TCentroCustoModule()
{
    SetID(QString::fromLatin1(TDmCentroCusto::ModuleIDCentroCusto));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Centros de Custo"_s);
    SetTabela(u"CENTRO_CUSTO"_s);
    SetDataModuleClass(&TDmCentroCusto::staticMetaObject);
    SetRepositorioClass(&TDmCentroCustoRepositorio::staticMetaObject);
}

void TCentroCustoModule::Registrar()
{
    ModuleManager().RegisterModuleClass<TCentroCustoModule>(u"TCentroCustoModule"_s);
}
