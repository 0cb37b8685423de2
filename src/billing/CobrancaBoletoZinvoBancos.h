#pragma once

#include "billing/BaseCobrancaBoletoZinvoBancos.h"

#include <memory>

class IImagemBoleto;
class TDmImagemBoleto;

// The bank-service back-end as the billing accounts of that kind get it: the bank logos on the
// slips come from the logo module it owns.
class TCobrancaBoletoZinvoBancos : public TBaseCobrancaBoletoZinvoBancos
{
public:
    TCobrancaBoletoZinvoBancos(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                               TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos);
    ~TCobrancaBoletoZinvoBancos() override;

private:
    std::shared_ptr<TDmImagemBoleto> FImagemBoleto;
    std::shared_ptr<IImagemBoleto> FImagemAnterior;
};
