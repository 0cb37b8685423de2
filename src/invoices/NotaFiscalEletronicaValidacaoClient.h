#pragma once

#include "data/CustomDataModule.h"

class TField;

// The server's two questions before a municipal export, each about the current company: a batch
// sent and not yet answered ("dspNFSeAProcessar") and unissued invoices that already carry a
// number ("dspNFsNaoEmitidasComNumero").
class TDmNotaFiscalEletronicaValidacaoClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmNotaFiscalEletronicaValidacaoClient(QObject* owner = nullptr);

    void VerificarLoteNFSEPendenteProcessamento();
    void VerificarNFsNaoEmitidasComNumeroPreenchido();

    TQueryDataSet* cdsNFSeAProcessar = nullptr;
    TQueryDataSet* cdsNFsNaoEmitidasComNumero = nullptr;
    TField *NFSE_LOTE = nullptr, *DATA = nullptr, *QUANTIDADE = nullptr;
    TField* QUANTIDADE_COM_NUMERO = nullptr;

private:
    static void reabrir(TQueryDataSet& ds);
};
