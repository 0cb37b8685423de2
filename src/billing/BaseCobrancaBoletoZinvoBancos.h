#pragma once

#include "billing/BaseCobrancaBancos.h"
#include "billing/BoletoZinvoBancosVO.h"

#include <functional>
#include <memory>
#include <optional>

class TZinvoBancosRESTClient;

// The boleto back-end of the bank-service accounts: one request with every entry of the run, the
// service's answer matched by id, its numbers written to the entries and applied at once, the
// boleto dataset filled from the answer.
class TBaseCobrancaBoletoZinvoBancos : public TBaseCobrancaBancos
{
public:
    TBaseCobrancaBoletoZinvoBancos(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                   TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos);
    ~TBaseCobrancaBoletoZinvoBancos() override;

    bool GerarBoletos(const QStringList& KeyList) override;

    const TListaBoletosVO& ListaBoletos() const { return FListaBoletos; }
    TZinvoBancosRESTClient& RESTClient() { return *FZinvoBancosRESTClient; }

    // The usage event of a run that issued first boletos (event, description, amount, details);
    // the process's tracker unless set.
    static inline std::function<void(const QString&, const QString&, int, const QString&)> OnTrackEvent;

private:
    void adicionarLinha(const TRetornoDadosBoletoVO& r);

    std::unique_ptr<TZinvoBancosRESTClient> FZinvoBancosRESTClient;
    TListaBoletosVO FListaBoletos;
    std::optional<TListaRetornosBoletos> FRetornos;
};
