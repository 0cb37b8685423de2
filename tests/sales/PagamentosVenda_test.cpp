/*
 * Exercises, on a sale held in memory, how a payment spread over sale lines becomes client items,
 * supplier items and payment records. TPg builds an open sale with two lines; a test fills a
 * payment record where the payment kind needs one, calls the sale module, then reads both item
 * datasets and the records back as plain snapshots. The items, the records and the current line
 * are shared state: the item primitives write on the current line, and an item can link to the
 * record at hand. Later tests cover refunds, closed sales, changes to saved payments, and the
 * rules that lock a sale's payer and company.
 */
#include "ErroTeste.h"
#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "platform/Exception.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Four distinct keys, so that a comparison of the person on an item or record tells the supplier,
// the representative and the payer apart. Line A has no representative and line B has one, which
// makes the two lines take different persons from the same call.
const char* const FornecedorA = "e0000000-0000-4000-8000-00000000000a";
const char* const FornecedorB = "e0000000-0000-4000-8000-00000000000b";
const char* const RepresentanteB = "e0000000-0000-4000-8000-0000000000b1";
const char* const OutroPagante = "e0000000-0000-4000-8000-0000000000c1";
const QDate DataDaVenda(2027, 2, 1);

// The sale module with the line close observed.
class TVendaPagamentos : public TDmBaseVendaClient
{
public:
    using TDmBaseVendaClient::TDmBaseVendaClient;
    // Replaces the module's own closing of a line with a note of its key, so the base work does
    // not run here. The list keeps order and repeats: two payments on line A and one on line B
    // read as A, A, B.
    void FecharProdutoAtual() override { fechados << VP_VENDAS_PRODUTOS_ID->AsString(); }
    QStringList fechados;
};

// Amounts are written as text with a decimal comma, as in "42,5", which keeps binary floating
// point out of the expected values.
Currency pgC(const char* v) { return vmMoeda(v); }

// One item as the tests compare it.
struct TItemVisto
{
    // The fields are filled by position in TPg::itens, and the first five share one type, so a
    // changed order here would compile and swap values without notice. An empty pagamento means
    // the item is linked to no record.
    QString linha, tipo, pessoa, pagamento, forma;
    Currency valor;
    // Invalid when the item has no due date.
    QDate vencimento;
    // The agency's card fee of the item, read from TAXA_CARTAO_AGENCIA.
    Currency taxa;
};

// An open sale of 2027-02-01 with line A (supplier A) and line B (supplier B through a
// representative), in memory.
struct TPg
{
    // The factory makes the sale module a TVendaPagamentos, and the cast in v() depends on that.
    // The optional rights object is handed on to the in-memory sale.
    explicit TPg(std::shared_ptr<IAutorizacao> direitos = nullptr)
        : t(std::move(direitos), [] { return TCustomDM::Criar<TVendaPagamentos>(); })
    {
        // A payment without a due date of its own falls due on the sale date, so a fixed date lets
        // the tests compare due dates exactly.
        t.v().cdsVendas->Edit();
        t.v().DATA_VENDA->setAsDate(DataDaVenda);
        t.v().cdsVendas->Post();
        a = linha(FornecedorA, nullptr);
        b = linha(FornecedorB, RepresentanteB);
        // Supplier invoices by hand.
        fo().FaturaFornecedorAutomatica = [] { return false; };
        // As if saved and changed since: no card fee is pending before a payment.
        t.v().cdsVendasProdutos->MergeChangeLog();
        t.v().cdsVendasProdutos->Edit();
        t.definir("DOCUMENTO", "LOC1");
        t.v().cdsVendasProdutos->Post();
        // Cleared as the last step, so that a test finds in the list just the lines its own calls
        // close.
        v().fechados.clear();
    }
    // Adds a line of total 100 to the sale and returns its key. With a null representative, an
    // automatic supplier item goes to the supplier; otherwise it goes to the representative. The
    // tests with two sales call it again while the second sale is current, to get a line that
    // belongs to that one.
    QString linha(const char* fornecedor, const char* representante)
    {
        t.novaLinha();
        t.definir("TOTAL_PRODUTOS", "100");
        t.definir("FORNECEDOR_ID", fornecedor);
        if (representante) {
            t.definir("REPRESENTACAO_ID", "e0000000-0000-4000-8000-0000000000r1");
            t.definir("REPRESENTANTE_ID", representante);
        }
        t.v().cdsVendasProdutos->Post();
        return t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    }
    // Valid because the constructor's factory creates the module with this very type.
    TVendaPagamentos& v() { return static_cast<TVendaPagamentos&>(t.v()); }
    TDmFinanceiroItemCliente& ic() { return *v().ItensCliente(); }
    TDmFinanceiroItemFornecedor& fo() { return *v().ItensFornecedor(); }
    TDmFinanceiroItemPagamento& pg() { return *v().DadosPagamento(); }
    // The item primitives take no line argument and write on the current line, so the tests call
    // this before them. The payment methods receive the line keys in their product list instead.
    void irPara(const QString& linha) { v().cdsVendasProdutos->FindRecordByPK(linha); }

    // Every item of a side, whatever line is current, in row order.
    std::vector<TItemVisto> itens(TDmFinanceiroItemClient& m)
    {
        // The item datasets follow the current sale line, so the filter is lifted to see the rows
        // of both lines. The result is a copy: a test has to call this again after a change. A
        // null due date becomes an invalid QDate, which the cheque test relies on.
        std::vector<TItemVisto> r;
        TDataSetHelper::ForEachSemFiltro(*m.cds, [&] {
            r.push_back({m.VENDAS_PRODUTOS_ID->AsString(), m.TIPO->AsString(), m.PESSOA_ID->AsString(),
                         m.FINANCEIRO_ITEM_PAGAMENTO_ID->AsString(), m.FORMA_PAGAMENTO_ID->AsString(),
                         m.VALOR->AsCurrency(), m.VENCIMENTO->IsNull() ? QDate() : m.VENCIMENTO->AsDate(),
                         m.TAXA_CARTAO_AGENCIA->AsCurrency()});
        });
        return r;
    }
    // A payment record's fields as text, by name.
    struct TRegistro
    {
        // A name that was not collected yields an empty QVariant, which reads as an empty text and
        // looks the same as a null field. A field must therefore be listed in registros() before a
        // test compares it.
        QVariantMap m;
        QVariant operator[](const char* nome) const { return m.value(QString::fromLatin1(nome)); }
        QVariant operator[](const QString& nome) const { return m.value(nome); }
    };
    // The payment records in row order.
    std::vector<TRegistro> registros()
    {
        std::vector<TRegistro> r;
        TDataSetHelper::ForEachSemFiltro(*pg().cds, [&] {
            QVariantMap m;
            // Everything is taken as text, nulls included. Amounts and due dates are compared
            // through their typed fields in the tests, so their text format does not matter.
            for (const char* nome : {"FINANCEIRO_ITEM_PAGAMENTO_ID", "CLIENTE_FORNECEDOR", "FORMA_PAGAMENTO_ID",
                                     "PESSOA_ID", "PAGANTE_ID", "VALOR", "VENCIMENTO", "BANCO", "CHEQUE_NUMERO",
                                     "CPF_CNPJ"})
                m[QString::fromLatin1(nome)] = pg().cds->FieldByName(QString::fromLatin1(nome)).AsString();
            r.push_back({m});
        });
        return r;
    }
    // A payment record being entered, as a payment form leaves it.
    void novoRegistro(const char* numero = nullptr)
    {
        // The record is left in insert, not posted, because the payments that complete a record
        // expect to find it that way. Its key is already filled at this point, so items can link
        // to it before it is posted.
        pg().cds->Append();
        if (numero)
            pg().NUMERO->setAsString(QString::fromLatin1(numero));
    }

    TVendaMemoria t;
    QString a, b;
};

QString pgTexto(const char* s) { return QString::fromLatin1(s); }

} // namespace

TEST(PagamentosVenda, IdsDasFormasDePagamento)
{
    // The sale and the payment-methods module each declare these ids. A record written with one
    // set is compared with the other, so the texts must agree; EXPECT_STREQ compares the contents
    // and not the pointers.
    const std::pair<const char*, const char*> ids[] = {
        {FormaPagamentoVendaID::CartaoCredito, TDmFormaPagamento::CartaoCredito},
        {FormaPagamentoVendaID::CartaoDebito, TDmFormaPagamento::CartaoDebito},
        {FormaPagamentoVendaID::Cheque, TDmFormaPagamento::Cheque},
        {FormaPagamentoVendaID::Boleto, TDmFormaPagamento::Boleto},
        {FormaPagamentoVendaID::Credito, TDmFormaPagamento::Credito},
        {FormaPagamentoVendaID::OutrosFornecedor, TDmFormaPagamento::OutrosFornecedor},
        {FormaPagamentoVendaID::Deposito, TDmFormaPagamento::Deposito},
        {FormaPagamentoVendaID::Dinheiro, TDmFormaPagamento::Dinheiro},
    };
    for (const auto& [venda, financeiro] : ids)
        EXPECT_STREQ(venda, financeiro);
}

// The client item primitive: what each type writes on the current line.
TEST(PagamentosVenda, ItemCliente)
{
    TPg t;
    t.irPara(t.a);
    // Two invoice-later amounts are two items; two balance amounts end in one.
    t.v().AdicionarItemCliente(pgC("10"), u"FAT"_s);
    t.v().AdicionarItemCliente(pgC("15"), u"FAT"_s);
    t.v().AdicionarItemCliente(pgC("30"), u"SAL"_s);
    // Joins the balance already on the line: 30 + 12,5 = 42,5 in a single row.
    t.v().AdicionarItemCliente(pgC("12,5"), u"SAL"_s);
    // Zero amounts write no row for either type, so the count stays at three: 10, 15 and the
    // balance of 42,5.
    t.v().AdicionarItemCliente(Currency(), u"FAT"_s);
    t.v().AdicionarItemCliente(Currency(), u"SAL"_s);
    auto itens = t.itens(t.ic());
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].valor, pgC("10"));
    EXPECT_EQ(itens[1].valor, pgC("15"));
    EXPECT_EQ(itens[2].tipo, u"SAL"_s);
    EXPECT_EQ(itens[2].valor, pgC("42,5"));
    for (const TItemVisto& i : itens) {
        EXPECT_EQ(i.linha, t.a);
        EXPECT_EQ(i.pessoa, QString::fromLatin1(PaganteComRegra));
    }
    EXPECT_EQ(t.ic().VENDA_ID->AsString(), t.v().ID->AsString());
    EXPECT_EQ(t.ic().MOEDA->AsString(), u"BRL"_s);
    EXPECT_EQ(t.ic().CLIENTE_FORNECEDOR->AsString(), u"C"_s);
    // A balance amount that brings the open balance to 0 deletes it.
    t.v().AdicionarItemCliente(pgC("-42,5"), u"SAL"_s);
    // 42,5 - 42,5 = 0 removes the balance row and leaves the two "FAT" items alone.
    itens = t.itens(t.ic());
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].tipo, u"FAT"_s);
    EXPECT_EQ(itens[1].tipo, u"FAT"_s);
    // A balance on another line is that line's own.
    t.v().AdicionarItemCliente(pgC("5"), u"SAL"_s);
    t.irPara(t.b);
    t.v().AdicionarItemCliente(pgC("7"), u"SAL"_s);
    // Now 10, 15 and a balance of 5 on line A, plus a balance of 7 on line B. Had the balances
    // been joined across lines there would be three rows, the last one of 12.
    itens = t.itens(t.ic());
    ASSERT_EQ(itens.size(), 4u);
    EXPECT_EQ(itens[3].linha, t.b);
    EXPECT_EQ(itens[3].valor, pgC("7"));

    // With a payment record at hand, only "FAT" items point to it.
    t.novoRegistro();
    // Set while the record is still being entered: the item copies both the record's key and its
    // payment method from the unposted row.
    t.pg().FORMA_PAGAMENTO_ID->setAsString(pgTexto(FormaPagamentoVendaID::Cheque));
    const QString registro = t.pg().FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    ASSERT_FALSE(registro.isEmpty());
    t.v().AdicionarItemCliente(pgC("20"), u"FAT"_s);
    EXPECT_EQ(t.ic().FINANCEIRO_ITEM_PAGAMENTO_ID->AsString(), registro);
    EXPECT_EQ(t.ic().FORMA_PAGAMENTO_ID->AsString(), pgTexto(FormaPagamentoVendaID::Cheque));
    // Same amount and same record at hand; only the type differs, and the refund stays without a
    // link.
    t.v().AdicionarItemCliente(pgC("20"), u"RMB"_s);
    EXPECT_TRUE(t.ic().FINANCEIRO_ITEM_PAGAMENTO_ID->IsNull());
    // A balance never joins an item linked to a payment.
    TPg outra;
    // A separate sale keeps the rows above out of the count. The balance of 5 is linked by hand to
    // a key, and the next balance of 1 must then open a second row instead of raising the first to
    // 6.
    outra.irPara(outra.a);
    outra.v().AdicionarItemCliente(pgC("5"), u"SAL"_s);
    outra.ic().cds->Edit();
    outra.ic().FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(registro);
    outra.ic().cds->Post();
    outra.v().AdicionarItemCliente(pgC("1"), u"SAL"_s);
    EXPECT_EQ(outra.itens(outra.ic()).size(), 2u);
}

// The supplier item primitive: person, currency, merge and the zero "CVC" item.
TEST(PagamentosVenda, ItemFornecedor)
{
    TPg t;
    t.irPara(t.a);
    // An amount of zero writes nothing, and the caller learns this from the empty ID of the
    // returned item. The "CVC" type below is the exception: its zero item is a real row with a
    // key.
    EXPECT_TRUE(t.v().AdicionarItemFornecedor(Currency(), u"FAT"_s, TPessoaSaldo::psAutomatico, QString(), false, QDate())
                    .ID.isEmpty());
    EXPECT_EQ(t.fo().cds->RecordCount(), 0);
    const TItemPagamento cvc =
        t.v().AdicionarItemFornecedor(Currency(), u"CVC"_s, TPessoaSaldo::psAutomatico, u"Extrato"_s, false, QDate());
    EXPECT_FALSE(cvc.ID.isEmpty());
    EXPECT_EQ(cvc.Tipo, u"CVC"_s);
    EXPECT_EQ(cvc.Valor, Currency());
    EXPECT_EQ(t.fo().DESCRICAO->AsString(), u"Extrato"_s);
    // An invalid issue date is stored as null, not replaced by the sale date or today.
    EXPECT_TRUE(cvc.Emissao.isNull());

    // The representative is the person of an automatic item; the supplier when asked for.
    t.irPara(t.b);
    const TItemPagamento rep = t.v().AdicionarItemFornecedor(pgC("-50"), u"FAT"_s, TPessoaSaldo::psAutomatico, QString(),
                                                             false, QDate(2027, 2, 3));
    EXPECT_EQ(rep.PessoaID, pgTexto(RepresentanteB));
    EXPECT_EQ(rep.ProdutoID, t.b);
    EXPECT_EQ(rep.Emissao.toDate(), QDate(2027, 2, 3));
    EXPECT_EQ(t.fo().MOEDA->AsString(), u"BRL"_s);
    EXPECT_EQ(t.fo().CLIENTE_FORNECEDOR->AsString(), u"F"_s);
    EXPECT_EQ(t.fo().EMPRESA_ID->AsString(), t.v().EMPRESA_ID->AsString());
    EXPECT_TRUE(t.fo().VENDA_ID->IsNull());
    // Line B has a representative, yet psFornecedor puts the supplier itself on the item, where
    // psAutomatico chose the representative just above.
    const TItemPagamento forn =
        t.v().AdicionarItemFornecedor(pgC("-5"), u"MUL"_s, TPessoaSaldo::psFornecedor, QString(), false, QDate());
    EXPECT_EQ(forn.PessoaID, pgTexto(FornecedorB));

    // Merged into the open item of the type, which is deleted when it comes to 0.
    const TItemPagamento somado =
        t.v().AdicionarItemFornecedor(pgC("-20"), u"FAT"_s, TPessoaSaldo::psAutomatico, QString(), true, QDate());
    // With the merge flag set, -50 and -20 become -70 in the same row, which keeps its key. The
    // next call adds 70, brings it to 0 and deletes the row. The "MUL" item of -5 on the same line
    // is of another type and is not touched.
    EXPECT_EQ(somado.ID, rep.ID);
    EXPECT_EQ(somado.Valor, pgC("-70"));
    t.v().AdicionarItemFornecedor(pgC("70"), u"FAT"_s, TPessoaSaldo::psAutomatico, QString(), true, QDate());
    const auto itens = t.itens(t.fo());
    // What is left is the zero "CVC" item of line A and the "MUL" item of line B.
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].tipo, u"CVC"_s);
    EXPECT_EQ(itens[1].tipo, u"MUL"_s);

    // A line in another currency (an import can set one) gets no supplier item, in any build.
    t.irPara(t.a);
    // The product name is set as well because the message quotes it together with the currency, so
    // that a user can find the line.
    t.v().cdsVendasProdutos->Edit();
    t.t.definir("MOEDA_VENDA", "USD");
    t.t.p("PRODUTO").setAsString(u"Hotel em Lisboa"_s);
    t.v().cdsVendasProdutos->Post();
    const auto erro = vrErro([&] {
        t.v().AdicionarItemFornecedor(pgC("-10"), u"FAT"_s, TPessoaSaldo::psAutomatico, QString(), false, QDate());
    });
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Itens do fornecedor só podem ser gerados em BRL (produto Hotel em Lisboa, moeda USD)."_s);
    // Still the two earlier items: the refusal comes without leaving a half-written row behind.
    EXPECT_EQ(t.itens(t.fo()).size(), 2u);
}

// Client-side kinds: the items written per line, their due date, payer, link and fee.
TEST(PagamentosVenda, PagamentosDoCliente)
{
    // Each row of the table runs on a fresh sale. The expected fields describe the single client
    // item that the payment must leave.
    struct TCaso
    {
        const char* nome;
        std::function<void(TPg&, const std::vector<TProdutoPagamento>&)> pagar;
        const char* tipo;
        const char* pessoa; // nullptr: the sale's payer
        QDate vencimento;
        bool registro;  // a payment record is at hand
        bool vinculado; // linked to it
    };
    const TCaso casos[] = {
        {"faturar, pagante da venda", [](TPg& t, const auto& p) { t.v().AdicionarPagamentoFaturar(p, QString()); },
         "FAT", nullptr, DataDaVenda, false, false},
        {"faturar, outro pagante",
         [](TPg& t, const auto& p) { t.v().AdicionarPagamentoFaturar(p, pgTexto(OutroPagante)); }, "FAT",
         OutroPagante, DataDaVenda, false, false},
        {"faturar com dados",
         [](TPg& t, const auto& p) {
             TDadosPagamento d;
             d.PaganteID = pgTexto(OutroPagante);
             d.Vencimento = QDate(2027, 3, 15);
             d.Descricao = u"Fatura de março"_s;
             d.CentroDeCusto = u"Eventos"_s;
             t.v().AdicionarPagamentoFaturar(p, d);
             EXPECT_EQ(t.ic().DESCRICAO->AsString(), u"Fatura de março"_s);
             EXPECT_EQ(t.ic().CENTRO_CUSTO->AsString(), u"Eventos"_s);
         },
         "FAT", OutroPagante, QDate(2027, 3, 15), false, false},
        {"faturar com cheque do cliente", [](TPg& t, const auto& p) { t.v().AdicionarPagamentoFaturar(p, QString()); },
         "FAT", nullptr, DataDaVenda, true, true},
        {"retido pelo intermediário", [](TPg& t, const auto& p) { t.v().AdicionarPagamentoRetidoIntermediario(p); },
         "REI", nullptr, DataDaVenda, true, false},
        {"crédito na agência",
         [](TPg& t, const auto& p) {
             // Opened inside the call, not through the registro flag, because that path posts the
             // record first. Here the payment receives it still in insert, fills it and posts it.
             t.novoRegistro();
             t.v().AdicionarPagamentoCreditoAgencia(p, QString());
         },
         "FAT", nullptr, DataDaVenda, false, true},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TPg t;
        // A record the payment form filled: only "FAT" items link to it.
        if (c.registro) {
            t.novoRegistro();
            // A person other than the sale's payer, on purpose: the item must still take its
            // person from the payment call or the sale, not from the record it links to.
            t.pg().PESSOA_ID->setAsString(pgTexto(OutroPagante));
            t.pg().cds->Post();
        }
        // Line B comes with an amount of 0. It must get no item and must not be closed, so one
        // item of 100 with a fee of 3,5 on line A is the whole result.
        const std::vector<TProdutoPagamento> produtos{{t.a, pgC("100"), pgC("3,5")}, {t.b, Currency(), Currency()}};
        c.pagar(t, produtos);
        const auto itens = t.itens(t.ic());
        ASSERT_EQ(itens.size(), 1u);
        EXPECT_EQ(itens[0].linha, t.a);
        EXPECT_EQ(itens[0].tipo, pgTexto(c.tipo));
        EXPECT_EQ(itens[0].valor, pgC("100"));
        EXPECT_EQ(itens[0].taxa, pgC("3,5"));
        EXPECT_EQ(itens[0].vencimento, c.vencimento);
        EXPECT_EQ(itens[0].pessoa, c.pessoa ? pgTexto(c.pessoa) : QString::fromLatin1(PaganteComRegra));
        EXPECT_EQ(!itens[0].pagamento.isEmpty(), c.vinculado);
        // Only the line paid is closed; nothing for the supplier.
        EXPECT_EQ(t.v().fechados, QStringList{t.a});
        EXPECT_EQ(t.fo().cds->RecordCount(), 0);
    }

    // The agency credit records the whole payment on a client record.
    TPg t;
    t.novoRegistro();
    // The record's amount is the sum of the products, 100 + 0 = 100, and the payment posts the
    // record itself, hence the browse state below.
    t.v().AdicionarPagamentoCreditoAgencia({{t.a, pgC("100"), Currency()}, {t.b, Currency(), Currency()}}, QString());
    const auto r = t.registros();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(t.pg().cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(r[0]["CLIENTE_FORNECEDOR"].toString(), u"C"_s);
    EXPECT_EQ(r[0]["FORMA_PAGAMENTO_ID"].toString(), pgTexto(FormaPagamentoVendaID::Credito));
    EXPECT_EQ(r[0]["PESSOA_ID"].toString(), QString::fromLatin1(PaganteComRegra));
    EXPECT_EQ(t.pg().VALOR->AsCurrency(), pgC("100"));
    EXPECT_EQ(t.pg().cds->FieldByName(u"VENCIMENTO"_s).AsDate(), DataDaVenda);
    EXPECT_EQ(t.itens(t.ic())[0].pagamento, r[0]["FINANCEIRO_ITEM_PAGAMENTO_ID"].toString());
    // Lines the sale does not hold are refused by the lookup.
    const auto erro = vrErro([&] { t.v().AdicionarPagamentoFaturar({{u"nao-existe"_s, pgC("1"), Currency()}}, QString()); });
    // vrErro returns the message of the error raised, so an empty result would mean that the
    // unknown line was accepted. Only the start of the text is compared, as the rest depends on
    // the lookup.
    ASSERT_TRUE(erro.has_value());
    EXPECT_TRUE(erro->startsWith(u"Registro não encontrado: "_s)) << erro->toStdString();
}

// The kinds paid straight to the supplier: client item, negated supplier item and the record.
TEST(PagamentosVenda, PagamentosAoFornecedor)
{
    // The kinds share one check because they differ in just two results: the payment method and
    // whether the record names a payer.
    struct TCaso
    {
        const char* nome;
        std::function<void(TPg&, const std::vector<TProdutoPagamento>&)> pagar;
        const char* forma;
        const char* pagante; // of the record; nullptr: none
    };
    const TCaso casos[] = {
        {"cartão ao fornecedor",
         [](TPg& t, const auto& p) { t.v().AdicionarPagamentoCartaoFornecedor(p, QString()); },
         FormaPagamentoVendaID::CartaoCredito, PaganteComRegra},
        {"cartão de outro pagante",
         [](TPg& t, const auto& p) { t.v().AdicionarPagamentoCartaoFornecedor(p, pgTexto(OutroPagante)); },
         FormaPagamentoVendaID::CartaoCredito, OutroPagante},
        {"crédito no fornecedor", [](TPg& t, const auto& p) { t.v().AdicionarPagamentoCreditoFornecedor(p); },
         FormaPagamentoVendaID::Credito, nullptr},
        {"outros ao fornecedor", [](TPg& t, const auto& p) { t.v().AdicionarPagamentoOutrosFornecedor(p); },
         FormaPagamentoVendaID::OutrosFornecedor, nullptr},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TPg t;
        // One record serves both calls below: the empty payment must leave it usable for the real
        // one.
        t.novoRegistro("4111111111111234");
        c.pagar(t, {}); // nothing paid: the record stays in edit
        EXPECT_EQ(t.pg().cds->State(), TDataSetState::dsInsert);
        // The card fee calculation becomes due only once something was paid; the same check turns
        // true at the end of the case.
        EXPECT_FALSE(t.v().DeveCalcularTaxas());
        // Gives client items of 60 and 40, supplier items of -60 and -40, and a record of 100 that
        // all four link to.
        c.pagar(t, {{t.a, pgC("60"), Currency()}, {t.b, pgC("40"), Currency()}});
        const auto r = t.registros();
        ASSERT_EQ(r.size(), 1u);
        const QString registro = r[0]["FINANCEIRO_ITEM_PAGAMENTO_ID"].toString();
        EXPECT_EQ(t.pg().cds->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(r[0]["CLIENTE_FORNECEDOR"].toString(), u"F"_s);
        EXPECT_EQ(r[0]["FORMA_PAGAMENTO_ID"].toString(), pgTexto(c.forma));
        EXPECT_EQ(t.pg().VALOR->AsCurrency(), pgC("100"));
        EXPECT_EQ(t.pg().cds->FieldByName(u"VENCIMENTO"_s).AsDate(), DataDaVenda);
        // The person of the last line's supplier item.
        EXPECT_EQ(r[0]["PESSOA_ID"].toString(), pgTexto(RepresentanteB));
        // The card records who pays: the person passed in or, with an empty one, the sale's payer.
        // The credit and the other payments leave the payer empty.
        EXPECT_EQ(r[0]["PAGANTE_ID"].toString(), c.pagante ? pgTexto(c.pagante) : QString());
        const auto clientes = t.itens(t.ic());
        ASSERT_EQ(clientes.size(), 2u);
        const auto fornecedores = t.itens(t.fo());
        ASSERT_EQ(fornecedores.size(), 2u);
        // Items are written in the order of the products, so position i on the client side and on
        // the supplier side belongs to the same line.
        const std::pair<QString, const char*> linhas[] = {{t.a, FornecedorA}, {t.b, RepresentanteB}};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(clientes[i].linha, linhas[i].first);
            EXPECT_EQ(clientes[i].tipo, u"FAT"_s);
            EXPECT_EQ(clientes[i].vencimento, DataDaVenda);
            EXPECT_EQ(clientes[i].pagamento, registro);
            EXPECT_EQ(clientes[i].forma, pgTexto(c.forma));
            EXPECT_EQ(fornecedores[i].linha, linhas[i].first);
            EXPECT_EQ(fornecedores[i].tipo, u"FAT"_s);
            EXPECT_EQ(fornecedores[i].valor, Currency() - clientes[i].valor);
            EXPECT_EQ(fornecedores[i].pessoa, pgTexto(linhas[i].second));
            EXPECT_EQ(fornecedores[i].pagamento, registro);
        }
        EXPECT_EQ(clientes[0].valor, pgC("60"));
        EXPECT_EQ(clientes[1].valor, pgC("40"));
        EXPECT_EQ(t.v().fechados, (QStringList{t.a, t.b}));
        EXPECT_TRUE(t.v().DeveCalcularTaxas());
    }

    // A record the payment form did not open is a caller's fault.
    TPg t;
    // The payment does not open the record dataset on its own. Calling it with the dataset closed
    // is a programming error and raises an assertion, not a message for the user.
    t.pg().cds->Close();
    EXPECT_THROW(t.v().AdicionarPagamentoOutrosFornecedor({{t.a, pgC("1"), Currency()}}), EAssertionFailed);
}

// Two cheques paid straight to the supplier: one record each, linked to its own items only.
TEST(PagamentosVenda, ChequesAoFornecedor)
{
    TPg t;
    // A half-typed record is dropped: the cheques rebuild the dataset.
    t.novoRegistro();
    TParcelaVenda c1;
    c1.ChequeNumero = 101;
    // Given as a number here and as text for the second cheque; both read back as text, and the
    // zeros in front of "001" must survive.
    c1.ChequeBanco = 341;
    c1.ChequeCpfCnpj = u"12345678909"_s;
    c1.Vencimento = QDate(2027, 3, 1);
    c1.PaganteID = pgTexto(OutroPagante);
    c1.Produtos = {{t.a, pgC("70"), Currency()}};
    TParcelaVenda c2;
    c2.ChequeNumero = 102;
    c2.ChequeBanco = u"001"_s;
    c2.ChequeCpfCnpj = u"98765432100"_s;
    c2.Vencimento = QDate(2027, 4, 1);
    // The cheque is worth 30 + 50 = 80. The last product has no amount, so it adds no item and
    // does not close line B a second time.
    c2.Produtos = {{t.a, pgC("30"), Currency()}, {t.b, pgC("50"), Currency()}, {t.b, Currency(), Currency()}};
    // The products passed beside the cheques leave no trace: no item or record of 999 appears,
    // because the amounts come from the Produtos of each cheque.
    t.v().AdicionarPagamentoChequeFornecedor({{t.a, pgC("999"), Currency()}}, {c1, c2});

    const auto r = t.registros();
    ASSERT_EQ(r.size(), 2u);
    // Each record takes its person from the last line it pays: supplier A for the first cheque,
    // the representative of line B for the second. The payer stays empty when the cheque names
    // none.
    const QVariantMap esperados[] = {
        {{u"CHEQUE_NUMERO"_s, u"101"_s}, {u"BANCO"_s, u"341"_s}, {u"CPF_CNPJ"_s, u"12345678909"_s},
         {u"PAGANTE_ID"_s, pgTexto(OutroPagante)},
         {u"PESSOA_ID"_s, pgTexto(FornecedorA)}},
        {{u"CHEQUE_NUMERO"_s, u"102"_s}, {u"BANCO"_s, u"001"_s}, {u"CPF_CNPJ"_s, u"98765432100"_s},
         {u"PAGANTE_ID"_s, QString()},
         {u"PESSOA_ID"_s, pgTexto(RepresentanteB)}},
    };
    const Currency valores[] = {pgC("70"), pgC("80")};
    int i = 0;
    TDataSetHelper::ForEachSemFiltro(*t.pg().cds, [&] {
        EXPECT_EQ(t.pg().VALOR->AsCurrency(), valores[i]);
        EXPECT_EQ(t.pg().CLIENTE_FORNECEDOR->AsString(), u"F"_s);
        EXPECT_EQ(t.pg().FORMA_PAGAMENTO_ID->AsString(), pgTexto(FormaPagamentoVendaID::Cheque));
        EXPECT_EQ(t.pg().cds->FieldByName(u"VENCIMENTO"_s).AsDate(), i == 0 ? QDate(2027, 3, 1) : QDate(2027, 4, 1));
        ++i;
    });
    EXPECT_EQ(i, 2);
    for (size_t n = 0; n < 2; ++n)
        for (const QString& campo : {u"CHEQUE_NUMERO"_s, u"BANCO"_s, u"CPF_CNPJ"_s, u"PAGANTE_ID"_s, u"PESSOA_ID"_s})
            EXPECT_EQ(r[n][campo].toString(), esperados[n][campo].toString()) << n << " " << campo.toStdString();

    const QString r1 = r[0]["FINANCEIRO_ITEM_PAGAMENTO_ID"].toString(), r2 = r[1]["FINANCEIRO_ITEM_PAGAMENTO_ID"].toString();
    const auto clientes = t.itens(t.ic());
    const auto fornecedores = t.itens(t.fo());
    ASSERT_EQ(clientes.size(), 3u);
    ASSERT_EQ(fornecedores.size(), 3u);
    // Cheque by cheque, then product by product. Line A is split in two items since each one must
    // link to its own cheque.
    const std::tuple<QString, const char*, QString> esperadosItens[] = {
        {t.a, "70", r1}, {t.a, "30", r2}, {t.b, "50", r2}};
    for (size_t n = 0; n < 3; ++n) {
        const auto& [linha, valor, registro] = esperadosItens[n];
        EXPECT_EQ(clientes[n].linha, linha);
        EXPECT_EQ(clientes[n].valor, pgC(valor));
        EXPECT_EQ(clientes[n].pagamento, registro);
        // Unlike the other kinds, no due date on the client items.
        EXPECT_FALSE(clientes[n].vencimento.isValid());
        EXPECT_EQ(fornecedores[n].valor, Currency() - pgC(valor));
        EXPECT_EQ(fornecedores[n].pagamento, registro);
    }
    // Cheques carry no card fee, so unlike the card payment they leave no calculation due.
    EXPECT_FALSE(t.v().DeveCalcularTaxas());
    // Line A is closed once for each cheque that pays it.
    EXPECT_EQ(t.v().fechados, (QStringList{t.a, t.a, t.b}));
}

// Only an open sale takes payments; a client refund goes into a closed one, a supplier refund
// never into an own operation.
TEST(PagamentosVenda, ReembolsosEVendasFechadas)
{
    // Closed before anything is written, to show that the client refund does not ask for an open
    // sale.
    TPg t;
    t.t.situacao("F");
    TDadosReembolso r;
    r.ProdutoID = t.a;
    r.PessoaID = pgTexto(OutroPagante);
    r.Valor = pgC("25");
    r.Descricao = u"Taxa devolvida"_s;
    r.Emissao = QDate(2027, 2, 10);
    const TItemPagamento item = t.v().AdicionarReembolsoCliente(r);
    EXPECT_EQ(item.Tipo, u"RMB"_s);
    EXPECT_EQ(item.Valor, pgC("25"));
    EXPECT_EQ(item.PessoaID, pgTexto(OutroPagante));
    // A refund to the client falls due today, not on the sale date as a payment would.
    EXPECT_EQ(item.Vencimento.toDate(), QDate::currentDate());
    EXPECT_EQ(item.Emissao.toDate(), QDate(2027, 2, 10));
    EXPECT_EQ(t.ic().DESCRICAO->AsString(), u"Taxa devolvida"_s);
    // A refund of 0 writes nothing.
    r.Valor = Currency();
    EXPECT_TRUE(t.v().AdicionarReembolsoCliente(r).ID.isEmpty());
    EXPECT_EQ(t.itens(t.ic()).size(), 1u);

    const std::vector<TProdutoPagamento> produtos{{t.a, pgC("10"), Currency()}};
    // The cheque entry passes empty lists and is still refused, so the state of the sale is
    // checked even when there is nothing to write.
    const std::pair<const char*, std::function<void()>> recusados[] = {
        {"faturar", [&] { t.v().AdicionarPagamentoFaturar(produtos, QString()); }},
        {"retido", [&] { t.v().AdicionarPagamentoRetidoIntermediario(produtos); }},
        {"cheque ao fornecedor", [&] { t.v().AdicionarPagamentoChequeFornecedor({}, {}); }},
        {"cartão ao fornecedor",
         [&] {
             // The card payment needs a record being entered; with one open, the refusal comes
             // from the state of the sale and not from a missing record.
             t.novoRegistro();
             t.v().AdicionarPagamentoCartaoFornecedor(produtos, QString());
         }},
    };
    for (const char* situacao : {"F", "C"})
        for (const auto& [nome, pagar] : recusados) {
            SCOPED_TRACE(std::string(situacao) + " " + nome);
            t.t.situacao(situacao);
            // A refused card payment leaves its record in insert. It is cancelled so that the next
            // case does not start with a half-entered row.
            if (t.pg().cds->State() != TDataSetState::dsBrowse)
                t.pg().cds->Cancel();
            const auto erro = vrErro(pagar);
            ASSERT_TRUE(erro.has_value());
            EXPECT_EQ(*erro, u"Só é possível adicionar pagamentos em vendas abertas."_s);
        }
    if (t.pg().cds->State() != TDataSetState::dsBrowse)
        t.pg().cds->Cancel();
    // The refused payments wrote nothing (a deleted sale recomputes the lines' balance items).
    const auto itensVistos = t.itens(t.ic());
    // The one remaining item is the refund of 25 from the start of the test.
    EXPECT_EQ(std::count_if(itensVistos.begin(), itensVistos.end(), [](const auto& i) { return i.tipo != u"SAL"_s; }), 1);
    t.t.situacao("A");
    // No error becomes an empty text here, so the open sale and the closed one are checked with
    // the same comparison.
    EXPECT_EQ(vrErro([&] { t.v().ValidarAlteracaoFormaPagamentoVendaFechada(); }).value_or(QString()), QString());
    t.t.situacao("F");
    EXPECT_EQ(vrErro([&] { t.v().ValidarAlteracaoFormaPagamentoVendaFechada(); }).value_or(QString()),
              u"Não é possível alterar pagamentos em vendas fechadas."_s);

    // The supplier refund asks no open sale, but refuses an own operation.
    TDadosReembolso f;
    // No person is given, so the refund goes to the representative of line B. The amount is stored
    // with the sign passed in, -15, whereas a payment straight to the supplier is negated by the
    // module.
    f.ProdutoID = t.b;
    f.Valor = pgC("-15");
    f.Descricao = u"Multa"_s;
    f.Emissao = QDate(2027, 2, 11);
    const TItemPagamento fi = t.v().AdicionarReembolsoFornecedor(f);
    EXPECT_EQ(fi.Tipo, u"RMB"_s);
    EXPECT_EQ(fi.Valor, pgC("-15"));
    EXPECT_EQ(fi.PessoaID, pgTexto(RepresentanteB));
    EXPECT_EQ(fi.Emissao.toDate(), QDate(2027, 2, 11));

    TPg op;
    op.v().cdsVendasProdutos->Edit();
    // "OP" in TIPO is what makes the line an own operation. The refund reads it from the line
    // named in ProdutoID and is refused before any item exists, hence the count of 0 below.
    op.t.definir("TIPO", "OP");
    TDataSetHelper::PostSemEventos(*op.v().cdsVendasProdutos);
    TDadosReembolso o;
    o.ProdutoID = op.v().VP_VENDAS_PRODUTOS_ID->AsString();
    o.Valor = pgC("10");
    EXPECT_EQ(vrErro([&] { op.v().AdicionarReembolsoFornecedor(o); }).value_or(QString()),
              u"Não é possível adicionar reembolso fornecedor para operações próprias."_s);
    EXPECT_EQ(op.itens(op.fo()).size(), 0u);
}

// Changing listed items, turning a client cheque into one paid to the supplier and unlinking.
TEST(PagamentosVenda, AlteracaoDosItensDeUmPagamento)
{
    TPg t;
    // A client cheque of 300.00 over both lines.
    t.novoRegistro();
    // The record is filled before the items are added, so that they copy its key and method. Its
    // 300 is the sum of the two items, 180 + 120.
    t.pg().CLIENTE_FORNECEDOR->setAsString(u"C"_s);
    t.pg().FORMA_PAGAMENTO_ID->setAsString(pgTexto(FormaPagamentoVendaID::Cheque));
    t.pg().PESSOA_ID->setAsString(QString::fromLatin1(PaganteComRegra));
    t.pg().VALOR->setAsCurrency(pgC("300"));
    t.pg().cds->FieldByName(u"CHEQUE_NUMERO"_s).setAsInteger(555);
    t.pg().cds->FieldByName(u"BANCO"_s).setAsString(u"237"_s);
    t.pg().cds->FieldByName(u"CPF_CNPJ"_s).setAsString(u"11122233396"_s);
    t.pg().cds->FieldByName(u"VENCIMENTO"_s).setAsDate(QDate(2027, 5, 5));
    const auto itens = t.v().AdicionarPagamentoFaturar({{t.a, pgC("180"), Currency()}, {t.b, pgC("120"), Currency()}},
                                                       QString());
    t.pg().cds->Post();
    ASSERT_EQ(itens.size(), 2u);
    // Listed items are named by their keys joined with commas, the form that the methods below
    // take.
    const QString ids = itens[0].ID + u',' + itens[1].ID;
    const QString chequeCliente = t.pg().FINANCEIRO_ITEM_PAGAMENTO_ID->AsString();
    // Another payment's item is not touched.
    t.irPara(t.a);
    // A balance outside the list. It must outlive the replacement of the cheque's items further
    // down.
    t.v().AdicionarItemCliente(pgC("9"), u"SAL"_s);

    TDadosPagamento d;
    d.PaganteID = pgTexto(OutroPagante);
    d.Descricao = u"Reemitido"_s;
    d.Vencimento = QDate(2027, 6, 6);
    d.CentroDeCusto = u"Viagens"_s;
    t.v().AtualizarPagamentoFaturar(ids, d);
    QStringList visitados;
    // The blank entries added at the end of the list are skipped, so there are two visits and not
    // four. Before each visit the module moves to the item's own line, so the callback can use the
    // line and the item together.
    t.v().PercorrerItensPagamento(ids + u", ,"_s, [&] {
        visitados << t.ic().FINANCEIRO_ITEM_ID->AsString();
        EXPECT_EQ(t.ic().VENDAS_PRODUTOS_ID->AsString(), t.v().VP_VENDAS_PRODUTOS_ID->AsString());
        EXPECT_EQ(t.ic().PESSOA_ID->AsString(), pgTexto(OutroPagante));
        EXPECT_EQ(t.ic().DESCRICAO->AsString(), u"Reemitido"_s);
        EXPECT_EQ(t.ic().VENCIMENTO->AsDate(), QDate(2027, 6, 6));
        EXPECT_EQ(t.ic().CENTRO_CUSTO->AsString(), u"Viagens"_s);
    });
    EXPECT_EQ(visitados, (QStringList{itens[0].ID, itens[1].ID}));

    // A supplier record cannot be sent; a client one is.
    t.v().fechados.clear();
    // Replaces the client cheque by a supplier one: the old record and its two items go, a new
    // record with the same cheque data is created, and both lines are paid again through it with
    // client and supplier items.
    t.v().MarcarPagamentoComoEnviadoAoFornecedor(ids);
    const auto clientes = t.itens(t.ic());
    const auto fornecedores = t.itens(t.fo());
    ASSERT_EQ(clientes.size(), 3u);
    // The old cheque items were deleted and the new ones appended, so the untouched balance moves
    // to the first position and the cheque's items follow at 1 and 2.
    EXPECT_EQ(clientes[0].tipo, u"SAL"_s);
    const auto r = t.registros();
    ASSERT_EQ(r.size(), 1u);
    // A new key shows that the record was replaced and not edited in place.
    EXPECT_NE(r[0]["FINANCEIRO_ITEM_PAGAMENTO_ID"].toString(), chequeCliente);
    EXPECT_EQ(r[0]["CLIENTE_FORNECEDOR"].toString(), u"F"_s);
    EXPECT_EQ(r[0]["FORMA_PAGAMENTO_ID"].toString(), pgTexto(FormaPagamentoVendaID::Cheque));
    EXPECT_EQ(r[0]["CHEQUE_NUMERO"].toString(), u"555"_s);
    EXPECT_EQ(r[0]["BANCO"].toString(), u"237"_s);
    EXPECT_EQ(r[0]["CPF_CNPJ"].toString(), u"11122233396"_s);
    EXPECT_EQ(t.pg().cds->FieldByName(u"VENCIMENTO"_s).AsDate(), QDate(2027, 5, 5));
    EXPECT_EQ(t.pg().VALOR->AsCurrency(), pgC("300"));
    // The cheque's items had been moved to another payer, but the new record names none.
    EXPECT_TRUE(t.pg().PAGANTE_ID->IsNull());
    const QString novo = r[0]["FINANCEIRO_ITEM_PAGAMENTO_ID"].toString();
    ASSERT_EQ(fornecedores.size(), 2u);
    EXPECT_EQ(clientes[1].valor, pgC("180"));
    EXPECT_EQ(clientes[2].valor, pgC("120"));
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(clientes[i].pagamento, novo);
    EXPECT_EQ(fornecedores[0].valor, pgC("-180"));
    EXPECT_EQ(fornecedores[1].valor, pgC("-120"));
    EXPECT_EQ(t.v().fechados, (QStringList{t.a, t.b}));
    // The record at hand now belongs to the supplier side, so sending it a second time is refused
    // as a programming error.
    EXPECT_THROW(t.v().MarcarPagamentoComoEnviadoAoFornecedor(ids), EAssertionFailed);

    // Unlinked: every item of the record, whatever line is current; the record stays.
    t.irPara(t.a);
    // Acts on the record at hand and clears the link on the client and supplier items of both
    // lines, although line A is current. The items themselves and the record remain.
    t.v().ExcluirDadosPagamento();
    for (const TItemVisto& i : t.itens(t.ic()))
        EXPECT_TRUE(i.pagamento.isEmpty());
    for (const TItemVisto& i : t.itens(t.fo()))
        EXPECT_TRUE(i.pagamento.isEmpty());
    EXPECT_EQ(t.registros().size(), 1u);
    t.pg().cds->Edit();
    // Turned back into a client record to show that unlinking accepts supplier records only.
    t.pg().CLIENTE_FORNECEDOR->setAsString(u"C"_s);
    t.pg().cds->Post();
    EXPECT_THROW(t.v().ExcluirDadosPagamento(), EAssertionFailed);
}

namespace {

// The error of a payer change, none when it was saved.
auto trocarPagante(TPg& t, const char* pagante)
{
    // Covers both the assignment and the post, so a refusal from either is caught. After a refusal
    // the sale still holds the pending change: callers cancel it before they read the payer again.
    return vrErro([&] {
        t.v().cdsVendas->Edit();
        t.v().PAGANTE_ID->setAsString(QString::fromLatin1(pagante));
        t.v().cdsVendas->Post();
    });
}

} // namespace

// The payer can change while the client has only balances or cancelled payments.
TEST(PagamentosVenda, TrocaDoPagante)
{
    TPg t;
    t.irPara(t.a);
    t.v().AdicionarItemCliente(pgC("50"), u"SAL"_s);
    t.v().AdicionarItemCliente(pgC("20"), u"FAT"_s);
    t.ic().cds->Edit();
    // A cancelled "FAT" item no longer counts as a payment, and a balance never did, so the first
    // change of payer goes through.
    t.ic().FINANCEIRO_CANCELADO->setAsBoolean(true);
    t.ic().cds->Post();
    const auto trocar = [&](const char* pagante) { return trocarPagante(t, pagante); };
    EXPECT_FALSE(trocar(OutroPagante).has_value());
    t.irPara(t.b);
    // A live payment, even on one line of the two, is enough to lock the payer.
    t.v().AdicionarPagamentoFaturar({{t.b, pgC("10"), Currency()}}, QString());
    const auto erro = trocar(PaganteComRegra);
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Não é possível alterar o pagante após vincular pagamentos.|Antes de alterar o pagante desta "
                     "venda, é necessário remover todas as formas de pagamento."_s);
    t.v().cdsVendas->Cancel();
    // Cancelling returns to the payer accepted by the first change, not to the one the sale
    // started with.
    EXPECT_EQ(t.v().PAGANTE_ID->AsString(), pgTexto(OutroPagante));
}

// Several sales held by one module, as a statement import holds them: only the sale's own
// payments keep its payer.
TEST(PagamentosVenda, TrocaDoPaganteComVariasVendas)
{
    TPg t;
    t.irPara(t.a);
    t.v().AdicionarItemCliente(pgC("20"), u"FAT"_s);
    // Copied before the append, which makes a new sale current and would leave these fields
    // reading from it.
    const QString primeira = t.v().ID->AsString(), vendedor = t.v().VENDEDOR_ID->AsString(),
                  pagante = t.v().PAGANTE_ID->AsString(), empresa = t.v().EMPRESA_ID->AsString();
    t.v().cdsVendas->Append();
    t.v().DATA_VENDA->setAsDate(DataDaVenda);
    t.v().VENDEDOR_ID->setAsString(vendedor);
    t.v().PAGANTE_ID->setAsString(pagante);
    t.v().EMPRESA_ID->setAsString(empresa);
    t.v().cdsVendas->Post();
    ASSERT_NE(t.v().ID->AsString(), primeira);
    // Belongs to the second sale, which is current at this point.
    const QString c = t.linha(FornecedorA, nullptr);
    const auto trocar = [&](const char* pagante) { return trocarPagante(t, pagante); };
    // The first sale's "FAT" item of 20 is still in the same dataset, yet the second sale has no
    // payment of its own and can change its payer.
    EXPECT_FALSE(trocar(OutroPagante).has_value());
    t.irPara(c);
    t.v().AdicionarItemCliente(pgC("30"), u"FAT"_s);
    // The item of 30 on the second sale's own line now locks it.
    EXPECT_TRUE(trocar(PaganteComRegra).has_value());
    t.v().cdsVendas->Cancel();
    EXPECT_EQ(t.v().PAGANTE_ID->AsString(), pgTexto(OutroPagante));
}

// In a module holding several sales (the statement imports) only the sale's own items with an
// entry keep its company: another sale's entries leave it free.
TEST(PagamentosVenda, TrocaDaEmpresaComVariasVendas)
{
    TPg t;
    t.irPara(t.a);
    t.v().AdicionarItemCliente(pgC("20"), u"FAT"_s);
    // As if its entry had been generated.
    t.ic().cds->Edit();
    // A filled FINANCEIRO_ID is what marks the item as having an entry, and it is this, not the
    // payment alone, that locks the company.
    t.ic().FINANCEIRO_ID->setAsString(u"e0000000-0000-4000-8000-0000000000f9"_s);
    t.ic().cds->Post();
    const QString primeira = t.v().ID->AsString(), vendedor = t.v().VENDEDOR_ID->AsString(),
                  pagante = t.v().PAGANTE_ID->AsString(), empresa = t.v().EMPRESA_ID->AsString();
    const auto definirEmpresa = [&] {
        return vrErro([&] {
            // A sale just appended is already in insert and must not be put in edit; one that was
            // saved needs it first. The company assigned is the one the sales already use, so a
            // refusal does not depend on the value being different.
            if (t.v().cdsVendas->State() == TDataSetState::dsBrowse)
                t.v().cdsVendas->Edit();
            t.v().EMPRESA_ID->setAsString(empresa);
            t.v().cdsVendas->Post();
        });
    };
    t.v().cdsVendas->Append();
    t.v().DATA_VENDA->setAsDate(DataDaVenda);
    t.v().VENDEDOR_ID->setAsString(vendedor);
    t.v().PAGANTE_ID->setAsString(pagante);
    EXPECT_FALSE(definirEmpresa().has_value());
    const QString c = t.linha(FornecedorA, nullptr);
    t.irPara(c);
    t.v().AdicionarItemCliente(pgC("30"), u"FAT"_s);
    // The second sale now has a payment but no entry for it, so its company is still free.
    EXPECT_FALSE(definirEmpresa().has_value());
    // Back to the first sale, whose item has an entry: the same call is now refused.
    ASSERT_TRUE(t.v().cdsVendas->Locate(u"ID"_s, primeira));
    const auto erro = definirEmpresa();
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Não é possível trocar a empresa em vendas com contas a pagar ou receber vinculadas."_s);
    t.v().cdsVendas->Cancel();
}

// The condition of the client payment rows: each key a quoted literal.
TEST(PagamentosVenda, CondicaoDosItensDoCliente)
{
    EXPECT_EQ(TDmBaseVendaClient::CondicaoItensCliente({u"a1"_s, u"b2"_s}), u"fi.financeiro_item_id in ('a1','b2')"_s);
    // The quote inside the key is doubled, so the rest of the text stays part of one literal and
    // cannot end the list or add a condition to the query.
    EXPECT_EQ(TDmBaseVendaClient::CondicaoItensCliente({u"x') or (1=1"_s}),
              u"fi.financeiro_item_id in ('x'') or (1=1')"_s);
}
