/*
 * Lists the companies where one account may be used. The constructor lays out the rows and the
 * CONTA_ID parameter, which AbrirEmpresas binds before it opens the dataset. Only then can
 * FiltrarEmpresasPorConta reduce the rows to company ids.
 */
#include "finance/ContaPorEmpresaDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmContaPorEmpresaClient::TDmContaPorEmpresaClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspContaPorEmpresa"_s);
    EMPRESA_ID = cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    CONTA_ID = cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    DISPONIVEL = cds->CreateField(u"DISPONIVEL"_s, TFieldType::ftString, 1);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    EMPRESA_ID->setVisible(false);
    CONTA_ID->setVisible(false);
    DISPONIVEL->setDisplayLabel(u"Disponível"_s);
    DISPONIVEL->setTag(10);
    NOME->setDisplayLabel(u"Empresa"_s);
    cds->setPKField(EMPRESA_ID);
    cds->setAutoGeneratePKID(false);
    cds->Params().CreateParam(TFieldType::ftString, u"CONTA_ID"_s, TParamType::ptInput);
    SetDataSet(cds);
}

void TDmContaPorEmpresaClient::OpenLookups()
{
    // The dataset stays closed here because it needs an account id, which only AbrirEmpresas
    // receives.
    TCustomDM::OpenLookups();
}

void TDmContaPorEmpresaClient::AbrirEmpresas(const QString& ContaID)
{
    // Returning before Close leaves the rows of a previously opened account in place.
    if (ContaID.trimmed().isEmpty())
        return;
    cds->Close();
    cds->ClearParams();
    cds->Params().ParamByName(u"CONTA_ID"_s).Value = ContaID;
    cds->Open();
}

QStringList TDmContaPorEmpresaClient::FiltrarEmpresasPorConta()
{
    DBHELPERS_ASSERT(cds->Active(), u"As empresas da conta não estão abertas."_s);
    // Rows B "1", A "1", C "0" and B "1" give A, B.
    QStringList empresas;
    TDataSetHelper::ForEach(*cds, [&] {
        if (DISPONIVEL->AsString() == u"1"_s)
            empresas << EMPRESA_ID->AsString();
    });
    empresas.sort();
    empresas.removeDuplicates();
    return empresas;
}
