/*
 * Asks the server for the number that the next invoice should take. The constructor describes the
 * query's two inputs and its single result field; each request then fills in the inputs, reopens
 * the dataset and reads the one row, so no answer is carried over from an earlier request.
 */
#include "invoices/NotaFiscalProximoNumeroDataClient.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalNumeracao.h"

using namespace Qt::StringLiterals;

TDmNotaFiscalProximoNumeroClient::TDmNotaFiscalProximoNumeroClient(QObject* owner) : TCustomDM(owner)
{
    cdsProximoNumero = AddDataSet(u"cdsProximoNumero"_s);
    cdsProximoNumero->setProviderName(u"dspProximoNumeroNF"_s);
    cdsProximoNumero->Params().CreateParam(TFieldType::ftFixedChar, u"EMPRESA_ID"_s, TParamType::ptInput);
    cdsProximoNumero->Params().CreateParam(TFieldType::ftFixedChar, u"SERIE"_s, TParamType::ptInput);
    NUMERO = cdsProximoNumero->CreateField(u"NUMERO"_s, TFieldType::ftInteger);
    NUMERO->setVisible(false);
    SetDataSet(cdsProximoNumero);
}

int TDmNotaFiscalProximoNumeroClient::ObterProximoNumero()
{
    // Closed first, so that Open runs the query with the parameters set below instead of staying
    // on the rows of an earlier call.
    cdsProximoNumero->Close();
    cdsProximoNumero->Params().ParamByName(u"EMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
    cdsProximoNumero->Params().ParamByName(u"SERIE"_s).Value = TNotaFiscalNumeracao::SerieRPS();
    cdsProximoNumero->Open();
    // A release build would go on with a wrong number: refused in every build.
    if (cdsProximoNumero->RecordCount() != 1 || NUMERO->IsNull())
        throw EValidationError(u"Não foi possível obter o próximo número da Nota Fiscal."_s);
    return NUMERO->AsInteger();
}
