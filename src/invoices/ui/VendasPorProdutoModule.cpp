/*
 * Gives the shell the id, menu place, icon index and form class of the sales-by-product report,
 * and registers the form class together with the module.
 */
#include "invoices/ui/VendasPorProdutoModule.h"

#include "data/AppRegistry.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "invoices/ui/FormVendasPorProduto.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TVendasPorProdutoModule::TVendasPorProdutoModule()
{
    SetID(QString::fromLatin1(TDmVendasPorProduto::ModuleIDVendasPorProduto));
    SetMenuCategory(u"&Relatórios"_s);
    SetMenuCaption(u"Vendas Por &Produto"_s);
    SetImageIndex(24);
    SetFormClass(FormClassOf<TFormVendasPorProduto>());
}

void TVendasPorProdutoModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // A form class already in the registry is kept, so only its first registration adds it.
    if (!registro.FindClass(TFormVendasPorProduto::staticMetaObject))
        registro.AddClass<TFormVendasPorProduto>();
    ModuleManager().RegisterModuleClass<TVendasPorProdutoModule>(u"TVendasPorProdutoModule"_s);
}
