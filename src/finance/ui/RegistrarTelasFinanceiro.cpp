#include "finance/ui/RegistrarTelasFinanceiro.h"

#include "data/LookupData.h"
#include "finance/ui/CategoriaModule.h"
#include "finance/ui/CentroCustoModule.h"
#include "finance/ui/DmCentroCustoRepositorio.h"
#include "finance/ui/GrupoCategoriaFinanceiroModule.h"

void RegistrarTelasFinanceiro()
{
    // After TDmCentroCusto (RegistrarFinance): the repository takes the shared cost centres.
    GetLookup().Registrar<TDmCentroCustoRepositorio>();
    TCategoriaModule::Registrar();
    TGrupoCategoriaFinanceiroModule::Registrar();
    TCentroCustoModule::Registrar();
}
