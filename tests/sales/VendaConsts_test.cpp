/*
 * Pins the constants that sales code shares: the caption and stored ordinal of each payment form,
 * the set of forms paid directly to the supplier, the captions of status codes, and the sizes of
 * three label tables. Each test compares the shared functions with literal values, so a reordered
 * enumeration or an edited caption fails here.
 */
#include "sales/VendaConsts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(VendaConsts, DescricoesDasFormasDePagamentoNaOrdemGravada)
{
    using F = TFormaPagamentoVenda;
    // "Faturar" stands for both fpvFaturar (5) and fpvDevolucaoFaturar (14), so a caption alone
    // does not identify a form.
    const std::pair<F, QString> casos[] = {
        {F::fpvCartaoFornecedor, u"Cartão de Crédito Fornecedor"_s}, {F::fpvOutrosFornecedor, u"Outros Fornecedor"_s},
        {F::fpvChequeDiretoFornecedor, u"Cheque Fornecedor"_s}, {F::fpvDinheiro, u"Dinheiro"_s},
        {F::fpvCheque, u"Cheque"_s}, {F::fpvFaturar, u"Faturar"_s},
        {F::fpvRetidoIntermediario, u"Retido pelo Intermediário"_s}, {F::fpvBoleto, u"Boleto"_s},
        {F::fpvDeposito, u"Depósito em Conta"_s}, {F::fpvReembolso, u"Reembolso"_s},
        {F::fpvCartaoAgencia, u"Cartão de Crédito/Débito"_s}, {F::fpvOutros, u"Outros"_s},
        {F::fpvCreditoAgencia, u"Crédito na Agência"_s}, {F::fpvCreditoFornecedor, u"Crédito no Fornecedor"_s},
        {F::fpvDevolucaoFaturar, u"Faturar"_s}, {F::fpvDevolucaoContaPagar, u"Gerar Conta a Pagar"_s},
    };
    int ordem = 0;
    for (const auto& [forma, descricao] : casos) {
        // The ordinals are stored: the table's order is the enumeration's.
        EXPECT_EQ(int(forma), ordem++);
        EXPECT_EQ(DescricaoFormaPagamentoVenda(forma), descricao) << int(forma);
    }
    // The loop leaves 16, one per row above, so a form counted in the constant but absent from
    // this table fails.
    EXPECT_EQ(ordem, QuantidadeFormasPagamentoVenda);
}

TEST(VendaConsts, PagamentosDiretosAoFornecedorSaoExatamenteQuatro)
{
    using F = TFormaPagamentoVenda;
    EXPECT_EQ(FormasPagamentoDiretoFornecedor.Quantidade(), 4);
    for (int i = 0; i < QuantidadeFormasPagamentoVenda; ++i) {
        const F f = F(i);
        // The four forms have the ordinals 0, 1, 2 and 13, so membership cannot be tested as a
        // range.
        const bool direto = f == F::fpvCartaoFornecedor || f == F::fpvOutrosFornecedor ||
                            f == F::fpvChequeDiretoFornecedor || f == F::fpvCreditoFornecedor;
        EXPECT_EQ(FormasPagamentoDiretoFornecedor.Contem(f), direto) << i;
    }
}

TEST(VendaConsts, LegendasDeCodigos)
{
    EXPECT_EQ(DescricaoStatusProduto(0), u"Ativo"_s);
    EXPECT_EQ(DescricaoStatusProduto(1), u"Cancelado"_s);
    EXPECT_EQ(DescricaoStatusProduto(2), u"Excluído"_s);
    // A code past the last known one gives an empty caption.
    EXPECT_EQ(DescricaoStatusProduto(3), QString());
    EXPECT_EQ(DescricaoVendasProdutosDestino(TVendasProdutosDestino::vpdNavio), u"Navio"_s);
    EXPECT_EQ(DescricaoSituacaoVenda(u"A"_s), u"Aberta"_s);
    EXPECT_EQ(DescricaoSituacaoVenda(u"F"_s), u"Fechada"_s);
    EXPECT_EQ(DescricaoSituacaoVenda(u"C"_s), u"Excluída"_s);
    // Codes compare case-sensitively.
    EXPECT_EQ(DescricaoSituacaoVenda(u"f"_s), QString());
    EXPECT_EQ(DescricaoReciboImpresso(u"1"_s), u"Impresso"_s);
    EXPECT_EQ(DescricaoReciboImpresso(u"0"_s), u"Não impresso"_s);
}

TEST(VendaConsts, TabelasDeRotulosDosOutrosModulos)
{
    EXPECT_EQ(RotulosTrechoAereo().size(), 13u);
    EXPECT_EQ(RotulosPassageiros().size(), 37u);
    EXPECT_EQ(RotulosVendedores().size(), 6u);
    // The index checks the position too: a row inserted earlier shifts this label.
    EXPECT_STREQ(RotulosPassageiros()[10].second, "Taxa de Serviço Oculta");
    EXPECT_STREQ(RotulosVendedores()[1].second, "Vendedor");
}
