#pragma once

#include "invoices/NotaFiscalEletronicaIntf.h"

#include <QString>

#include <functional>
#include <memory>

class TDmNotaFiscal;
class TNotaFiscalEletronicaRetorno;

// The dialogs of a return: the batch to process (or to revert), then, under the progress dialog,
// the city's answer read into the batch's invoices; a manual return asks the user how the city
// processed it. Cancelling any dialog ends the flow without a word.
class TNotaFiscalProcessamentoRetorno
{
public:
    explicit TNotaFiscalProcessamentoRetorno(TDmNotaFiscal& NotaFiscal);
    ~TNotaFiscalProcessamentoRetorno();

    static void Processar(TDmNotaFiscal& NotaFiscal);
    void Executar();

    TNotaFiscalEletronicaRetorno& NotaFiscalEletronica() const { return *FNotaFiscalEletronica; }
    QString Lote() const { return FLote; }
    TTipoProcessamentoRetorno TipoProcessamento() const { return FTipoProcessamento; }

    // The batch and kind chosen; false: cancelled. Unset: the batch dialog.
    std::function<bool(QString& Lote, TTipoProcessamentoRetorno& Tipo)> OnSelecionarLote;
    // The city's answer file; empty: none. Unset: the open-file dialog.
    std::function<QString()> OnSelecionarArquivo;

private:
    std::unique_ptr<TNotaFiscalEletronicaRetorno> FNotaFiscalEletronica;
    TDmNotaFiscal& FNotaFiscal;
    QString FLote;
    TTipoProcessamentoRetorno FTipoProcessamento = TTipoProcessamentoRetorno::tprAutomatico;
};
