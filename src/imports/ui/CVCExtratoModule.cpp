/*
 * Describes three menu modules and registers them with the application. The constructors set
 * identity, caption and form class; the two statement modules first run the shared base
 * constructor, which gives them the menu category, data module and editor. Each Registrar adds the
 * classes its module needs to the class registry and then registers the module class under its own
 * name.
 */
#include "imports/ui/CVCExtratoModule.h"

#include "data/AppRegistry.h"
#include "imports/DmExtratoCVC.h"
#include "imports/ui/FormCVCExtratoCon.h"
#include "imports/ui/FormConferenciaDeposito.h"
#include "imports/ui/FormCVCExtratoMasterCon.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TBaseCVCExtratoModule::TBaseCVCExtratoModule()
{
    // Runs before the derived constructors, so they set only what differs between the two lists:
    // ID, caption and list form.
    SetMenuCategory(u"CVC"_s);
    SetDataModuleClass(&TDmExtratoCVC::staticMetaObject);
    SetManFormClass(&TFormCVCExtratoMan::staticMetaObject);
}

TCVCExtratoModule::TCVCExtratoModule()
{
    SetID(QString::fromLatin1(TDmExtratoCVC::ModuleIDExtratoCVC));
    SetMenuCaption(u"Extrato"_s);
    // The commissions' change log reads the statement rows by table.
    SetTabela(u"CVC_EXTRATO"_s);
    // The list form is looked up by its text name in the catalogue, so this string has to match
    // the class name; the compiler does not check it.
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormCVCExtratoCon"_s));
}

void TCVCExtratoModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The editor and the data module are also in the master module's list. FindClass skips what is
    // already there, so the two Registrar calls can run in either order, or again, without adding
    // a class twice.
    for (const QMetaObject* classe : {&TFormCVCExtratoCon::staticMetaObject, &TFormCVCExtratoMan::staticMetaObject,
                                      &TDmExtratoCVC::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TCVCExtratoModule>(u"TCVCExtratoModule"_s);
}

TCVCExtratoMasterModule::TCVCExtratoMasterModule()
{
    SetID(QString::fromLatin1(ModuleIDExtratoMaster));
    SetMenuCaption(u"Master - Extrato"_s);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormCVCExtratoMasterCon"_s));
}

void TCVCExtratoMasterModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormCVCExtratoMasterCon::staticMetaObject, &TFormCVCExtratoMan::staticMetaObject,
                                      &TDmExtratoCVC::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    // The module class is registered last, once its list, editor and data module are in the
    // registry.
    ModuleManager().RegisterModuleClass<TCVCExtratoMasterModule>(u"TCVCExtratoMasterModule"_s);
}

TConferenciaDepositoModule::TConferenciaDepositoModule()
{
    SetID(QString::fromLatin1(ModuleIDConferenciaDeposito));
    SetMenuCategory(u"CVC"_s);
    SetMenuCaption(u"Conferência Depósito"_s);
    // The form class comes from the type itself here, not from a name lookup.
    SetFormClass(FormClassOf<TFormConferenciaDeposito>());
}

void TConferenciaDepositoModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormConferenciaDeposito::staticMetaObject))
        registro.AddClass<TFormConferenciaDeposito>();
    ModuleManager().RegisterModuleClass<TConferenciaDepositoModule>(u"TConferenciaDepositoModule"_s);
}
