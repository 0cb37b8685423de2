#pragma once

#include "billing/BaseCobrancaCobreBem.h"

#include <functional>

class TDmImagemBoleto;
struct TDocumentoCobranca;

// The boleto back-end of the engine's accounts: one document per entry computed on this machine,
// the numbers written back and applied at once, the boleto dataset filled from what was computed.
class TCobrancaBoletoCobreBem : public TBaseCobrancaCobreBem
{
public:
    TCobrancaBoletoCobreBem(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo, TDmContaCobrancaClient& ContaCobranca,
                            TDmBoleto& Boletos);

    bool GerarBoletos(const QStringList& KeyList) override;
    // The full address of the billing account's holder; empty when it has none.
    QString ObterEnderecoCedente();

    // The usage event of a run that issued first boletos (event, description, amount, details);
    // the process's tracker unless set.
    static inline std::function<void(const QString&, const QString&, int, const QString&)> OnTrackEvent;

private:
    void adicionarLinha(const TDocumentoCobranca& Documento, const QString& EnderecoCedente);

    std::shared_ptr<TDmImagemBoleto> FImagemBoleto;
    QString FEmail;
};
