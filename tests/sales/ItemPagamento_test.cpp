/*
 * Exercises the payment record's data module: the values a new row starts with, what a post
 * refuses or derives, how the number of the originating sale resolves to its id, and how stored
 * payments move to another person. Each test builds its own record, whose queries go through a
 * connection that records lookups, so it can check field values and the number of searches alike.
 * Sales and persons come from the test database, and most tests set fields, post, and read back
 * what the record made of them.
 */
#include "ErroTeste.h"
#include "VendaServidorTeste.h"

#include "finance/FormaPagamentoDataClient.h"
#include "platform/Field.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The payment record on its own, through a counting connection, its sale-number lookup included.
struct TPagamentoTeste
{
    TPagamentoTeste()
    {
        dm.reset(TCustomDM::Criar<TDmFinanceiroItemPagamento>());
        QList<TQueryDataSet*> todos = dm->QueryDataSets();
        // findChildren searches recursively, so modules nested at any depth are redirected too;
        // the queries of one left out would not show up in conexao.buscas.
        for (TCustomDM* filho : dm->findChildren<TCustomDM*>())
            todos << filho->QueryDataSets();
        for (TQueryDataSet* ds : todos)
            ds->setClientConnection(conexao.semPosse());
        // The dataset is active from here on, so the tests can append a row without opening it
        // first.
        dm->cds->OpenEmpty();
    }
    // Declared before dm, and so destroyed after it: the datasets never outlive the connection
    // they were given.
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmFinanceiroItemPagamento> dm;
};

// Fixed ids are enough, because the rows filled here are posted to the local dataset and the tests
// never apply them to the server.
void ipPreencher(TDmFinanceiroItemPagamento& d)
{
    d.FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(u"7d1e0c52-3c1b-4f5e-9a51-0e8c2d4b6a01"_s);
    d.PESSOA_ID->setAsString(u"7d1e0c52-3c1b-4f5e-9a51-0e8c2d4b6a02"_s);
}

} // namespace

TEST_F(VendaServidor, RegistroDePagamentoPadroesEParcelas)
{
    TPagamentoTeste t;
    TDmFinanceiroItemPagamento& d = *t.dm;
    d.cds->Append();
    EXPECT_EQ(d.PARCELAS->AsInteger(), 1);
    EXPECT_EQ(d.MOEDA->AsString(), u"BRL"_s);
    EXPECT_EQ(d.VALOR->AsCurrency(), Currency());
    EXPECT_EQ(d.REFERENTE->AsInteger(), 0);
    EXPECT_EQ(d.CLIENTE_FORNECEDOR->AsString(), u"F"_s);
    ipPreencher(d);
    d.PARCELAS->setAsInteger(0);
    try {
        d.cds->Post();
        // Reached only when Post raises nothing; ADD_FAILURE records the failure without throwing,
        // so the catch below cannot hide it.
        ADD_FAILURE() << "zero instalments posted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Quantidade de parcelas inválida."_s);
    }
    // Refused, the row stays being edited with what was typed.
    EXPECT_EQ(d.cds->State(), TDataSetState::dsInsert);
    EXPECT_EQ(d.PARCELAS->AsInteger(), 0);

    d.PARCELAS->setAsInteger(2);
    d.FORMA_PAGAMENTO_ID->setAsString(QLatin1String(TDmFormaPagamento::CartaoCredito));
    // The row still has its default "F" here. Changing only that field to "C" turns the answer
    // around, so the form of payment alone does not decide it.
    EXPECT_TRUE(d.IsCartaoCreditoFornecedor());
    d.CLIENTE_FORNECEDOR->setAsString(u"C"_s);
    EXPECT_FALSE(d.IsCartaoCreditoFornecedor());
}

TEST_F(VendaServidor, RegistroDePagamentoFinalDoCartao)
{
    TPagamentoTeste t;
    TDmFinanceiroItemPagamento& d = *t.dm;
    TField& detalhes = d.cds->FieldByName(u"DETALHES"_s);
    d.cds->Append();
    ipPreencher(d);
    d.NUMERO->setAsString(u"4111111111111234"_s);
    d.cds->Post();
    EXPECT_EQ(d.CARTAO_ULTIMOS_DIGITOS->AsString(), u"1234"_s);
    // As if saved: from here on the row is an existing one.
    d.cds->MergeChangeLog();

    // Another field changed: the last digits stay, even when they no longer match.
    d.cds->Edit();
    d.CARTAO_ULTIMOS_DIGITOS->setAsString(u"9999"_s);
    detalhes.setAsString(u"Pago no balcão"_s);
    d.cds->Post();
    EXPECT_EQ(d.CARTAO_ULTIMOS_DIGITOS->AsString(), u"9999"_s);

    // Each pass changes the number, so the digits are derived again: "987" is shorter than four
    // and stays whole, "12345" loses its first digit, and an empty number empties them.
    const std::pair<const char*, const char*> casos[] = {{"987", "987"}, {"12345", "2345"}, {"", ""}};
    for (const auto& [numero, final] : casos) {
        d.cds->Edit();
        d.NUMERO->setAsString(QString::fromLatin1(numero));
        d.cds->Post();
        EXPECT_EQ(d.CARTAO_ULTIMOS_DIGITOS->AsString(), QString::fromLatin1(final)) << numero;
    }
    // AsString gave an empty text for the last case; this also requires the field to be null.
    EXPECT_TRUE(d.CARTAO_ULTIMOS_DIGITOS->IsNull());
}

TEST_F(VendaServidor, RegistroDePagamentoVendaQueOriginouOCredito)
{
    TPagamentoTeste t;
    TDmFinanceiroItemPagamento& d = *t.dm;
    int atual = 0, avisos = 0;
    // Both callbacks capture by reference, so the value given to atual further down is the one
    // they compare with.
    d.IsNumeroVendaOrigemCreditoVendaAtual = [&](int numero) { return numero == atual; };
    d.OnVendaOrigemCreditoChanged = [&] { ++avisos; };
    const auto [aberta, numeroAberta] = vendaSrvInserir("F");
    const auto [excluida, numeroExcluida] = vendaSrvInserir("C");
    const auto [propria, numeroPropria] = vendaSrvInserir("A");
    Q_UNUSED(excluida);
    Q_UNUSED(propria);
    atual = numeroPropria;
    // A number 1000 above the highest in the table, so that no sale has it.
    const int semVenda = valorDemo("SELECT coalesce(max(numero), 0) + 1000 FROM vendas").toInt();

    d.cds->Append();
    ipPreencher(d);
    d.NUMERO_VENDA_ORIGEM_CREDITO->setAsInteger(numeroAberta);
    EXPECT_EQ(d.VENDA_ORIGEM_CREDITO_ID->AsString(), aberta);
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(vrErro([&] { d.cds->Post(); }), std::nullopt);

    // Returns the message of the refused post. Cancel drops the edit that the refusal leaves open,
    // so each case starts again from the accepted number.
    const auto recusa = [&](int numero) {
        d.cds->Edit();
        d.NUMERO_VENDA_ORIGEM_CREDITO->setAsInteger(numero);
        const auto erro = vrErro([&] { d.cds->Post(); });
        d.cds->Cancel();
        return erro;
    };
    // The own number is refused before it is looked up at post (its change looks it up once).
    const auto buscas = t.conexao.buscas.size();
    EXPECT_EQ(recusa(numeroPropria), u"A venda que originou o crédito não pode ser a venda atual."_s);
    EXPECT_EQ(t.conexao.buscas.size(), buscas + 1);
    EXPECT_EQ(recusa(numeroExcluida), u"Não é possível vincular uma venda excluída."_s);
    EXPECT_EQ(recusa(semVenda), u"Não existe uma venda com o número %1."_s.arg(semVenda));

    // Cleared, the number takes the sale id with it.
    d.cds->Edit();
    d.NUMERO_VENDA_ORIGEM_CREDITO->setAsInteger(numeroAberta);
    EXPECT_FALSE(d.VENDA_ORIGEM_CREDITO_ID->IsNull());
    // Counted after the number is set, so that the difference below comes from Clear alone.
    const int antesDeLimpar = avisos;
    d.NUMERO_VENDA_ORIGEM_CREDITO->Clear();
    EXPECT_TRUE(d.VENDA_ORIGEM_CREDITO_ID->IsNull());
    EXPECT_EQ(avisos, antesDeLimpar + 1) << "the credit form hears of the cleared link too";
    d.cds->Post();
}

TEST_F(VendaServidor, RegistroDePagamentoNovaPessoa)
{
    TPagamentoTeste t;
    TDmFinanceiroItemPagamento& d = *t.dm;
    const int buscas = t.conexao.buscas.size();
    // With no payments to move, nothing is searched and the dataset keeps its state, whether it
    // was active or closed.
    d.AtualizarPessoa({}, u"7d1e0c52-3c1b-4f5e-9a51-0e8c2d4b6a03"_s);
    EXPECT_TRUE(d.cds->Active());
    EXPECT_EQ(t.conexao.buscas.size(), buscas);
    d.cds->Close();
    d.AtualizarPessoa({}, u"7d1e0c52-3c1b-4f5e-9a51-0e8c2d4b6a03"_s);
    EXPECT_FALSE(d.cds->Active());
}

TEST_F(VendaServidor, RegistroDePagamentoMovidoParaOutraPessoa)
{
    const QString antes = vendaSrvPessoa("Pagante"), depois = vendaSrvPessoa("Pagante");
    const auto inserir = [&] {
        return valorDemo("INSERT INTO financeiro_item_pagamento (financeiro_item_pagamento_id, parcelas, referente, "
                         "moeda, valor, pessoa_id, cliente_fornecedor) VALUES (gen_random_uuid()::text, 1, 0, 'BRL', "
                         "10, '" + antes.toUtf8() + "', 'F') RETURNING financeiro_item_pagamento_id");
    };
    // All three belong to the same person, but fora is left out of the call and must stay as it
    // is.
    const QString a = inserir(), b = inserir(), fora = inserir();
    TPagamentoTeste t;
    TDmFinanceiroItemPagamento& d = *t.dm;
    d.AtualizarPessoa({a, b}, depois);
    EXPECT_EQ(d.cds->RecordCount(), 2);
    // The move is only in the dataset until this point; zero means that no row failed to be
    // written.
    ASSERT_EQ(d.cds->ApplyUpdates(0), 0);
    for (const QString& id : {a, b, fora})
        EXPECT_EQ(valorDemo("SELECT pessoa_id FROM financeiro_item_pagamento WHERE financeiro_item_pagamento_id = '" +
                            id.toUtf8() + "'"),
                  id == fora ? antes : depois);
}
