#include "finance/RegistrarFinance.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "finance/DmCentroCusto.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/MoedaDataClient.h"

void RegistrarFinance(TParamManager& Params)
{
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmGrupoCategoriaFinanceiro>();
    lookup.Registrar<TDmCategoriaFinanceiro>();
    lookup.Registrar<TDmMoedaClient>();
    lookup.Registrar<TDmContaPorUsuarioClient>();
    lookup.Registrar<TDmContaPorEmpresaClient>();
    lookup.Registrar<TDmContaCobrancaClient>();
    lookup.Registrar<TDmConta>();
    lookup.Registrar<TDmCentroCusto>();
    TDmFinanceiro::Registrar(Params);
}
