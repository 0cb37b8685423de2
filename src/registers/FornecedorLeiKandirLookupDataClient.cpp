/*
 * Sets up a one-column dataset of supply ids, enough to tell which supplies belong to the set. The
 * constructor only describes it; rows are loaded when OpenLookups runs.
 */
#include "registers/FornecedorLeiKandirLookupDataClient.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmFornecedorLeiKandirLookupClient::TDmFornecedorLeiKandirLookupClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFornecedorLeiKandirLookup"_s);
    FORNECIMENTO_ID = cds->CreateField(u"FORNECIMENTO_ID"_s, TFieldType::ftString, 36);
    FORNECIMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(FORNECIMENTO_ID);
    // A change saved through the supplies provider makes these ids stale too.
    cds->RefreshProviders() << u"dspFornecedor"_s;
    SetDataSet(cds);
}

void TDmFornecedorLeiKandirLookupClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}
