/*
 * Works out the card charges on a sale line's DU and RAV fees, stores them on the line and adjusts
 * the sale's revenue. Nothing is touched unless the line has a supplier item paid by credit card.
 * After that check the percentages are read, the amounts are summed into FValorTaxasCC, the line
 * is written and then the header. Each step relies on what the one before left in the object or in
 * the line.
 */
#include "sales/CalculoTaxasCCDoProduto.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaConsts.h"

using namespace Qt::StringLiterals;

namespace {

// The same two positions index both the percentages and the amounts, so the enum order and the
// size of both arrays must stay in step.
constexpr size_t DU = size_t(TPorcentagemTaxasCC::percentualTaxaCCDU);
constexpr size_t RAV = size_t(TPorcentagemTaxasCC::percentualTaxaCCRAV);

TField& tcLinha(TDmBaseVendaClient& v, const char* nome)
{
    return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(nome));
}

TField& tcVenda(TDmBaseVendaClient& v, const char* nome) { return v.cdsVendas->FieldByName(QString::fromLatin1(nome)); }

// A missing percentage reads as 0: never above it.
Currency tcPercentual(const TField& f) { return f.IsNull() ? Currency() : f.AsCurrency(); }

// The sale's revenue with the line's new one in place of its old.
void tcResomarReceitaVenda(TDmBaseVendaClient& v, Currency ReceitaSemProduto)
{
    // The line must already hold its new revenue here. If 880.00 is passed in and the line now has
    // 112.50, the header is posted with 992.50.
    TDataSetHelper::ExecutarSemEventosPost(*v.cdsVendas, [&] {
        const Currency receita = ReceitaSemProduto + tcLinha(v, "RECEITAS").AsCurrency();
        v.cdsVendas->Edit();
        tcVenda(v, "RECEITAS").setAsCurrency(receita);
        v.cdsVendas->Post();
    });
}

} // namespace

Currency TCalculoTaxasCCDoProduto::Taxa(Currency Percentual, Currency Valor)
{
    // Multiplying before dividing keeps the digits of the percentage: 2.5 on 33.33 is 83.325, then
    // about 0.833, and 0.83 in cents.
    return (Percentual * Valor / int64_t(100)).roundToCents();
}

TCalculoTaxasCCDoProduto::TCalculoTaxasCCDoProduto(TDmBaseVendaClient& Venda) : FVenda(Venda)
{
    FPassageiro = Venda.Produto()->FPassageiro;
    // Each lookup is reached through the one assigned before it, so these lines cannot be
    // reordered.
    FProdutoLookup = Venda.ProdutoLookup();
    FFornecedorLookup = FProdutoLookup->Fornecedor();
    FRepresentanteLookup = FFornecedorLookup->Representante();
}

void TCalculoTaxasCCDoProduto::Executar(TDmBaseVendaClient& Venda)
{
    TCalculoTaxasCCDoProduto calculo(Venda);
    calculo.CalcularTaxasCC();
}

bool TCalculoTaxasCCDoProduto::DeveCalcularTaxasCC()
{
    TDmFinanceiroItemFornecedor& fo = *FVenda.ItensFornecedor();
    // Closed supplier items count as no card payment, so the charges already on the line stay as
    // they are.
    if (!fo.cds->Active())
        return false;
    const QString linha = FVenda.VP_VENDAS_PRODUTOS_ID->AsString();
    return TDataSetHelper::LocalizarPor(*fo.cds, [&] {
        return fo.VENDAS_PRODUTOS_ID->AsString() == linha &&
               fo.FORMA_PAGAMENTO_ID->AsString() == QLatin1String(FormaPagamentoVendaID::CartaoCredito);
    });
}

void TCalculoTaxasCCDoProduto::zerarValores()
{
    // The passenger loop adds to these amounts, so they have to start from 0.
    FPercentualTaxasCC = {};
    FValorTaxasCC = {};
}

// The line's representation when it has one and it is found among the supply's, else the
// supply; the details are fetched only when the row is not held yet.
Currency TCalculoTaxasCCDoProduto::lerPercentual(const char* Campo)
{
    TQueryDataSet& produtos = *FProdutoLookup->cdsProduto;
    if (!produtos.Active())
        FProdutoLookup->OpenLookups();
    // The product is made current before its supplies are fetched as details; the supply is then
    // located again, since it may only have arrived with that fetch.
    produtos.FindRecordByPK(tcLinha(FVenda, "PRODUTO_ID").AsString());
    TQueryDataSet& fornecimentos = *FFornecedorLookup->cdsFornecedor;
    const QString fornecimento = tcLinha(FVenda, "FORNECIMENTO_ID").AsString();
    if (!fornecimentos.Active() || !fornecimentos.LocateRecordByPk(fornecimento))
        produtos.FetchDetails({&fornecimentos});
    fornecimentos.FindRecordByPK(fornecimento);
    const QString campo = QString::fromLatin1(Campo);
    const QString representacao = tcLinha(FVenda, "REPRESENTACAO_ID").AsString();
    if (representacao.isEmpty())
        return tcPercentual(fornecimentos.FieldByName(campo));
    TQueryDataSet& representacoes = *FRepresentanteLookup->cdsRepresentante;
    // One held row of this supply is taken as proof that its representations are loaded; rows of
    // another supply do not count.
    const bool carregadas = representacoes.Active() && TDataSetHelper::Existe(representacoes, [&] {
        return FRepresentanteLookup->FORNECIMENTO_ID->AsString() == fornecimento;
    });
    if (!carregadas)
        fornecimentos.FetchDetails({&representacoes});
    // A representation that is found but has no percentage gives 0; it does not fall back to the
    // supply's percentage.
    if (representacoes.LocateRecordByPk(representacao))
        return tcPercentual(representacoes.FieldByName(campo));
    return tcPercentual(fornecimentos.FieldByName(campo));
}

void TCalculoTaxasCCDoProduto::somarTaxasPassageiros()
{
    TQueryDataSet& passageiros = *FPassageiro->cds;
    const Currency du = FPercentualTaxasCC[DU], rav = FPercentualTaxasCC[RAV];
    if (passageiros.Active()) {
        TField& taxaDU = passageiros.FieldByName(u"TAXA_DU"_s);
        TField& taxaRAV = passageiros.FieldByName(u"TAXA_RAV"_s);
        // Each passenger's charge is rounded before it is added. At 2.5 %, three fees of 10.10
        // give 3 × 0.25 = 0.75, while one charge on 30.30 would give 0.76.
        TDataSetHelper::ForEach(passageiros, [&] {
            if (du > Currency())
                FValorTaxasCC[DU] += Taxa(du, taxaDU.AsCurrency());
            if (rav > Currency())
                FValorTaxasCC[RAV] += Taxa(rav, taxaRAV.AsCurrency());
        });
    }
    // A line without passengers, or whose passengers carry no fee, is charged on its own.
    const Currency duLinha = tcLinha(FVenda, "TAXA_DU").AsCurrency();
    const Currency ravLinha = tcLinha(FVenda, "TAXA_RAV").AsCurrency();
    // DU and RAV fall back separately: one may come from the passengers and the other from the
    // line.
    if (!(FValorTaxasCC[DU] > Currency()) && duLinha > Currency())
        FValorTaxasCC[DU] = Taxa(du, duLinha);
    if (!(FValorTaxasCC[RAV] > Currency()) && ravLinha > Currency())
        FValorTaxasCC[RAV] = Taxa(rav, ravLinha);
}

void TCalculoTaxasCCDoProduto::gravarProduto()
{
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    TDataSetHelper::ExecutarSemEventosPost(linhas, [&] {
        // This return leaves only the lambda. The header is still rewritten afterwards, with the
        // same revenue, as the line has not changed.
        if (tcLinha(FVenda, "TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean())
            return;
        linhas.Edit();
        // A fee of 0 keeps what the field held.
        if (!FValorTaxasCC[DU].isZero())
            TDataSetHelper::DefinirValorSemEventos({&tcLinha(FVenda, "TAXA_CC_DU")},
                                                   QVariant::fromValue(FValorTaxasCC[DU]));
        if (!FValorTaxasCC[RAV].isZero())
            TDataSetHelper::DefinirValorSemEventos({&tcLinha(FVenda, "TAXA_CC_RAV")},
                                                   QVariant::fromValue(FValorTaxasCC[RAV]));
        FVenda.AtualizarValorReceitasProduto();
        linhas.Post();
    });
}

void TCalculoTaxasCCDoProduto::CalcularTaxasCC()
{
    if (!DeveCalcularTaxasCC())
        return;
    zerarValores();
    FPercentualTaxasCC[RAV] = lerPercentual("PERCENTUAL_TAXA_CC_RAV");
    FPercentualTaxasCC[DU] = lerPercentual("PERCENTUAL_TAXA_CC_DU");
    // With both percentages at 0 the amounts stay 0, yet the line's revenue is still recalculated
    // and posted below.
    if (FPercentualTaxasCC[DU] > Currency() || FPercentualTaxasCC[RAV] > Currency())
        somarTaxasPassageiros();
    // Must be read before gravarProduto replaces the line's revenue, or the old value could no
    // longer be taken out of the header.
    const Currency receitaSemProduto =
        tcVenda(FVenda, "RECEITAS").AsCurrency() - tcLinha(FVenda, "RECEITAS").AsCurrency();
    gravarProduto();
    tcResomarReceitaVenda(FVenda, receitaSemProduto);
}
