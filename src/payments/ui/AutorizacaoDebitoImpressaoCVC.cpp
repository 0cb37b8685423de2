/*
 * Plugs the CVC report into the inherited print flow, which calls CriarRelatorio once, when the
 * report is first needed.
 */
#include "payments/ui/AutorizacaoDebitoImpressaoCVC.h"

#include "payments/AutorizacaoDebitoCVC.h"

void TAutorizacaoDebitoImpressaoCVC::Imprimir(TDmBaseVendaClient& Venda) { imprimir<TAutorizacaoDebitoImpressaoCVC>(Venda); }

TDmBaseAutorizacaoDebitoReport* TAutorizacaoDebitoImpressaoCVC::CriarRelatorio() const
{
    return TCustomDM::Criar<TDmAutorizacaoDebitoCVC>();
}
