/*
 * Hooks the finance classes into the program's shared objects: settings into the parameter manager
 * passed in, reference data into the one lookup object, and the bank class into the class registry
 * as well. The change locks and the automatic supplier invoices depend on the manager having
 * remote parameters; the other steps run either way.
 */
#include "finance/RegistrarFinance.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "finance/BancoDataClient.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "finance/DmCentroCusto.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroRelatorio.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/PermissaoAcessoPorContaLookup.h"

void RegistrarFinance(TParamManager& Params)
{
    // The settings live in the server's store.
    if (Params.HasRemoteParams()) {
        TBloqueioFinanceiro::RegistrarParametros(Params);
        TConfiguracaoFaturaFornecedorAutomatica::RegistrarParametro(Params);
    }
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmGrupoCategoriaFinanceiro>();
    lookup.Registrar<TDmCategoriaFinanceiro>();
    lookup.Registrar<TDmMoedaClient>();
    lookup.Registrar<TDmFormaPagamento>();
    lookup.Registrar<TDmPermissaoAcessoPorContaLookup>();
    lookup.Registrar<TDmContaPorUsuarioClient>();
    lookup.Registrar<TDmContaPorEmpresaClient>();
    lookup.Registrar<TDmContaCobrancaClient>();
    lookup.Registrar<TDmConta>();
    // The billing accounts find their bank through it, by class name as well.
    lookup.Registrar<TDmBanco>();
    TAppRegistry& registro = TAppRegistry::Instance();
    // The registry is one for the whole program, so the class is added only when it is not found
    // there; calling this function again would skip the step.
    if (!registro.FindClass(TDmBanco::staticMetaObject))
        registro.AddClass<TDmBanco>();
    lookup.Registrar<TDmCentroCusto>();
    // Unlike the two settings at the top, these are handed the manager even when it has no remote
    // parameters.
    TDmFinanceiro::Registrar(Params);
    TDmFaturaItemClient::Registrar(Params);
    InstalarLancamentosRelatorio();
}
