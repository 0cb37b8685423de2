/*
 * Opens the persons register's editor on one person: Execute passes the logged-in user's id, and
 * other callers can pass any id to EditarPessoa.
 */
#include "shell/ui/AssistenteConfiguracaoUsuarioModuleClient.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/IEntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TAssistenteConfiguracaoUsuarioModule::TAssistenteConfiguracaoUsuarioModule()
{
    SetID(ModuleID);
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"Meu Cadastro"_s);
    SetImageIndex(20);
    SetRequirePermission(false);
}

void TAssistenteConfiguracaoUsuarioModule::Execute() { EditarPessoa(GetParamManager().UserID().toString()); }

void TAssistenteConfiguracaoUsuarioModule::EditarPessoa(const QString& PessoaID)
{
    // The persons register's module, under its id.
    TModule* pessoas = ModuleManager().FindModule(u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s);
    // The cast gives null both for a null module and for one that does not implement
    // IEntityModule, so both cases reach the throw below.
    if (auto* entidade = dynamic_cast<IEntityModule*>(pessoas)) {
        entidade->Editar(PessoaID);
        return;
    }
    throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
}
