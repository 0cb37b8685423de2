#include "ErroTeste.h"
#include "VendaMemoria.h"

#include "data/AppRegistry.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSetView.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/VendaConsolidadorDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const char* const Intermediario = "d0000000-0000-4000-8000-000000000001";
const char* const FornecedorUSD = "e0000000-0000-4000-8000-000000000002";
const QString SemIntermediario = u"É necessário informar o Intermediário da venda."_s;

Currency vcC(const char* v) { return vmMoeda(v); }

QStringList vcCampos(const TQueryDataSetView& view)
{
    QStringList nomes;
    for (const TField* f : view.Fields())
        nomes << f->FieldName();
    return nomes;
}

// An in-memory consolidator sale billed to an intermediary (set without its promoter lookup,
// which is the server's).
struct TConsolidador
{
    explicit TConsolidador(bool comIntermediario = true)
        : t(nullptr, [] { return TCustomDM::Criar<TDmVendaConsolidadorClient>(); })
    {
        if (!comIntermediario)
            return;
        t.v().cdsVendas->Edit();
        TDataSetHelper::DefinirValorSemEventos({&t.cab("INTERMEDIARIO_ID")}, QString::fromLatin1(Intermediario));
        t.v().cdsVendas->Post();
    }
    // A new line in edit, bought in dollars at 5 from one supplier.
    void linhaEmDolar()
    {
        t.novaLinha();
        t.definir("FORNECEDOR_ID", FornecedorUSD);
        t.definir("PRODUTO", "Hotel em Miami");
        t.definir("MOEDA_ORIGEM", "USD");
        t.definir("CAMBIO_OPERADORA", "5");
    }
    void definir(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        for (const auto& [campo, valor] : valores)
            t.definir(campo, valor);
    }
    void gravar() { t.v().cdsVendasProdutos->Post(); }
    TDmFinanceiroItemCliente& ic() { return *t.v().ItensCliente(); }
    TDmFinanceiroItemFornecedor& fo() { return *t.v().ItensFornecedor(); }
    TDmVendaConsolidadorClient& v() { return static_cast<TDmVendaConsolidadorClient&>(t.v()); }
    // "TIPO MOEDA VALOR PESSOA" of each item of the current line.
    QStringList itens(TDmFinanceiroItemClient& m)
    {
        QStringList r;
        TDataSetHelper::ForEach(*m.cds, [&] {
            r << u"%1 %2 %3 %4"_s.arg(m.TIPO->AsString(), m.MOEDA->AsString(), m.VALOR->AsCurrency().toString(2, u'.'),
                                      m.PESSOA_ID->AsString().left(8));
        });
        return r;
    }
    TVendaMemoria t;
};

} // namespace

// The agency's own figures are hidden, also when the user may see commissions; the views are
// the consolidator's and money shows without the currency symbol.
TEST(VendaConsolidador, EstruturaVisoesEFormatos)
{
    const auto anterior = TAppRegistry::Instance().TryGet<IAutorizacao>();
    TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoLivre>(), true);
    std::unique_ptr<TDmVendaConsolidadorClient> v(TCustomDM::Criar<TDmVendaConsolidadorClient>());
    if (anterior)
        TAppRegistry::Instance().Add<IAutorizacao>(anterior, true);
    else
        TAppRegistry::Instance().Remove<IAutorizacao>();

    EXPECT_EQ(v->ModuleID(), u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s);
    const QStringList vendasOcultos{u"VALOR_OVER"_s,     u"COMISSAO_AGENCIA"_s, u"COMISSAO_INTERMEDIARIO"_s,
                                    u"OVER_INTERMEDIARIO"_s, u"RECIBO_IMPRESSO"_s, u"ABATIMENTOS"_s,
                                    u"OBS_FINANCEIRO"_s, u"TOTAL_PRODUTOS"_s,   u"TOTAL_TAXAS"_s,
                                    u"TAXA_DU"_s,        u"TAXA_RAV"_s,         u"TAXA_SERVICO"_s,
                                    u"VALOR_FINAL"_s,    u"FEE_AGENCIA"_s,      u"RECEITAS"_s,
                                    u"FATURAMENTO"_s};
    const QStringList produtosOcultos{u"ADICIONAL2"_s,     u"OVER_SOBRE"_s,   u"VALOR_OVER"_s,
                                      u"VALOR_COMISSAO"_s, u"ADICIONAL1"_s,   u"ABATIMENTOS"_s,
                                      u"ABATIMENTOS_MOEDA_ORIGEM"_s, u"PERCENTUAL_COMISSAO"_s, u"PERCENTUAL_OVER"_s};
    for (const QString& nome : vendasOcultos)
        EXPECT_FALSE(v->cdsVendas->FieldByName(nome).Visible()) << nome.toStdString();
    for (const QString& nome : produtosOcultos)
        EXPECT_FALSE(v->cdsVendasProdutos->FieldByName(nome).Visible()) << nome.toStdString();
    // The intermediary's figures are the consolidator's: they stay for whoever may see them.
    for (const char* nome : {"VALOR_COMISSAO_INTERMEDIARIO", "PERCENTUAL_COMISSAO_INTERMED", "TOTAL_CLIENTE"})
        EXPECT_TRUE(v->cdsVendasProdutos->FieldByName(QString::fromLatin1(nome)).Visible()) << nome;
    EXPECT_TRUE(v->cdsVendas->FieldByName(u"INTERMEDIARIO"_s).Visible());

    ASSERT_EQ(v->cdsVendas->ViewNames(), QStringList{u"Padrão"_s});
    EXPECT_EQ(vcCampos(*v->cdsVendas->CurrentView()),
              (QStringList{u"NUMERO"_s, u"DATA_VENDA"_s, u"INTERMEDIARIO"_s, u"DATA_EMBARQUE"_s, u"DATA_RETORNO"_s}));
    ASSERT_EQ(v->cdsVendasProdutos->ViewNames(), QStringList{u"Padrão"_s});
    EXPECT_EQ(vcCampos(*v->cdsVendasProdutos->CurrentView()),
              (QStringList{u"DATA_INICIO"_s, u"DATA_FIM"_s, u"PRODUTO"_s, u"DOCUMENTO"_s, u"FORNECEDOR"_s,
                           u"VALOR_TOTAL"_s}));
    TQueryDataSet& passageiros = *v->Produto()->FPassageiro->cds;
    ASSERT_NE(passageiros.GetViewByName(u"Padrão"_s), nullptr);
    EXPECT_EQ(vcCampos(*passageiros.GetViewByName(u"Padrão"_s)),
              (QStringList{u"PASSAGEIRO_NOME"_s, u"DOCUMENTO"_s, u"VALOR"_s, u"TAXA1"_s, u"TAXA2"_s}));

    int moedas = 0;
    for (TQueryDataSet* ds : {v->cdsVendas, v->PagamentosCliente()->cds})
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i)->DataType() == TFieldType::ftCurrency) {
                ++moedas;
                EXPECT_EQ(ds->Fields(i)->EditMask(), u",0.00;-,0.00"_s) << ds->Fields(i)->FieldName().toStdString();
            }
    EXPECT_GE(moedas, 20);
    EXPECT_EQ(v->PagamentosCliente()->cds->FieldByName(u"valor"_s).EditMask(), u",0.00;-,0.00"_s);
}

// The commission base is the supplier's: 100.00 − 10.00 in dollars, whatever the rate.
TEST(VendaConsolidador, BaseDeComissaoNaMoedaDeOrigem)
{
    for (const char* cambio : {"1", "5", "0,333333", "5,25"}) {
        SCOPED_TRACE(cambio);
        TConsolidador k;
        k.linhaEmDolar();
        k.definir({{"CAMBIO_OPERADORA", cambio},
                   {"TOTAL_PRODUTOS_MOEDA_ORIGEM", "100"},
                   {"ABATIMENTOS_MOEDA_ORIGEM", "10"},
                   {"PERCENTUAL_COMISSAO", "10"},
                   {"PERCENTUAL_COMISSAO_INTERMED", "2"},
                   {"OVER_SOBRE", "50"},
                   {"PERCENTUAL_OVER", "4"}});
        EXPECT_EQ(k.v().CalcularBaseComissao(), vcC("90"));
        EXPECT_EQ(k.t.c("VALOR_COMISSAO"), vcC("9"));
        EXPECT_EQ(k.t.c("VALOR_COMISSAO_INTERMEDIARIO"), vcC("1,8"));
        EXPECT_EQ(k.t.c("VALOR_OVER"), vcC("1,8"));
        // Typing the amount back gives the percentage on the same base.
        k.definir({{"VALOR_COMISSAO", "4,5"}});
        EXPECT_EQ(k.t.d("PERCENTUAL_COMISSAO"), *TDecimalFixo::Parse(u"5"_s, 6));
    }
}

// The figures of a line: what the client owes includes the card fees and loses the
// intermediary's share at the rate; the supplier's due loses the service fee; the line total
// deducts neither retentions nor the DU/RAV fee discounts.
TEST(VendaConsolidador, ValoresDaLinha)
{
    TConsolidador k;
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS", "500"},
               {"FEE_AGENCIA", "20"},
               {"TAXA_DU", "10"},
               {"TAXA_RAV", "5"},
               {"TAXA_CC_DU", "5"},
               {"TAXA_CC_RAV", "5"},
               {"TOTAL_TAXAS", "50"},
               {"TAXA_SERVICO", "10"},
               {"DESCONTO_TAXA_DU", "3"},
               {"DESCONTO_TAXA_RAV", "2"},
               {"VALOR_COMISSAO_INTERMEDIARIO", "8"},
               {"VALOR_OVER_INTERMEDIARIO", "2"},
               {"RETENCAO_TOTAL", "7"}});
    const auto esperar = [&](const char* campo, const char* valor) { EXPECT_EQ(k.t.c(campo), vcC(valor)) << campo; };
    esperar("TOTAL_PRODUTOS_MOEDA_ORIGEM", "100");
    // 500 + 20 + (5 + 5) + 50 + 10 − ((8 + 2) × 5 + 0)
    esperar("TOTAL_CLIENTE", "540");
    // 100 + 4 + 10 ÷ 5 + 10 + 2 − (8 + 2)
    esperar("TOTAL_CLIENTE_MOEDA_ORIGEM", "108");
    // 500 + 20 + 50 + 10 + (5 + 10) − 0
    esperar("VALOR_TOTAL", "595");
    esperar("VALOR_TOTAL_MOEDA_ORIGEM", "119");
    k.definir({{"VALOR_COMISSAO", "6"}, {"OVER_SOBRE", "100"}, {"VALOR_OVER", "1"}});
    esperar("TAXA_SERVICO_MOEDA_ORIGEM", "2");
    // 100 − 6 − 1 + 10 − 2
    EXPECT_EQ(k.v().CalcularValorFornecedor(), vcC("101"));
    // 6 + 1 + 2 + 4 − ((8 + 2) + 0)
    EXPECT_EQ(k.v().CalcularReceitaProduto(), vcC("3"));
    // 100 + 2 + 1 + 2 + 4 − 0
    EXPECT_EQ(k.v().CalcularFaturamentoProduto(), vcC("109"));
    k.definir({{"TAXA_SERVICO_MOEDA_ORIGEM", "4"}, {"TAXA_CC_DU", "3"}});
    EXPECT_EQ(k.v().CalcularValorFornecedor(), vcC("99")) << "the card fees do not enter the supplier's due";

    // The converted amounts are rounded to four places before they are summed.
    k.definir({{"CAMBIO_OPERADORA", "3"},
               {"TOTAL_PRODUTOS_MOEDA_ORIGEM", "0"},
               {"FEE_AGENCIA_MOEDA_ORIGEM", "0"},
               {"TOTAL_TAXAS_MOEDA_ORIGEM", "0"},
               {"TAXA_SERVICO_MOEDA_ORIGEM", "0"},
               {"TAXA_CC_DU", "1"},
               {"TAXA_CC_RAV", "0"},
               {"VALOR_COMISSAO_INTERMEDIARIO", "0,3333"},
               {"VALOR_OVER_INTERMEDIARIO", "0"}});
    // 1 ÷ 3 = 0.3333 less 0.3333
    esperar("TOTAL_CLIENTE_MOEDA_ORIGEM", "0");
    // 1 − 0.3333 × 3 = 1 − 0.9999
    EXPECT_EQ(k.t.c("TOTAL_CLIENTE"), Currency::fromRaw(1));

    // The agency's module, given the same figures, deducts both.
    TVendaMemoria agencia;
    agencia.novaLinha();
    for (const auto& [campo, valor] : {std::pair{"TOTAL_PRODUTOS", "500"}, {"TAXA_DU", "10"}, {"TAXA_RAV", "5"},
                                       {"DESCONTO_TAXA_DU", "3"}, {"DESCONTO_TAXA_RAV", "2"}, {"RETENCAO_TOTAL", "7"}})
        agencia.definir(campo, valor);
    EXPECT_EQ(agencia.c("VALOR_TOTAL"), vcC("503"));
}

// The payer is the intermediary: a posted line owes him its client total, not its line total;
// the supplier is owed in dollars what the consolidator keeps nothing of.
TEST(VendaConsolidador, ItensDaLinhaContraOIntermediarioEmDolar)
{
    TConsolidador k;
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS", "500"},
               {"FEE_AGENCIA", "20"},
               {"TOTAL_TAXAS", "50"},
               {"TAXA_SERVICO", "20"},
               {"PERCENTUAL_COMISSAO", "6"},
               {"VALOR_COMISSAO_INTERMEDIARIO", "8"},
               {"VALOR_OVER_INTERMEDIARIO", "2"}});
    k.gravar();
    EXPECT_EQ(k.t.c("VALOR_TOTAL"), vcC("590"));
    EXPECT_EQ(k.t.c("TOTAL_CLIENTE"), vcC("540"));
    EXPECT_EQ(k.itens(k.ic()), QStringList{u"SAL BRL 540.00 d0000000"_s});
    // −(100 − 6 − 0 + 10 − 4)
    EXPECT_EQ(k.itens(k.fo()), QStringList{u"FAT USD -100.00 e0000000"_s});
    // 6 + 0 + 4 + 4 − (8 + 2)
    EXPECT_EQ(k.t.c("RECEITAS"), vcC("4"));
    EXPECT_EQ(k.t.cab("RECEITAS").AsCurrency(), vcC("4"));
    EXPECT_EQ(k.t.c("FATURAMENTO"), vcC("108"));

    // The agency's module refuses supplier items in another currency than reais.
    TVendaMemoria agencia;
    agencia.novaLinha();
    agencia.definir("FORNECEDOR_ID", FornecedorUSD);
    agencia.definir("MOEDA_VENDA", "USD");
    agencia.definir("TOTAL_PRODUTOS", "100");
    EXPECT_THROW(agencia.v().cdsVendasProdutos->Post(), EValidationError);
}

// A card fee typed on the line counts at once in what the client owes, is not taken for a fee
// the user fixed, and reaches the revenue when the line is posted.
TEST(VendaConsolidador, TaxasDeCartao)
{
    TConsolidador k;
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS_MOEDA_ORIGEM", "100"}, {"PERCENTUAL_COMISSAO", "10"}});
    k.gravar();
    EXPECT_EQ(k.t.c("RECEITAS"), vcC("10"));
    EXPECT_EQ(k.t.c("TOTAL_CLIENTE"), vcC("500"));

    k.v().cdsVendasProdutos->Edit();
    k.definir({{"TAXA_SERVICO", "10"}, {"TAXA_DU", "20"}, {"TAXA_CC_DU", "5"}});
    EXPECT_EQ(k.t.c("TOTAL_CLIENTE"), vcC("515"));
    EXPECT_EQ(k.t.c("TOTAL_CLIENTE_MOEDA_ORIGEM"), vcC("103"));
    EXPECT_EQ(k.t.c("VALOR_TOTAL"), vcC("530"));
    EXPECT_EQ(k.t.c("RECEITAS"), vcC("10")) << "the revenue waits for the post";
    EXPECT_FALSE(k.t.p("TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean());
    k.definir({{"TAXA_CC_RAV", "0"}});
    k.gravar();
    // 10 + 0 + 2 + 0 − 0
    EXPECT_EQ(k.t.c("RECEITAS"), vcC("12"));
    EXPECT_EQ(k.itens(k.ic()), QStringList{u"SAL BRL 515.00 d0000000"_s});
}

// A line's sale currency goes to its own client items, unless one of them was invoiced.
TEST(VendaConsolidador, MoedaDaVendaDaLinha)
{
    TConsolidador k;
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS", "500"}});
    k.gravar();
    const QString a = k.v().VP_VENDAS_PRODUTOS_ID->AsString();
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS", "250"}});
    k.gravar();
    const QString b = k.v().VP_VENDAS_PRODUTOS_ID->AsString();
    // 50 of it invoiced: the balance keeps the rest.
    k.v().AdicionarItemCliente(vcC("50"), u"FAT"_s);
    k.v().FecharProdutoAtual();

    TQueryDataSet& linhas = *k.v().cdsVendasProdutos;
    linhas.Edit();
    k.t.definir("MOEDA_VENDA", "EUR");
    EXPECT_EQ(k.itens(k.ic()), (QStringList{u"SAL EUR 200.00 d0000000"_s, u"FAT EUR 50.00 d0000000"_s}));
    linhas.Post();
    ASSERT_TRUE(linhas.Locate(u"VENDAS_PRODUTOS_ID"_s, a));
    EXPECT_EQ(k.itens(k.ic()), QStringList{u"SAL BRL 500.00 d0000000"_s}) << "another line keeps its currency";

    ASSERT_TRUE(linhas.Locate(u"VENDAS_PRODUTOS_ID"_s, b));
    ASSERT_TRUE(TDataSetHelper::LocalizarPor(*k.ic().cds, [&] { return k.ic().TIPO->AsString() == u"FAT"_s; }));
    k.ic().cds->Edit();
    k.ic().FINANCEIRO_ID->setAsString(u"fatura-cliente-1"_s);
    k.ic().cds->Post();
    linhas.Edit();
    k.t.definir("DOCUMENTO", "LOC9");
    EXPECT_EQ(vrErro([&] { k.t.definir("MOEDA_VENDA", "BRL"); }),
              u"Não é permitido alterar a moeda de um produto faturado."_s);
    EXPECT_EQ(linhas.State(), TDataSetState::dsBrowse) << "the line's edit is cancelled";
    EXPECT_EQ(k.t.p("MOEDA_VENDA").AsString(), u"EUR"_s);
    EXPECT_EQ(k.t.p("DOCUMENTO").AsString(), QString());
    EXPECT_EQ(k.itens(k.ic()), (QStringList{u"SAL EUR 200.00 d0000000"_s, u"FAT EUR 50.00 d0000000"_s}));
}

// Supplier items follow the line's origin currency, unless one of them is on a settled invoice.
TEST(VendaConsolidador, MoedaDeOrigemDaLinha)
{
    TConsolidador k;
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS", "500"}});
    k.gravar();
    TQueryDataSet& linhas = *k.v().cdsVendasProdutos;
    linhas.Edit();
    k.t.definir("MOEDA_ORIGEM", "EUR");
    linhas.Post();
    EXPECT_EQ(k.itens(k.fo()), QStringList{u"FAT EUR -100.00 e0000000"_s});

    k.fo().cds->First();
    k.fo().cds->Edit();
    k.fo().FINANCEIRO_ID->setAsString(u"fatura-fornecedor-1"_s);
    k.fo().FINANCEIRO_LIQUIDADO->setAsBoolean(true);
    k.fo().cds->Post();
    linhas.Edit();
    EXPECT_EQ(vrErro([&] { k.t.definir("MOEDA_ORIGEM", "USD"); }),
              u"Não é permitido alterar a moeda de um produto com fatura fornecedor liquidada."_s);
    EXPECT_EQ(linhas.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(k.t.p("MOEDA_ORIGEM").AsString(), u"EUR"_s);
    // What the base rule wrote to the items stays until the sale is saved or its changes dropped.
    EXPECT_EQ(k.itens(k.fo()), QStringList{u"FAT USD -100.00 e0000000"_s});
}

// Without an intermediary nothing is billed: neither a line's items nor a client payment.
TEST(VendaConsolidador, SemIntermediario)
{
    TConsolidador k(false);
    k.linhaEmDolar();
    k.definir({{"TOTAL_PRODUTOS", "500"}});
    EXPECT_EQ(vrErro([&] { k.gravar(); }), SemIntermediario);
    EXPECT_EQ(k.v().cdsVendasProdutos->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(k.ic().cds->IsEmpty());
    EXPECT_TRUE(k.fo().cds->IsEmpty());
    EXPECT_EQ(vrErro([&] { k.v().FecharProdutoAtual(); }), SemIntermediario);
    EXPECT_EQ(vrErro([&] {
                  k.v().AdicionarPagamentoFaturar({{k.v().VP_VENDAS_PRODUTOS_ID->AsString(), vcC("500"), Currency()}},
                                                  QString());
              }),
              SemIntermediario);
    EXPECT_EQ(k.ic().cds->State(), TDataSetState::dsBrowse) << "no item half written";
    EXPECT_TRUE(k.ic().cds->IsEmpty());
    // The sale's payer is not the one billed.
    EXPECT_FALSE(k.t.v().PAGANTE_ID->IsNull());
}
