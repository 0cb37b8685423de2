#include "billing/RegistrarBilling.h"

#include "billing/CobrancaBoleto.h"
#include "billing/DadosBancos.h"
#include "billing/FaturaClienteDataClient.h"
#include "billing/ImpressaoCheque.h"
#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FaturaFornecedorPassageirosDataClient.h"
#include "billing/FinanceiroFaturaPassageiroDataClient.h"
#include "billing/FornecedorFaturarLookupDataClient.h"
#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "billing/SaldoPendenteFatura.h"
#include "billing/ServicosFatura.h"
#include "billing/ZinvoAPIFatura.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/RegrasFaturamentoPessoaIntf.h"

using namespace Qt::StringLiterals;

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

// The registers' question, over the shared person-rule lookup: the supplier's record, then its
// rules; an unknown supplier has none.
class TRegrasFaturamentoPessoa : public IRegrasFaturamentoPessoa
{
public:
    bool PossuiRegraProduto(const QString& PessoaID, const QString& ProdutoID) override
    {
        if (PessoaID.isEmpty())
            return false;
        auto* regras = GetLookup().Obter<TDmRegraFaturamentoPessoa>();
        if (!regras->cds->Active())
            regras->OpenLookups();
        TQueryDataSet& ds = *regras->cds;
        if (!ds.Locate(u"PESSOA_ID;PESSOA_TIPO"_s, QVariantList{PessoaID, u"F"_s}))
            return false;
        return regras->PossuiRegraProduto(ProdutoID);
    }
};

} // namespace

void RegistrarBilling(TParamManager& Params)
{
    // The folder of the user's last remittance, on this machine.
    if (!Params.HasParam(u"CaminhoUltimaRemessa"_s))
        Params.RegisterParam(u"CaminhoUltimaRemessa"_s, QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psLocal);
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
    // The billing rules by person: shared with every rule in memory, the registers ask it.
    if (!GetLookup().ClassesRegistradas().contains(&TDmRegraFaturamentoPessoa::staticMetaObject))
        GetLookup().Registrar<TDmRegraFaturamentoPessoa>();
    if (!TAppRegistry::Instance().FindClass(TDmRegraFaturamentoPessoa::staticMetaObject))
        TAppRegistry::Instance().AddClass<TDmRegraFaturamentoPessoa>();
    TAppRegistry::Instance().Add<IRegrasFaturamentoPessoa>(std::make_shared<TRegrasFaturamentoPessoa>(), true);
    // The supplier picker of the supplier invoices, read once and shared until the company changes.
    if (!GetLookup().ClassesRegistradas().contains(&TDmFornecedorFaturarLookupDataClient::staticMetaObject))
        GetLookup().Registrar<TDmFornecedorFaturarLookupDataClient>();
    // The finance entries, below this library, move an invoice's open balance through it by name.
    if (!TAppRegistry::Instance().FindClass(TSaldoPendenteFatura::staticMetaObject))
        TAppRegistry::Instance().AddClass<TSaldoPendenteFatura>();
    // The finance entries and the sale documents issue boletos through it by name.
    if (!TAppRegistry::Instance().FindClass(TCobrancaBoleto::staticMetaObject))
        TAppRegistry::Instance().AddClass<TCobrancaBoleto>();
    // The finance entries print their cheques through it by name.
    if (!TAppRegistry::Instance().FindClass(TImpressaoCheque::staticMetaObject))
        TAppRegistry::Instance().AddClass<TImpressaoCheque>();
}
