/*
 * Moves the finance module from one invoice to its neighbours. DefinirDirecoesDisponiveis asks the
 * API for the neighbours' ids and keeps them in FFaturaNavegacaoInfo; Navegar loads one of those
 * ids, so it needs that query to have run first. Loading goes through carregarFatura, which
 * announces the new invoice with OnFaturaCarregada.
 */
#include "finance/FaturaNavegacao.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"

TFaturaNavegacao::TFaturaNavegacao(TDmFinanceiro& Financeiro) : FFinanceiro(Financeiro) {}

void TFaturaNavegacao::DefinirDirecoesDisponiveis()
{
    FFaturaNavegacaoInfo =
        TAppRegistry::Instance().Get<IFaturaAPIFabrica>()->Criar()->ConsultarNavegacao(FFinanceiro.FINANCEIRO_ID->AsString());
    TFaturaMovimentacaoDirecoes direcoes;
    if (!FFaturaNavegacaoInfo.previous.isEmpty())
        direcoes.insert(TFaturaMovimentacaoDirecao::fdPrevious);
    if (!FFaturaNavegacaoInfo.next.isEmpty())
        direcoes.insert(TFaturaMovimentacaoDirecao::fdNext);
    // An empty set is reported too, so a listener learns that neither direction is left.
    if (OnDirecoesDisponiveisAtualizadas)
        OnDirecoesDisponiveisAtualizadas(direcoes);
}

void TFaturaNavegacao::Navegar(TFaturaMovimentacaoDirecao Direcao)
{
    carregarFatura(Direcao == TFaturaMovimentacaoDirecao::fdPrevious ? FFaturaNavegacaoInfo.previous
                                                                     : FFaturaNavegacaoInfo.next);
    // Must follow the load: the query sends the FINANCEIRO_ID of the invoice now in the module.
    DefinirDirecoesDisponiveis();
}

// Keeps the known directions as they are, since only the data is fetched again.
void TFaturaNavegacao::RecarregarFaturaAtual() { carregarFatura(FFinanceiro.FINANCEIRO_ID->AsString()); }

void TFaturaNavegacao::carregarFatura(const QString& FaturaID)
{
    Q_ASSERT_X(!FaturaID.isEmpty(), "TFaturaNavegacao", "no invoice in that direction");
    TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
    // A pending edit or insert is dropped, not posted, before the record is replaced.
    if (cds.State() == TDataSetState::dsEdit || cds.State() == TDataSetState::dsInsert)
        cds.Cancel();
    cds.GetRecordByPK(FaturaID);
    cds.Edit();
    // What an invoice shows: its lines, payments, payment data, items and shares.
    cds.FetchDetails({FFinanceiro.Categorias()->cds, FFinanceiro.Movimentacoes()->cds, FFinanceiro.DadosPagamento()->cds,
                      FFinanceiro.FaturaItem()->cds, FFinanceiro.cdsFinanceiroCentroCusto, FFinanceiro.cdsFinanceiroRateio});
    if (OnFaturaCarregada)
        OnFaturaCarregada();
}
