/*
 * Declares a dataset of batches awaiting the city's answer and fills it for the current company.
 * The constructor opens nothing: rows appear only after Abrir, which can be called again to
 * refresh them.
 */
#include "invoices/NotaFiscalLoteDataClient.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmNotaFiscalLoteClient::TDmNotaFiscalLoteClient(QObject* owner) : TCustomDM(owner)
{
    cdsLotesAguardandoRetorno = AddDataSet(u"cdsLotesAguardandoRetorno"_s);
    cdsLotesAguardandoRetorno->setProviderName(u"dspLotesAguardandoRetorno"_s);
    cdsLotesAguardandoRetorno->Params().CreateParam(TFieldType::ftFixedChar, u"EMPRESA_ID"_s, TParamType::ptInput);
    NUMERO_LOTE = cdsLotesAguardandoRetorno->CreateField(u"NUMERO_LOTE"_s, TFieldType::ftString, 10);
    NUMERO_LOTE->setDisplayLabel(u"Lote Nº"_s);
    // Sorted as a number in the grids.
    NUMERO_LOTE->setTag(25);
    SetDataSet(cdsLotesAguardandoRetorno);
}

void TDmNotaFiscalLoteClient::Abrir()
{
    // The company is set while the dataset is closed, so the following Open queries with it.
    cdsLotesAguardandoRetorno->Close();
    cdsLotesAguardandoRetorno->Params().ParamByName(u"EMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
    cdsLotesAguardandoRetorno->Open();
}
