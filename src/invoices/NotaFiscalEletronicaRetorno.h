#pragma once

#include "invoices/OperacaoNotaFiscalEletronica.h"

// Reads the city's answer to one batch into its invoices waiting in "AR": from the city's service,
// from a file, or as the user confirms it.
class TNotaFiscalEletronicaRetorno : public TOperacaoNotaFiscalEletronica
{
public:
    using TOperacaoNotaFiscalEletronica::TOperacaoNotaFiscalEletronica;

    void ProcessarRetorno(const QString& Lote, TTipoProcessamentoRetorno TipoProcessamento);

    // Whether the city processed the batch successfully (manual return); required.
    std::function<bool()> OnPerguntarLoteProcessadoSucesso;
    // The city's answer file; an empty answer stops silently. Required by the cities that read one.
    std::function<QString()> OnSolicitarArquivoDeRetorno;

protected:
    void ConfigurarEventosNFE() override;
    QString ObterMensagemSucesso() const override;

private:
    void carregarLote(const QString& Lote);
};
