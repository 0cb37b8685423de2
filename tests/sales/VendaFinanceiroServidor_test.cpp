/*
 * Runs the financial side of a sale against the demo database. The first two tests save a two-line
 * sale, insert entries and items straight into the tables by SQL, then refresh the sale and
 * compare the payment rows and supplier items it lists; the third opens a sale already in the demo
 * data. Rows inserted or deleted by SQL reach the data sets only through the Atualizar calls, so
 * each check follows a refresh.
 */
#include "VendaServidorTeste.h"

#include "data/HashUtils.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray vfsQ(const QString& s) { return TSQLUtils::FormatarTexto(s).toUtf8(); }

// An entry of the demo company for that person, with extra columns and values.
QString vfsLancamento(const QString& pessoa, const char* colunas = "", const char* valores = "")
{
    // The entry's own value is fixed at 0, as the amounts are given by the items that point to it.
    // Extra columns and values are pasted in as text: both must start with a comma and name the
    // same number of fields.
    return valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, movimento, pessoa_id, valor" +
                     QByteArray(colunas) + ") VALUES (" + vfsQ(financedemo::EmpresaCentral) +
                     ", 'Venda', '2027-06-30', 'C', " + vfsQ(pessoa) + ", 0" + valores +
                     ") RETURNING financeiro_id");
}

QString vfsItem(const QString& linha, const char* lado, const char* tipo, const char* valor, const QString& pessoa,
                const QString& entrada = QString(), const char* forma = nullptr)
{
    // The amount goes in unquoted, so it must be a plain SQL number; the supplier items here are
    // given negative ones. An empty entry or a null form is written as NULL, which leaves the item
    // open or without a form of payment.
    return valorDemo("INSERT INTO financeiro_item (vendas_produtos_id, cliente_fornecedor, tipo, valor, pessoa_id, "
                     "financeiro_id, forma_pagamento_id, vencimento, produto) VALUES (" + vfsQ(linha) + ", '" + lado +
                     "', '" + tipo + "', " + valor + ", " + vfsQ(pessoa) + ", " +
                     (entrada.isEmpty() ? QByteArray("NULL") : vfsQ(entrada)) + ", " +
                     (forma ? "'" + QByteArray(forma) + "'" : QByteArray("NULL")) +
                     ", '2027-07-01', 'Pacote') RETURNING financeiro_item_id");
}

} // namespace

// A sale with a converted cash payment over both lines, a client invoice, a cancelled boleto and
// an open balance lists one payment row for each, with its items, description and state.
TEST_F(VendaServidor, PagamentosDoClienteAgrupados)
{
    TVendaDuasLinhas s;
    // The sale is saved first because the rows inserted below refer to its lines by id.
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    const QString& pagante = s.pagante;

    // The settlement date is what makes the grouped row read as settled further down.
    const QString dinheiro = vfsLancamento(pagante, ", forma_pagamento_id, liquidacao, conta_id",
                                           ", 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998', '2027-06-30', "
                                           "'c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02'");
    executarDemo("INSERT INTO conta_movimento (financeiro_id, conta_id, forma_pagamento_id, data, valor) VALUES (" +
                 vfsQ(dinheiro) + ", " + vfsQ(financedemo::ContaCaixaMatriz) +
                 ", 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998', '2027-06-30', 80)");
    const QString fatura = vfsLancamento(pagante, ", tipo, gerado_sistema", ", 'fatura_cliente', true");
    // It has both a boleto number and the cancelled flag; the cancellation wins, and the row reads
    // "Excluído" instead of "Boleto".
    const QString boleto = vfsLancamento(pagante, ", boleto_numero, cancelado", ", 4321, '1'");
    // Two items on different lines share one entry, so they must come back as a single row of 30 +
    // 50 = 80.
    const QString d1 = vfsItem(s.a, "C", "FAT", "30", pagante, dinheiro);
    const QString d2 = vfsItem(s.b, "C", "FAT", "50", pagante, dinheiro);
    const QString f1 = vfsItem(s.a, "C", "FAT", "100", pagante, fatura);
    const QString b1 = vfsItem(s.b, "C", "FAT", "40", pagante, boleto);
    const QString saldo = vfsItem(s.a, "C", "SAL", "200", pagante);
    // A supplier item of the sale is not a client payment.
    vfsItem(s.a, "F", "FAT", "-500", s.fornecedorA);

    s.v().AtualizarFaturaItem();
    s.v().AtualizarFinanceiroCliente();
    TDmVendaFinanceiroCliente& fc = *s.v().PagamentosCliente();
    ASSERT_TRUE(fc.cds->Active());
    struct Linha
    {
        QString ids, descricao;
        Currency valor;
        bool cancelado, liquidado;
        QString financeiro, id;
    };
    // Keyed by the item ids of each row, so the order in which the rows are listed is not part of
    // this check.
    QMap<QString, Linha> linhas;
    TDataSetHelper::ForEach(*fc.cds, [&] {
        linhas[fc.ids->AsString()] = {fc.ids->AsString(), fc.descricao->AsString(), fc.valor->AsCurrency(),
                                      fc.cancelado->AsBoolean(), fc.liquidado->AsBoolean(), fc.financeiro_id->AsString(),
                                      fc.id->AsString()};
    });
    ASSERT_EQ(linhas.size(), 4);
    QStringList dinheiroIds{d1, d2};
    // A grouped row carries its item ids in ascending order, joined by commas, whatever the order
    // of insertion.
    dinheiroIds.sort();
    const Linha& ld = linhas.value(dinheiroIds.join(u','));
    EXPECT_EQ(ld.descricao, u"Dinheiro"_s);
    EXPECT_EQ(ld.valor, psC("80"));
    EXPECT_TRUE(ld.liquidado);
    EXPECT_FALSE(ld.cancelado);
    EXPECT_EQ(ld.financeiro, dinheiro);
    EXPECT_EQ(linhas.value(f1).descricao, u"Faturado"_s);
    EXPECT_EQ(linhas.value(f1).valor, psC("100"));
    EXPECT_FALSE(linhas.value(f1).liquidado);
    EXPECT_EQ(linhas.value(b1).descricao, u"Excluído"_s);
    EXPECT_TRUE(linhas.value(b1).cancelado);
    EXPECT_EQ(linhas.value(saldo).descricao, u"Saldo"_s);
    EXPECT_EQ(linhas.value(saldo).valor, psC("200"));
    // A balance has no account movement, so its key is the digest of its item id alone.
    EXPECT_EQ(linhas.value(saldo).id, THashUtils::MD5(saldo));

    // The questions the editor asks of them.
    EXPECT_EQ(fc.Saldo(), psC("200"));
    QStringList ativos = fc.FinanceiroAtivoIDs();
    ativos.sort();
    // The cancelled boleto is left out, and the balance has no entry to contribute.
    QStringList esperados{dinheiro, fatura};
    esperados.sort();
    EXPECT_EQ(ativos, esperados);
    EXPECT_TRUE(fc.BoletoIDs().isEmpty());
    // A successful search leaves the data set on the row it found, which the next line relies on
    // to read the invoice's entry.
    ASSERT_TRUE(fc.ExistePagamentoFaturar());
    EXPECT_EQ(fc.financeiro_id->AsString(), fatura);
    EXPECT_FALSE(fc.ExistePagamentoNaoConvertido());
    const auto pagantes = s.v().Pagantes();
    // Every client item has the same payer, who is listed once.
    ASSERT_EQ(pagantes.size(), 1u);
    EXPECT_EQ(pagantes[0].ID.trimmed(), pagante);
    EXPECT_FALSE(s.v().VendaSemPagamento());
    // The payments and the balance of the sale from its items.
    EXPECT_EQ(s.v().SALDO->AsCurrency(), psC("200"));
    // 30 + 50 + 100 = 180: the cancelled boleto of 40, the open balance of 200 and the supplier's
    // -500 stay out.
    EXPECT_EQ(s.v().PAGAMENTOS->AsCurrency(), psC("180"));
}

// The supplier items of the sale list settled first, then invoiced, then the rest; one removed
// by another user leaves the refreshed list on its first row.
TEST_F(VendaServidor, ItensDoFornecedorOrdenados)
{
    TVendaDuasLinhas s;
    ASSERT_EQ(s.v().ApplyUpdates(), 0);
    const QString& fa = s.fornecedorA;
    const QString faturada = vfsLancamento(fa);
    const QString paga = vfsLancamento(fa, ", liquidacao", ", '2027-06-30'");
    const QString aberto = vfsItem(s.a, "F", "FAT", "-300", fa);
    const QString faturado = vfsItem(s.a, "F", "FAT", "-200", fa, faturada);
    // This item has no entry, yet it must list as settled because of its form of payment.
    const QString cartao = vfsItem(s.b, "F", "FAT", "-100", s.fornecedorB, QString(), FormaPagamentoVendaID::CartaoCredito);
    const QString liquidado = vfsItem(s.b, "F", "FAT", "-50", s.fornecedorB, paga);
    vfsItem(s.a, "C", "SAL", "600", s.pagante);

    s.v().AtualizarFinanceiroFornecedor();
    TDmVendaFinanceiroFornecedor& ff = *s.v().FinanceiroFornecedorVenda();
    QStringList ordem, situacoes;
    TDataSetHelper::ForEach(*ff.cds, [&] {
        ordem << ff.FINANCEIRO_ITEM_ID->AsString().trimmed();
        situacoes << ff.SITUACAO->AsString();
    });
    ASSERT_EQ(ordem.size(), 4);
    // No order is required between the two settled items, so both sides are sorted before
    // comparing; the invoiced and the open item have fixed places after them.
    QStringList liquidados = ordem.mid(0, 2), esperados{cartao, liquidado};
    liquidados.sort();
    esperados.sort();
    EXPECT_EQ(liquidados, esperados);
    EXPECT_EQ(ordem.mid(2), (QStringList{faturado, aberto}));
    EXPECT_EQ(situacoes, (QStringList{u"Liquidado"_s, u"Liquidado"_s, u"Faturado"_s, u"Não Faturado"_s}));
    // IsPagamentoCartao answers for the current row, so the card item is selected first.
    ASSERT_TRUE(ff.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, cartao));
    EXPECT_EQ(ff.cds->FieldByName(u"TIPO_DESCRICAO"_s).AsString(), u"Cartão de Crédito"_s);
    EXPECT_TRUE(ff.IsPagamentoCartao());

    // The current row kept across a refresh; gone, the first row.
    ASSERT_TRUE(ff.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, faturado));
    s.v().AtualizarFinanceiroFornecedor();
    EXPECT_EQ(ff.FINANCEIRO_ITEM_ID->AsString().trimmed(), faturado);
    // Deleted behind the loaded list, as another user would do it; the list notices only at the
    // next refresh.
    executarDemo("DELETE FROM financeiro_item WHERE financeiro_item_id = " + vfsQ(faturado));
    s.v().AtualizarFinanceiroFornecedor();
    EXPECT_EQ(ff.cds->RecordCount(), 3);
    EXPECT_EQ(ff.cds->RecNo(), 1);
}

// The demo sale of the payments tab: three lines (an own operation, one through a representative),
// their open balances and a refund, as the payment rows and supplier items list them.
TEST_F(VendaServidor, VendaDemonstracaoDosPagamentos)
{
    TVendaTeste t;
    // The database derives the sale's id from a fixed text, so the test finds the seeded sale
    // without holding a literal id.
    ASSERT_TRUE(t.v().AbrirVenda(valorDemo("SELECT md5('demo-financeiro-venda')::uuid::text")));
    EXPECT_EQ(t.v().NUMERO->AsInteger(), 88001);
    EXPECT_EQ(t.v().cdsVendasProdutos->RecordCount(), 3);
    EXPECT_TRUE(t.v().ExisteProdutoOperacaoPropria());
    t.v().AtualizarFinanceiro();
    EXPECT_EQ(t.v().SaldoCliente(), psC("2900"));
    TDmVendaFinanceiroCliente& fc = *t.v().PagamentosCliente();
    QStringList descricoes;
    Currency total;
    TDataSetHelper::ForEach(*fc.cds, [&] {
        descricoes << fc.descricao->AsString();
        total += fc.valor->AsCurrency();
    });
    // Only the set of descriptions matters here, not the order of the rows.
    descricoes.sort();
    EXPECT_EQ(descricoes, (QStringList{u"Reembolso"_s, u"Saldo"_s}));
    // The refund enters with a negative value: 2900 of balance - 30 = 2870, while Saldo below
    // still gives the 2900 alone.
    EXPECT_EQ(total, psC("2870"));
    EXPECT_EQ(fc.Saldo(), psC("2900"));
    const auto pagantes = t.v().Pagantes();
    ASSERT_EQ(pagantes.size(), 1u);
    EXPECT_EQ(pagantes[0].Nome, u"Marcos Vieira Campos"_s);
    EXPECT_EQ(t.v().FinanceiroFornecedorVenda()->cds->RecordCount(), 2);
    // Drops whatever is still pending in the opened sale instead of saving it, as other tests may
    // read the same demo data.
    t.v().CancelUpdates();
}
