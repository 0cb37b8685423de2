/*
 * Describes a link entry for the tools menu that needs no permission check.
 */
#include "shell/ui/ExportarDadosModule.h"

using namespace Qt::StringLiterals;

TExportarDadosModule::TExportarDadosModule()
{
    SetID(QString::fromLatin1(ModuleID));
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"Exportar Dados"_s);
    SetURL(u"data_exportation"_s);
    SetRequirePermission(false);
}
