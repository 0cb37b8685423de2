/*
 * Refreshes the agency's card fee on the current sale line and carries the change of revenue into
 * the sale header. The line is written before the header, because the header's new total is built
 * from the line's revenue after that write.
 */
#include "sales/CalculoTaxaCartaoAgenciaDoProduto.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"

using namespace Qt::StringLiterals;

void TCalculoTaxaCartaoAgenciaDoProduto::Executar(TDmBaseVendaClient& Venda)
{
    TCalculoTaxaCartaoAgenciaDoProduto calculo(Venda);
    calculo.CalcularTaxaCartaoAgencia();
}

void TCalculoTaxaCartaoAgenciaDoProduto::CalcularTaxaCartaoAgenciaProduto()
{
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    TDmFinanceiroItemCliente& ic = *FVenda.ItensCliente();
    TDataSetHelper::ExecutarSemEventosPost(linhas, [&] {
        // With the client items closed the total is 0, and the line receives that 0 instead of
        // keeping an earlier fee.
        const Currency total =
            ic.cds->Active()
                ? TDataSetHelper::SumCondicional(*ic.cds, *ic.TAXA_CARTAO_AGENCIA,
                                                 [&ic] { return !ic.FINANCEIRO_CANCELADO->AsBoolean(); })
                : Currency();
        TField& taxa = FVenda.CampoLinha("TAXA_CARTAO_AGENCIA");
        const Currency novaTaxa = total.roundToCents();
        // Every line closed after a change of any of its fields comes here: a line already holding
        // its fee and revenue is left as it is.
        if (linhas.State() == TDataSetState::dsBrowse && !taxa.IsNull() && taxa.AsCurrency() == novaTaxa) {
            TField& receitas = FVenda.CampoLinha("RECEITAS");
            if (!receitas.IsNull() && receitas.AsCurrency() == FVenda.CalcularReceitaProduto())
                return;
        }
        linhas.Edit();
        taxa.setAsCurrency(novaTaxa);
        // Runs after the fee is set and before the post, so fee and revenue go into the line
        // together.
        FVenda.AtualizarValorReceitasProduto();
        linhas.Post();
    });
}

// The header stays in edit: the line close posts or applies it.
void TCalculoTaxaCartaoAgenciaDoProduto::CalcularTaxaCartaoAgencia()
{
    // Taken before the line changes. A header of 500.00 with a line of 80.00 keeps 420.00; if the
    // line becomes 74.00, the header becomes 494.00.
    const Currency receitaSemProduto =
        FVenda.CampoVenda("RECEITAS").AsCurrency() - FVenda.CampoLinha("RECEITAS").AsCurrency();
    CalcularTaxaCartaoAgenciaProduto();
    TDataSetHelper::ExecutarSemEventosPost(*FVenda.cdsVendas, [&] {
        const Currency receita = receitaSemProduto + FVenda.CampoLinha("RECEITAS").AsCurrency();
        FVenda.cdsVendas->Edit();
        FVenda.CampoVenda("RECEITAS").setAsCurrency(receita);
    });
}
