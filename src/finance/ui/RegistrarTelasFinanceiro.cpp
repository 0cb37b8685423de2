#include "finance/ui/RegistrarTelasFinanceiro.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/CategoriaModule.h"
#include "finance/ui/CentroCustoModule.h"
#include "finance/ui/DmCentroCustoRepositorio.h"
#include "finance/ui/FormFinanceiroCon.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "finance/ui/GrupoCategoriaFinanceiroModule.h"

void RegistrarTelasFinanceiro()
{
    // After TDmCentroCusto (RegistrarFinance): the repository takes the shared cost centres.
    GetLookup().Registrar<TDmCentroCustoRepositorio>();
    TCategoriaModule::Registrar();
    TGrupoCategoriaFinanceiroModule::Registrar();
    TCentroCustoModule::Registrar();
    // The entry editor, found by name by the finance module and the screens above this library.
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormFinanceiroMan::staticMetaObject))
        registro.AddClass<TFormFinanceiroMan>();
    // "Contas a Pagar/Receber": the finance module of the catalogue opens it by name, with the
    // entries' module, also by name.
    if (!registro.FindClass(TDmFinanceiro::staticMetaObject))
        registro.AddClass<TDmFinanceiro>();
    // The list itself.
    if (!registro.FindClass(TFormFinanceiroCon::staticMetaObject))
        registro.AddClass<TFormFinanceiroCon>();
}
