#include "VendaServidorTeste.h"

#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

QString cvsSituacao(const QString& VendaID)
{
    return valorDemo("SELECT situacao FROM vendas WHERE id = '" + VendaID.toUtf8() + "'");
}

QString cvsStatus(const QString& LinhaID)
{
    return valorDemo("SELECT status FROM vendas_produtos WHERE vendas_produtos_id = '" + LinhaID.toUtf8() + "'");
}

} // namespace

// A paid sale is closed with its automatic items written, reopened, one line deleted and restored,
// the server holding each state.
TEST_F(VendaServidor, FecharReabrirExcluirERestaurar)
{
    TVendaDuasLinhas s;
    s.v().AdicionarPagamentoFaturar({{s.a, psC("600"), Currency()}, {s.b, psC("400"), Currency()}}, QString());
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    const QString venda = s.v().ID->AsString();

    s.v().Fechar();
    EXPECT_EQ(cvsSituacao(venda), u"F"_s);
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'FAT' AND i.valor = -600"), u"1"_s);
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'FAT' AND i.valor = -400"), u"1"_s);
    EXPECT_EQ(s.contar("i.tipo = 'SAL'"), u"0"_s) << "a paid sale has no client balance";
    TDataSetHelper::ForEach(*s.v().cdsVendasProdutos, [&] {
        EXPECT_TRUE(s.t.p("TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean());
    });

    s.v().Reabrir();
    EXPECT_EQ(cvsSituacao(venda), u"A"_s);
    EXPECT_EQ(s.contar("i.cliente_fornecedor = 'F' AND i.tipo = 'FAT'"), u"2"_s) << "reopening adds nothing";

    ASSERT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.b));
    // A line with payments stays.
    EXPECT_THROW(s.v().MarcarProdutoComoExcluido(), EValidationError);
    EXPECT_EQ(cvsStatus(s.b), u"0"_s);

    // A line without payments is deleted and restored.
    s.v().cdsVendasProdutos->Append();
    for (const char* campo : {"PRODUTO_ID", "FORNECIMENTO_ID", "FORNECEDOR_ID", "TIPO", "PASSAGEIROS", "DATA_INICIO"})
        s.t.p(campo).setValue(s.v().cdsVendasProdutos->Lookup(u"VENDAS_PRODUTOS_ID"_s, s.a, QString::fromLatin1(campo)));
    s.v().cdsVendasProdutos->Post();
    const QString c = s.v().VP_VENDAS_PRODUTOS_ID->AsString();
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    s.v().MarcarProdutoComoExcluido();
    EXPECT_EQ(cvsStatus(c), u"2"_s);
    s.v().RestaurarProduto();
    EXPECT_EQ(cvsStatus(c), u"0"_s);

    // Line A cancelled with a fine of 150 and its supplier balance dropped.
    ASSERT_TRUE(s.v().cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, s.a));
    TDadosCancelamento dados;
    dados.Data = QDate::currentDate();
    dados.Multa = QVariant::fromValue(psC("-150"));
    s.v().ProcessarCancelamento(dados, {TOpcaoCancelarProduto::ocExcluirSaldoFornecedor});
    EXPECT_EQ(cvsStatus(s.a), u"1"_s);
    const QByteArray linhaA = "i.vendas_produtos_id = '" + s.a.toUtf8() + "' AND ";
    EXPECT_EQ(s.contar(linhaA + "i.tipo = 'FAT' AND i.cliente_fornecedor = 'F'"), u"0"_s);
    EXPECT_EQ(s.contar(linhaA + "i.tipo = 'MUL' AND i.valor = -150"), u"1"_s);
}
