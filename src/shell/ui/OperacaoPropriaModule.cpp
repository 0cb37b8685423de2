#include "shell/ui/OperacaoPropriaModule.h"

using namespace Qt::StringLiterals;

TOperacaoPropriaModule::TOperacaoPropriaModule()
{
    SetID(QString::fromLatin1(ModuleID));
    SetMenuCategory(u"&Relatórios"_s);
    SetMenuCaption(u"Análise de Operações"_s);
    SetURL(u"agency_operations"_s);
    // Its permission set "Análise de Operações" is registered at program start.
    SetRequirePermission(true);
}
