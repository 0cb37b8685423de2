/*
 * Checks the money arithmetic of a sale, from a single conversion up to the header totals, on
 * datasets held in memory. Most tests build a TVendaMemoria, start a line, type values into its
 * fields one at a time and compare what the field events worked out, so the order of typing is
 * part of each case. Amounts flow upwards: passengers add up into their line, and posting the line
 * adds it into the sale header. Withheld taxes, supplier terms and cities come from instances
 * registered in the shared lookup. That registry and the parameter manager outlive a test, so the
 * tests that fill them empty or zero them again.
 */
#include "ServicosVendaTeste.h"
#include "VendaMemoria.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "data/QueryDataSetView.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/FornecedorLeiKandirLookupDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/VendaHelper.h"
#include "sales/VendaProdutoImposto.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Dereferences the parse result directly, so the text must be a valid amount. The literals passed
// here use a decimal point, unlike those of vvPercentual.
Currency vvMoeda(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Parses at six decimal places, the scale of the rates and percentages compared here. Fractions
// are written with a decimal comma, as in "5,1234", and the text must parse because the result is
// dereferenced.
TDecimalFixo vvPercentual(const char* texto) { return *TDecimalFixo::Parse(QString::fromLatin1(texto), 6); }

} // namespace

// Conversions are exact from the six-place rate, with one rounding half away from zero.
TEST(VendaValores, ConversaoComCambio)
{
    struct TCaso
    {
        // The same amount is fed to both conversions, once multiplied by the rate and once divided
        // by it.
        const char* valor;
        // May be written with a point or a comma, since the loop turns points into commas before
        // parsing.
        const char* cambio;
        const char* comCambio;
        // The amount divided by the rate: 100 at 5.25 is 19.047..., which rounds to 19.05.
        const char* moedaOrigem;
    };
    // The cases sit at the edges of rounding. 0.03 at 0.2 gives 0.006, so 0.01, while dividing
    // gives exactly 0.15. 10 at 0.333333 gives 3.33 and divides to 30.00003, so 30. At rate 1 the
    // amount 1.005 still has to round to 1.01, and its negative to -1.01. 100 at 5.1234 gives
    // 512.34, which divides back to exactly 100.
    const TCaso casos[] = {
        {"1.005", "1", "1.01", "1.01"},     {"-1.005", "1", "-1.01", "-1.01"}, {"100", "5.25", "525", "19.05"},
        {"100", "5,1234", "512.34", "19.52"}, {"512.34", "5,1234", "2624.92", "100"}, {"0.03", "0,2", "0.01", "0.15"},
        {"0.025", "1", "0.03", "0.03"},     {"10", "0,333333", "3.33", "30"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " x " + c.cambio);
        const TDecimalFixo cambio = *TDecimalFixo::Parse(QString::fromLatin1(c.cambio).replace(u'.', u','), 6);
        EXPECT_EQ(TVendaHelper::ComCambio(vvMoeda(c.valor), cambio), vvMoeda(c.comCambio));
        EXPECT_EQ(TVendaHelper::MoedaOrigem(vvMoeda(c.valor), cambio), vvMoeda(c.moedaOrigem));
    }
    // Plain rounding must agree with the conversion at rate 1, on both sides of zero.
    EXPECT_EQ(vvMoeda("1.005").roundToCents(), vvMoeda("1.01"));
    EXPECT_EQ(vvMoeda("-1.005").roundToCents(), vvMoeda("-1.01"));
}

// Each case types its inputs on a fresh line and reads back one derived field. Percentage and
// amount drive each other, so the one typed last decides: 45 typed on a base of 1000 − 100 gives
// 5%, and 10% typed on the same base gives 90.
TEST(VendaValores, ComissaoEOverDaLinha)
{
    struct TCaso
    {
        const char* nome;
        // Field and text pairs, typed in this order. The base must come before the commission or
        // over, because an amount typed is turned into a percentage of the base standing at that
        // moment.
        std::vector<std::pair<const char*, const char*>> entradas;
        const char* campo;
        // Written with a decimal comma when the field is a BCD percentage and with a point when it
        // is money, because a different parser reads each.
        const char* esperado;
    };
    // Over is taken on a share of the base: 50% of 900 is 450, and 10% of that is 45; typed as 25
    // on 50% of 1000 it gives 5%. The 999 limit is inclusive: 999 on 100 stays, while 50000 on 1
    // would be 5,000,000% and becomes 0. 1% of 100.5 is 1.005 and rounds to 1.01. The full total
    // is 1000 + 40 + 15 + 30 − 100 + 15 − 7 + 80 = 1073.
    const TCaso casos[] = {
        {"comissao de 10% sobre tarifa menos abatimentos",
         {{"TOTAL_PRODUTOS", "1000"}, {"ABATIMENTOS", "100"}, {"PERCENTUAL_COMISSAO", "10"}}, "VALOR_COMISSAO", "90"},
        {"valor digitado da o percentual",
         {{"TOTAL_PRODUTOS", "1000"}, {"ABATIMENTOS", "100"}, {"VALOR_COMISSAO", "45"}}, "PERCENTUAL_COMISSAO", "5"},
        {"percentual acima de 999 vira 0", {{"TOTAL_PRODUTOS", "1"}, {"VALOR_COMISSAO", "50000"}}, "PERCENTUAL_COMISSAO", "0"},
        {"exatamente 999 fica", {{"TOTAL_PRODUTOS", "100"}, {"VALOR_COMISSAO", "999"}}, "PERCENTUAL_COMISSAO", "999"},
        {"comissao negativa fica", {{"TOTAL_PRODUTOS", "100"}, {"VALOR_COMISSAO", "-10"}}, "PERCENTUAL_COMISSAO", "-10"},
        {"sem tarifa o percentual nao muda",
         {{"PERCENTUAL_COMISSAO", "7"}, {"VALOR_COMISSAO", "45"}}, "PERCENTUAL_COMISSAO", "7"},
        {"over sobre metade da base",
         {{"TOTAL_PRODUTOS", "1000"}, {"ABATIMENTOS", "100"}, {"OVER_SOBRE", "50"}, {"PERCENTUAL_OVER", "10"}},
         "VALOR_OVER", "45"},
        {"over digitado com over sobre 0 volta a 0",
         {{"TOTAL_PRODUTOS", "1000"}, {"OVER_SOBRE", "0"}, {"VALOR_OVER", "30"}}, "VALOR_OVER", "0"},
        {"over digitado da o percentual",
         {{"TOTAL_PRODUTOS", "1000"}, {"OVER_SOBRE", "50"}, {"VALOR_OVER", "25"}}, "PERCENTUAL_OVER", "5"},
        {"comissao do intermediario",
         {{"TOTAL_PRODUTOS", "1000"}, {"ABATIMENTOS", "100"}, {"PERCENTUAL_COMISSAO_INTERMED", "2,5"}},
         "VALOR_COMISSAO_INTERMEDIARIO", "22.5"},
        {"over do intermediario",
         {{"TOTAL_PRODUTOS", "1000"}, {"OVER_SOBRE_INTERMEDIARIO", "50"}, {"PERCENTUAL_OVER_INTERMEDIARIO", "3"}},
         "VALOR_OVER_INTERMEDIARIO", "15"},
        {"percentual do intermediario pelo valor",
         {{"TOTAL_PRODUTOS", "200"}, {"VALOR_COMISSAO_INTERMEDIARIO", "3"}}, "PERCENTUAL_COMISSAO_INTERMED", "1,5"},
        {"comissao arredonda metade para cima",
         {{"TOTAL_PRODUTOS", "100,5"}, {"PERCENTUAL_COMISSAO", "1"}}, "VALOR_COMISSAO", "1.01"},
        {"taxas e descontos no total",
         {{"TOTAL_PRODUTOS", "1000"}, {"TAXA_DU", "50"}, {"DESCONTO_TAXA_DU", "10"}, {"TAXA_RAV", "20"},
          {"DESCONTO_TAXA_RAV", "5"}, {"FEE_AGENCIA", "30"}, {"ABATIMENTOS", "100"}, {"TAXA_SERVICO", "15"},
          {"DESCONTO", "7"}, {"TOTAL_TAXAS", "80"}},
         "VALOR_TOTAL", "1073"},
        {"total do cliente", {{"TOTAL_PRODUTOS", "1000"}, {"FEE_AGENCIA", "30"}, {"ABATIMENTOS", "100"}}, "TOTAL_CLIENTE", "930"},
        {"descontos somados", {{"DESCONTO", "7"}, {"DESCONTO_TAXA_DU", "3"}, {"DESCONTO_TAXA_RAV", "1"}}, "TOTAL_DESCONTO", "11"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new sale for each case, so no value typed by one case can feed the next.
        TVendaMemoria t;
        t.novaLinha();
        for (const auto& [campo, valor] : caso.entradas)
            t.definir(campo, valor);
        TField& f = t.p(caso.campo);
        // Percentages are compared as six-place decimals, because reading them as money could hide
        // a difference in the lower places.
        if (f.DataType() == TFieldType::ftFMTBcd)
            EXPECT_EQ(t.d(caso.campo), vvPercentual(caso.esperado)) << f.AsString().toStdString();
        else
            EXPECT_EQ(f.AsCurrency(), vvMoeda(caso.esperado)) << f.AsString().toStdString();
    }
}

// The billing of a line takes the agency's fee, not the taxes the supplier is paid: fee 30 and
// taxes 80 tell which went where.
TEST(VendaValores, FaturamentoLevaOFeeENaoAsTaxas)
{
    TVendaMemoria t;
    t.novaLinha();
    for (const auto& [campo, valor] :
         {std::pair{"TOTAL_PRODUTOS", "1000"}, {"TAXA_DU", "50"}, {"DESCONTO_TAXA_DU", "10"}, {"TAXA_RAV", "20"},
          {"DESCONTO_TAXA_RAV", "5"}, {"FEE_AGENCIA", "30"}, {"ABATIMENTOS", "100"}, {"TAXA_SERVICO", "15"},
          {"DESCONTO", "7"}, {"TOTAL_TAXAS", "80"}})
        t.definir(campo, valor);
    // 1000 + 15 + 30 + (50 − 10) + (20 − 5) − 100 − 7
    EXPECT_EQ(t.v().CalcularFaturamentoProduto(), vvMoeda("993"));
    // Before the post the billing was computed on request; the post must store the same figure in
    // the line and carry it to the header.
    t.v().cdsVendasProdutos->Post();
    EXPECT_EQ(t.c("FATURAMENTO"), vvMoeda("993"));
    EXPECT_EQ(t.cab("FATURAMENTO").AsCurrency(), vvMoeda("993"));
}

// What the agency owes the line's supplier and what it keeps, every term of its own size so that a
// term left out or taken twice shows.
TEST(VendaValores, ValorDoFornecedorEReceitasDaLinha)
{
    // Order matters here too: tariff and rebates come before the commission, and OVER_SOBRE before
    // VALOR_OVER, since an over typed while its share is 0 goes back to 0.
    const std::pair<const char*, const char*> linha[] = {
        {"TOTAL_PRODUTOS", "1000"}, {"TOTAL_TAXAS", "80"},       {"ABATIMENTOS", "100"},   {"VALOR_COMISSAO", "50"},
        {"OVER_SOBRE", "100"},      {"VALOR_OVER", "10"},        {"TAXA_DU", "40"},        {"DESCONTO_TAXA_DU", "4"},
        {"TAXA_RAV", "20"},         {"DESCONTO_TAXA_RAV", "1"},  {"TAXA_CC_DU", "3"},      {"TAXA_CC_RAV", "2"},
        {"FEE_AGENCIA", "30"},      {"TAXA_SERVICO", "15"},      {"DESCONTO", "7"},        {"SALDO_EXCLUIDO", "6"},
        {"TAXA_CARTAO_AGENCIA", "5"}, {"REEMBOLSO_FORNECEDOR", "8"}, {"REEMBOLSO_CLIENTE", "9"},
        {"VALOR_OVER_INTERMEDIARIO", "0,5"}, {"VALOR_COMISSAO_INTERMEDIARIO", "0,25"}};
    // The same inputs run for both kinds of line. Only the last result differs, by 8 + 9 − (7 + 6
    // + 5) = −1, the terms an own operation leaves out.
    for (const char* tipo : {"OU", "OP"}) {
        SCOPED_TRACE(tipo);
        TVendaMemoria t;
        t.novaLinha(tipo);
        for (const auto& [campo, valor] : linha)
            t.definir(campo, valor);
        // (80 + 1000 + 3 + 2) − (10 + 50 + 100)
        EXPECT_EQ(t.v().CalcularValorFornecedor(), vvMoeda("925"));
        // 50 + 10 + (40 − 4) + (20 − 1) − (2 + 3)
        EXPECT_EQ(t.v().ObterReceitaProdutoFornecedor(), vvMoeda("110"));
        // 110 + 30 + 15 − (0.5 + 0.25), and unless it is an own operation + 8 + 9 − (7 + 6 + 5)
        EXPECT_EQ(t.v().CalcularReceitaProduto(), vvMoeda(qstrcmp(tipo, "OP") == 0 ? "154.25" : "153.25"));
    }
}

TEST(VendaValores, CambioEMoedaDeOrigem)
{
    TVendaMemoria t;
    t.novaLinha();
    // The passengers' values in the sale currency take the symbolless format with the currency.
    EXPECT_TRUE(t.pas("VALOR_TOTAL").EditMask().isEmpty());
    // Choosing the currency on the line also changes the display format of the passenger fields,
    // before any passenger exists.
    t.definir("MOEDA_ORIGEM", "USD");
    for (const char* nome : {"VALOR_TOTAL", "TAXA_DU", "VALOR_TOTAL_MOEDA_ORIGEM"})
        EXPECT_EQ(t.pas(nome).EditMask(), u",0.00;-,0.00"_s) << nome;
    t.definir("CAMBIO_OPERADORA", "5,25");
    // Typed in the origin currency, the amount is multiplied by the rate: 100 × 5.25 = 525.
    t.definir("TOTAL_PRODUTOS_MOEDA_ORIGEM", "100");
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("525"));
    // Typing the sale value converts back once: no bounce to the sale side.
    t.definir("TOTAL_PRODUTOS", "100");
    EXPECT_EQ(t.c("TOTAL_PRODUTOS_MOEDA_ORIGEM"), vvMoeda("19.05"));
    // 100 / 5.25 rounds to 19.05, and converting that again would give 100.01. The amount typed
    // must stand exactly as it was entered.
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("100"));

    // A quantity line follows its unit value in the origin currency.
    t.definir("QUANTIDADE", "2");
    // The quantity multiplies the unit value first and the rate applies to the result: 2 × 100 =
    // 200, then 200 × 5.25 = 1050.
    t.definir("VALOR_UNITARIO", "100");
    t.definir("TAXAS_UNITARIO", "12,5");
    EXPECT_EQ(t.c("TOTAL_PRODUTOS_MOEDA_ORIGEM"), vvMoeda("200"));
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("1050"));
    // The unit taxes are multiplied by the quantity but not by the rate: 2 × 12.5 = 25.
    EXPECT_EQ(t.c("TOTAL_TAXAS"), vvMoeda("25"));
    // A new rate recomputes the sale side from the origin amount, which stays at 200: 200 × 5 =
    // 1000.
    t.definir("CAMBIO_OPERADORA", "5");
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("1000"));

    // Rate 0 is refused and the previous rate comes back.
    try {
        t.definir("CAMBIO_OPERADORA", "0");
        // Reached only when no exception was thrown; without it an accepted zero rate would slip
        // through the try block unnoticed.
        ADD_FAILURE() << "rate 0 accepted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Câmbio inválido."_s);
    }
    EXPECT_EQ(t.d("CAMBIO_OPERADORA"), vvPercentual("5"));
    // The refusal must also leave the converted total alone, so rate and total still agree after
    // the exception.
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("1000"));

    // A restore asked for puts the last rate back silently, once.
    t.v().RestaurarUltimoCambio = true;
    t.definir("CAMBIO_OPERADORA", "7");
    EXPECT_EQ(t.d("CAMBIO_OPERADORA"), vvPercentual("5"));
    // The request is used up by one rate change, so the next rate typed takes effect normally.
    EXPECT_FALSE(t.v().RestaurarUltimoCambio);

    // Back to reais: the rate is 1.
    t.definir("MOEDA_ORIGEM", "BRL");
    EXPECT_EQ(t.d("CAMBIO_OPERADORA"), vvPercentual("1"));
    // With rate 1 both sides are equal, so the sale value becomes the 200 kept in the origin
    // currency.
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("200"));
}

// Applies a supplier's terms to a line with a tariff of 1000. The kind decides whether the
// commission comes from a percentage or from a fixed amount, and a kind that is neither raises an
// exception.
TEST(VendaValores, ComissoesDoFornecedorPorTipo)
{
    TVendaMemoria t;
    t.novaLinha();
    t.definir("TOTAL_PRODUTOS", "1000");
    // Kind P works from percentages: 12% of 1000 is 120. The over is 2% of half the tariff, so 10.
    TTermosComissaoVenda termos{u"P"_s, vvPercentual("12"), vvMoeda("0"), vvPercentual("2"), vvPercentual("50")};
    t.v().LerComissoes(termos);
    EXPECT_EQ(t.c("VALOR_COMISSAO"), vvMoeda("120"));
    EXPECT_EQ(t.c("VALOR_OVER"), vvMoeda("10"));
    // Kind V brings a fixed amount of 33, which does not depend on the tariff. With an over
    // percentage of 0 the earlier over of 10 must also drop to 0.
    termos = {u"V"_s, vvPercentual("0"), vvMoeda("33"), vvPercentual("0"), vvPercentual("100")};
    // Clears the 12% left by the first terms, so that the fixed amount is applied to a line
    // without a percentage.
    t.definir("PERCENTUAL_COMISSAO", "0");
    t.v().LerComissoes(termos);
    EXPECT_EQ(t.c("VALOR_COMISSAO"), vvMoeda("33"));
    EXPECT_EQ(t.c("VALOR_OVER"), vvMoeda("0"));
    termos.TipoComissao = u"X"_s;
    try {
        t.v().LerComissoes(termos);
        ADD_FAILURE() << "unknown kind accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Tipo de comissão inválido."_s);
    }
}

// Deleted lines are out of the sale; cancelled ones count, but only active ones set the period.
TEST(VendaValores, TotaisDaVenda)
{
    // Four posted lines feed the header. Amounts take the active and cancelled ones, 100 + 50.25 +
    // 19.75 = 170, and leave out the deleted 30.
    TVendaMemoria t;
    struct TLinha
    {
        int status;
        const char* total;
        // An invalid date in fim stands for a line without an end date.
        QDate inicio, fim;
    };
    // The cancelled and deleted lines have wider dates than the active ones on purpose: if either
    // counted for the period, the header would not run from 10 to 20 March. The last line, with no
    // end date, must not clear or move the return date.
    const TLinha linhas[] = {
        {VendaConsts::StatusProdutoAtivo, "100", QDate(2027, 3, 10), QDate(2027, 3, 20)},
        {VendaConsts::StatusProdutoCancelado, "50,25", QDate(2027, 3, 1), QDate(2027, 3, 30)},
        {VendaConsts::StatusProdutoExcluido, "30", QDate(2027, 2, 1), QDate(2027, 4, 30)},
        {VendaConsts::StatusProdutoAtivo, "19,75", QDate(2027, 3, 12), QDate()},
    };
    int periodos = 0;
    // Counts the period notifications. One is expected per post, also from the cancelled and
    // deleted lines, which do not set the period themselves.
    t.v().OnPeriodoAtualizado = [&periodos] { ++periodos; };
    for (const TLinha& l : linhas) {
        t.novaLinha();
        t.definir("TOTAL_PRODUTOS", l.total);
        t.definir("PERCENTUAL_COMISSAO", "10");
        t.p("STATUS").setAsInteger(l.status);
        t.p("DATA_INICIO").setAsDate(l.inicio);
        // An empty variant leaves the end date null instead of storing an invalid date.
        t.p("DATA_FIM").setValue(l.fim.isValid() ? QVariant(l.fim) : QVariant());
        t.v().cdsVendasProdutos->Post();
    }
    EXPECT_EQ(periodos, 4);
    // Kept as a lambda so that the same checks run after the posts and again after explicit
    // totalling.
    const auto conferir = [&] {
        EXPECT_EQ(t.cab("VALOR_FINAL").AsCurrency(), vvMoeda("170"));
        EXPECT_EQ(t.cab("TOTAL_PRODUTOS").AsCurrency(), vvMoeda("170"));
        // Each line rounds its own commission: 10 + 5.03 + 1.98.
        EXPECT_EQ(t.cab("COMISSAO_AGENCIA").AsCurrency(), vvMoeda("17.01"));
        // A posted line carries its revenue and billing.
        EXPECT_EQ(t.cab("RECEITAS").AsCurrency(), vvMoeda("17.01"));
        EXPECT_EQ(t.cab("FATURAMENTO").AsCurrency(), vvMoeda("170"));
        EXPECT_EQ(t.cab("DATA_EMBARQUE").AsDate(), QDate(2027, 3, 10));
        EXPECT_EQ(t.cab("DATA_RETORNO").AsDate(), QDate(2027, 3, 20));
        // The lines' balance items leave the header in edit for its editor.
        EXPECT_EQ(t.v().cdsVendas->State(), TDataSetState::dsEdit);
    };
    conferir();
    // Totalling again changes nothing.
    t.v().AtualizarValorTotalVenda();
    // Called twice in a row, so a total that added to its old value instead of starting afresh
    // would show up as a doubled amount.
    t.v().AtualizarValorTotalVenda();
    conferir();
}

TEST(VendaValores, PassageirosConvertemESomamNaLinha)
{
    TVendaMemoria t;
    // Follows amounts through three levels in two currencies: the passenger converts, the line
    // adds its passengers, and the line's post totals the sale.
    t.novaLinha("PA", ProdutoConsts::Outros);
    t.definir("PASSAGEIROS", "1");
    t.definir("MOEDA_ORIGEM", "USD");
    t.definir("CAMBIO_OPERADORA", "5,1234");
    // The line is posted with its currency and rate before the first passenger is appended, so the
    // passengers convert at 5.1234 from the start.
    t.v().cdsVendasProdutos->Post();
    TDmPassageiroVenda& p = t.passageiro();
    int verificacoes = 0;
    // Counts how often the owner's check runs. A passenger post by the user calls it once, and the
    // rate change further down must not call it.
    p.OnValidarAlteracaoPassageiro = [&verificacoes] { ++verificacoes; };

    p.cds->Append();
    // A new passenger shows 0 in every money field.
    for (const char* campo : {"VALOR", "VALOR_TOTAL", "TAXA_RAV_MOEDA_ORIGEM", "VALOR_TOTAL_MOEDA_ORIGEM"})
        EXPECT_EQ(t.pas(campo).AsCurrency(), Currency()) << campo;
    // Tells a stored 0 from an empty field, which the comparison with zero above may not
    // distinguish.
    EXPECT_FALSE(t.pas("VALOR").IsNull());
    p.NOME_EMISSAO->setAsString(u"ANA SOUZA"_s);
    t.pas("VALOR_MOEDA_ORIGEM").setAsString(u"100"_s);
    EXPECT_EQ(t.pas("VALOR").AsCurrency(), vvMoeda("512.34"));
    EXPECT_EQ(t.pas("VALOR_MOEDA_ORIGEM").AsCurrency(), vvMoeda("100"));
    // Typing the converted amount back must give the same origin value: 512.34 / 5.1234 is exactly
    // 100.
    t.pas("VALOR").setAsString(u"512,34"_s);
    EXPECT_EQ(t.pas("VALOR_MOEDA_ORIGEM").AsCurrency(), vvMoeda("100"));
    t.pas("TAXA1_MOEDA_ORIGEM").setAsString(u"10"_s);
    p.cds->Post();
    EXPECT_EQ(verificacoes, 1);

    p.cds->Append();
    p.NOME_EMISSAO->setAsString(u"JOAO SOUZA"_s);
    // A tiny amount that rounds on conversion: 0.03 × 5.1234 = 0.1537, so 0.15.
    t.pas("VALOR_MOEDA_ORIGEM").setAsString(u"0,03"_s);
    p.cds->Post();
    // The line adds up its passengers, in both currencies.
    EXPECT_EQ(t.c("TOTAL_PRODUTOS_MOEDA_ORIGEM"), vvMoeda("100.03"));
    // 512.34 + 0.15. The taxes come from the first passenger alone: 10 × 5.1234 rounds to 51.23.
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("512.49"));
    EXPECT_EQ(t.c("TOTAL_TAXAS"), vvMoeda("51.23"));
    EXPECT_EQ(t.c("VALOR_UNITARIO"), vvMoeda("100.03"));
    // The line's post totals the sale.
    t.v().cdsVendasProdutos->Post();
    // Tariff plus taxes of the line, 512.49 + 51.23.
    EXPECT_EQ(t.cab("VALOR_FINAL").AsCurrency(), vvMoeda("563.72"));

    // A new rate moves every sale value and keeps every origin value.
    t.v().cdsVendasProdutos->Edit();
    t.definir("CAMBIO_OPERADORA", "0,2");
    // Origin value and new sale value of the two passengers, in the order they were appended. At
    // 0.2 the second gives 0.006, which rounds up to 0.01.
    const std::pair<const char*, const char*> esperados[] = {{"100", "20"}, {"0.03", "0.01"}};
    int i = 0;
    TDataSetHelper::ForEach(*p.cds, [&] {
        EXPECT_EQ(t.pas("VALOR_MOEDA_ORIGEM").AsCurrency(), vvMoeda(esperados[i].first));
        EXPECT_EQ(t.pas("VALOR").AsCurrency(), vvMoeda(esperados[i].second));
        ++i;
    });
    // Proves that the loop visited both passengers; with no rows the checks inside it would pass
    // without running.
    EXPECT_EQ(i, 2);
    EXPECT_EQ(t.c("TOTAL_PRODUTOS"), vvMoeda("20.01"));
    EXPECT_EQ(t.c("TOTAL_PRODUTOS_MOEDA_ORIGEM"), vvMoeda("100.03"));
    EXPECT_EQ(t.c("TOTAL_TAXAS"), vvMoeda("2"));
    // The exchange update posts no passenger through the owner's check.
    EXPECT_EQ(verificacoes, 2);
}

TEST(VendaValores, TotaisEConferenciasDoPassageiro)
{
    TVendaMemoria t;
    t.linhaComPassageiros();
    TDmPassageiroVenda& p = t.passageiro();
    p.cds->Append();
    // The total is 100 + 10 + (5 + 2) + (8 − 3) + (4 − 1) = 125. The client value takes only the
    // fare and the agency fee, 110, and the tax total only the two taxes, 7.
    const std::pair<const char*, const char*> valores[] = {{"VALOR", "100"},  {"FEE_AGENCIA", "10"}, {"TAXA1", "5"},
                                                           {"TAXA2", "2"},    {"TAXA_DU", "8"},      {"DESCONTO_TAXA_DU", "3"},
                                                           {"TAXA_RAV", "4"}, {"DESCONTO_TAXA_RAV", "1"}};
    for (const auto& [campo, valor] : valores)
        t.pas(campo).setAsString(QString::fromLatin1(valor));
    EXPECT_EQ(t.pas("VALOR_CLIENTE").AsCurrency(), vvMoeda("110"));
    EXPECT_EQ(t.pas("TOTAL_TAXAS").AsCurrency(), vvMoeda("7"));
    EXPECT_EQ(t.pas("VALOR_TOTAL").AsCurrency(), vvMoeda("125"));
    // No currency or rate was set on the line, so both totals are the same.
    EXPECT_EQ(t.pas("VALOR_TOTAL_MOEDA_ORIGEM").AsCurrency(), vvMoeda("125"));

    // Tries to post and expects the given message. The row must stay in insert after the refusal,
    // because the steps below correct that same row and post it again.
    const auto recusa = [&](const char* esperado) {
        try {
            p.cds->Post();
            ADD_FAILURE() << "posted: " << esperado;
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(esperado));
        }
        EXPECT_EQ(p.cds->State(), TDataSetState::dsInsert);
    };
    recusa("É necessário vincular uma pessoa ou informar o nome do passageiro.");
    p.NOME_EMISSAO->setAsString(u"ANA SOUZA"_s);
    // Zeroing the fees leaves discounts of 3 and 1 without a fee to discount, the condition both
    // refusals below depend on.
    t.pas("TAXA_DU").setAsString(u"0"_s);
    t.pas("TAXA_RAV").setAsString(u"0"_s);
    // Both discounts wrong: the RAV one is told first.
    recusa("Informe o valor da Taxa RAV antes de informar o desconto da Taxa RAV.");
    t.pas("DESCONTO_TAXA_RAV").setAsString(u"0"_s);
    recusa("Informe o valor da Taxa DU antes de informar o desconto da Taxa DU.");
    t.pas("DESCONTO_TAXA_DU").setAsString(u"0"_s);
    p.cds->Post();

    // A product copy may keep passengers without person.
    p.cds->Append();
    // The flag lifts the check for this post alone and is put back at once. It only postpones the
    // matter: ValidarPassageirosSemPessoa still refuses the row that got through.
    p.PermitirPassageiroSemPessoa = true;
    p.cds->Post();
    p.PermitirPassageiroSemPessoa = false;
    EXPECT_THROW(p.ValidarPassageirosSemPessoa(), EValidationError);
    EXPECT_TRUE(p.NOME_EMISSAO->IsNull());

    // An unmodified row passes without checks.
    int verificacoes = 0;
    p.OnValidarAlteracaoPassageiro = [&verificacoes] { ++verificacoes; };
    // The current row has neither person nor name and the permission is off again, so this post
    // succeeds only because nothing was changed in it.
    p.cds->Edit();
    p.cds->Post();
    EXPECT_EQ(verificacoes, 0);

    // Cancelled passengers stay.
    p.cds->First();
    p.cds->Edit();
    p.DATA_CANCELAMENTO->setAsDate(QDate(2027, 1, 5));
    p.cds->Post();
    try {
        p.cds->Delete();
        ADD_FAILURE() << "cancelled passenger deleted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível excluir passageiros cancelados."_s);
    }
    // The refused delete must leave both rows in place.
    EXPECT_EQ(p.cds->RecordCount(), 2);
    p.cds->Last();
    // The cancelled passenger is the first row and the cursor was moved to the last, so looking at
    // the current row alone would not find it.
    EXPECT_TRUE(p.ExistePassageiroCancelado());
    EXPECT_TRUE(p.Cancelado());
}

// Two lines are built, with the passengers (pessoa, pessoa) and (pessoa, outra). The result must
// cover both lines and list each person once, in order of first appearance.
TEST(VendaValores, PassageirosIDDeTodasAsLinhas)
{
    TVendaMemoria t;
    TDmPassageiroVenda& p = t.passageiro();
    const QString pessoa = u"d0000000-0000-4000-8000-000000000001"_s;
    const QString outra = u"d0000000-0000-4000-8000-000000000002"_s;
    for (const QString& segunda : {pessoa, outra}) {
        t.linhaComPassageiros();
        for (const QString& id : {pessoa, segunda}) {
            p.cds->Append();
            p.PESSOA_ID->setAsString(id);
            p.cds->Post();
        }
    }
    // The passenger dataset shows only the current line's two rows, although four were posted, so
    // the list of persons cannot come from the visible rows.
    EXPECT_EQ(p.cds->RecordCount(), 2);
    EXPECT_EQ(p.PassageirosID(), (QStringList{pessoa, outra}));
}

namespace {

// The payer's tax rules and the supplies taking part, held in memory as the shared lookups.
class VendaRetencoes : public ::testing::Test
{
protected:
    // Builds one rule per product and one participating supply, then hands both to the shared
    // lookup, where the line's calculation finds them. Each test therefore starts from the same
    // rates and an ISS of 5%.
    void SetUp() override
    {
        const auto livre = std::make_shared<TAutorizacaoLivre>();
        auto regras = std::unique_ptr<TDmPessoaProdutoImpostoClient>(TCustomDM::Criar<TDmPessoaProdutoImpostoClient>());
        regras->setAutorizacao(livre);
        regras->cds->setAutorizacao(livre);
        regras->cds->OpenEmpty();
        // National: IR 1.5, CSLL 1, PIS 0.65, COFINS 3 on the value, 1 % IR on the others;
        // international: the double.
        for (const char* produto : {ProdutoConsts::PassagemAerea, ProdutoConsts::SeguroViagem, ProdutoConsts::Transporte,
                                    ProdutoConsts::Outros}) {
            regras->cds->Append();
            regras->PESSOA_ID->setAsString(QString::fromLatin1(PaganteComRegra));
            regras->PRODUTO_ID->setAsString(QString::fromLatin1(produto));
            // Scope 0 holds the national rates and scope 1 the international ones.
            for (int escopo = 0; escopo < 2; ++escopo) {
                const double fator = escopo == 0 ? 1 : 2;
                // The indexes are tax, base and scope. COFINS is tax 2 and PIS is tax 3, so the
                // calls are not in index order. On the value the four rates add up to 6.15%, or
                // 12.3% in the international scope.
                regras->Imposto(0, 0, escopo)->setAsFloat(1.5 * fator);
                regras->Imposto(1, 0, escopo)->setAsFloat(1 * fator);
                regras->Imposto(3, 0, escopo)->setAsFloat(0.65 * fator);
                regras->Imposto(2, 0, escopo)->setAsFloat(3 * fator);
                // Bases 1 to 3 get IR alone, at 1% or 2%, so a base mixed up with the value gives
                // a clearly different amount.
                for (int base = 1; base < 4; ++base)
                    regras->Imposto(0, base, escopo)->setAsFloat(1 * fator);
            }
            regras->RETER_ISS->setAsBoolean(true);
            regras->cds->Post();
        }
        auto fornecimentos =
            std::unique_ptr<TDmFornecedorLeiKandirLookupClient>(TCustomDM::Criar<TDmFornecedorLeiKandirLookupClient>());
        fornecimentos->cds->OpenEmpty();
        fornecimentos->cds->Append();
        // The same supply id the sale lines are expected to use; the lookup holds this one row.
        fornecimentos->FORNECIMENTO_ID->setAsString(QString::fromLatin1(Fornecimento));
        fornecimentos->cds->Post();
        // The plain pointers must be taken before the moves below, which leave both unique_ptrs
        // empty. TearDown reaches the datasets through them.
        FRegras = regras.get();
        FFornecimentos = fornecimentos.get();
        GetLookup().Registrar(std::move(regras));
        GetLookup().Registrar(std::move(fornecimentos));
        // The parameter manager is shared by the whole run, so the parameter is registered once
        // and later set-ups only set its value.
        if (!GetParamManager().HasParam(u"ISS"_s))
            GetParamManager().RegisterParam(u"ISS"_s, 0.0, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
        GetParamManager().SetParamValue(u"ISS"_s, 5.0);
    }
    // The instances stay shared, empty: later tests find no rule rather than a server lookup.
    void TearDown() override
    {
        // Puts the ISS back to 0 so that tests outside this fixture do not calculate with 5%.
        GetParamManager().SetParamValue(u"ISS"_s, 0.0);
        for (TQueryDataSet* ds : {FRegras->cds, FFornecimentos->cds}) {
            ds->Close();
            ds->OpenEmpty();
        }
    }

    // Not owned: ownership went to the lookup in SetUp.
    TDmPessoaProdutoImpostoClient* FRegras = nullptr;
    TDmFornecedorLeiKandirLookupClient* FFornecimentos = nullptr;
};

} // namespace

TEST_F(VendaRetencoes, RetencoesSobreAsQuatroBases)
{
    TVendaMemoria t;
    t.novaLinha("PA", ProdutoConsts::PassagemAerea);
    t.definir("DESTINO", "Nacional");
    t.definir("TOTAL_PRODUTOS", "900");
    // The agency fee joins the tariff in the value base, 900 + 100 = 1000, so IR is 15, CSLL 10,
    // PIS 6.5 and COFINS 30, together 61.5. The total becomes 1000 − 61.5 = 938.5.
    t.definir("FEE_AGENCIA", "100");
    EXPECT_EQ(t.c("IR_VALOR"), vvMoeda("15"));
    EXPECT_EQ(t.c("CSLL_VALOR"), vvMoeda("10"));
    EXPECT_EQ(t.c("PIS_VALOR"), vvMoeda("6.5"));
    EXPECT_EQ(t.c("COFINS_VALOR"), vvMoeda("30"));
    EXPECT_EQ(t.d("PERCENTUAL_PIS_VALOR"), vvPercentual("0,65"));
    EXPECT_EQ(t.d("PERCENTUAL_SOBRE_VALOR"), vvPercentual("6,15"));
    EXPECT_EQ(t.c("RETENCAO_SOBRE_VALOR"), vvMoeda("61.5"));
    EXPECT_EQ(t.c("RETENCAO_TOTAL"), vvMoeda("61.5"));
    EXPECT_EQ(t.c("VALOR_TOTAL"), vvMoeda("938.5"));
    // Service fee and DU/RAV fees are bases of their own.
    t.definir("TAXA_SERVICO", "40");
    t.definir("TAXA_DU", "60");
    // The discount lowers the base before the tax: 1% of 60 − 10 is 0.5. With 0.4 on the service
    // fee the withholding grows from 61.5 to 62.4.
    t.definir("DESCONTO_TAXA_DU", "10");
    EXPECT_EQ(t.c("IR_TX_SERVICO"), vvMoeda("0.4"));
    EXPECT_EQ(t.c("IR_TX_DURAV"), vvMoeda("0.5"));
    EXPECT_EQ(t.c("RETENCAO_TOTAL"), vvMoeda("62.4"));
    // Air tickets never retain ISS.
    EXPECT_EQ(t.c("RETENCAO_ISS"), Currency());

    // International air tickets take the international rates.
    t.definir("DESTINO", "Internacional");
    // Changing the destination alone must recalculate the line: 12.3% of 1000 is 123.
    EXPECT_EQ(t.c("RETENCAO_SOBRE_VALOR"), vvMoeda("123"));
    t.v().cdsVendasProdutos->Post();
    EXPECT_TRUE(TVendaProdutoImposto::PossuiRetencaoLeiKandir(t.v()));
}

TEST_F(VendaRetencoes, QuemRetemEOQue)
{
    struct TCaso
    {
        const char* nome;
        const char* tipo;
        const char* produto;
        const char* destino;
        bool comPagante;
        // Withholding on a value of 1000; "0" also means that the line must retain nothing on its
        // other bases.
        const char* sobreValor;
    };
    // The international rates depend on the product as well as on the destination: insurance takes
    // them, transport does not, and an air ticket without destination counts as national. The
    // fourth product has a rule in SetUp and still retains nothing, so a rule is not enough by
    // itself.
    const TCaso casos[] = {
        {"seguro internacional", "SV", ProdutoConsts::SeguroViagem, "Internacional", true, "123"},
        {"aereo sem destino", "PA", ProdutoConsts::PassagemAerea, "", true, "61.5"},
        {"transporte internacional usa o nacional", "OU", ProdutoConsts::Transporte, "Internacional", true, "61.5"},
        {"outro produto com regra", "OU", ProdutoConsts::Outros, "Nacional", true, "0"},
        {"sem pagante", "PA", ProdutoConsts::PassagemAerea, "Nacional", false, "0"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TVendaMemoria t;
        if (!c.comPagante) {
            t.v().cdsVendas->Edit();
            // The payer is a required field, so the requirement is lifted before it is cleared;
            // otherwise the header's post would be refused.
            t.v().PAGANTE_ID->setRequired(false);
            t.v().PAGANTE_ID->Clear();
            t.v().cdsVendas->Post();
        }
        t.novaLinha(c.tipo, c.produto);
        t.definir("DESTINO", c.destino);
        t.definir("TOTAL_PRODUTOS", "1000");
        // Gives the DU/RAV base something to tax, so the zero total expected in the cases without
        // withholding covers more than the value base.
        t.definir("TAXA_DU", "100");
        EXPECT_EQ(t.c("RETENCAO_SOBRE_VALOR"), vvMoeda(c.sobreValor));
        // Compared as text, since comparing two char pointers would compare addresses.
        if (QLatin1String(c.sobreValor) == QLatin1String("0")) {
            EXPECT_EQ(t.c("IR_VALOR"), Currency());
            EXPECT_EQ(t.c("RETENCAO_TOTAL"), Currency());
        }
        // Without a payer the line is posted, but its client balance has nobody to owe it.
        if (c.comPagante)
            t.v().cdsVendasProdutos->Post();
        else
            EXPECT_THROW(t.v().cdsVendasProdutos->Post(), EValidationError);
        EXPECT_EQ(TVendaProdutoImposto::PossuiRetencaoLeiKandir(t.v()), QLatin1String(c.sobreValor) != QLatin1String("0"));
    }
}

TEST_F(VendaRetencoes, ISSDaLinhaQueRetem)
{
    TVendaMemoria t;
    t.novaLinha("SV", ProdutoConsts::SeguroViagem);
    t.definir("TOTAL_PRODUTOS", "1000");
    t.definir("TAXA_DU", "100");
    // The ISS base is the fee after its discount, 100 − 20.1 = 79.9; 5% of it is 3.995, which
    // rounds to 4.
    t.definir("DESCONTO_TAXA_DU", "20,1");
    // 5 % of 79.90.
    EXPECT_EQ(t.d("PERCENTUAL_RETENCAO_ISS"), vvPercentual("5"));
    EXPECT_EQ(t.c("RETENCAO_ISS"), vvMoeda("4"));
    const Currency total = t.c("VALOR_TOTAL");
    // ISS is subtracted on its own because RETENCAO_TOTAL does not include it.
    EXPECT_EQ(total, vvMoeda("1000") + vvMoeda("79.9") - t.c("RETENCAO_TOTAL") - vvMoeda("4"));
}

TEST_F(VendaRetencoes, TotalDaVendaSemLinhasExcluidas)
{
    TVendaMemoria t;
    for (const char* fee : {"0", "0"}) {
        t.novaLinha("PA", ProdutoConsts::PassagemAerea);
        t.definir("FEE_AGENCIA", fee);
        t.definir("TOTAL_PRODUTOS", "1000");
        t.v().cdsVendasProdutos->Post();
    }
    // The second line retains 20.00 on the value.
    t.v().cdsVendasProdutos->Edit();
    // Changing a posted line replaces its withholding: 4.88 + 3.25 + 2.11 + 9.76 = 20.00. Together
    // with the first line's 61.5 the sale retains 81.5.
    t.definir("TOTAL_PRODUTOS", "325.2");
    EXPECT_EQ(t.c("RETENCAO_SOBRE_VALOR"), vvMoeda("20"));
    t.v().cdsVendasProdutos->Post();
    TTotalRetencao total = TVendaProdutoImposto::TotalRetencaoVenda(t.v());
    EXPECT_EQ(total.SobreValor, vvMoeda("81.5"));
    EXPECT_EQ(total.Total(), vvMoeda("81.5"));

    // A deleted line keeps its fields but retains nothing.
    t.v().cdsVendasProdutos->First();
    t.v().cdsVendasProdutos->Edit();
    t.p("STATUS").setAsInteger(VendaConsts::StatusProdutoExcluido);
    t.v().cdsVendasProdutos->Post();
    // The line still shows its 61.5, so the sale total has to look at the status and not just add
    // up the fields.
    EXPECT_EQ(t.c("RETENCAO_SOBRE_VALOR"), vvMoeda("61.5"));
    total = TVendaProdutoImposto::TotalRetencaoVenda(t.v());
    EXPECT_EQ(total.SobreValor, vvMoeda("20"));
    t.v().cdsVendasProdutos->Last();
    t.v().cdsVendasProdutos->Edit();
    t.p("STATUS").setAsInteger(VendaConsts::StatusProdutoExcluido);
    t.v().cdsVendasProdutos->Post();
    // With both lines deleted the sale has no withholding, even though both still carry amounts.
    EXPECT_FALSE(TVendaProdutoImposto::PossuiRetencaoLeiKandir(t.v()));
    EXPECT_EQ(TVendaProdutoImposto::TotalRetencaoVenda(t.v()).Total(), Currency());

    TRetencao r;
    r.Valor.SobreValor = vvMoeda("61.5");
    r.Valor.SobreTxDURAV = vvMoeda("1");
    r.Percentual.SobreValor = vvMoeda("6.15");
    // The total adds the amounts, 61.5 + 1, and leaves the percentage of 6.15 out.
    EXPECT_EQ(r.RetencaoTotal(), vvMoeda("62.5"));
}

// A birth city the cities lookup lacks leaves the country empty; the age follows the birth date.
TEST(VendaValores, IdadeEPaisDoPassageiro)
{
    auto cidades = std::unique_ptr<TDmCidadeClient>(TCustomDM::Criar<TDmCidadeClient>());
    cidades->cdsCidade->OpenEmpty();
    // Left shared and empty: later tests find no city rather than a server lookup.
    GetLookup().Registrar(std::move(cidades));
    TVendaMemoria t;
    t.linhaComPassageiros();
    TDmPassageiroVenda& p = t.passageiro();
    p.cds->Append();
    p.NOME_EMISSAO->setAsString(u"ANA SOUZA"_s);
    // Exactly thirty years before today, so the expected age stays right whenever the test runs.
    const QDate nascimento = QDate::currentDate().addYears(-30);
    p.DATA_NASCIMENTO->setAsDate(nascimento);
    // The id is missing from the empty lookup. Neither the assignment nor the later post may fail
    // because of it.
    EXPECT_NO_THROW(p.LOCAL_NASCIMENTO->setAsString(u"e1000000-0000-4000-8000-000000000009"_s));
    EXPECT_NO_THROW(p.cds->Post());
    EXPECT_EQ(p.IDADE->AsInteger(), 30);
    EXPECT_TRUE(p.PAIS->AsString().isEmpty());

    // The passenger grids' views, each with its sums.
    p.CriarViewsAgencia();
    EXPECT_EQ(p.cds->ViewNames(), (QStringList{u"Padrão"_s, u"Passagem Aérea"_s, u"Cruzeiro"_s}));
    const TQueryDataSetView* aereo = p.cds->GetViewByName(u"Passagem Aérea"_s);
    // Stops the test here when the view is missing, since the next lines dereference it.
    ASSERT_TRUE(aereo);
    EXPECT_EQ(aereo->Fields().size(), 9u);
    EXPECT_EQ(aereo->SummaryItems().value(p.VALOR), skSum);
    p.CriarViewsConsolidador();
    // The second set replaces the first instead of adding to it: the count stays at 3 and the
    // default view now has five fields.
    EXPECT_EQ(p.cds->ViewCount(), 3);
    EXPECT_EQ(p.cds->GetViewByName(u"Padrão"_s)->Fields().size(), 5u);
}

// A supply paying a fixed amount keeps the amount typed while the line has no percentage.
TEST(VendaValores, FornecedorComValorFixo)
{
    const auto livre = std::make_shared<TAutorizacaoLivre>();
    auto produtos = std::unique_ptr<TDmProduto>(TCustomDM::Criar<TDmProduto>());
    TDmFornecedorClient& fornecedor = *produtos->Fornecedor();
    // Both datasets need the authorization and must be open before rows are appended to them.
    for (TQueryDataSet* ds : {produtos->cdsProduto, fornecedor.cdsFornecedor}) {
        ds->setAutorizacao(livre);
        ds->OpenEmpty();
    }
    produtos->setAutorizacao(livre);
    fornecedor.setAutorizacao(livre);
    produtos->cdsProduto->Append();
    produtos->ID->setAsString(QString::fromLatin1(ProdutoConsts::Outros));
    produtos->NOME->setAsString(u"Outros"_s);
    // The supply is appended while its product is still being inserted, and it is posted first, so
    // it belongs to that product.
    fornecedor.cdsFornecedor->Append();
    fornecedor.FORNECIMENTO_ID->setAsString(QString::fromLatin1(Fornecimento));
    fornecedor.FORNECEDOR_ID->setAsString(u"f1000000-0000-4000-8000-000000000001"_s);
    // Marks the supply as paying a fixed amount, the condition this test depends on.
    fornecedor.TIPO_COMISSAO->setAsString(u"V"_s);
    TDataSetHelper::PostSemEventos(*fornecedor.cdsFornecedor);
    TDataSetHelper::PostSemEventos(*produtos->cdsProduto);
    // Taken before the move, to empty the shared datasets at the end.
    TDmProduto* compartilhado = produtos.get();
    GetLookup().Registrar(std::move(produtos));

    TVendaMemoria t;
    t.novaLinha();
    t.definir("TOTAL_PRODUTOS", "1000");
    t.definir("VALOR_COMISSAO", "33");
    // Were the 33 treated as 3.3% of 1000, doubling the tariff would raise it to 66. It must stay
    // at 33, with the percentage at 0.
    t.definir("TOTAL_PRODUTOS", "2000");
    EXPECT_EQ(t.c("VALOR_COMISSAO"), vvMoeda("33"));
    EXPECT_EQ(t.d("PERCENTUAL_COMISSAO"), vvPercentual("0"));
    // A percentage typed still rules.
    t.definir("PERCENTUAL_COMISSAO", "1");
    // 1% of 2000 replaces the fixed 33.
    EXPECT_EQ(t.c("VALOR_COMISSAO"), vvMoeda("20"));

    // Left shared and empty: later tests find no supply rather than a server lookup.
    for (TQueryDataSet* ds : {compartilhado->Fornecedor()->cdsFornecedor, compartilhado->cdsProduto}) {
        ds->Close();
        ds->OpenEmpty();
    }
}

// The line's save finds a passenger with neither person nor name however he came to be so: also
// right after saves that found every passenger complete, after a rate change that read them all,
// with the controls off and on another line.
TEST(VendaValores, PassageiroSemPessoaAchadoDepoisDeConferido)
{
    TVendaMemoria t;
    t.linhaComPassageiros();
    TDmPassageiroVenda& p = t.passageiro();
    TQueryDataSet& linhas = *t.v().cdsVendasProdutos;
    for (const char* nome : {"ANA", "BRUNO", "CARLA"}) {
        p.cds->Append();
        p.NOME_EMISSAO->setAsString(QString::fromLatin1(nome));
        p.cds->Post();
    }
    // Edits only from browse, because a refused save leaves the line in edit and the next attempt
    // posts it from there.
    const auto gravar = [&] {
        if (linhas.State() == TDataSetState::dsBrowse)
            linhas.Edit();
        linhas.Post();
    };
    const auto aceita = [&](const char* caso) { EXPECT_NO_THROW(gravar()) << caso; };
    // Expects the refusal and checks that the cursor rests on the incomplete passenger. The steps
    // that follow rely on this: darNome and the delete act on the current row.
    const auto recusada = [&](const char* caso) {
        try {
            gravar();
            ADD_FAILURE() << "saved: " << caso;
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Passageiros sem pessoa vinculada.|É necessário vincular pessoas aos passageiros."_s) << caso;
        }
        // Shown on the passenger to complete.
        EXPECT_TRUE(p.PESSOA_ID->IsNull() && p.NOME_EMISSAO->AsString().trimmed().isEmpty()) << caso;
    };
    // A passenger's name written as a copy or an import writes it: without events, the row let through.
    const auto apagarNome = [&](const char* nome) {
        // A failed assertion leaves only this lambda, not the whole test.
        ASSERT_TRUE(p.cds->Locate(u"NOME_EMISSAO"_s, QString::fromLatin1(nome)));
        p.cds->Edit();
        // Two spaces rather than null: a blank name must count as no name.
        TDataSetHelper::DefinirValorSemEventos({p.NOME_EMISSAO}, u"  "_s);
        p.PermitirPassageiroSemPessoa = true;
        p.cds->Post();
        p.PermitirPassageiroSemPessoa = false;
    };
    const auto darNome = [&](const char* nome) {
        p.cds->Edit();
        p.NOME_EMISSAO->setAsString(QString::fromLatin1(nome));
        p.cds->Post();
    };

    aceita("completos");
    // The second save comes with every passenger already found complete, the situation in which a
    // remembered result could be reused for the later changes.
    aceita("completos, de novo");
    apagarNome("BRUNO");
    recusada("nome apagado depois de conferidos");
    darNome("BRUNO");
    aceita("nome de volta");

    // With the controls off the change must still be noticed; the name is given back before they
    // are turned on again.
    p.cds->DisableControls();
    apagarNome("CARLA");
    recusada("controles desligados");
    darNome("CARLA");
    p.cds->EnableControls();
    aceita("controles religados");

    // A rate change reads every passenger and takes the check in the same pass.
    linhas.Edit();
    t.definir("MOEDA_ORIGEM", "USD");
    t.definir("CAMBIO_OPERADORA", "5,25");
    aceita("câmbio");
    p.cds->Append();
    p.PermitirPassageiroSemPessoa = true;
    p.cds->Post();
    p.PermitirPassageiroSemPessoa = false;
    recusada("novo sem nome depois do câmbio");
    // Removes the nameless passenger on which the refused save left the cursor, so the line can be
    // saved again.
    p.cds->Delete();
    aceita("sem ele");

    // Another line: its passengers are others.
    t.linhaComPassageiros();
    p.cds->Append();
    p.PermitirPassageiroSemPessoa = true;
    p.cds->Post();
    p.PermitirPassageiroSemPessoa = false;
    // Pending changes of the second line are dropped before moving, because posting them would be
    // refused for its nameless passenger.
    if (linhas.State() != TDataSetState::dsBrowse)
        linhas.Cancel();
    linhas.First();
    // The check covers the current line's passengers: the first line saves although the second
    // still has an incomplete one, and going back to the second must find it again.
    aceita("primeira linha");
    linhas.Last();
    recusada("segunda linha");
}
