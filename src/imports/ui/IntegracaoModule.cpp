/*
 * Puts the integration configurations in the menu and picks the editor that fits the open record.
 * Registrar adds the form and data module classes and then the module itself; Instancia later
 * finds that module by its id. When a record is opened, GetManFormClass looks at the data module
 * to choose the editor class, and CreateManForm prepares a configuration editor with FIntegracao.
 */
#include "imports/ui/IntegracaoModule.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/ui/FormBaseIntegracaoMan.h"
#include "imports/ui/FormIntegracaoCon.h"
#include "imports/ui/FormTokenAcessoAPIZinvoMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TIntegracaoModule::TIntegracaoModule()
{
    SetID(QString::fromLatin1(TDmIntegracaoDataClient::ModuleIDIntegracao));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"&Integrações"_s);
    SetTabela(u"INTEGRACAO"_s);
    SetDataModuleClass(&TDmIntegracaoDataClient::staticMetaObject);
    SetManFormClass(&TFormBaseIntegracaoMan::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormIntegracaoCon"_s));
}

void TIntegracaoModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // A class already found in the registry is skipped, so it isn't added twice.
    for (const QMetaObject* classe : {&TFormIntegracaoCon::staticMetaObject, &TFormBaseIntegracaoMan::staticMetaObject,
                                      &TFormTokenAcessoAPIZinvoMan::staticMetaObject,
                                      &TDmIntegracaoDataClient::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TIntegracaoModule>(u"TIntegracaoModule"_s);
}

TIntegracaoModule* TIntegracaoModule::Instancia()
{
    // Gives null when no module has this id or when the one found is of another type, so callers
    // must test the result.
    return dynamic_cast<TIntegracaoModule*>(
        ModuleManager().FindModule(QString::fromLatin1(TDmIntegracaoDataClient::ModuleIDIntegracao)));
}

TFormBaseEditDx* TIntegracaoModule::CreateManForm(TCustomDM* ADataModule)
{
    // The smart pointer frees the editor if the preparation throws; release hands it to the caller
    // at the end.
    std::unique_ptr<TFormBaseEditDx> editor(TEntityModule::CreateManForm(ADataModule));
    // An editor of another class is returned as the base method built it, without using
    // FIntegracao.
    if (auto* configuracao = qobject_cast<TFormBaseIntegracaoMan*>(editor.get()))
        TIntegracaoMan::ConfigurarForm(*configuracao, FIntegracao);
    return editor.release();
}

const QMetaObject* TIntegracaoModule::GetManFormClass(TCustomDM* ADataModule)
{
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(ADataModule);
    // Opened by id (no record yet): the configuration editor, as for any record not a token.
    if (dm && dm->cds->Active() && dm->IsTokenAcessoZinvoAPI())
        return &TFormTokenAcessoAPIZinvoMan::staticMetaObject;
    return &TFormBaseIntegracaoMan::staticMetaObject;
}
