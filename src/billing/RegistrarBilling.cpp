#include "billing/RegistrarBilling.h"

#include "billing/CobrancaBoleto.h"
#include "billing/DadosBancos.h"
#include "billing/FaturaClienteDataClient.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FaturaFornecedorPassageirosDataClient.h"
#include "billing/FinanceiroFaturaPassageiroDataClient.h"
#include "billing/FornecedorFaturarLookupDataClient.h"
#include "billing/SaldoPendenteFatura.h"
#include "billing/ServicosFatura.h"
#include "billing/ZinvoAPIFatura.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"

namespace {

class TFabricaFaturaAPI : public IFaturaAPIFabrica
{
public:
    std::unique_ptr<IFaturaAPI> Criar() override { return std::make_unique<TZinvoAPIFatura>(); }
};

class TFabricaDadosBancos : public IDadosBancosFabrica
{
public:
    std::unique_ptr<IDadosBancos> Criar() override { return std::make_unique<TDadosBancos>(); }
};

} // namespace

void RegistrarBilling(TParamManager& Params)
{
    TDmFaturaClienteClient::Registrar(Params);
    TDmFaturaFornecedorClient::Registrar(Params);
    TDmFinanceiroFaturaPassageiroClient::Registrar(Params);
    // The entry editor, below this library, makes the passengers of its items by name.
    if (!TAppRegistry::Instance().FindClass(TDmFaturaFornecedorPassageiros::staticMetaObject))
        TAppRegistry::Instance().AddClass<TDmFaturaFornecedorPassageiros>();
    TAppRegistry::Instance().Add<IServicosFatura>(std::make_shared<TServicosFatura>(), true);
    TAppRegistry::Instance().Add<IFaturaAPIFabrica>(std::make_shared<TFabricaFaturaAPI>(), true);
    // The billing accounts, below this library, take a fresh catalogue for every load.
    TAppRegistry::Instance().Add<IDadosBancosFabrica>(QString::fromLatin1(IDadosBancos::IID),
                                                      std::make_shared<TFabricaDadosBancos>(), true);
    // The supplier picker of the supplier invoices, read once and shared until the company changes.
    if (!GetLookup().ClassesRegistradas().contains(&TDmFornecedorFaturarLookupDataClient::staticMetaObject))
        GetLookup().Registrar<TDmFornecedorFaturarLookupDataClient>();
    // The finance entries, below this library, move an invoice's open balance through it by name.
    if (!TAppRegistry::Instance().FindClass(TSaldoPendenteFatura::staticMetaObject))
        TAppRegistry::Instance().AddClass<TSaldoPendenteFatura>();
    // The finance entries and the sale documents issue boletos through it by name.
    if (!TAppRegistry::Instance().FindClass(TCobrancaBoleto::staticMetaObject))
        TAppRegistry::Instance().AddClass<TCobrancaBoleto>();
}
