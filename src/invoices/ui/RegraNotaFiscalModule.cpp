/*
 * Describes the invoice-rule register to the shell and registers its list form, edit form and data
 * module. Classes already in the registry are skipped, and the module class follows once they are
 * all there.
 */
#include "invoices/ui/RegraNotaFiscalModule.h"

#include "data/AppRegistry.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/ui/FormRegraNotaFiscalCon.h"
#include "invoices/ui/FormRegraNotaFiscalMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TRegraNotaFiscalModule::TRegraNotaFiscalModule()
{
    SetID(QString::fromLatin1(TDmRegraNotaFiscal::ModuleIDRegraNotaFiscal));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Regras da &Nota Fiscal"_s);
    // The change log of the rules is read by table.
    SetTabela(u"REGRA_NOTA_FISCAL"_s);
    SetDataModuleClass(&TDmRegraNotaFiscal::staticMetaObject);
    SetManFormClass(&TFormRegraNotaFiscalMan::staticMetaObject);
    // The list form is given by name while the edit form and data module are given as
    // meta-objects, so renaming the form class means changing this string too; the compiler will
    // not notice a mismatch.
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormRegraNotaFiscalCon"_s));
}

void TRegraNotaFiscalModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    for (const QMetaObject* classe : {&TFormRegraNotaFiscalCon::staticMetaObject, &TFormRegraNotaFiscalMan::staticMetaObject,
                                      &TDmRegraNotaFiscal::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TRegraNotaFiscalModule>(u"TRegraNotaFiscalModule"_s);
}
