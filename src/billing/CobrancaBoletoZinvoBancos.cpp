/*
 * Lends the boleto dataset an image module while the back-end lives and puts the earlier one back
 * when it is destroyed.
 */
#include "billing/CobrancaBoletoZinvoBancos.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/ImagemBoletoData.h"

TCobrancaBoletoZinvoBancos::TCobrancaBoletoZinvoBancos(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                                       TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)
    : TBaseCobrancaBoletoZinvoBancos(Financeiro, Tipo, ContaCobranca, Boletos),
      FImagemBoleto(std::make_shared<TDmImagemBoleto>()), FImagemAnterior(Boletos.FImagemBoleto)
{
    // Must follow the initializers, which save the earlier module that the destructor restores.
    FBoleto.FImagemBoleto = FImagemBoleto;
}

TCobrancaBoletoZinvoBancos::~TCobrancaBoletoZinvoBancos()
{
    // The boleto dataset outlives the back-end: it must not keep asking a freed module.
    if (FBoleto.FImagemBoleto == FImagemBoleto)
        FBoleto.FImagemBoleto = FImagemAnterior;
}
