/*
 * Ties the FORMA_PAGAMENTO_GENERICA table to its data module and edit form as one entity module.
 * Registrar should run before a payment form of other means is built, as that constructor looks
 * the module up and otherwise settles for a fixed list.
 */
#include "payments/ui/FormaPagamentoGenericaModule.h"

#include "payments/FormaPagamentoGenericaData.h"
#include "payments/ui/FormFormaPagamentoGenerica.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TFormaPagamentoGenericaModule::TFormaPagamentoGenericaModule()
{
    SetID(QString::fromLatin1(TDmFormaPagamentoGenerica::ModuleIDFormaPagamentoGenerica));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Informações das Formas de Pagamento"_s);
    SetInMenu(false);
    SetTabela(u"FORMA_PAGAMENTO_GENERICA"_s);
    SetDataModuleClass(&TDmFormaPagamentoGenerica::staticMetaObject);
    SetManFormClass(&TFormFormaPagamentoGenerica::staticMetaObject);
}

void TFormaPagamentoGenericaModule::Registrar()
{
    ModuleManager().RegisterModuleClass<TFormaPagamentoGenericaModule>(u"TFormaPagamentoGenericaModule"_s);
}
