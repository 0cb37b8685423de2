/*
 * Sets up the products module and adapts two steps of the entity module to the kind of product. A
 * new record gets its TIPO from FTipoPorduto, so the kind must be chosen before the insertion. An
 * existing record works the other way round: its stored TIPO decides which editor form is opened.
 */
#include "registers/ui/ProdutoModule.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "registers/DmProduto.h"
#include "registers/ui/FormProdutoCon.h"
#include "registers/ui/FormProdutoMan.h"
#include "registers/ui/FormProdutoPacoteTuristicoMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TProdutoModule::TProdutoModule()
{
    SetID(QString::fromLatin1(ModuleIDProduto));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"P&rodutos"_s);
    SetModal(false);
    SetTabela(u"PRODUTO"_s);
    SetDataModuleClass(&TDmProduto::staticMetaObject);
    SetManFormClass(&TFormProdutoMan::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormProdutoCon"_s));
}

void TProdutoModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Form classes already known are skipped, so a repeated call adds none twice.
    for (const QMetaObject* classe : {&TFormProdutoCon::staticMetaObject, &TFormProdutoMan::staticMetaObject,
                                      &TFormProdutoPacoteTuristicoMan::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TProdutoModule>(u"TProdutoModule"_s);
}

void TProdutoModule::AfterInsert(TCustomDM* ADataModule)
{
    TEntityModule::AfterInsert(ADataModule);
    auto* produto = qobject_cast<TDmProduto*>(ADataModule);
    if (!produto)
        return;
    // Only these two kinds can be given to a new record here; any other raises the exception after
    // the base class has done its part.
    switch (FTipoPorduto) {
    case tpOutros: produto->TIPO->setAsString(u"OU"_s); break;
    case tpOperacaoPropria: produto->TIPO->setAsString(u"OP"_s); break;
    default: throw Exception(u"Tipo inválido"_s);
    }
}

const QMetaObject* TProdutoModule::GetManFormClass(TCustomDM* ADataModule)
{
    auto* produto = qobject_cast<TDmProduto*>(ADataModule);
    // TIPO belongs to the current record, so it is read only while the dataset is open. "PT"
    // selects the package form; other codes, a closed dataset or another data module leave the
    // choice to the base class.
    if (produto && produto->cdsProduto->Active() && produto->TIPO->AsString() == u"PT"_s)
        return &TFormProdutoPacoteTuristicoMan::staticMetaObject;
    return TEntityModule::GetManFormClass(ADataModule);
}
