#pragma once

#include "invoices/OperacaoNotaFiscalEletronica.h"

#include <memory>

class TDmNotaFiscalEletronicaValidacaoClient;

// Sends the open invoices of the data module to the configured city: the server's checks, the
// preparation and numbering every issue runs, then the engine's export with its write-back.
class TNotaFiscalEletronicaExportacao : public TOperacaoNotaFiscalEletronica
{
public:
    explicit TNotaFiscalEletronicaExportacao(TDmNotaFiscal& NotaFiscal);
    ~TNotaFiscalEletronicaExportacao() override;

    void Exportar();
    // The server's checks the city needs, then every row "NE"; nothing is written.
    void ValidarNumeracao();

    // The folder picker of batch files; an empty answer stops the export silently. Unset: the
    // system's folder dialog.
    std::function<QString(const QString& Titulo)> OnEscolherPasta;

    TDmNotaFiscalEletronicaValidacaoClient& Validador() const { return *FValidador; }

protected:
    void ConfigurarEventosNFE() override;
    QString ObterMensagemSucesso() const override;

private:
    std::unique_ptr<TDmNotaFiscalEletronicaValidacaoClient> FValidador;
};
