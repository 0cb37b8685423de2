/*
 * Checks the sales-by-product list and the invoice rules, first in memory and then against a local
 * server with demo data. The in-memory half covers the formatting of legs, the percentages, the
 * text a rule is stored as and the search for the rule that applies; regrasLocais builds a set of
 * rules and regraDe runs one search over it. The server half opens modules through a fixture and
 * compares what their datasets return with worked amounts and with direct SQL on the same rows.
 * Field reads follow the dataset's current row, so a Locate or a rule search comes before the
 * values it is meant to expose. Tests that alter demo rows write them back at their end, because
 * the database outlives the single test.
 */
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetView.h"
#include "data/ValidationError.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "platform/Field.h"
#include "sales/FormatadorTrechos.h"
#include "sales/RegistrarSales.h"
#include "shell/ClientConnectionRest.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced without a check, so pass only literals that parse as an amount,
// with a dot before the decimals.
Currency vppValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Works out a demo row's id from a readable key: the md5 of the key cast to uuid, so the same key
// gives the same id on every run. The key is pasted into the SQL text and must not contain a
// quote. An id comes back even for a key that no row uses.
QString vppDemoId(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }

// --- without a server ----------------------------------------------------------------------------

TEST(FormatadorTrechos, LegsThatChainLoseTheirBreak)
{
    // A double slash separates legs and a single one the stops within a leg. GRU/MIA//MIA/ORL
    // joins because MIA ends one leg and starts the next. In the second row the XYZ ahead of the
    // repeated GRU disappears too, and lower-case codes are left as they are.
    const struct
    {
        const char* trecho;
        const char* esperado;
    } casos[] = {
        {"GRU//GRU", "GRU"},
        {"GRU//XYZGRU", "GRU"},
        {"GRU/MIA//MIA/ORL", "GRU/MIA/ORL"},
        {"GRU//MIA", "GRU//MIA"},
        {"gru//gru", "gru//gru"},
        {"", ""},
        // Every chained leg joins; the one that does not chain keeps its break.
        {"GRU/REC//REC/FEN//FEN/REC", "GRU/REC/FEN/REC"},
        {"GRU/MIA//ORL/JFK//JFK/GRU", "GRU/MIA//ORL/JFK/GRU"},
        {"A1,//A1,", "A1,"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFormatadorTrechos::AgruparTrechoDestinoIgualOrigem(QString::fromLatin1(c.trecho)),
                  QString::fromLatin1(c.esperado))
            << c.trecho;
}

TEST(VendasPorProdutoPercentual, ShareRoundsHalfAwayAndIsZeroOnAZeroBase)
{
    // The share is the part times 100 over the base, kept at two decimals: 2.00 of 3.00 is
    // 66.666..., so 66.67. With a base of zero the result is zero and no division takes place.
    const struct
    {
        const char* parte;
        const char* base;
        const char* esperado;
    } casos[] = {
        {"6.00", "120.00", "5.00"},
        {"1.00", "3.00", "33.33"},
        {"2.00", "3.00", "66.67"},
        {"0.01", "800.00", "0.00"},   // 0.00125
        {"0.01", "400.00", "0.00"},   // 0.0025
        {"0.01", "200.00", "0.01"},   // 0.005: the half goes up
        {"-0.01", "200.00", "-0.01"}, // and away from zero below it
        {"25.00", "0", "0"},          // a line without a DU fee
        {"0", "0", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TDmVendasPorProduto::Percentual(vppValor(c.parte), vppValor(c.base)), vppValor(c.esperado))
            << c.parte << " / " << c.base;
}

TEST(RegraNotaFiscalParte, SortedUniqueWithTheCardFeesOfTheSupplierAndRepresentative)
{
    using D = TDmRegraNotaFiscal;
    // The supplier's DU fee takes its card fee along; the payer's stays alone.
    EXPECT_EQ(D::MontarRegra({u"TaxaDU"_s}, {}, true), u"TaxaCCDU;TaxaDU"_s);
    // With the last argument false the same field brings no card fee, so the flag and not the
    // field decides on the addition.
    EXPECT_EQ(D::MontarRegra({u"TaxaDU"_s}, {}, false), u"TaxaDU"_s);
    // The revenue and deduction lists end up in one sorted text. TaxaRAV brings TaxaCCRAV along,
    // while ValorComissao has no companion.
    EXPECT_EQ(D::MontarRegra({u"TaxaRAV"_s, u"ValorComissao"_s}, {u"TotalDesconto"_s}, true),
              u"TaxaCCRAV;TaxaRAV;TotalDesconto;ValorComissao"_s);
    // Whatever the order of ticking, the same text.
    EXPECT_EQ(D::MontarRegra({u"ValorOver"_s, u"TaxaDU"_s, u"ValorComissao"_s}, {u"ValorOverIntermediario"_s}, true),
              D::MontarRegra({u"ValorComissao"_s, u"TaxaDU"_s, u"ValorOver"_s}, {u"ValorOverIntermediario"_s}, true));
    // The blank entry is dropped and the repeated TaxaDU collapses. TaxaCCDU arrives twice, once
    // from the deductions and once through the flag, and is still written once.
    EXPECT_EQ(D::MontarRegra({u"TaxaDU"_s, u" "_s, u"TaxaDU"_s}, {u"TaxaCCDU"_s}, true), u"TaxaCCDU;TaxaDU"_s);
    // The flag alone adds nothing: without a DU or RAV fee there is no card fee to bring, and the
    // text stays empty.
    EXPECT_EQ(D::MontarRegra({}, {}, true), QString());
}

// Rules kept on the client only; each row: description, product, payer, supplier, representative
// (empty: any) and whether it asks for a representative.
struct TRegraTeste
{
    const char* descricao;
    const char* produto;
    const char* pagante;
    const char* fornecedor;
    const char* representante;
    // Kept apart from the representative's key because an empty key is ambiguous: for a rule
    // naming a product, true then means any representative and false means none. Rows that name a
    // representative set it to true.
    bool existeRepresentante;
};

// Builds a module whose rules exist only in memory and hands its ownership to the caller. The last
// rule given is left as the current row.
std::unique_ptr<TDmRegraNotaFiscal> regrasLocais(std::initializer_list<TRegraTeste> regras)
{
    std::unique_ptr<TDmRegraNotaFiscal> dm(TCustomDM::Criar<TDmRegraNotaFiscal>());
    // Opening empty gives the dataset its columns without fetching rows, which is why these tests
    // need no server.
    dm->cds->OpenEmpty();
    // An empty text leaves the field as Append created it instead of storing an empty string, so
    // that part of the key stays unset and matches any value.
    const auto definir = [](TField* f, const char* v) {
        if (*v)
            f->setAsString(QString::fromLatin1(v));
    };
    for (const TRegraTeste& r : regras) {
        dm->cds->Append();
        // Each rule needs an id of its own, and no server is involved here to supply one.
        dm->REGRA_NOTA_FISCAL_ID->setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
        dm->DESCRICAO->setAsString(QString::fromLatin1(r.descricao));
        definir(dm->PRODUTO_ID, r.produto);
        definir(dm->PAGANTE_ID, r.pagante);
        definir(dm->FORNECEDOR_ID, r.fornecedor);
        definir(dm->REPRESENTANTE_ID, r.representante);
        dm->EXISTE_REPRESENTANTE->setAsBoolean(r.existeRepresentante);
        dm->cds->Post();
    }
    return dm;
}

// Runs one search and names the rule found. LocalizarRegra moves the dataset to the matching row,
// so DESCRICAO can be read straight after it. On a miss the current row is some unrelated rule,
// hence the fixed text instead of its description.
QString regraDe(TDmRegraNotaFiscal& dm, const char* produto, const char* pagante, const char* fornecedor,
                const char* representante)
{
    TDmRegraNotaFiscal::TParametros p;
    p.Produto = QString::fromLatin1(produto);
    p.Pagante = QString::fromLatin1(pagante);
    p.Fornecedor = QString::fromLatin1(fornecedor);
    p.Representante = QString::fromLatin1(representante);
    // The flag is derived from the trimmed key, so a representative made up of blanks counts as
    // none.
    p.ExisteRepresentante = !p.Representante.trimmed().isEmpty();
    return dm.LocalizarRegra(p) ? dm.DESCRICAO->AsString() : u"(nenhuma)"_s;
}

TEST(LocalizarRegra, ProductOverPayerOverSupplierOverRepresentative)
{
    // The first two rules are for sales without a representative and the other four for sales with
    // one, so each search has only one of the two groups to choose from.
    auto dm = regrasLocais({
        {"produto A", "A", "", "", "", false},
        {"fornecedor S pagante P", "", "P", "S", "", false},
        {"A pagante P", "A", "P", "", "", true},
        {"A fornecedor S", "A", "", "S", "", true},
        {"A representante R", "A", "", "", "R", true},
        {"A com representante", "A", "", "", "", true},
    });
    // For A, Q, T and R2 no rule names the payer, supplier or representative, which leaves the
    // rule for product A with any representative. For B, P, S and R the rule naming both S and P
    // would fit by its keys, but it is for sales without a representative, so nothing is found.
    const struct
    {
        const char *produto, *pagante, *fornecedor, *representante, *regra;
    } casos[] = {
        // The product's own rule beats one that names supplier and payer.
        {"A", "P", "S", "", "produto A"},
        {"B", "P", "S", "", "fornecedor S pagante P"},
        // Among the product's rules the payer ranks above the supplier, then the representative.
        {"A", "P", "S", "R", "A pagante P"},
        {"A", "Q", "S", "R", "A fornecedor S"},
        {"A", "Q", "T", "R", "A representante R"},
        {"A", "Q", "T", "R2", "A com representante"},
        // Candidates are trimmed; an empty one is the open search.
        {" A ", " P ", "S", "R", "A pagante P"},
        // Nothing matches and there is no open rule.
        {"B", "Q", "S", "", "(nenhuma)"},
        {"B", "P", "S", "R", "(nenhuma)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(regraDe(*dm, c.produto, c.pagante, c.fornecedor, c.representante), QString::fromLatin1(c.regra))
            << c.produto << "/" << c.pagante << "/" << c.fornecedor << "/" << c.representante;
}

TEST(LocalizarRegra, NenhumOnlyWithoutRepresentativeAndTheOpenRuleForTheRest)
{
    auto dm = regrasLocais({
        {"nenhum", "A", "", "", "", false},
        {"todos", "A", "", "", "", true},
        {"R nomeado", "B", "", "", "R", true},
        {"todos de B", "B", "", "", "", true},
        {"aberta", "", "", "", "", true},
    });
    EXPECT_EQ(regraDe(*dm, "A", "P", "S", ""), u"nenhum"_s);
    EXPECT_EQ(regraDe(*dm, "A", "P", "S", "R"), u"todos"_s);
    // A rule naming R outranks the one open to any representative, although both fit.
    EXPECT_EQ(regraDe(*dm, "B", "P", "S", "R"), u"R nomeado"_s);
    // Without a representative neither a named one nor "[ Todos ]" applies: the open rule does.
    EXPECT_EQ(regraDe(*dm, "B", "P", "S", ""), u"aberta"_s);
    // No rule names product C, so both searches reach the open rule. Its flag is true, yet it also
    // serves the sale without a representative.
    EXPECT_EQ(regraDe(*dm, "C", "P", "S", ""), u"aberta"_s);
    EXPECT_EQ(regraDe(*dm, "C", "P", "S", "R"), u"aberta"_s);

    // Not found: False, and the rules stay where they were.
    auto semAberta = regrasLocais({{"nenhum", "A", "", "", "", false}, {"outra", "B", "", "", "", true}});
    // The cursor is put on "outra", the second row, so that a failed search which left it on the
    // first row would show up below.
    semAberta->cds->Last();
    // Neither rule fits: "nenhum" requires a sale without a representative, and "outra" belongs to
    // product B.
    EXPECT_EQ(regraDe(*semAberta, "A", "", "", "R"), u"(nenhuma)"_s);
    EXPECT_EQ(semAberta->DESCRICAO->AsString(), u"outra"_s);
}

TEST(LocalizarRegra, RulesChangedSinceTheLastSearchAreSeen)
{
    // The search before the append matters: anything the module keeps from it is out of date once
    // the second rule is posted.
    auto dm = regrasLocais({{"produto A", "A", "", "", "", true}});
    EXPECT_EQ(regraDe(*dm, "A", "P", "S", "R"), u"produto A"_s);
    dm->cds->Append();
    dm->REGRA_NOTA_FISCAL_ID->setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dm->DESCRICAO->setAsString(u"A pagante P"_s);
    dm->PRODUTO_ID->setAsString(u"A"_s);
    dm->PAGANTE_ID->setAsString(u"P"_s);
    dm->EXISTE_REPRESENTANTE->setAsBoolean(true);
    dm->cds->Post();
    // The new rule names the payer as well, so it now wins over the one that names just the
    // product.
    EXPECT_EQ(regraDe(*dm, "A", "P", "S", "R"), u"A pagante P"_s);
    // A key edited in place.
    ASSERT_TRUE(dm->cds->Locate(u"DESCRICAO"_s, u"A pagante P"_s));
    dm->cds->Edit();
    dm->PAGANTE_ID->setAsString(u"Q"_s);
    dm->cds->Post();
    // With the payer changed to Q the second rule no longer fits P, and the search falls back to
    // the product's own rule, leaving the cursor on it.
    EXPECT_EQ(regraDe(*dm, "A", "P", "S", "R"), u"produto A"_s);
    // This deletes "produto A", the row on which the previous search left the cursor. Adding or
    // reordering searches above would delete another rule.
    dm->cds->Delete();
    EXPECT_EQ(regraDe(*dm, "A", "Q", "S", "R"), u"A pagante P"_s);
}

// --- against the local server --------------------------------------------------------------------

class VendasPorProdutoServidor : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before going on without a server.
        if (IsSkipped())
            return;
        // The value-field catalogue reads its labels from the shared sale module.
        registrarVendas();
    }

    // Each call creates a separate module owned by the caller, so conditions and errors set on one
    // do not carry over to another.
    static std::unique_ptr<TDmVendasPorProduto> vendasPorProduto()
    {
        return std::unique_ptr<TDmVendasPorProduto>(TCustomDM::Criar<TDmVendasPorProduto>());
    }

    // The lines of the demo sale 99301 with the condition given.
    static void abrirVenda(TDmVendasPorProduto& dm, const QString& condicao = {})
    {
        // Closing and clearing first makes the helper repeatable: conditions from an earlier call
        // or search would otherwise narrow the sale's lines.
        dm.cdsVendasProdutos->Close();
        dm.cdsVendasProdutos->ClearConditions();
        dm.cdsVendasProdutos->AddCondition(&dm.cdsVendasProdutos->FieldByName(u"VENDA_NUMERO"_s), qcEqual, 99301);
        if (!condicao.isEmpty())
            dm.cdsVendasProdutos->AddCondition(condicao);
        dm.cdsVendasProdutos->Open();
    }

    // Collects the ids of the open lines as a set, so comparisons do not depend on the order in
    // which the server returns them.
    static QSet<QString> ids(TDmVendasPorProduto& dm)
    {
        QSet<QString> r;
        TDataSetHelper::ForEach(*dm.cdsVendasProdutos, [&] { r.insert(dm.VENDAS_PRODUTOS_ID->AsString()); });
        return r;
    }
};

TEST_F(VendasPorProdutoServidor, ServerTotalsFollowTheHintFormulasAndTheLinesInvoices)
{
    auto dm = vendasPorProduto();
    abrirVenda(*dm);
    TQueryDataSet& ds = *dm->cdsVendasProdutos;
    // The deleted line comes too: the list's own filters leave it out.
    EXPECT_EQ(ds.RecordCount(), 10);

    // The amounts below are read from the current row, so the test stops here if the line is not
    // found.
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_ID"_s, vppDemoId("vpp-demo-linha-PA")));
    // 2400 products, 310 taxes, 120 DU, 6 CC DU, 40 RAV, 144 commission.
    EXPECT_EQ(dm->FATURAMENTO->AsCurrency(), vppValor("2560.00"));
    // The billing is 2400 + 120 + 40 = 2560, without the taxes; adding their 310 gives 2870.
    EXPECT_EQ(dm->VALOR_TOTAL->AsCurrency(), vppValor("2870.00"));
    EXPECT_EQ(ds.FieldByName(u"TOTAL_TAXAS"_s).AsCurrency(), vppValor("310.00"));
    // Revenue is 120 DU + 40 RAV + 144 commission, less the 6 of card fee: 298.
    EXPECT_EQ(dm->RECEITAS->AsCurrency(), vppValor("298.00"));
    EXPECT_EQ(dm->PERCENTUAL_TAXA_CC_DU->AsCurrency(), vppValor("5.00"));
    EXPECT_EQ(dm->PERCENTUAL_TAXA_CC_RAV->AsCurrency(), vppValor("0"));
    // Revenue over billing: 298 / 2560 is 11.640625 per cent, kept as 11.64.
    EXPECT_EQ(dm->PERCENTUAL_RECEITAS->AsCurrency(), vppValor("11.64"));
    EXPECT_EQ(dm->TRECHOS_FORMATADOS->AsString(), u"GRU/REC/FEN"_s);
    EXPECT_EQ(dm->NOTAS_FISCAIS_ID->AsString(), vppDemoId("vpp-demo-nota-PA"));
    EXPECT_EQ(dm->NOTAS_FISCAIS_VALOR_TOTAL->AsCurrency(), vppValor("160.00"));
    EXPECT_FALSE(dm->CANCELADO->AsBoolean());
    EXPECT_FALSE(dm->GERAR->AsBoolean());
    EXPECT_TRUE(dm->GERADOR_NF_VALIDA->AsBoolean());

    // A line without invoices: no ids, nothing written, the balance is its revenue net of refunds.
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_ID"_s, vppDemoId("vpp-demo-linha-DH")));
    EXPECT_TRUE(dm->NOTAS_FISCAIS_ID->IsNull());
    EXPECT_EQ(dm->NOTAS_FISCAIS_VALOR_TOTAL->AsCurrency(), Currency());
    EXPECT_EQ(dm->RECEITAS_SEM_REEMBOLSOS->AsCurrency(), vppValor("290.00"));
    EXPECT_EQ(dm->GERADOR_NF_SALDO->AsCurrency(), vppValor("290.00"));
    EXPECT_EQ(dm->PERCENTUAL_TAXA_CC_DU->AsCurrency(), Currency());

    // A cancelled line; a line with no revenue base.
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_ID"_s, vppDemoId("vpp-demo-linha-SV")));
    EXPECT_TRUE(dm->CANCELADO->AsBoolean());
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_ID"_s, vppDemoId("vpp-demo-linha-OP")));
    EXPECT_EQ(dm->RECEITAS->AsCurrency(), Currency());

    // The text search runs over the sale number, payer, product, document and supplier.
    ds.Close();
    // The sale condition has to go before the search, so that the text alone singles out the line.
    ds.ClearConditions();
    ds.AddMatchCondition(u"VPPCM"_s);
    ds.Open();
    EXPECT_EQ(ids(*dm), QSet<QString>{vppDemoId("vpp-demo-linha-CM")});
    abrirVenda(*dm);

    // An error of the generation makes the line invalid at the next calculation.
    dm->Erros().insert(vppDemoId("vpp-demo-linha-OP"), u"Regra para a geração das notas fiscais não encontrada."_s);
    // Adding to the error map touches no row. The refresh makes the calculated fields run again
    // and pick up the entry, which is keyed by the line's id.
    ds.Refresh();
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_ID"_s, vppDemoId("vpp-demo-linha-OP")));
    EXPECT_FALSE(dm->GERADOR_NF_VALIDA->AsBoolean());
}

TEST_F(VendasPorProdutoServidor, ViewsStartWithTheCommonColumnsAndARepeatedColumnTakesItsLaterPlace)
{
    auto dm = vendasPorProduto();
    // Joins a view's column names in display order. An unknown view gives an empty text, so a
    // wrong name fails the comparison instead of dereferencing null.
    const auto nomes = [&](const QString& visao) {
        QStringList r;
        const TQueryDataSetView* v = dm->cdsVendasProdutos->GetViewByName(visao);
        for (const TField* f : v ? v->Fields() : std::vector<TField*>{})
            r << f->FieldName();
        return r.join(u' ');
    };
    EXPECT_EQ(dm->cdsVendasProdutos->CurrentView(), dm->cdsVendasProdutos->GetViewByName(u"Padrão"_s));
    EXPECT_EQ(nomes(u"Padrão"_s),
              u"VENDA_NUMERO VENDEDOR DATA_VENDA PAGANTE DATA_INICIO PRODUTO FORNECEDOR REPRESENTANTE VALOR_TOTAL"_s);
    // Here PRODUTO and FORNECEDOR come after DIARIAS and DATA_FIM, while in the air ticket view
    // they directly follow DATA_INICIO. This view lists them again, and the later position counts.
    EXPECT_EQ(nomes(u"Diárias de Hospedagem"_s), u"DATA_VENDA PAGANTE DATA_INICIO DIARIAS DATA_FIM PRODUTO FORNECEDOR "
                                                 u"TIPO_ACOMODACAO REGIME CATEGORIA_QUARTO CIDADE_FORNECEDOR"_s);
    EXPECT_EQ(nomes(u"Passagem Aérea"_s),
              u"DATA_VENDA PAGANTE DATA_INICIO PRODUTO FORNECEDOR DESTINO TRECHOS_FORMATADOS TAXA_DU TAXA_CC_DU"_s);
    // The trailing space in the prefix makes FORNECEDOR match as a whole name and requires at
    // least one more column after the common ones.
    for (const QString& v : {u"Cruzeiro"_s, u"Locação de Veículos"_s, u"Pacote Turístico"_s, u"Seguro Viagem"_s})
        EXPECT_TRUE(nomes(v).startsWith(u"DATA_VENDA PAGANTE DATA_INICIO PRODUTO FORNECEDOR "_s)) << v.toStdString();
}

TEST_F(VendasPorProdutoServidor, ZeroOrNegativeBillingGivesZeroRevenuePercent)
{
    // The line's values as the server reads them; the share follows the billing it computes.
    const QString linha = vppDemoId("vpp-demo-linha-OU");
    // The same line is read with a growing discount: at 10.00 the billing is positive and the
    // share is 6.25, while 250.00 and 400.00 leave no positive billing to divide by.
    const struct
    {
        const char* desconto;
        const char* percentual;
    } casos[] = {{"10.00", "6.25"}, {"250.00", "0"}, {"400.00", "0"}};
    auto dm = vendasPorProduto();
    for (const auto& c : casos) {
        executarDemo("UPDATE vendas_produtos SET desconto = " + QByteArray(c.desconto) + " WHERE vendas_produtos_id = '" +
                     linha.toUtf8() + "'");
        // The update goes straight to the database, so the sale is opened again on each pass to
        // fetch the values computed from the new discount.
        abrirVenda(*dm);
        ASSERT_TRUE(dm->cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, linha));
        EXPECT_EQ(dm->PERCENTUAL_RECEITAS->AsCurrency(), vppValor(c.percentual)) << c.desconto;
    }
    // Leaves the line at the first case's discount, so later tests do not meet the 400.00 of the
    // last one.
    executarDemo("UPDATE vendas_produtos SET desconto = 10 WHERE vendas_produtos_id = '" + linha.toUtf8() + "'");
}

TEST_F(VendasPorProdutoServidor, WithoutTheRightOnlyTheCallersLinesEvenWithACraftedCondition)
{
    // A random suffix from 100000 to 999998 keeps the login from clashing with a user created by
    // an earlier run on the same server.
    const QString login = u"vpp-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString eu = LocalTestServer::instance().server().createUser(login, "senha-vpp-1", u"demo"_s, false);
    // Makes the new user the intermediary of sale 99301. Without a sale of their own, an empty
    // list would pass for a correctly restricted one.
    executarDemo("UPDATE vendas SET intermediario_id = '" + eu.toUtf8() + "' WHERE numero = 99301");
    TClientConnectionRest conexao;
    conexao.SetEmissor(LocalTestServer::instance().server().settings().issuer);
    conexao.ConfigurarConexao(LocalTestServer::instance().address());
    conexao.Login(login, u"senha-vpp-1"_s);
    TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);

    auto dm = vendasPorProduto();
    // The empty deleter keeps the pointer from destroying conexao, which lives on the stack. Since
    // conexao is declared before dm, it also outlives the dataset that uses it.
    dm->cdsVendasProdutos->setClientConnection({&conexao, [](IClientConnection*) {}});
    const QString outraVenda = vppDemoId("vendas-demo-linha-84001-1");
    // Each text holds for every line, alone or through its OR, so the narrowing has to come from
    // the server. The second would widen the result if it were joined to other conditions without
    // parentheses.
    for (const QString& condicao : {u"1 = 1"_s, u"#VENDAS_PRODUTOS_ID# = '%1' OR 1 = 1"_s.arg(outraVenda),
                                    u"V.VENDEDOR_ID IS NOT NULL OR V.VENDEDOR_ID IS NULL"_s}) {
        dm->cdsVendasProdutos->Close();
        dm->cdsVendasProdutos->ClearConditions();
        dm->cdsVendasProdutos->AddCondition(condicao);
        dm->cdsVendasProdutos->Open();
        const QSet<QString> vistas = ids(*dm);
        EXPECT_TRUE(vistas.contains(vppDemoId("vpp-demo-linha-PA"))) << condicao.toStdString();
        EXPECT_FALSE(vistas.contains(outraVenda)) << condicao.toStdString();
        // Every line returned is checked against the sale's own columns in the database. One true
        // side of the OR is enough for "t", even when the other column is null.
        for (const QString& id : vistas)
            EXPECT_EQ(valorDemo("SELECT v.intermediario_id = '" + eu.toUtf8() + "' OR v.vendedor_id = '" + eu.toUtf8() +
                                "' FROM vendas_produtos vp JOIN vendas v ON v.id = vp.vendas_id WHERE vp.vendas_produtos_id = '" +
                                id.toUtf8() + "'"),
                      u"t"_s);
    }
    // Takes the user off the demo sale again, as other tests read it.
    executarDemo("UPDATE vendas SET intermediario_id = NULL WHERE numero = 99301");

    // On the client the same rule: the salesperson's own, or the intermediary's.
    auto semDireito = vendasPorProduto();
    // The authorisation is set before the call because the method consults it there to decide
    // whether a condition is added.
    semDireito->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    semDireito->AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(QString(), eu);
    EXPECT_TRUE(semDireito->cdsVendasProdutos->Where().contains(u"V.INTERMEDIARIO_ID = '%1'"_s.arg(eu)));
    auto comDireito = vendasPorProduto();
    comDireito->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    comDireito->AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(QString(), eu);
    // With the right granted the method adds no condition at all, so the list is not narrowed on
    // the client.
    EXPECT_TRUE(comDireito->cdsVendasProdutos->Where().isEmpty());
}

TEST_F(VendasPorProdutoServidor, ADuplicateRuleIsRefusedAndASavedRuleReachesTheSharedLookup)
{
    registrarUsuarioDemo(conexaoDemo());
    const QString produto = vppDemoId("vpp-demo-produto-CV");
    const QString pagante = vppDemoId("vendas-demo-cliente-1");
    // Removes rules that an interrupted run may have left for this product; the counts below
    // expect to start from zero.
    executarDemo("DELETE FROM regra_nota_fiscal WHERE produto_id = '" + produto.toUtf8() + "'");
    // The lookup owns this shared module, so it is held by a plain pointer and not deleted here.
    TDmRegraNotaFiscal* compartilhado = GetLookup().Obter<TDmRegraNotaFiscal>();
    // The values are positional: product first, the representative flag third and the payer last.
    // Most are strings, so a reordering of the members could still compile and search by the wrong
    // keys.
    TDmRegraNotaFiscal::TParametros chave{produto, QString(), false, QString(), pagante};
    // Searching now makes the shared module hold the rules as they were before the save, which
    // gives the later reload something to change.
    ASSERT_TRUE(compartilhado->LocalizarRegra(chave));
    EXPECT_EQ(compartilhado->DESCRICAO->AsString(), u"Demais produtos"_s);

    // Another client saves the rule of the course for that payer.
    std::unique_ptr<TDmRegraNotaFiscal> outro(TCustomDM::Criar<TDmRegraNotaFiscal>());
    // Reopens the dataset, posts one rule with the fixed product and payer, and sends it to the
    // server. The result is what ApplyUpdates reports, 0 for an accepted rule; a refusal leaves as
    // an exception instead.
    const auto novaRegra = [&](const char* descricao) {
        outro->cds->Close();
        outro->cds->Open();
        outro->cds->Append();
        outro->DESCRICAO->setAsString(QString::fromLatin1(descricao));
        outro->PRODUTO_ID->setAsString(produto);
        outro->PAGANTE_ID->setAsString(pagante);
        outro->EXISTE_REPRESENTANTE->setAsBoolean(false);
        outro->REGRA_PAGANTE->setAsString(TDmRegraNotaFiscal::MontarRegra({u"TaxaServico"_s}, {}, false));
        outro->cds->Post();
        return outro->cds->ApplyUpdates(0);
    };
    EXPECT_EQ(novaRegra("Curso do Ricardo"), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM regra_nota_fiscal WHERE produto_id = '" + produto.toUtf8() + "'"), u"1"_s);
    // The server fills the names and the registration.
    outro->cds->Refresh();
    ASSERT_TRUE(outro->cds->Locate(u"DESCRICAO"_s, u"Curso do Ricardo"_s));
    EXPECT_EQ(outro->PRODUTO_NOME->AsString(), u"Curso e Intercâmbio"_s);
    // Two keys left empty read differently: the supplier shows as all, while the representative,
    // with its flag false, shows as none.
    EXPECT_EQ(outro->FORNECEDOR_NOME->AsString(), TDmRegraNotaFiscal::TextoTodos());
    EXPECT_EQ(outro->REPRESENTANTE_NOME->AsString(), TDmRegraNotaFiscal::TextoNenhum());
    EXPECT_FALSE(outro->CADASTRADO_EM->IsNull());

    // The same key again, with another description: "Regra já cadastrada.", nothing written.
    QString recusa;
    // If nothing is thrown, recusa stays empty and the comparison below fails, so a duplicate that
    // is accepted cannot go unnoticed.
    try {
        novaRegra("Curso de novo");
    } catch (const EValidationError& e) {
        recusa = e.message();
    }
    EXPECT_EQ(recusa, u"Regra já cadastrada."_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM regra_nota_fiscal WHERE produto_id = '" + produto.toUtf8() + "'"), u"1"_s);

    // The change notice of the provider reloads the shared rules.
    EXPECT_TRUE(compartilhado->RefreshPersonalizado(u"dspRegraNotaFiscal"_s));
    ASSERT_TRUE(compartilhado->LocalizarRegra(chave));
    EXPECT_EQ(compartilhado->DESCRICAO->AsString(), u"Curso do Ricardo"_s);
    // The stored text is split at its semicolons and each id is resolved to a dataset field:
    // TaxaServico becomes TAXA_SERVICO.
    const TListaCampos& receitas = compartilhado->ListaCamposReceita(compartilhado->REGRA_PAGANTE->AsString().split(u';'));
    ASSERT_EQ(receitas.size(), 1);
    EXPECT_EQ(receitas.front().FieldName, u"TAXA_SERVICO"_s);
    executarDemo("DELETE FROM regra_nota_fiscal WHERE produto_id = '" + produto.toUtf8() + "'");
}

TEST_F(VendasPorProdutoServidor, RevenueAndDeductionListsKeepTheConfiguredOrderAndTheirOwnKind)
{
    TDmRegraNotaFiscal* dm = GetLookup().Obter<TDmRegraNotaFiscal>();
    // The shared module may already be open from an earlier test, so it is loaded only when
    // needed.
    if (!dm->cds->Active())
        dm->OpenLookups();
    // The ids are deliberately out of alphabetical order and mix both kinds. TaxaCCDU counts as a
    // deduction although TaxaDU is revenue, and the unknown id ends up in neither list.
    const QStringList configurados = {u"ValorOver"_s, u"TaxaCCDU"_s, u"TaxaDU"_s, u"Desconhecido"_s, u"TotalDesconto"_s};
    QStringList receitas, descontos;
    for (const TCampo& c : dm->ListaCamposReceita(configurados))
        receitas << c.ID;
    for (const TCampo& c : dm->ListaCamposDesconto(configurados))
        descontos << c.ID;
    EXPECT_EQ(receitas, (QStringList{u"ValorOver"_s, u"TaxaDU"_s}));
    EXPECT_EQ(descontos, (QStringList{u"TaxaCCDU"_s, u"TotalDesconto"_s}));
}

} // namespace
