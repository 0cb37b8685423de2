#include "billing/ui/RegistrarTelasBilling.h"

#include "billing/CobrancaBoleto.h"
#include "billing/ui/BancoModuleClient.h"
#include "billing/ui/FormBoletoCambioMan.h"
#include "billing/ui/FormExtratoCartaoCreditoCon.h"
#include "billing/ui/FormFluxoCaixaCon.h"
#include "billing/ui/FormFormaPagamentoCon.h"
#include "billing/ui/FormLancamentosCategoriaRateio.h"
#include "billing/ui/FormLancamentosCentroCusto.h"
#include "billing/ui/FormMovimentacoesCon.h"
#include "data/AppRegistry.h"
#include "finance/ContaDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/ui/FormSelecionarConta.h"

void RegistrarTelasBilling()
{
    TBancoModule::Registrar();
    // The questions of a boleto run.
    TCobrancaBoleto::EditarCambioBoleto = &TFormBoletoCambioMan::EditarCambioBoleto;
    TCobrancaBoleto::EscolherContaCobranca = [](TDmConta& Contas) {
        TFormSelecionarConta dialogo(nullptr, TTipoConta::tcContaBoleto, Contas.cdsContaBoleto);
        return dialogo.exec() == QDialog::Accepted ? dialogo.ContaCobrancaID() : QString();
    };
    TAppRegistry& registro = TAppRegistry::Instance();
    if (!registro.FindClass(TFormFluxoCaixaCon::staticMetaObject))
        registro.AddClass<TFormFluxoCaixaCon>();
    if (!registro.FindClass(TFormExtratoCartaoCreditoCon::staticMetaObject))
        registro.AddClass<TFormExtratoCartaoCreditoCon>();
    if (!registro.FindClass(TFormMovimentacoesCon::staticMetaObject))
        registro.AddClass<TFormMovimentacoesCon>();
    if (!registro.FindClass(TFormFormaPagamentoCon::staticMetaObject))
        registro.AddClass<TFormFormaPagamentoCon>();
    if (!registro.FindClass(TFormLancamentosCentroCusto::staticMetaObject))
        registro.AddClass<TFormLancamentosCentroCusto>();
    if (!registro.FindClass(TFormLancamentosCategoria::staticMetaObject))
        registro.AddClass<TFormLancamentosCategoria>();
    if (!registro.FindClass(TFormLancamentosRateio::staticMetaObject))
        registro.AddClass<TFormLancamentosRateio>();
    // The payment-method register's list opens over its data module, named by the catalogue.
    if (!registro.FindClass(TDmFormaPagamento::staticMetaObject))
        registro.AddClass<TDmFormaPagamento>();
}
