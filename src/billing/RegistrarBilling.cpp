#include "billing/RegistrarBilling.h"

#include "billing/FaturaClienteDataClient.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FinanceiroFaturaPassageiroDataClient.h"
#include "billing/ServicosFatura.h"
#include "data/AppRegistry.h"

void RegistrarBilling(TParamManager& Params)
{
    TDmFaturaClienteClient::Registrar(Params);
    TDmFaturaFornecedorClient::Registrar(Params);
    TDmFinanceiroFaturaPassageiroClient::Registrar(Params);
    TAppRegistry::Instance().Add<IServicosFatura>(std::make_shared<TServicosFatura>(), true);
}
