#pragma once

#include "invoices/NotaFiscalEletronicaIntf.h"
#include "nfse/NFEBase.h"

#include <memory>

class TNFELoader;

// The engine as the service invoices see it: built on an invoice data module (or on none, to ask
// the configured city's provider a capability), it finds the city of NFECidade, builds its
// provider and the loader, runs one operation and turns the outcome into a message.
class TNotaFiscalEletronica : public INotaFiscalEletronica
{
public:
    explicit TNotaFiscalEletronica(TDmNotaFiscal* NotaFiscal);
    ~TNotaFiscalEletronica() override;

    TNFEBase& NFE() const { return *FNFE; }
    TNFELoader& Loader() const { return *FNFELoader; }

    bool PossuiCancelamento() override { return FNFE->PossuiCancelmento(); }
    bool ExigeMotivoCancelamento() override { return FNFE->ExigeMotivoCancelamento(); }
    bool ReterISS() override { return FNFE->ReterISS(); }
    bool ImpostosPreCalculados() override { return FNFE->ImpostosPreCalculados(); }
    bool DeveGravarXML() override { return FNFE->DeveGravarXML(); }
    bool ExisteProcessamentoRetorno() override { return FNFE->ExisteProcessamentoRetorno(); }
    bool PermitirEnvioDeVariosLotes() override { return FNFE->PermitirEnvioDeVariosLotes(); }
    bool NumeroGeradoNaPrefeitura() override { return FNFE->NumeroGeradoNaPrefeitura(); }
    QString ObterSituacaoAposExportacao() override { return FNFE->ObterSituacaoAposExportacao(); }
    QString NomeCidade() override { return FNomeCidade; }

    void ExportarRPS() override;
    void ProcessarRetorno(TTipoProcessamentoRetorno Tipo) override;
    void CancelarNF() override;
    TResultadoOperacaoNFE ResultadoOperacao() override;

    // The outcome of a manual return, asked of the user (OnRetornoManualComErros when unset).
    std::function<TRetornoManual()> OnObterRetornoManual;

    void ExibirResultadoOperacao(const QString& MensagemSucesso);
    void ExibirMensagem(const QString& Texto);
    void RepassarEventosProgresso();

private:
    TDmNotaFiscal* FNotaFiscal;
    QString FNomeCidade;
    std::unique_ptr<TNFEBase> FNFE;
    std::unique_ptr<TNFELoader> FNFELoader;
};

// Registers the engine's factory for the service invoices.
void RegistrarNotaFiscalEletronica();
