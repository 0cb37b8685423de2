/*
 * Looks a sale up by number through a parameterised dataset and turns its one-letter state into an
 * enum value. The constructor only prepares the dataset; a query closes it, sets the number and
 * reopens it, so the new answer replaces the former row.
 */
#include "sales/SituacaoVendaDataClient.h"

#include "data/QueryDataSet.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

TDmSituacaoVendaDataClient::TDmSituacaoVendaDataClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspSituacaoVenda"_s);
    cds->Params().CreateParam(TFieldType::ftInteger, u"NUMERO"_s, TParamType::ptInput);
    ID = cds->CreateField(u"ID"_s, TFieldType::ftFixedChar, 36);
    SITUACAO = cds->CreateField(u"SITUACAO"_s, TFieldType::ftFixedChar, 1);
    ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(ID);
    SetDataSet(cds);
}

TSituacaoVenda TDmSituacaoVendaDataClient::Consultar(int VendaNumero)
{
    // Returns before the dataset is touched, so the row of an earlier query stays current.
    if (VendaNumero <= 0)
        return TSituacaoVenda::svNaoEncontrada;
    cds->Close();
    cds->Params().ParamByName(u"NUMERO"_s).Value = VendaNumero;
    cds->Open();
    if (cds->IsEmpty())
        return TSituacaoVenda::svNaoEncontrada;
    const QString situacao = SITUACAO->AsString();
    if (situacao == QLatin1String(VendaConsts::SituacaoExcluida))
        return TSituacaoVenda::svExcluida;
    if (situacao == QLatin1String(VendaConsts::SituacaoFechada))
        return TSituacaoVenda::svFechada;
    // Whatever is neither deleted nor closed counts as open, so a new state code would land here
    // too.
    return TSituacaoVenda::svAberta;
}
