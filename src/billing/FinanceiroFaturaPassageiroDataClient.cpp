/*
 * Reads invoice passengers for display and offers them to the reports without exposing the data
 * module. Registrar puts a factory in the service registry; a report asks it for a source, and
 * each source creates and owns its own module. Reports therefore share neither cursor nor
 * conditions.
 */
#include "billing/FinanceiroFaturaPassageiroDataClient.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "reports/DadosRelatorioIntf.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class TPassageirosFatura : public IFonteRelatorio
{
public:
    TPassageirosFatura() : FCliente(TCustomDM::Criar<TDmFinanceiroFaturaPassageiroClient>()) {}
    TQueryDataSet* DataSet() override { return FCliente->cds; }

private:
    // The module is created without an owner, so this pointer alone frees it, and the dataset
    // handed out by DataSet lives only as long as this source.
    std::unique_ptr<TDmFinanceiroFaturaPassageiroClient> FCliente;
};

class TFontePassageirosFatura : public IPassageirosFaturaRelatorio
{
public:
    std::unique_ptr<IFonteRelatorio> NovoCliente() override { return std::make_unique<TPassageirosFatura>(); }
};

} // namespace

TDmFinanceiroFaturaPassageiroClient::TDmFinanceiroFaturaPassageiroClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFinanceiroFaturaPassageiro"_s);
    FINANCEIRO_FATURA_PASSAGEIRO_ID = cds->CreateField(u"FINANCEIRO_FATURA_PASSAGEIRO_ID"_s, TFieldType::ftString, 36);
    FINANCEIRO_ITEM_ID = cds->CreateField(u"FINANCEIRO_ITEM_ID"_s, TFieldType::ftString, 36);
    PASSAGEIRO = cds->CreateField(u"PASSAGEIRO"_s, TFieldType::ftString, 50);
    FINANCEIRO_FATURA_PASSAGEIRO_ID->setVisible(false);
    FINANCEIRO_ITEM_ID->setVisible(false);
    PASSAGEIRO->setDisplayLabel(u"Passageiro"_s);
    cds->setPKField(FINANCEIRO_FATURA_PASSAGEIRO_ID);
    // The rows are for display only, so the dataset refuses edits.
    cds->setReadOnly(true);
    SetDataSet(cds);
}

// The parameter is registered only when server parameters are available and the name is still
// free; the report service is added in either case.
void TDmFinanceiroFaturaPassageiroClient::Registrar(TParamManager& Params)
{
    // Rich text of the invoice settings, printed on client invoices.
    if (Params.HasRemoteParams() && !Params.HasParam(u"InstrucoesFatura"_s))
        Params.RegisterParam(u"InstrucoesFatura"_s, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote);
    TAppRegistry::Instance().Add<IPassageirosFaturaRelatorio>(std::make_shared<TFontePassageirosFatura>(), true);
}
