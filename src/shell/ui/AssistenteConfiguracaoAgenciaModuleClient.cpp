/*
 * Offers a menu entry, open without a permission, whose Execute hands the current company's id to
 * the person editor of TAssistenteConfiguracaoUsuarioModule instead of opening a form itself.
 */
#include "shell/ui/AssistenteConfiguracaoAgenciaModuleClient.h"

#include "data/ParamManager.h"
#include "shell/ui/AssistenteConfiguracaoUsuarioModuleClient.h"

using namespace Qt::StringLiterals;

TAssistenteConfiguracaoAgenciaModule::TAssistenteConfiguracaoAgenciaModule()
{
    SetID(ModuleID);
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"Cadastro da Agência"_s);
    SetImageIndex(18);
    SetRequirePermission(false);
}

void TAssistenteConfiguracaoAgenciaModule::Execute()
{
    TAssistenteConfiguracaoUsuarioModule::EditarPessoa(GetParamManager().CompanyID().toString());
}
