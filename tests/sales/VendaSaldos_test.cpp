#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Exception.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

Currency sdC(const char* v) { return vmMoeda(v); }

// An in-memory sale with lines A and B, items written straight into its item modules.
struct TSaldos
{
    TSaldos()
    {
        a = linha();
        b = linha();
        fo().FaturaFornecedorAutomatica = [] { return false; };
    }
    QString linha(const char* tipo = "OU")
    {
        t.novaLinha(tipo);
        t.definir("TOTAL_PRODUTOS", "100");
        t.v().cdsVendasProdutos->Post();
        // These tests write the items by hand: the line's automatic balance goes.
        while (!ic().cds->IsEmpty())
            ic().cds->Delete();
        return t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    }
    TDmFinanceiroItemCliente& ic() { return *t.v().ItensCliente(); }
    TDmFinanceiroItemFornecedor& fo() { return *t.v().ItensFornecedor(); }
    void irPara(const QString& l) { t.v().cdsVendasProdutos->FindRecordByPK(l); }
    // A client item of the current line.
    QString item(const char* tipo, const char* valor, bool cancelado = false, const char* ladoPagamento = nullptr,
                 const char* forma = nullptr)
    {
        return itemDe(ic(), "C", tipo, valor, cancelado, ladoPagamento, forma);
    }
    QString itemDe(TDmFinanceiroItemClient& m, const char* lado, const char* tipo, const char* valor, bool cancelado,
                   const char* ladoPagamento = nullptr, const char* forma = nullptr)
    {
        m.cds->Append();
        m.VENDA_ID->setAsString(t.v().ID->AsString());
        m.EMPRESA_ID->setAsString(t.v().EMPRESA_ID->AsString());
        m.CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(lado));
        m.MOEDA->setAsString(u"BRL"_s);
        m.PESSOA_ID->setAsString(QString::fromLatin1(PaganteComRegra));
        m.TIPO->setAsString(QString::fromLatin1(tipo));
        m.VALOR->setAsCurrency(sdC(valor));
        m.FINANCEIRO_CANCELADO->setAsBoolean(cancelado);
        if (ladoPagamento) {
            m.FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(u"registro-%1"_s.arg(QString::fromLatin1(ladoPagamento)));
            m.PAGAMENTO_CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(ladoPagamento));
        }
        if (forma)
            m.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(forma));
        m.cds->Post();
        return m.FINANCEIRO_ITEM_ID->AsString();
    }

    TVendaMemoria t;
    QString a, b;
};

} // namespace

// The header's balance counts every balance item, cancelled or not; its payments the other items
// whose entry stands. The header is left in edit for its editor.
TEST(VendaSaldos, SaldoEPagamentosDoCabecalho)
{
    TSaldos s;
    s.irPara(s.a);
    s.item("SAL", "500");
    s.item("FAT", "300");
    s.item("FAT", "200", true);
    EXPECT_EQ(s.t.v().SALDO->AsCurrency(), sdC("500"));
    EXPECT_EQ(s.t.v().PAGAMENTOS->AsCurrency(), sdC("300"));
    EXPECT_EQ(s.t.v().cdsVendas->State(), TDataSetState::dsEdit);
    // Items of another sale held in the same dataset are not this sale's.
    QStringList outraVenda;
    for (const char* tipo : {"SAL", "FAT"}) {
        outraVenda << s.item(tipo, "70");
        s.ic().cds->Edit();
        s.ic().VENDA_ID->setAsString(u"d0000000-0000-4000-8000-0000000000f1"_s);
        s.ic().cds->Post();
    }
    EXPECT_EQ(s.t.v().SALDO->AsCurrency(), sdC("500"));
    EXPECT_EQ(s.t.v().PAGAMENTOS->AsCurrency(), sdC("300"));
    for (const QString& id : outraVenda) {
        ASSERT_TRUE(s.ic().cds->Locate(u"FINANCEIRO_ITEM_ID"_s, id));
        s.ic().cds->Delete();
    }
    // Items of the other line count as well; a cancelled balance still counts.
    s.irPara(s.b);
    s.item("SAL", "50", true);
    s.item("RMB", "-10");
    EXPECT_EQ(s.t.v().SALDO->AsCurrency(), sdC("550"));
    EXPECT_EQ(s.t.v().PAGAMENTOS->AsCurrency(), sdC("290"));
    EXPECT_EQ(s.t.v().SaldoCliente(), sdC("550"));
    EXPECT_EQ(s.t.v().SaldoProdutoAtualCliente(), sdC("50"));
    // A deleted item leaves the figures.
    s.ic().cds->First();
    while (!s.ic().cds->Eof() && s.ic().TIPO->AsString() != u"RMB"_s)
        s.ic().cds->Next();
    s.ic().cds->Delete();
    EXPECT_EQ(s.t.v().PAGAMENTOS->AsCurrency(), sdC("300"));
}

// A refund posted on a line being edited leaves the line in edit; on a browsed line it posts the
// line and the sale totals follow; a cancelled refund does not count; the last one deleted, 0.
TEST(VendaSaldos, ReembolsoDaLinha)
{
    TSaldos s;
    TQueryDataSet& linhas = *s.t.v().cdsVendasProdutos;
    s.irPara(s.a);
    linhas.Edit();
    s.t.definir("DOCUMENTO", "LOC9");
    const QString primeiro = s.item("RMB", "50");
    EXPECT_EQ(linhas.State(), TDataSetState::dsEdit);
    EXPECT_EQ(s.t.c("REEMBOLSO_CLIENTE"), sdC("50"));
    EXPECT_EQ(s.ic().FINANCEIRO_ITEM_ID->AsString(), primeiro) << "the posted item stays current";
    linhas.Post();

    s.item("RMB", "20");
    EXPECT_EQ(linhas.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(s.t.c("REEMBOLSO_CLIENTE"), sdC("70"));
    s.item("RMB", "15", true);
    EXPECT_EQ(s.t.c("REEMBOLSO_CLIENTE"), sdC("70"));
    while (!s.ic().cds->IsEmpty())
        s.ic().cds->Delete();
    EXPECT_EQ(s.t.c("REEMBOLSO_CLIENTE"), Currency());

    // The supplier's refunds likewise.
    s.itemDe(s.fo(), "F", "RMB", "-40", false);
    EXPECT_EQ(s.t.c("REEMBOLSO_FORNECEDOR"), sdC("-40"));
    EXPECT_EQ(linhas.State(), TDataSetState::dsBrowse);
    s.fo().cds->Delete();
    EXPECT_EQ(s.t.c("REEMBOLSO_FORNECEDOR"), Currency());
}

// Whether some line has a positive and some a negative client balance.
TEST(VendaSaldos, ExisteSaldoCliente)
{
    TSaldos s;
    const QString c = s.linha();
    TSaldoCliente r = s.t.v().ExisteSaldoCliente();
    EXPECT_FALSE(r.Positivo);
    EXPECT_FALSE(r.Negativo);
    s.irPara(s.a);
    s.item("SAL", "100");
    s.irPara(s.b);
    s.item("SAL", "-20");
    s.irPara(c);
    r = s.t.v().ExisteSaldoCliente();
    EXPECT_TRUE(r.Positivo);
    EXPECT_TRUE(r.Negativo);
    EXPECT_EQ(s.t.v().VP_VENDAS_PRODUTOS_ID->AsString(), c) << "the current line stays";
}

// What the client paid on a line, and of that what the agency itself received.
TEST(VendaSaldos, PagamentosDaLinha)
{
    TSaldos s;
    s.irPara(s.a);
    s.item("FAT", "70", false, "C");
    s.item("FAT", "30", false, "F");
    s.item("FAT", "25", true);
    s.item("SAL", "400");
    s.item("RMB", "-5");
    s.irPara(s.b);
    EXPECT_EQ(s.t.v().TotalPagamentosProduto(s.a), sdC("100"));
    EXPECT_EQ(s.t.v().TotalPagamentosAgenciasProduto(s.a), sdC("70"));
    EXPECT_EQ(s.t.v().TotalPagamentosProduto(s.b), Currency());
    EXPECT_THROW(s.t.v().TotalPagamentosProduto(u"nenhuma"_s), Exception);
    // Payments linked to the line: an invoice-later or refund item whose entry stands.
    s.irPara(s.a);
    EXPECT_TRUE(s.t.v().ExistemPagamentosVinculados());
    s.irPara(s.b);
    EXPECT_FALSE(s.t.v().ExistemPagamentosVinculados());
    s.item("SAL", "10");
    EXPECT_FALSE(s.t.v().ExistemPagamentosVinculados());
    // A card payment on any line.
    EXPECT_FALSE(s.t.v().ExistePagamentoCartao());
    s.item("FAT", "10", false, "C", FormaPagamentoVendaID::CartaoCredito);
    s.irPara(s.a);
    EXPECT_TRUE(s.t.v().ExistePagamentoCartao());
    // The lines a payment covers, each once, in the order the walk meets them (line order).
    const QString x = s.item("FAT", "1");
    s.irPara(s.b);
    const QString y = s.item("FAT", "2");
    EXPECT_EQ(s.t.v().ProdutosVinculadosAoPagamento(y + u',' + x), (QStringList{s.a, s.b}));
    // The items of the current payment row, in line order.
    TDmVendaFinanceiroCliente& fc = *s.t.v().PagamentosCliente();
    fc.cds->OpenEmpty();
    fc.cds->Append();
    fc.ids->setAsString(y + u',' + x);
    fc.cancelado->setAsBoolean(false);
    fc.cds->Post();
    const auto itens = s.t.v().ItensPagamentoCliente();
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].ID, x);
    EXPECT_EQ(itens[1].ID, y);
}

// The supplier's open balance of the sale and of a line, and what is still due to the line's
// supplier after the agency's own figures.
TEST(VendaSaldos, SaldoDoFornecedor)
{
    TSaldos s;
    s.irPara(s.a);
    s.itemDe(s.fo(), "F", "FAT", "-500", false);
    s.irPara(s.b);
    s.itemDe(s.fo(), "F", "FAT", "-300", false);
    s.itemDe(s.fo(), "F", "RMB", "40", false);
    EXPECT_EQ(s.t.v().SaldoFornecedor(), sdC("-800"));
    EXPECT_EQ(s.t.v().SaldoProdutoAtualFornecedor(), sdC("-300"));
    s.t.v().cdsVendasProdutos->Edit();
    for (const auto& [campo, valor] :
         {std::pair{"TAXA_DU", "20"}, {"DESCONTO_TAXA_DU", "5"}, {"TAXA_RAV", "8"}, {"DESCONTO_TAXA_RAV", "1"},
          {"TAXA_CC_DU", "3"}, {"TAXA_CC_RAV", "2"}, {"VALOR_COMISSAO", "30"}, {"OVER_SOBRE", "100"},
          {"VALOR_OVER", "4"}})
        s.t.definir(campo, valor);
    s.t.v().cdsVendasProdutos->Post();
    // − (20 + 8 + 30 + 4) + (5 + 1 + 2 + 3)
    EXPECT_EQ(s.t.v().SaldoMaisReceitasFornecedorProduto(), s.t.v().SaldoProdutoAtualFornecedor() - sdC("51"));
    EXPECT_EQ(s.t.v().SaldoExcluidoCliente(), Currency());
}

// A line that leaves the supplier's balance out keeps as revenue what it owes the supplier, the
// supplier's fine, the direct payments and the invoiced items; fines and refunds among the items
// do not count as invoiced.
TEST(VendaSaldos, ReceitaSemOSaldoDoFornecedor)
{
    TSaldos s;
    s.irPara(s.b);
    s.itemDe(s.fo(), "F", "FAT", "-300", false);
    s.itemDe(s.fo(), "F", "FAT", "-100", false, "F");
    s.itemDe(s.fo(), "F", "MUL", "-20", false);
    s.itemDe(s.fo(), "F", "RMB", "40", false);
    s.t.v().cdsVendasProdutos->Edit();
    s.t.definir("MULTA_FORNECEDOR", "12");
    const Currency receita = s.t.v().CalcularReceitaProduto();
    s.t.definir("EXCLUIR_SALDO_FORNECEDOR", "1");
    EXPECT_EQ(s.t.v().CalcularReceitaProduto(),
              s.t.v().CalcularValorFornecedor() + receita + sdC("12") + sdC("-100") + sdC("-300"));
    s.t.v().cdsVendasProdutos->Cancel();
}

// The payers of the payment rows, the debit authorisations of card payments to suppliers and
// whether any payment stands.
TEST(VendaSaldos, PagantesEAutorizacoes)
{
    TSaldos s;
    TDmVendaFinanceiroCliente& fc = *s.t.v().PagamentosCliente();
    fc.cds->OpenEmpty();
    EXPECT_TRUE(s.t.v().VendaSemPagamento());
    const auto linha = [&](const char* pagante, const char* nome, bool cancelado, const char* valor = "10",
                           const char* forma = nullptr, const char* lado = nullptr) {
        fc.cds->Append();
        fc.pagante_id->setAsString(QString::fromLatin1(pagante));
        fc.pagante_nome->setAsString(QString::fromUtf8(nome));
        fc.cancelado->setAsBoolean(cancelado);
        fc.liquidado->setAsBoolean(false);
        fc.tipo->setAsString(u"FAT"_s);
        fc.ids->setAsString(QString::fromLatin1(pagante) + QString::fromLatin1(valor));
        fc.valor->setAsCurrency(sdC(valor));
        if (forma) {
            fc.forma_pagamento_id->setAsString(QString::fromLatin1(forma));
            fc.forma_pagamento->setAsString(u"Cartão de Crédito"_s);
            fc.fornecedor_nome->setAsString(u"Hotel Sol"_s);
        }
        if (lado)
            fc.cliente_fornecedor->setAsString(QString::fromLatin1(lado));
        fc.cds->Post();
    };
    linha("p2", "Bruno", false);
    EXPECT_FALSE(s.t.v().MultiplosPagantes());
    // A payer whose rows are all cancelled is no payer.
    linha("p1", "Ana", true);
    EXPECT_FALSE(s.t.v().MultiplosPagantes());
    linha("p1", "Ana", false);
    linha("p3", "Caio", true);
    EXPECT_FALSE(s.t.v().VendaSemPagamento());
    auto pagantes = s.t.v().Pagantes();
    ASSERT_EQ(pagantes.size(), 2u);
    EXPECT_EQ(pagantes[0].ID, u"p1"_s);
    EXPECT_EQ(pagantes[0].Nome, u"Ana"_s);
    EXPECT_EQ(pagantes[0].Codigo, 0);
    EXPECT_EQ(pagantes[1].ID, u"p2"_s);
    EXPECT_TRUE(s.t.v().MultiplosPagantes());

    linha("p1", "Ana", false, "1234,56", FormaPagamentoVendaID::CartaoCredito, "F");
    linha("p1", "Ana", false, "99", FormaPagamentoVendaID::CartaoCredito, "C");
    const auto autorizacoes = s.t.v().PagamentosAutorizacaoDebito();
    ASSERT_EQ(autorizacoes.size(), 1u);
    ASSERT_TRUE(fc.cds->Locate(u"valor"_s, QVariant::fromValue(sdC("1234,56"))));
    // The row's information falls back on its own description ("Cartão de Crédito (Hotel Sol)").
    const QString informacoes = fc.informacoes->AsString();
    ASSERT_FALSE(informacoes.isEmpty());
    EXPECT_EQ(autorizacoes[0].ID, fc.id->AsString());
    EXPECT_EQ(autorizacoes[0].Descricao, u"Hotel Sol - %1 - R$ 1.234,56"_s.arg(informacoes));

    // Seeing a client invoice needs its right in some company.
    auto direitos = std::make_shared<TAutorizacaoFalsa>();
    s.t.v().setAutorizacao(direitos);
    s.t.v().VerificarPermissaoVerFatura();
    fc.cds->Edit();
    fc.financeiro_id->setAsString(u"e1"_s);
    fc.financeiro_tipo->setAsString(u"fatura_cliente"_s);
    fc.cds->Post();
    EXPECT_THROW(s.t.v().VerificarPermissaoVerFatura(), EValidationError);
    EXPECT_EQ(direitos->verificacoes,
              (QStringList{QString::fromLatin1(TDmBaseVendaClient::PermissaoVerFaturaCliente) + u'|'}));
    direitos->direitos << QString::fromLatin1(TDmBaseVendaClient::PermissaoVerFaturaCliente) + u'|';
    EXPECT_NO_THROW(s.t.v().VerificarPermissaoVerFatura());
}

// Boarding taxes count on air lines only.
TEST(VendaSaldos, TaxaDeEmbarque)
{
    for (const char* tipo : {"PA", "DH"}) {
        TVendaMemoria t;
        t.novaLinha(tipo);
        t.definir("PASSAGEIROS", "1");
        t.v().cdsVendasProdutos->Post();
        TDmPassageiroVenda& p = t.passageiro();
        for (const char* taxa : {"35", "40,5"}) {
            p.cds->Append();
            p.NOME_EMISSAO->setAsString(u"ANA SOUZA"_s);
            t.pas("TAXA1").setAsCurrency(sdC(taxa));
            p.cds->Post();
        }
        EXPECT_EQ(t.v().TotalTaxaEmbarque(), qstrcmp(tipo, "PA") == 0 ? sdC("75,5") : Currency()) << tipo;
    }
}
