#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Exception.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/RepresentanteDataClient.h"
#include "sales/CalculoTaxaCartaoAgenciaDoProduto.h"
#include "sales/CalculoTaxasCCDoProduto.h"
#include "sales/FinanceiroItemClienteDataClient.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

Currency tcC(const char* v) { return vmMoeda(v); }

const char* const ProdutoTaxas = "d0000000-0000-4000-8000-0000000000c1";
const char* const RepresentacaoTaxas = "d0000000-0000-4000-8000-0000000000c3";

// The shared products lookup with one product, its supply (the test's Fornecimento) and one
// representation, each with its card-fee percentages; emptied again at the end.
struct TProdutosTaxas
{
    TProdutosTaxas(const char* duFornecimento, const char* ravFornecimento, const char* duRepresentacao,
                   const char* ravRepresentacao)
    {
        const auto livre = std::make_shared<TAutorizacaoLivre>();
        auto produtos = std::unique_ptr<TDmProduto>(TCustomDM::Criar<TDmProduto>());
        TDmFornecedorClient& f = *produtos->Fornecedor();
        TDmRepresentanteClient& r = *f.Representante();
        for (TQueryDataSet* ds : {produtos->cdsProduto, f.cdsFornecedor, r.cdsRepresentante}) {
            ds->setAutorizacao(livre);
            ds->OpenEmpty();
        }
        produtos->setAutorizacao(livre);
        f.setAutorizacao(livre);
        r.setAutorizacao(livre);
        produtos->cdsProduto->Append();
        produtos->ID->setAsString(QString::fromLatin1(ProdutoTaxas));
        produtos->NOME->setAsString(u"Bloqueio aéreo"_s);
        produtos->TIPO->setAsString(u"OU"_s);
        produtos->PASSAGEIROS->setAsString(u"0"_s);
        TDataSetHelper::PostSemEventos(*produtos->cdsProduto);
        f.cdsFornecedor->Append();
        f.FORNECIMENTO_ID->setAsString(QString::fromLatin1(Fornecimento));
        f.PRODUTO_ID->setAsString(QString::fromLatin1(ProdutoTaxas));
        f.FORNECEDOR_ID->setAsString(u"e0000000-0000-4000-8000-00000000000a"_s);
        f.PERCENTUAL_TAXA_CC_DU->setAsCurrency(tcC(duFornecimento));
        f.PERCENTUAL_TAXA_CC_RAV->setAsCurrency(tcC(ravFornecimento));
        TDataSetHelper::PostSemEventos(*f.cdsFornecedor);
        r.cdsRepresentante->Append();
        r.REPRESENTACAO_ID->setAsString(QString::fromLatin1(RepresentacaoTaxas));
        r.FORNECIMENTO_ID->setAsString(QString::fromLatin1(Fornecimento));
        r.REPRESENTANTE_ID->setAsString(u"e0000000-0000-4000-8000-0000000000b1"_s);
        r.PERCENTUAL_TAXA_CC_DU->setAsCurrency(tcC(duRepresentacao));
        r.PERCENTUAL_TAXA_CC_RAV->setAsCurrency(tcC(ravRepresentacao));
        TDataSetHelper::PostSemEventos(*r.cdsRepresentante);
        compartilhado = produtos.get();
        GetLookup().Registrar(std::move(produtos));
    }
    ~TProdutosTaxas()
    {
        TDmFornecedorClient& f = *compartilhado->Fornecedor();
        for (TQueryDataSet* ds : {compartilhado->cdsProduto, f.cdsFornecedor, f.Representante()->cdsRepresentante}) {
            ds->Close();
            ds->OpenEmpty();
        }
    }
    TDmProduto* compartilhado = nullptr;
};

// A sale of one line of that product, its passengers' DU and RAV fees given, a supplier item paid
// by credit card unless told otherwise.
struct TVendaTaxas
{
    TVendaTaxas(std::initializer_list<std::pair<const char*, const char*>> passageiros, bool cartao = true,
                const char* representacao = nullptr)
    {
        t.novaLinha("OU", ProdutoTaxas);
        t.definir("PASSAGEIROS", passageiros.size() ? "1" : "0");
        t.definir("TOTAL_PRODUTOS", "1000");
        if (representacao)
            t.definir("REPRESENTACAO_ID", representacao);
        t.v().cdsVendasProdutos->Post();
        for (const auto& [du, rav] : passageiros) {
            TDmPassageiroVenda& p = t.passageiro();
            p.cds->Append();
            p.NOME_EMISSAO->setAsString(u"ANA SOUZA"_s);
            t.pas("TAXA_DU").setAsCurrency(tcC(du));
            t.pas("TAXA_RAV").setAsCurrency(tcC(rav));
            p.cds->Post();
        }
        if (t.v().cdsVendasProdutos->State() != TDataSetState::dsBrowse)
            t.v().cdsVendasProdutos->Post();
        TDmFinanceiroItemFornecedor& fo = *t.v().ItensFornecedor();
        fo.FaturaFornecedorAutomatica = [] { return false; };
        fo.cds->Append();
        fo.VENDA_ID->setAsString(t.v().ID->AsString());
        fo.EMPRESA_ID->setAsString(t.v().EMPRESA_ID->AsString());
        fo.CLIENTE_FORNECEDOR->setAsString(u"F"_s);
        fo.MOEDA->setAsString(u"BRL"_s);
        fo.PESSOA_ID->setAsString(u"e0000000-0000-4000-8000-00000000000a"_s);
        fo.TIPO->setAsString(u"FAT"_s);
        fo.VALOR->setAsCurrency(tcC("-900"));
        fo.FORMA_PAGAMENTO_ID->setAsString(
            QString::fromLatin1(cartao ? FormaPagamentoVendaID::CartaoCredito : FormaPagamentoVendaID::Cheque));
        fo.cds->Post();
        // The sale's revenue as saved: the sum of its lines.
        t.v().cdsVendas->Edit();
        t.cab("RECEITAS").setAsCurrency(t.c("RECEITAS"));
        t.v().cdsVendas->Post();
    }
    // The line's fields changed and posted, as typed.
    void alterarLinha(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        t.v().cdsVendasProdutos->Edit();
        for (const auto& [campo, valor] : valores)
            t.definir(campo, valor);
        t.v().cdsVendasProdutos->Post();
    }
    void executar() { TCalculoTaxasCCDoProduto::Executar(t.v()); }
    Currency receitaVenda() { return t.cab("RECEITAS").AsCurrency(); }

    TVendaMemoria t;
};

} // namespace

// Each fee: percentage ÷ 100 × amount to four places, then cents half away from zero.
TEST(CalculoTaxasCC, TaxaArredondada)
{
    const struct { const char *p, *v, *esperado; } casos[] = {
        {"2,5", "40", "1"}, {"2,5", "30", "0,75"}, {"3", "10", "0,3"}, {"2,5", "0,5", "0,01"},
        {"1,5", "0,3", "0"}, {"2,5", "-0,5", "-0,01"}, {"0", "100", "0"}, {"3,3333", "99,99", "3,33"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TCalculoTaxasCCDoProduto::Taxa(tcC(c.p), tcC(c.v)), tcC(c.esperado)) << c.p << " of " << c.v;
}

// Without a card payment to the supplier nothing is touched, whatever the percentages.
TEST(CalculoTaxasCC, SemCartaoNadaMuda)
{
    TProdutosTaxas produtos("2,5", "3", "2,5", "3");
    TVendaTaxas s({{"40", "10"}}, false);
    s.alterarLinha({{"TAXA_CC_DU", "9"}});
    const Currency receita = s.t.c("RECEITAS"), venda = s.receitaVenda();
    s.executar();
    EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("9"));
    EXPECT_EQ(s.t.c("TAXA_CC_RAV"), Currency());
    EXPECT_EQ(s.t.c("RECEITAS"), receita);
    EXPECT_EQ(s.receitaVenda(), venda);
}

// The DU fee over the passengers, or the line's own without them; the RAV fee alone keeps the
// previous DU fee; the line's revenue drops and the sale's follows.
TEST(CalculoTaxasCC, TaxasDosPassageirosEDaLinha)
{
    {
        TProdutosTaxas produtos("2,5", "0", "0", "0");
        TVendaTaxas s({{"40", "0"}, {"30", "0"}});
        const Currency antes = s.t.c("RECEITAS");
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("1,75"));
        EXPECT_EQ(s.t.c("RECEITAS"), antes - tcC("1,75"));
        EXPECT_EQ(s.receitaVenda(), s.t.c("RECEITAS"));
        EXPECT_EQ(s.t.v().cdsVendas->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(s.t.v().cdsVendasProdutos->State(), TDataSetState::dsBrowse);
    }
    {
        TProdutosTaxas produtos("2,5", "0", "0", "0");
        TVendaTaxas s({});
        s.alterarLinha({{"TAXA_DU", "70"}});
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("1,75"));
    }
    {
        // Each fee at its own rate: DU 2.5 % of 40 + 30, RAV 3 % of 10 + 20.
        TProdutosTaxas produtos("2,5", "3", "0", "0");
        TVendaTaxas s({{"40", "10"}, {"30", "20"}});
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("1,75"));
        EXPECT_EQ(s.t.c("TAXA_CC_RAV"), tcC("0,9"));
    }
    {
        // Each passenger's fee is rounded on its own: 3 × 0.0075 is 0.03, not 2.5 % of 0.90.
        TProdutosTaxas produtos("2,5", "0", "0", "0");
        TVendaTaxas s({{"0,3", "0"}, {"0,3", "0"}, {"0,3", "0"}});
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("0,03"));
    }
    {
        // The DU fee alone keeps the previous RAV fee.
        TProdutosTaxas produtos("2,5", "0", "0", "0");
        TVendaTaxas s({{"40", "10"}});
        s.alterarLinha({{"TAXA_CC_RAV", "0,6"}, {"TAXA_CC_ALTERADA_PELO_USUARIO", "0"}});
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("1"));
        EXPECT_EQ(s.t.c("TAXA_CC_RAV"), tcC("0,6"));
    }
    {
        TProdutosTaxas produtos("0", "3", "0", "0");
        TVendaTaxas s({{"5", "10"}, {"5", "10"}});
        // A fee computed before, not typed.
        s.alterarLinha({{"TAXA_CC_DU", "4,4"}, {"TAXA_CC_ALTERADA_PELO_USUARIO", "0"}});
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_RAV"), tcC("0,6"));
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("4,4"));
    }
}

// The card payment of another line does not charge this one, also while the items of every line
// are in view.
TEST(CalculoTaxasCC, CartaoDeOutraLinhaNaoCobraEsta)
{
    TProdutosTaxas produtos("2,5", "3", "0", "0");
    TVendaTaxas s({{"40", "10"}});
    const QString comCartao = s.t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    s.t.novaLinha("OU", ProdutoTaxas);
    s.t.definir("PASSAGEIROS", "0");
    s.t.definir("TOTAL_PRODUTOS", "500");
    s.t.definir("TAXA_DU", "70");
    s.t.v().cdsVendasProdutos->Post();
    const Currency receita = s.t.c("RECEITAS");
    for (const bool filtrados : {true, false}) {
        SCOPED_TRACE(filtrados);
        s.t.v().cdsVendasProdutos->setFilterDetails(filtrados);
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), Currency());
        EXPECT_EQ(s.t.c("RECEITAS"), receita);
    }
    s.t.v().cdsVendasProdutos->setFilterDetails(true);
    s.t.v().cdsVendasProdutos->FindRecordByPK(comCartao);
    s.executar();
    EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("1"));
}

// Both percentages 0: no fee changes, the revenues are recomputed and posted all the same.
TEST(CalculoTaxasCC, PercentuaisZeradosResomamAReceita)
{
    TProdutosTaxas produtos("0", "0", "5", "5");
    TVendaTaxas s({{"40", "10"}});
    s.t.v().cdsVendas->Edit();
    s.t.cab("RECEITAS").setAsCurrency(tcC("1"));
    s.t.v().cdsVendas->Post();
    s.executar();
    EXPECT_EQ(s.t.c("TAXA_CC_DU"), Currency());
    EXPECT_EQ(s.t.c("TAXA_CC_RAV"), Currency());
    EXPECT_EQ(s.receitaVenda(), tcC("1"));
    EXPECT_EQ(s.t.v().cdsVendas->State(), TDataSetState::dsBrowse);
}

// The representation's percentages over the supply's; an unknown representation, the supply's;
// fees typed by the user are left alone.
TEST(CalculoTaxasCC, RepresentacaoFornecimentoEUsuario)
{
    {
        TProdutosTaxas produtos("1", "0", "2", "0");
        TVendaTaxas s({{"100", "0"}}, true, RepresentacaoTaxas);
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("2"));
    }
    {
        TProdutosTaxas produtos("1", "0", "2", "0");
        TVendaTaxas s({{"100", "0"}}, true, "d0000000-0000-4000-8000-0000000000ff");
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("1"));
    }
    {
        TProdutosTaxas produtos("1", "0", "2", "0");
        TVendaTaxas s({{"100", "0"}});
        s.alterarLinha({{"TAXA_CC_DU", "7"}, {"TAXA_CC_ALTERADA_PELO_USUARIO", "1"}});
        const Currency receita = s.t.c("RECEITAS");
        s.t.v().cdsVendas->Edit();
        s.t.cab("RECEITAS").setAsCurrency(receita);
        s.t.v().cdsVendas->Post();
        s.executar();
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), tcC("7"));
        EXPECT_EQ(s.t.c("RECEITAS"), receita);
        EXPECT_EQ(s.receitaVenda(), receita);
    }
    {
        // A product the lookup does not hold stops the calculation.
        TProdutosTaxas produtos("1", "0", "2", "0");
        TVendaTaxas s({{"100", "0"}});
        produtos.compartilhado->cdsProduto->First();
        produtos.compartilhado->cdsProduto->Delete();
        EXPECT_THROW(s.executar(), Exception);
        EXPECT_EQ(s.t.c("TAXA_CC_DU"), Currency());
    }
}

// The agency's card fee: the fees of the line's client items not cancelled, written every time;
// the sale's revenue follows and the header stays in edit.
TEST(CalculoTaxasCC, TaxaCartaoAgencia)
{
    TProdutosTaxas produtos("0", "0", "0", "0");
    TVendaTaxas s({}, false);
    TDmFinanceiroItemCliente& ic = *s.t.v().ItensCliente();
    const Currency antes = s.t.c("RECEITAS");
    TCalculoTaxaCartaoAgenciaDoProduto::Executar(s.t.v());
    EXPECT_EQ(s.t.c("TAXA_CARTAO_AGENCIA"), Currency());
    for (const auto& [taxa, cancelado] : {std::pair{"1,25", false}, std::pair{"0,8", false}, std::pair{"5", true}}) {
        ic.cds->Append();
        ic.VENDA_ID->setAsString(s.t.v().ID->AsString());
        ic.EMPRESA_ID->setAsString(s.t.v().EMPRESA_ID->AsString());
        ic.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
        ic.MOEDA->setAsString(u"BRL"_s);
        ic.PESSOA_ID->setAsString(QString::fromLatin1(PaganteComRegra));
        ic.TIPO->setAsString(u"FAT"_s);
        ic.VALOR->setAsCurrency(tcC("100"));
        ic.TAXA_CARTAO_AGENCIA->setAsCurrency(tcC(taxa));
        ic.FINANCEIRO_CANCELADO->setAsBoolean(cancelado);
        ic.cds->Post();
    }
    s.t.v().cdsVendas->CheckBrowseMode();
    TCalculoTaxaCartaoAgenciaDoProduto::Executar(s.t.v());
    EXPECT_EQ(s.t.c("TAXA_CARTAO_AGENCIA"), tcC("2,05"));
    EXPECT_EQ(s.t.c("RECEITAS"), antes - tcC("2,05"));
    EXPECT_EQ(s.receitaVenda(), s.t.c("RECEITAS"));
    EXPECT_EQ(s.t.v().cdsVendas->State(), TDataSetState::dsEdit);
}
