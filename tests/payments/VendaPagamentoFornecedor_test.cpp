#include "VendaPagamentoTeste.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using F = TFormaPagamentoVenda;

namespace {

// The supplier rows as "Produto:Saldo:SaldoAbs:ValorTotal:ValorPago:Movimento", in row order.
QStringList vfLinhas(TDmVendaPagamentoFornecedor& m)
{
    QStringList r;
    TDataSetHelper::ForEach(*m.cdsSaldo, [&] {
        r << u"%1:%2:%3:%4:%5:%6"_s.arg(m.cdsSaldo->FieldByName(u"Produto"_s).AsString(),
                                        m.cdsSaldoSaldo->AsCurrency().toString(),
                                        m.cdsSaldoSaldoAbs->AsCurrency().toString(),
                                        m.cdsSaldoValorTotal->AsCurrency().toString(),
                                        m.cdsSaldoValorPago->AsCurrency().toString(), m.cdsSaldoMovimento->AsString());
    });
    return r;
}

// Supplier items of lines A and B: A owes the hotel 200.00 (invoice-later) and B holds a fine
// the supplier pays back; one item of A is already paid straight to the supplier.
struct TFornecedorMemoria : TVendaPagamentoMemoria
{
    TFornecedorMemoria()
    {
        fatA = item(fo(), a, "FAT", "-200", VpFornecedorA);
        multaB = item(fo(), b, "MUL", "35", VpRepresentanteB);
        const QString pago = item(fo(), a, "FAT", "-50", VpFornecedorA);
        fo().cds->Locate(u"FINANCEIRO_ITEM_ID"_s, pago);
        fo().cds->Edit();
        fo().FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(u"registro-direto"_s);
        fo().cds->Post();
        item(fo(), op, "FAT", "-10", VpAgencia);
        // Line A's commission: its balance plus revenues is 250.00 to pay.
        irPara(a);
        t.v().cdsVendasProdutos->Edit();
        TDataSetHelper::DefinirValorSemEventos({&t.p("VALOR_COMISSAO")}, QVariant::fromValue(vpC("50")));
        TDataSetHelper::PostSemEventos(*t.v().cdsVendasProdutos);
    }
    QString fatA, multaB;
};

} // namespace

// The open supplier items of every line for an ad-hoc invoice: balance items carry the line's
// balance plus revenues, the others nothing; a negative balance is paid, a positive received.
TEST(VendaPagamentoFornecedor, ItensDoPagamentoAvulso)
{
    TFornecedorMemoria s;
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    int movimentos = 0;
    m->OnMovimentoChange = [&] { ++movimentos; };
    m->AdicionarItensPagamentoAvulso();
    EXPECT_EQ(m->FormaPagamento(), F::fpvFaturar);
    EXPECT_EQ(m->DataSet(), m->cds);
    EXPECT_EQ(vfLinhas(*m), (QStringList{u"OP:-10:10:10:-10:Pagar"_s, u"OU:-200:200:250:-200:Pagar"_s,
                                         u"OU:35:35:0:35:Receber"_s}));
    EXPECT_EQ(m->cdsSaldoValorTotal->DisplayLabel(), u"Saldo + Receitas"_s);
    EXPECT_TRUE(m->cdsSaldoValorTotal->Visible());
    EXPECT_FALSE(m->cdsSaldoSaldo->Visible());
    EXPECT_EQ(m->cdsSaldoSaldoAbs->DisplayLabel(), u"Saldo"_s);
    EXPECT_EQ(m->Descricao(), u"Pagamento Avulso"_s);

    // The option: balance plus revenues, a down payment, the balance.
    m->AtualizarItensGerar(TOpcaoGerar::ogSaldoReceitas);
    EXPECT_EQ(vfLinhas(*m), (QStringList{u"OP:-10:10:10:-10:Pagar"_s, u"OU:-200:200:250:-250:Pagar"_s,
                                         u"OU:35:35:0:0:Receber"_s}));
    // Gerar off and on again takes the option's value.
    ASSERT_TRUE(m->cdsSaldo->Locate(u"ItemID"_s, s.fatA));
    m->cdsSaldo->Edit();
    m->cdsSaldoGerar->setAsBoolean(false);
    EXPECT_EQ(m->cdsSaldoValorPago->AsCurrency(), Currency());
    m->cdsSaldoGerar->setAsBoolean(true);
    EXPECT_EQ(m->cdsSaldoValorPago->AsCurrency(), vpC("-250"));
    m->cdsSaldo->Post();
    m->AtualizarItensGerar(TOpcaoGerar::ogSinal);
    EXPECT_EQ(m->Descricao(), u"Sinal"_s);
    EXPECT_EQ(m->Total(), Currency());
    m->AtualizarItensGerar(TOpcaoGerar::ogSaldo);
    EXPECT_EQ(m->Total(), vpC("-175"));

    // Switching a row's movement turns its sign.
    ASSERT_TRUE(m->cdsSaldo->Locate(u"ItemID"_s, s.multaB));
    m->cdsSaldo->Edit();
    m->cdsSaldoMovimento->setAsString(u"Pagar"_s);
    m->cdsSaldo->Post();
    EXPECT_EQ(m->cdsSaldoValorPago->AsCurrency(), vpC("-35"));
    EXPECT_EQ(movimentos, 1);
    m->cdsSaldo->Edit();
    m->cdsSaldoValorPago->setAsCurrency(vpC("20"));
    m->cdsSaldo->Post();
    EXPECT_EQ(m->cdsSaldoValorPago->AsCurrency(), vpC("-20")) << "a payable stays negative";

    const auto itens = m->ItensFornecedor();
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[1].ID, s.fatA);
    EXPECT_EQ(itens[1].Valor, vpC("-200"));
    EXPECT_EQ(itens[2].ID, s.multaB);
    EXPECT_EQ(itens[2].Valor, vpC("-20"));
    EXPECT_FALSE(itens[2].Conferido);
}

// A supplier payment lists the open invoice-later items; the own operation offers nothing to a
// kind paid straight to the supplier.
TEST(VendaPagamentoFornecedor, NovoPagamentoDoFornecedor)
{
    TFornecedorMemoria s;
    auto m = s.modulo<TDmVendaPagamentoFornecedor>();
    m->NovoPagamento(F::fpvOutrosFornecedor, QString());
    EXPECT_EQ(vfLinhas(*m), QStringList{u"OU:-200:200:-250:-200:Pagar"_s});
    auto t = s.modulo<TDmVendaPagamentoFornecedor>();
    t->NovoPagamento(F::fpvFaturar, QString());
    EXPECT_EQ(t->cdsSaldo->RecordCount(), 2);
    // One line: its open balance in the supplier payment's currency.
    auto u = s.modulo<TDmVendaPagamentoFornecedor>();
    u->NovoPagamento(F::fpvFaturar, s.a);
    EXPECT_EQ(vfLinhas(*u), QStringList{u"OU:-200:200:-250:-200:Pagar"_s});
    EXPECT_EQ(u->cdsSaldoMoeda->AsString(), u"BRL"_s);
}
