#include "finance/ui/RegistrarTelasFinanceiro.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "finance/ui/CategoriaModule.h"
#include "finance/ui/CentroCustoModule.h"
#include "finance/ui/DmCentroCustoRepositorio.h"
#include "finance/ui/ExtratoContaModule.h"
#include "finance/ui/FinanceiroModule.h"
#include "finance/ui/FormTransferencia.h"
#include "finance/ui/GrupoCategoriaFinanceiroModule.h"

void RegistrarTelasFinanceiro()
{
    // After TDmCentroCusto (RegistrarFinance): the repository takes the shared cost centres.
    GetLookup().Registrar<TDmCentroCustoRepositorio>();
    TCategoriaModule::Registrar();
    TGrupoCategoriaFinanceiroModule::Registrar();
    TCentroCustoModule::Registrar();
    // "Contas a Pagar/Receber" with its list, editor and settings page; the screens above this
    // library also find the editor and the entries' module by name.
    TFinanceiroModule::Registrar();
    TExtratoContaModule::Registrar();
    // "Transferência entre Contas": the catalogue's modal module opens the dialog by name.
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormTransferencia::staticMetaObject))
        registro.AddClass<TFormTransferencia>();
}
