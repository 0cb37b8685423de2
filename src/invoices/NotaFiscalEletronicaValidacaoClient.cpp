/*
 * Asks the server two questions about the current company and turns an unwelcome answer into an
 * EValidationError. The constructor only declares the datasets, their providers and fields; each
 * check then goes through reabrir, which supplies the company and reads again. A check that
 * returns normally found nothing to object to.
 */
#include "invoices/NotaFiscalEletronicaValidacaoClient.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

TDmNotaFiscalEletronicaValidacaoClient::TDmNotaFiscalEletronicaValidacaoClient(QObject* owner) : TCustomDM(owner)
{
    cdsNFSeAProcessar = AddDataSet(u"cdsNFSeAProcessar"_s);
    cdsNFSeAProcessar->setProviderName(u"dspNFSeAProcessar"_s);
    // Created without a value; reabrir sets it before each opening.
    cdsNFSeAProcessar->Params().CreateParam(TFieldType::ftFixedChar, u"EMPRESA_ID"_s, TParamType::ptInput);
    NFSE_LOTE = cdsNFSeAProcessar->CreateField(u"NFSE_LOTE"_s, TFieldType::ftString, 10);
    DATA = cdsNFSeAProcessar->CreateField(u"DATA"_s, TFieldType::ftDate);
    QUANTIDADE = cdsNFSeAProcessar->CreateField(u"QUANTIDADE"_s, TFieldType::ftFloat);

    cdsNFsNaoEmitidasComNumero = AddDataSet(u"cdsNFsNaoEmitidasComNumero"_s);
    cdsNFsNaoEmitidasComNumero->setProviderName(u"dspNFsNaoEmitidasComNumero"_s);
    cdsNFsNaoEmitidasComNumero->Params().CreateParam(TFieldType::ftFixedChar, u"EMPRESA_ID"_s, TParamType::ptInput);
    QUANTIDADE_COM_NUMERO = cdsNFsNaoEmitidasComNumero->CreateField(u"QUANTIDADE"_s, TFieldType::ftFloat);
}

void TDmNotaFiscalEletronicaValidacaoClient::reabrir(TQueryDataSet& ds)
{
    // Closed first, so that Open queries again with the current company instead of keeping earlier
    // rows.
    ds.Close();
    ds.Params().ParamByName(u"EMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
    ds.Open();
}

void TDmNotaFiscalEletronicaValidacaoClient::VerificarLoteNFSEPendenteProcessamento()
{
    reabrir(*cdsNFSeAProcessar);
    if (cdsNFSeAProcessar->IsEmpty())
        return;
    // Several batches may be pending; the message names only the first.
    cdsNFSeAProcessar->First();
    // All three texts go into one arg call, so a "%2" inside a batch name would stay as it is.
    throw EValidationError(u"O lote %1 com %2 NFs enviado em %3 está pendente de processamento.\r\n"
                           u"É necessário que este lote seja processado antes do envio de um novo."_s.arg(
                               NFSE_LOTE->DisplayText(), QUANTIDADE->DisplayText(), DATA->DisplayText()));
}

void TDmNotaFiscalEletronicaValidacaoClient::VerificarNFsNaoEmitidasComNumeroPreenchido()
{
    reabrir(*cdsNFsNaoEmitidasComNumero);
    // An empty answer and a row with quantity 0 both pass; a quantity of 1 raises the error.
    if (!cdsNFsNaoEmitidasComNumero->IsEmpty() && QUANTIDADE_COM_NUMERO->AsFloat() > 0)
        throw EValidationError(u"Existem notas fiscais não emitidas com numeração preenchida."_s);
}
