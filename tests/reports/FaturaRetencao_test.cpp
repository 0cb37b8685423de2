/*
 * Checks the text layout helpers of the custom invoice print and the retention figures of an
 * invoice. The retention tests fill an in-memory invoice with product and passenger rows, call
 * Pronto(), and pass it to DefinirRetencao, which walks the products and returns one set of
 * totals. Those totals are then compared directly, turned into the description and value lines of
 * the totals block, or looked up by variable name. Rows and the invoice entry go in before
 * Pronto().
 */
#include "FaturaClienteMemoria.h"
#include "reports/DetalhamentoRetencaoFatura.h"
#include "reports/ImpressaoPersonalizada.h"
#include "reports/RetencaoFaturaProdutos.h"
#include "reports/VariaveisRetencaoFatura.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads a literal with a dot as decimal separator. The parse result is dereferenced unchecked, so
// the text must be a well-formed number.
Currency moedaFatura(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

class TImpressaoTeste : public TImpressaoPersonalizada
{
public:
    // Fixed ids come from the derived class; the plain base class has none, which the test below
    // also checks.
    TImpressaoTeste() { FCamposFixos = {u"Aceite"_s}; }
};

TEST(ImpressaoPersonalizada, SelecaoIgnoraCaixaSoNaLista)
{
    TImpressaoTeste i;
    i.AdicionarCampo(u"Produto"_s, u"PRODUTO"_s, u"Produto"_s);
    // Shares the label Produto with the field before it on purpose, to show which of the two a
    // look-up by label returns.
    i.AdicionarCampo(u"Fornecedor"_s, u"FORNECEDOR"_s, u"Produto"_s);
    // TaxaDU is selected here without ever being added as a field: selection looks at this list,
    // not at the registered fields.
    i.DefinirLista(u"produto;TaxaDU"_s);
    EXPECT_TRUE(i.Selecionado(u"Produto"_s));
    EXPECT_TRUE(i.Selecionado(u"TAXADU"_s));
    EXPECT_FALSE(i.Selecionado(u"Fornecedor"_s));
    // The fixed ids count as selected, but only as written.
    EXPECT_TRUE(i.Selecionado(u"Aceite"_s));
    EXPECT_TRUE(i.CampoFixo(u"Aceite"_s));
    EXPECT_FALSE(i.CampoFixo(u"aceite"_s));
    EXPECT_FALSE(i.Selecionado(u"aceite"_s));
    EXPECT_FALSE(TImpressaoPersonalizada().CampoFixo(u"Aceite"_s));
    // A label two fields share gives the first; look-ups by id are exact.
    EXPECT_EQ(i.ObterCampoID(u"Produto"_s), u"Produto"_s);
    EXPECT_EQ(i.ObterCampoID(u"produto"_s), QString());
    EXPECT_EQ(i.ObterCampo(u"Fornecedor"_s).FieldName, u"FORNECEDOR"_s);
    EXPECT_EQ(i.ObterCampo(u"fornecedor"_s).FieldName, QString());
    EXPECT_EQ(i.ObterDisplayLabel(u"Nada"_s), QString());
}

TEST(ImpressaoPersonalizada, LinhasDeAte110Caracteres)
{
    TImpressaoPersonalizada i;
    EXPECT_EQ(i.TamanhoMaximoLinha(), 110);
    // An item is the label, a colon and a space, the value, and eight spaces of padding that
    // separate it from the next item.
    EXPECT_EQ(TImpressaoPersonalizada::FormatarCampo(u"Produto"_s, u"Hotel"_s), u"Produto: Hotel        "_s);

    struct TCaso
    {
        const char* nome;
        int linha;   // length of the current line
        int item;    // length of the item without its padding
        bool cabe;
    };
    const TCaso casos[] = {
        {"exato", 60, 50, true},
        {"um a mais", 61, 50, false},
        {"linha vazia, item de 110", 0, 110, true},
        {"linha vazia, item de 111", 0, 111, false},
    };
    for (const TCaso& k : casos) {
        // The padding is part of the item passed in but does not count towards the limit: 60 + 50
        // = 110 fits although the full text reaches 118, while 61 + 50 = 111 does not.
        const QString item = QString(k.item, u'x') + QString(8, u' ');
        EXPECT_EQ(i.CabeNaLinha(QString(k.linha, u'a'), item), k.cabe) << k.nome;
    }

    // The padding of the last item stays in the line; an item that does not fit starts the next.
    QString linha;
    // The first item takes 3 + 50 + 8 = 61 characters. The second has 3 + 41 = 44 without padding,
    // and 61 + 44 = 105 is within 110, so it joins the same line and brings it to 113.
    i.AdicionarItem(linha, TImpressaoPersonalizada::FormatarCampo(u"A"_s, QString(50, u'x')));
    i.AdicionarItem(linha, TImpressaoPersonalizada::FormatarCampo(u"B"_s, QString(41, u'y')));
    EXPECT_EQ(linha.size(), 61 + 44 + 8); // 5 beyond 110 with the padding
    EXPECT_TRUE(i.Texto().isEmpty());
    // The line already holds 113 characters, so this item cannot fit: the line moves to Texto()
    // with a line break, 114 characters in all, and the item alone becomes the current line. Until
    // then Texto() stays empty, so a caller's last line is still in its own variable.
    i.AdicionarItem(linha, TImpressaoPersonalizada::FormatarCampo(u"C"_s, u"z"_s));
    EXPECT_EQ(i.Texto().size(), 113 + 1);
    EXPECT_EQ(linha, u"C: z        "_s);

    // An over-long item on an empty line leaves a blank line before it.
    TImpressaoPersonalizada j;
    QString vazia;
    const QString longo = TImpressaoPersonalizada::FormatarCampo(u"Descrição"_s, QString(120, u'd'));
    // The item has 11 + 120 = 131 characters without padding, so it does not fit even on an empty
    // line. The empty line is flushed as a lone line break and the item is kept whole, neither cut
    // nor wrapped.
    j.AdicionarItem(vazia, longo);
    EXPECT_EQ(j.Texto(), u"\n"_s);
    EXPECT_EQ(vazia, longo);
}

TEST(ImpressaoPersonalizada, AlinhamentoEValor)
{
    EXPECT_EQ(TImpressaoPersonalizada::AlinharDireita(6, u"abc"_s), u"   abc"_s);
    // Text wider than the column is returned in full, not truncated.
    EXPECT_EQ(TImpressaoPersonalizada::AlinharDireita(3, u"abcd"_s), u"abcd"_s);
    // The half cent rounds up to 57; rounding halves to the even digit would give 56.
    EXPECT_EQ(TImpressaoPersonalizada::FormatarValor(moedaFatura("1234.565")), u"R$ 1.234,57"_s);
    QString t;
    TImpressaoPersonalizada::AdicionarValorAlinhado(10, t, moedaFatura("5"));
    // The formatted value has 7 characters, so three spaces fill the width of 10.
    EXPECT_EQ(t, u"   R$ 5,00"_s);
}

// Retention on all four bases of an air ticket, with one passenger.
void produtoComRetencao(TFaturaClienteMemoria& f, int id, const char* tipo = "PA")
{
    // The four tax amounts add up to the retention on the value: 12.3 + 8.2 + 5.33 + 22.97 = 48.8.
    // Several tests expect sums built on these numbers, so a change here must be carried into each
    // of them.
    f.Produto(id, {{"TIPO", tipo},
                   {"VALOR_FATURADO", "1000"},
                   {"TOTAL_PRODUTOS", "800"},
                   {"ABATIMENTOS", "20"},
                   {"DESCONTO", "10"},
                   {"TAXA_DU", "50"},
                   {"DESCONTO_TAXA_DU", "5"},
                   {"TAXA_RAV", "30"},
                   {"DESCONTO_TAXA_RAV", "3"},
                   {"TAXA_SERVICO", "40"},
                   {"RETENCAO_ISS", "1.5"},
                   {"RETENCAO_SOBRE_VALOR", "48.8"},
                   {"IR_VALOR", "12.3"},
                   {"CSLL_VALOR", "8.2"},
                   {"PIS_VALOR", "5.33"},
                   {"COFINS_VALOR", "22.97"},
                   {"PERCENTUAL_SOBRE_VALOR", "5.85"},
                   {"PERCENTUAL_IR_VALOR", "1.2"},
                   {"RETENCAO_SOBRE_TX_EMBARQUE", "2"},
                   {"RETENCAO_SOBRE_TX_DURAV", "4"},
                   {"RETENCAO_SOBRE_TX_SERVICO", "2.34"},
                   {"PERCENTUAL_SOBRE_TX_SERVICO", "5.85"}});
    // On an air ticket the first amount is the boarding tax and the second counts as other taxes;
    // on other products the first is the other tax and the second is left out.
    f.Passageiro(id, u"Ana Lima"_s, "35", "12");
}

TEST(RetencaoFaturaProdutos, SomaBasesRetencoesETotais)
{
    TFaturaClienteMemoria f;
    produtoComRetencao(f, 1);
    // A hotel without retention: TAXA1 is an other tax, TAXA2 ignored; its fees enter no base.
    f.Produto(2, {{"TIPO", "DH"}, {"VALOR_FATURADO", "500"}, {"TOTAL_PRODUTOS", "480"}, {"TAXA_SERVICO", "20"}});
    f.Passageiro(2, u"Ana Lima"_s, "7", "99");
    // A refund: none of its fees or retentions count.
    f.Produto(3, {{"TIPO", "PA"}, {"VALOR_FATURADO", "-150"}, {"TOTAL_PRODUTOS", "150"}, {"TAXA_DU", "9"},
                  {"RETENCAO_SOBRE_VALOR", "9"}, {"PERCENTUAL_SOBRE_VALOR", "9"}});
    // Retention on the service fee without a rate keeps the earlier product's rates.
    f.Produto(4, {{"TIPO", "PT"}, {"VALOR_FATURADO", "100"}, {"TOTAL_PRODUTOS", "90"}, {"TAXA_SERVICO", "10"},
                  {"RETENCAO_SOBRE_TX_SERVICO", "0.585"}});
    f.Pronto();

    const TTotalRetencaoFaturaProdutos t = TRetencaoFaturaProdutos::DefinirRetencao(f);
    // 1000 + 500 + 100. The refund's negative amount stays out of this sum and appears as a
    // positive 150 in TotalReembolso; its product total is left out of the 1370 as well.
    EXPECT_EQ(t.TotalFaturado, moedaFatura("1600"));
    EXPECT_EQ(t.TotalReembolso, moedaFatura("150"));
    EXPECT_EQ(t.TotalProdutos, moedaFatura("1370"));
    EXPECT_EQ(t.TotalTaxaDURAV, moedaFatura("80"));
    EXPECT_EQ(t.TotalDescontoTaxaDURAV, moedaFatura("8"));
    EXPECT_EQ(t.TotalDescontos, moedaFatura("10"));
    // 12 from the air ticket's second tax plus 7 from the hotel's first.
    EXPECT_EQ(t.TotalOutrasTaxas, moedaFatura("19"));
    EXPECT_EQ(t.RetencaoISS, moedaFatura("1.5"));
    // 800 + 20: the rebate is added to the product total and the discount of 10 is not taken off.
    // The hotel and product 4 have no retention on the value, so they add nothing.
    EXPECT_EQ(t.BaseSobreValor, moedaFatura("820"));
    EXPECT_EQ(t.BaseSobreTaxaEmbarque, moedaFatura("35"));
    EXPECT_EQ(t.BaseSobreTaxaDURAV, moedaFatura("72"));
    // 40 + 10; the hotel's fee of 20 stays out because it carries no retention.
    EXPECT_EQ(t.BaseSobreTaxaServico, moedaFatura("50"));
    // Retentions are summed from the rows, not worked out from base and rate: 5.85% of 820 would
    // be 47.97.
    EXPECT_EQ(t.Retencao.Valor.SobreValor, moedaFatura("48.8"));
    EXPECT_EQ(t.Retencao.Valor.IRSobreValor, moedaFatura("12.3"));
    EXPECT_EQ(t.Retencao.Valor.COFINSSobreValor, moedaFatura("22.97"));
    EXPECT_EQ(t.Retencao.Valor.SobreTxServico, moedaFatura("2.925"));
    EXPECT_EQ(t.Retencao.Percentual.SobreValor, moedaFatura("5.85"));
    EXPECT_EQ(t.Retencao.Percentual.IRSobreValor, moedaFatura("1.2"));
    EXPECT_EQ(t.Retencao.Percentual.SobreTxServico, moedaFatura("5.85"));
    // 48.8 + 2 + 4 + 2.925. The ISS retention of 1.5 is kept apart and is not in this total.
    EXPECT_EQ(t.Retencao.RetencaoTotal(), moedaFatura("57.725"));
    // Each net total is its base less its retention, here 820 - 48.8, and TotalLiquido adds the
    // four: 771.2 + 33 + 68 + 47.075 = 919.275.
    EXPECT_EQ(t.TotalLiquidoValor, moedaFatura("771.2"));
    EXPECT_EQ(t.TotalLiquidoTaxaEmbarque, moedaFatura("33"));
    EXPECT_EQ(t.TotalLiquidoTxDURAV, moedaFatura("68"));
    EXPECT_EQ(t.TotalLiquidoTxServico, moedaFatura("47.075"));
    EXPECT_EQ(t.TotalLiquido, moedaFatura("919.275"));
    // The products end on the last row.
    EXPECT_EQ(f.Produtos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsInteger(), 4);
}

TEST(RetencaoFaturaProdutos, TaxaSoDeProdutoComRetencaoNaBase)
{
    TFaturaClienteMemoria f;
    f.Produto(1, {{"TIPO", "OU"}, {"VALOR_FATURADO", "100"}, {"TOTAL_PRODUTOS", "100"}, {"RETENCAO_SOBRE_VALOR", "5"},
                  {"PERCENTUAL_SOBRE_VALOR", "5"}, {"PERCENTUAL_IR_VALOR", "1.5"}});
    // A rate without retention on the base, and the last product with retention without a rate.
    f.Produto(2, {{"TIPO", "OU"}, {"VALOR_FATURADO", "50"}, {"TOTAL_PRODUTOS", "50"}, {"PERCENTUAL_SOBRE_VALOR", "7"},
                  {"PERCENTUAL_IR_VALOR", "4.8"}});
    f.Produto(3, {{"TIPO", "OU"}, {"VALOR_FATURADO", "20"}, {"TOTAL_PRODUTOS", "20"}, {"RETENCAO_SOBRE_VALOR", "1"}});
    f.Produto(4, {{"TIPO", "OU"}, {"VALOR_FATURADO", "30"}, {"TOTAL_PRODUTOS", "30"}});
    f.Pronto();
    const TTotalRetencaoFaturaProdutos t = TRetencaoFaturaProdutos::DefinirRetencao(f);
    // The rates of product 1 survive: product 2 has rates but no retention on the value, and
    // product 3 has the retention but no rate.
    EXPECT_EQ(t.Retencao.Percentual.SobreValor, moedaFatura("5"));
    EXPECT_EQ(t.Retencao.Percentual.IRSobreValor, moedaFatura("1.5"));
    // Products 1 and 3 alone count here: 5 + 1 retained, on a base of 100 + 20.
    EXPECT_EQ(t.Retencao.Valor.SobreValor, moedaFatura("6"));
    EXPECT_EQ(t.BaseSobreValor, moedaFatura("120"));
    EXPECT_EQ(f.Produtos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsInteger(), 4);
}

TEST(RetencaoFaturaProdutos, TaxaEmbarqueSoDeAereo)
{
    TFaturaClienteMemoria f;
    // Same row as the air ticket but with a hotel type. Its boarding tax retention is still filled
    // in, yet the base stays zero and the first tax of 35 moves to the other taxes.
    produtoComRetencao(f, 1, "DH");
    f.Pronto();
    const TTotalRetencaoFaturaProdutos t = TRetencaoFaturaProdutos::DefinirRetencao(f);
    EXPECT_EQ(t.BaseSobreTaxaEmbarque, Currency());
    EXPECT_EQ(t.TotalOutrasTaxas, moedaFatura("35"));
}

struct TCasoDetalhamento
{
    const char* nome;
    // True uses the product with retention on all bases, which gives the long block; false uses a
    // plain hotel of 500.
    bool retencao;
    const char* reembolso; // refund row, "0" for none
    const char* valor;
    const char* valorFinal;
    // Runs parallel to valores: entry i of one belongs to entry i of the other, so lines are added
    // or removed in both.
    QStringList descricoes;
    QStringList valores;
};

TEST(DetalhamentoRetencaoFatura, LinhasDoBlocoDeTotais)
{
    // Without retention, the gap between valor and valorFinal decides the lines: equal values give
    // the total alone, 500 to 480 adds a discount of 20, and 500 to 512.5 adds a surcharge of
    // 12.50. With retention, a refund of 1200 against 1000 billed shows -200 as the refund and no
    // invoice total, while a refund of 100 shows both 100 and the total of 900.
    const TCasoDetalhamento casos[] = {
        {"sem retenção", false, "0", "500", "500", {u"Total da Fatura:"_s}, {u"R$ 500,00"_s}},
        {"desconto em fatura", false, "0", "500", "480",
         {u"Valor da Fatura:"_s, u"Desconto em Fatura:"_s, u"Total da Fatura:"_s},
         {u"R$ 500,00"_s, u"R$ 20,00"_s, u"R$ 480,00"_s}},
        {"acréscimo em fatura", false, "0", "500", "512.5",
         {u"Valor da Fatura:"_s, u"Acréscimo em Fatura:"_s, u"Total da Fatura:"_s},
         {u"R$ 500,00"_s, u"R$ 12,50"_s, u"R$ 512,50"_s}},
        {"reembolso acima do faturado", true, "-1200", "-200", "-200",
         {u"Total Produtos:"_s, u"Total Taxa DU/RAV:"_s, u"Desconto Taxa DU/RAV:"_s, u"Total Taxa de Serviço:"_s,
          u"Total Taxa de Embarque:"_s, u"Outras Taxas:"_s, u"Descontos:"_s, u"Retenção da Lei 9.430 Art. 64:"_s,
          u"Retenção de ISS sobre Taxa DU Líquida:"_s, u"Total Reembolso:"_s},
         {u"R$ 800,00"_s, u"R$ 80,00"_s, u"R$ 8,00"_s, u"R$ 40,00"_s, u"R$ 35,00"_s, u"R$ 12,00"_s, u"R$ 10,00"_s,
          u"R$ 57,14"_s, u"R$ 1,50"_s, u"-R$ 200,00"_s}},
        {"reembolso dentro do faturado", true, "-100", "900", "900",
         {u"Total Produtos:"_s, u"Total Taxa DU/RAV:"_s, u"Desconto Taxa DU/RAV:"_s, u"Total Taxa de Serviço:"_s,
          u"Total Taxa de Embarque:"_s, u"Outras Taxas:"_s, u"Descontos:"_s, u"Retenção da Lei 9.430 Art. 64:"_s,
          u"Retenção de ISS sobre Taxa DU Líquida:"_s, u"Total Reembolso:"_s, u"Total da Fatura:"_s},
         {u"R$ 800,00"_s, u"R$ 80,00"_s, u"R$ 8,00"_s, u"R$ 40,00"_s, u"R$ 35,00"_s, u"R$ 12,00"_s, u"R$ 10,00"_s,
          u"R$ 57,14"_s, u"R$ 1,50"_s, u"R$ 100,00"_s, u"R$ 900,00"_s}},
    };
    for (const TCasoDetalhamento& k : casos) {
        TFaturaClienteMemoria f;
        if (k.retencao)
            produtoComRetencao(f, 1);
        else
            f.Produto(1, {{"TIPO", "DH"}, {"VALOR_FATURADO", "500"}, {"TOTAL_PRODUTOS", "500"}});
        // Wrapping in QByteArray compares the text; comparing the bare pointers would not.
        if (QByteArray(k.reembolso) != "0")
            f.Produto(2, {{"TIPO", "PA"}, {"VALOR_FATURADO", k.reembolso}});
        f.Entrada(k.valor, k.valorFinal);
        f.Pronto();
        const TDetalhamento d =
            TDetalhamentoRetencaoFatura::Detalhamento(TRetencaoFaturaProdutos::DefinirRetencao(f), f.Financeiro);
        EXPECT_EQ(d.Descricoes, k.descricoes) << k.nome;
        EXPECT_EQ(d.Valores, k.valores) << k.nome;
    }
}

TEST(VariaveisRetencaoFatura, NomesExatos)
{
    TFaturaClienteMemoria f;
    produtoComRetencao(f, 1);
    f.Pronto();
    const TTotalRetencaoFaturaProdutos t = TRetencaoFaturaProdutos::DefinirRetencao(f);
    const struct
    {
        const char* nome;
        // Names match exactly, including case and the doubled Tx of ValorBaseTxTxServico.
        // ValorBaseTotal is 820 + 35 + 72 + 40 = 967, and less the retention of 57.14 it gives
        // 909.86.
        const char* valor; // nullptr: not answered
    } casos[] = {
        {"ValorBaseValor", "820"},       {"ValorBaseTxTxServico", "40"}, {"ValorBaseTotal", "967"},
        {"IR_VALOR", "12.3"},            {"PERCENTUAL_IR_VALOR", "1.2"}, {"TotalPercValor", "5.85"},
        {"TotalPercTxServico", "5.85"},  {"RetencaoTotalTxDURAV", "4"}, {"TotalLiquidoTxServico", "37.66"},
        {"TOTAL_COFINS", "22.97"},       {"RetencaoTotal", "57.14"},    {"TotalLiquidoTotal", "909.86"},
        {"totalliquidototal", nullptr},  {"ValorBaseTxServico", nullptr}, {"Detalhes", nullptr},
    };
    for (const auto& k : casos) {
        const std::optional<Currency> v = TVariaveisRetencaoFatura::Valor(QString::fromLatin1(k.nome), t);
        // An unknown name must yield an empty optional, which a caller can tell apart from a known
        // variable whose value is zero.
        if (!k.valor)
            EXPECT_FALSE(v.has_value()) << k.nome;
        else
            EXPECT_EQ(v, std::optional<Currency>(moedaFatura(k.valor))) << k.nome;
    }
}

} // namespace
