/*
 * Checks the client payment rows and the supplier items of a sale in memory, without a database.
 * Rows are appended to an empty data set and posted, and the tests then read the fields derived
 * from them (description, key, state, grouping key) and call the questions and filters that work
 * over the rows. Many of these calls depend on the current row or move it, so the order of
 * statements inside a test matters.
 */
#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/HashUtils.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Exception.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "sales/VendaFinanceiroFornecedorDataClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

Currency vfC(const char* v) { return vmMoeda(v); }

// Null gives a null string, which lets the case tables below leave a text out.
QString vfT(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// Client payment rows in memory, filled as the server delivers them.
struct TPagamentosMemoria
{
    TPagamentosMemoria()
    {
        dm.reset(TCustomDM::Criar<TDmVendaFinanceiroCliente>());
        // Only "conta-bb" has bank details; another account gets an empty text, and the deposit
        // then reads as its heading alone. The callback keeps a pointer to this object, so the
        // object must stay where it was built.
        dm->DadosParaDeposito = [this](const QString& conta) { return conta == u"conta-bb"_s ? deposito : QString(); };
        dm->cds->OpenEmpty();
    }
    // One row; fields not given stay null.
    void linha(std::initializer_list<std::pair<const char*, QVariant>> campos)
    {
        dm->cds->Append();
        for (const auto& [nome, valor] : campos)
            dm->cds->FieldByName(QString::fromLatin1(nome)).setValue(valor);
        // The two flags are the exception to fields staying null: a case that does not mention
        // them means false.
        if (dm->cancelado->IsNull())
            dm->cancelado->setAsBoolean(false);
        if (dm->liquidado->IsNull())
            dm->liquidado->setAsBoolean(false);
        dm->cds->Post();
    }
    TDmVendaFinanceiroCliente& f() { return *dm; }

    QString deposito = u"Banco: 001 - Banco do Brasil\r\nAgência: 1234\r\nConta: 5678-9"_s;
    // Declared after the deposit text so that it is destroyed before it; the callback held by the
    // module reads that text.
    std::unique_ptr<TDmVendaFinanceiroCliente> dm;
};

const QString Dinheiro = vfT(FormaPagamentoVendaID::Dinheiro);
const QString Credito = vfT(FormaPagamentoVendaID::Credito);
const QString CartaoCredito = vfT(FormaPagamentoVendaID::CartaoCredito);
const QString Deposito = vfT(FormaPagamentoVendaID::Deposito);
// A payment form of the agency's own, not one the program knows by id.
const QString Pix = u"5a1c2e3f-4b5d-4e6f-8a7b-9c0d1e2f3a01"_s;

} // namespace

// What each row of the payments tab reads as, and which rows wait for their entry.
TEST(VendaFinanceiroCliente, DescricaoDasLinhas)
{
    struct Caso
    {
        const char* nome;
        std::initializer_list<std::pair<const char*, QVariant>> campos;
        const char* descricao;
        // Null where the full description is not compared.
        const char* completa;
        bool naoConvertido;
    };
    // Cancellation comes before everything else. Without a form of payment the entry decides: a
    // boleto number gives "Boleto", a client invoice "Faturado", otherwise "Outros". With a form,
    // its name is used, and a row paid at the supplier adds the supplier's name in parentheses.
    // Among these cases only client cash and client deposits with no entry wait for conversion;
    // credit and PIX do not, even without an entry.
    const Caso casos[] = {
        {"excluída", {{"tipo", u"FAT"_s}, {"financeiro_id", u"e1"_s}, {"cancelado", true}}, "Excluído", nullptr, false},
        {"boleto", {{"tipo", u"FAT"_s}, {"financeiro_id", u"e2"_s}, {"boleto_numero", 77}}, "Boleto", nullptr, false},
        {"outros", {{"tipo", u"FAT"_s}, {"financeiro_id", u"e3"_s}}, "Outros", nullptr, false},
        {"fatura", {{"tipo", u"FAT"_s}, {"financeiro_id", u"e4"_s}, {"financeiro_tipo", u"fatura_cliente"_s}},
         "Faturado", nullptr, false},
        {"saldo", {{"tipo", u"SAL"_s}}, "Saldo", nullptr, false},
        {"crédito no fornecedor",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Crédito"_s}, {"forma_pagamento_id", Credito},
          {"cliente_fornecedor", u"F"_s}, {"fornecedor_nome", u"Hotel Sol"_s}},
         "Crédito no Fornecedor (Hotel Sol)", nullptr, false},
        {"cartão no fornecedor",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Cartão de Crédito"_s}, {"forma_pagamento_id", CartaoCredito},
          {"cliente_fornecedor", u"F"_s}, {"fornecedor_nome", u"Hotel Sol"_s}},
         "Cartão de Crédito (Hotel Sol)", nullptr, false},
        {"dinheiro do cliente",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Dinheiro"_s}, {"forma_pagamento_id", Dinheiro},
          {"cliente_fornecedor", u"C"_s}},
         "Dinheiro", "Dinheiro", true},
        {"dinheiro no fornecedor",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Dinheiro"_s}, {"forma_pagamento_id", Dinheiro},
          {"cliente_fornecedor", u"F"_s}, {"fornecedor_nome", u"Hotel Sol"_s}},
         "Dinheiro (Hotel Sol)", nullptr, false},
        {"crédito na agência",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Crédito"_s}, {"forma_pagamento_id", Credito},
          {"cliente_fornecedor", u"C"_s}},
         "Crédito", "Crédito", false},
        // The information of a row with nothing of its own is its description: the kind once.
        {"pix do cliente",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"PIX"_s}, {"forma_pagamento_id", Pix}, {"cliente_fornecedor", u"C"_s},
          {"financeiro_id", u"e6"_s}, {"liquidado", true}},
         "PIX", "PIX", false},
        {"pix com documento",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"PIX"_s}, {"forma_pagamento_id", Pix}, {"cliente_fornecedor", u"C"_s},
          {"documento", u"E2E-77"_s}},
         "PIX", "PIX Documento E2E-77", false},
        {"dinheiro de fatura",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Dinheiro"_s}, {"forma_pagamento_id", Dinheiro},
          {"financeiro_id", u"e5"_s}, {"financeiro_tipo", u"fatura_cliente"_s}, {"fatura_numero", 31}},
         "Dinheiro", nullptr, false},
        {"depósito",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Depósito"_s}, {"forma_pagamento_id", Deposito},
          {"cliente_fornecedor", u"C"_s}, {"conta_id", u"conta-bb"_s}},
         "Depósito", "Depósito em Conta\r\nBanco: 001 - Banco do Brasil\r\nAgência: 1234\r\nConta: 5678-9", true},
        {"depósito sem dados",
         {{"tipo", u"FAT"_s}, {"forma_pagamento", u"Depósito"_s}, {"forma_pagamento_id", Deposito},
          {"cliente_fornecedor", u"C"_s}, {"conta_id", u"conta-caixa"_s}},
         "Depósito", "Depósito em Conta", true},
    };
    for (const Caso& c : casos) {
        // A new module for each case, so the single row is the current one and nothing carries
        // over from the case before.
        TPagamentosMemoria m;
        m.linha(c.campos);
        EXPECT_EQ(m.f().descricao->AsString(), vfT(c.descricao)) << c.nome;
        // The method and the stored field must agree, since callers may use either.
        EXPECT_EQ(m.f().Descricao(), vfT(c.descricao)) << c.nome;
        // A null expectation would otherwise compare as an empty text and fail the cases that
        // leave it open.
        if (c.completa) {
            EXPECT_EQ(m.f().descricao_completa->AsString(), vfT(c.completa)) << c.nome;
        }
        EXPECT_EQ(m.f().pagamento_nao_convertido->AsBoolean(), c.naoConvertido) << c.nome;
    }
    // A cash row of a client invoice is the invoice, not "Dinheiro".
    TPagamentosMemoria m;
    // The same data as the case "dinheiro de fatura": its short description stays "Dinheiro", and
    // only the full one switches to the invoice's information.
    m.linha({{"tipo", u"FAT"_s}, {"forma_pagamento", u"Dinheiro"_s}, {"forma_pagamento_id", Dinheiro},
             {"financeiro_id", u"e5"_s}, {"financeiro_tipo", u"fatura_cliente"_s}, {"fatura_numero", 31}});
    EXPECT_NE(m.f().descricao_completa->AsString(), u"Dinheiro"_s);
    EXPECT_EQ(m.f().descricao_completa->AsString(), m.f().informacoes->AsString());
    EXPECT_TRUE(m.f().IsFaturaCliente());
}

// The key of a row: the digest of its items and movement unless the server gave one.
TEST(VendaFinanceiroCliente, ChaveDasLinhas)
{
    TPagamentosMemoria m;
    m.linha({{"tipo", u"FAT"_s}, {"ids", u"i1,i2"_s}, {"conta_movimento_id", u"m1"_s}, {"valor", QVariant::fromValue(vfC("80"))}});
    const QString primeira = m.f().id->AsString();
    m.linha({{"tipo", u"FAT"_s}, {"ids", u"i1,i2"_s}, {"conta_movimento_id", u"m2"_s}, {"valor", QVariant::fromValue(vfC("0"))}});
    const QString segunda = m.f().id->AsString();
    // The item list and the movement id are joined with no separator: "i1,i2" and "m1" give the
    // digest of "i1,i2m1".
    EXPECT_EQ(primeira, THashUtils::MD5(u"i1,i2m1"_s));
    // The same two items in another movement are another payment, so the movement has to be part
    // of the key.
    EXPECT_NE(primeira, segunda);
    // Asked of the second row, the current one, whose value is 0: a FAT row with no amount still
    // counts as a payment.
    EXPECT_EQ(m.f().TipoEventoPagamento(), TTipoEventoPagamento::epPagamento);
    m.linha({{"id", u"do-servidor"_s}, {"tipo", u"RMB"_s}, {"ids", u"i3"_s}, {"valor", QVariant::fromValue(vfC("-10"))}});
    // A key that came with the row is kept, not replaced by the digest of "i3".
    EXPECT_EQ(m.f().id->AsString(), u"do-servidor"_s);
    EXPECT_EQ(m.f().TipoEventoPagamento(), TTipoEventoPagamento::epReembolso);
    EXPECT_TRUE(m.f().IsReembolso());
    EXPECT_TRUE(m.f().ExistemItensVinculadosAoPagamento());
}

// The card and cheque data of a row come from its JSON object.
TEST(VendaFinanceiroCliente, DadosDoPagamento)
{
    TPagamentosMemoria m;
    // The cheque number is a JSON number and the bank a JSON string; both must be readable as text
    // through their fields.
    m.linha({{"tipo", u"FAT"_s}, {"forma_pagamento", u"Cheque"_s}, {"forma_pagamento_id", vfT(FormaPagamentoVendaID::Cheque)},
             {"cliente_fornecedor", u"C"_s}, {"financeiro_id", u"e1"_s}, {"liquidado", true},
             {"dados_pagamento", u"{\"cheque_numero\": 123456, \"banco\": \"341\", \"cpf_cnpj\": \"12345678909\"}"_s}});
    EXPECT_EQ(m.f().cheque_numero->AsString(), u"123456"_s);
    EXPECT_EQ(m.f().banco->AsString(), u"341"_s);
    EXPECT_EQ(m.f().cpf_cnpj->AsString(), u"12345678909"_s);
    EXPECT_TRUE(m.f().IsCheque());
    EXPECT_TRUE(m.f().IsLiquidado());
    // A settled cheque with a number reads as its information.
    EXPECT_EQ(m.f().descricao_completa->AsString(), m.f().informacoes->AsString());
    EXPECT_FALSE(m.f().informacoes->AsString().isEmpty());
}

// Balance, open invoice-later rows, boletos and active entries over the rows.
TEST(VendaFinanceiroCliente, ConsultasDasLinhas)
{
    TPagamentosMemoria m;
    TDmVendaFinanceiroCliente& f = m.f();
    m.linha({{"tipo", u"FAT"_s}, {"financeiro_id", u"e1"_s}, {"boleto_numero", 10}});
    m.linha({{"tipo", u"FAT"_s}, {"financeiro_id", u"e2"_s}, {"boleto_numero", 11}, {"cancelado", true}});
    m.linha({{"tipo", u"FAT"_s}, {"financeiro_id", u"e3"_s}, {"boleto_numero", 12}, {"liquidado", true}});
    m.linha({{"tipo", u"FAT"_s}, {"financeiro_id", u"e4"_s}, {"financeiro_tipo", u"fatura_cliente"_s}});
    // Posting leaves the last row current, so the cursor goes back to e1 to show below that Saldo
    // does not move it.
    f.cds->First();
    // No balance row: 0, and the position stays.
    EXPECT_EQ(f.Saldo(), Currency());
    EXPECT_EQ(f.financeiro_id->AsString(), u"e1"_s);
    // Only a boleto still open counts: e2 is cancelled and e3 is settled.
    EXPECT_EQ(f.BoletoIDs(), (QStringList{u"e1"_s}));
    EXPECT_TRUE(f.ExistePagamentoFaturar());
    // The search stops on the row it found, e4, unlike the Saldo call above, which found nothing
    // and stayed on e1.
    EXPECT_EQ(f.financeiro_id->AsString(), u"e4"_s);
    EXPECT_FALSE(f.ExistePagamentoNaoConvertido());
    m.linha({{"tipo", u"SAL"_s}, {"valor", QVariant::fromValue(vfC("250"))}});
    f.cds->First();
    EXPECT_EQ(f.Saldo(), vfC("250"));
    // When there is a balance row, Saldo leaves the cursor on it; a caller that needs its old
    // position must keep it.
    EXPECT_EQ(f.tipo->AsString(), u"SAL"_s);

    // Under the caller's filter: every active entry, and the filter stays.
    f.cds->SetFilter(f.tipo, fcEqual, u"SAL"_s);
    ASSERT_EQ(f.cds->RecordCount(), 1);
    // Entries hidden by the filter are still collected. The settled e3 counts as active, the
    // cancelled e2 does not, and the balance has no entry.
    EXPECT_EQ(f.FinanceiroAtivoIDs(), (QStringList{u"e1"_s, u"e3"_s, u"e4"_s}));
    EXPECT_TRUE(f.cds->Filtered());
    EXPECT_EQ(f.cds->RecordCount(), 1);
    f.FiltrarFinanceiroNaoCancelado();
    // All five rows but the cancelled e2. The SAL condition must have been replaced, as the two
    // together would leave one row.
    EXPECT_EQ(f.cds->RecordCount(), 4);
    // Switches the filter off and drops its conditions, so the next one starts from all five rows.
    f.cds->setFiltered(false);
    f.cds->ClearFilters();
    f.FiltrarPagamentosFaturarEmAberto();
    // Only e4, the client invoice that is neither settled nor cancelled.
    EXPECT_EQ(f.cds->RecordCount(), 1);
}

// The state of each supplier item, the order they list in and their grouping key.
TEST(VendaFinanceiroFornecedor, SituacaoEOrdem)
{
    std::unique_ptr<TDmVendaFinanceiroFornecedor> dm(TCustomDM::Criar<TDmVendaFinanceiroFornecedor>());
    TDmVendaFinanceiroFornecedor& f = *dm;
    f.cds->OpenEmpty();
    // Posts one supplier item. A null text or an invalid date leaves its field null, which is how
    // a case says "no entry", "not settled" or "no form".
    const auto linha = [&](const char* chave, const char* entrada, QDate liquidacao, const char* forma, QDate vencimento,
                           const char* moeda) {
        f.cds->Append();
        f.FINANCEIRO_ITEM_ID->setAsString(vfT(chave));
        f.TIPO->setAsString(u"FAT"_s);
        f.CLIENTE_FORNECEDOR->setAsString(u"F"_s);
        f.PRODUTO->setAsString(u"Hotel"_s);
        f.PESSOA_ID->setAsString(u"p1"_s);
        f.cds->FieldByName(u"PESSOA"_s).setAsString(u"Hotel Sol"_s);
        f.MOEDA->setAsString(vfT(moeda));
        f.VALOR->setAsCurrency(vfC("-100"));
        if (entrada)
            f.FINANCEIRO_ID->setAsString(vfT(entrada));
        if (liquidacao.isValid())
            f.LIQUIDACAO->setAsDate(liquidacao);
        if (forma)
            f.FORMA_PAGAMENTO_ID->setAsString(vfT(forma));
        f.VENCIMENTO->setAsDate(vencimento);
        f.cds->Post();
    };
    // Entered in exactly the reverse of the expected order, so a list that merely kept the order
    // of insertion would fail. The due dates help too: the open item is due first, on January 1,
    // and must still come last.
    linha("aberto", nullptr, {}, nullptr, QDate(2027, 1, 1), "BRL");
    linha("faturado", "e1", {}, nullptr, QDate(2027, 1, 2), "BRL");
    linha("cartao", nullptr, {}, FormaPagamentoVendaID::CartaoCredito, QDate(2027, 1, 9), "USD");
    linha("liquidado", "e2", QDate(2027, 1, 5), nullptr, QDate(2027, 1, 3), "BRL");
    QStringList ordem, situacoes, chaves;
    TDataSetHelper::ForEach(*f.cds, [&] {
        ordem << f.FINANCEIRO_ITEM_ID->AsString();
        situacoes << f.SITUACAO->AsString();
        chaves << f.PESSOA_MOEDA->AsString();
    });
    // Within the settled pair the earlier due date leads: January 3 for "liquidado", January 9 for
    // "cartao".
    EXPECT_EQ(ordem, (QStringList{u"liquidado"_s, u"cartao"_s, u"faturado"_s, u"aberto"_s}));
    EXPECT_EQ(situacoes, (QStringList{u"Liquidado"_s, u"Liquidado"_s, u"Faturado"_s, u"Não Faturado"_s}));
    // The key is the person's id followed directly by the currency, so the same supplier forms
    // separate groups for BRL and USD.
    EXPECT_EQ(chaves, (QStringList{u"p1BRL"_s, u"p1USD"_s, u"p1BRL"_s, u"p1BRL"_s}));
    ASSERT_TRUE(f.Localizar(u"FAT"_s));
    // Moves to the item it found, the only one without entry, settlement or settling form; the two
    // checks after it read that row.
    EXPECT_TRUE(f.ExisteSaldoAFaturar());
    EXPECT_EQ(f.FINANCEIRO_ITEM_ID->AsString(), u"aberto"_s);
    EXPECT_TRUE(f.IsItemSituacaoPendente());
    EXPECT_FALSE(f.Localizar(u"RMB"_s));

    // The arguments are the entry, the settlement date and the form. A cheque settles with neither
    // of the others, an entry without a date is invoiced, and a date without an entry does not
    // count as settled.
    EXPECT_EQ(TSituacaoFinanceiroVenda::Situacao(QString(), QVariant(), vfT(FormaPagamentoVendaID::Cheque)), u"Liquidado"_s);
    EXPECT_EQ(TSituacaoFinanceiroVenda::Situacao(u"e"_s, QVariant(), QString()), u"Faturado"_s);
    EXPECT_EQ(TSituacaoFinanceiroVenda::Situacao(QString(), QVariant(QDate(2027, 1, 1)), QString()), u"Não Faturado"_s);
}

// Which supplier refund rows the user may delete, with automatic supplier invoices on and off.
TEST(VendaFinanceiroFornecedor, PermiteExcluir)
{
    std::unique_ptr<TDmVendaFinanceiroFornecedor> dm(TCustomDM::Criar<TDmVendaFinanceiroFornecedor>());
    TDmVendaFinanceiroFornecedor& f = *dm;
    f.cds->OpenEmpty();
    struct Caso
    {
        const char* tipo;
        bool geradoSistema, comEntrada, cvc;
        bool automatica, permite;
    };
    // With automatic invoices on, the refund that may go is the one made by the system with an
    // entry. With them off it is the reverse: made by hand and without an entry. A row flagged cvc
    // follows the second rule even when automatic is on, as the sixth and seventh cases show. A
    // FAT row is refused in both settings.
    const Caso casos[] = {
        {"RMB", true, true, false, true, true},    {"RMB", false, false, false, true, false},
        {"RMB", false, false, false, false, true}, {"RMB", false, true, false, false, false},
        {"RMB", true, true, false, false, false},  {"RMB", false, false, true, true, true},
        {"RMB", true, true, true, true, false},    {"FAT", true, false, false, true, false},
        {"FAT", false, false, false, false, false},
    };
    int i = 0;
    for (const Caso& c : casos) {
        // Replaced before the row is appended, so it is posted and judged under its own case's
        // setting.
        f.FaturaFornecedorAutomatica = [&c] { return c.automatica; };
        f.cds->Append();
        f.FINANCEIRO_ITEM_ID->setAsString(u"i%1"_s.arg(i));
        f.TIPO->setAsString(vfT(c.tipo));
        f.CLIENTE_FORNECEDOR->setAsString(u"F"_s);
        f.PRODUTO->setAsString(u"Hotel"_s);
        f.PESSOA_ID->setAsString(u"p1"_s);
        f.cds->FieldByName(u"PESSOA"_s).setAsString(u"Hotel Sol"_s);
        f.MOEDA->setAsString(u"BRL"_s);
        f.VALOR->setAsCurrency(vfC("30"));
        f.GERADO_SISTEMA->setAsBoolean(c.geradoSistema);
        f.IMPORTADO_CVC->setAsBoolean(c.cvc);
        if (c.comEntrada)
            f.FINANCEIRO_ID->setAsString(u"e1"_s);
        f.cds->Post();
        // Rows pile up in one data set, and the answer is for the current one, which is the row
        // just posted.
        EXPECT_EQ(f.PermiteExcluir(), c.permite) << "case " << i;
        ++i;
    }
}
