/*
 * Runs the settlement of receivables against a demo database and checks what reaches it. Entries
 * are inserted by plain SQL, opened in a finance module by their ids and handed to
 * TLiquidarLancamentos; the outcome is then read twice, from the module's datasets and from the
 * tables. A connection shared by the modules of a test counts the saves, which tells a refusal
 * before saving from one that comes after earlier entries were stored. Two ways of settling are
 * compared: one saves entry by entry, the other saves the whole selection at once or not at all.
 */
#include "FinanceServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/LiquidarLancamentos.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// The result is put straight into SQL text with no quotes around it, so it must already be a
// complete literal. Values written between quotes by hand, such as the currency, do not go through
// here.
QByteArray liqSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// Each test gets its own person and its own counting connection. Modules are created inside the
// test bodies, so they are destroyed before the connection they use.
class LiquidarLancamentos : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // A skip raised in the base SetUp ends that function but not this one. Without the return
        // the insert below would still run.
        if (IsSkipped())
            return;
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + liqSql(nomeUnico("Cliente")) +
                           ", 'F') RETURNING pessoa_id");
    }

    // Every module of a test reports to the same conexao, so its save count runs on from one
    // module to the next. That is why the tests note the count first and compare the difference.
    std::unique_ptr<TDmFinanceiro> modulo(std::shared_ptr<IAutorizacao> autorizacao = std::make_shared<TAutorizacaoLivre>())
    {
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::move(autorizacao));
        // Answers with the one company that lancamento writes to, whichever permission is asked
        // for.
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
        dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
        return dm;
    }

    // A stored open receivable of that value with one category line, due that many days ago.
    QString lancamento(const QByteArray& valor, int diasAtras, const QByteArray& extra = "", const QByteArray& moeda = "BRL")
    {
        // The issue date is fixed at ten days ago, so diasAtras above 10 would make an entry due
        // before it was issued. The value goes in unquoted, as both valor and valor_final, and
        // must therefore be a plain number with a dot.
        const QString id = valorDemo(
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, pessoa_id, "
            "moeda, liquidacao) VALUES (" + liqSql(EmpresaCentral) + ", 'Mensalidade', current_date - " +
            QByteArray::number(diasAtras) + ", current_date - 10, " + valor + ", " + valor + ", 'C', " + liqSql(pessoa) +
            ", '" + moeda + "', " + (extra == "liquidado" ? "current_date" : "NULL") + ") RETURNING financeiro_id");
        // One line of the full value, so the category lines add up to the entry.
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     liqSql(id) + ", '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', " + valor + ")");
        // A settled entry needs its movement as well as its date, since the tests count movements.
        // The word "liquidado" is compared exactly; any other text leaves the entry open.
        if (extra == "liquidado")
            executarDemo("INSERT INTO conta_movimento (financeiro_id, conta_id, data, valor, valor_origem) VALUES (" +
                         liqSql(id) + ", " + liqSql(ContaBBMatriz) + ", current_date, " + valor + ", " + valor + ")");
        return id;
    }

    static void abrir(TDmFinanceiro& dm, const QStringList& ids)
    {
        // The condition has to be in place before Open, because it is what limits the rows read.
        // The order of the ids given here does not decide the order in which they are settled.
        dm.cdsFinanceiro->AddCondition(dm.FINANCEIRO_ID, ids);
        dm.cdsFinanceiro->Open();
    }

    static int quantos(const QByteArray& sql) { return valorDemo(sql).toInt(); }
    // Counts rows that match both the id and a filled date, so an id that is not in the table also
    // gives false.
    static bool liquidado(const QString& id)
    {
        return quantos("SELECT count(*) FROM financeiro WHERE liquidacao IS NOT NULL AND financeiro_id = " + liqSql(id)) == 1;
    }
    static int movimentos(const QString& id)
    {
        return quantos("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + liqSql(id));
    }

    // Settles today with no payment method unless one is given. A test that needs another date
    // changes Data on the returned copy.
    static TDadosLiquidacao dados(const QString& conta, const QString& forma = QString())
    {
        TDadosLiquidacao d;
        d.Data = QDate::currentDate();
        d.ContaID = conta;
        d.FormaPagamentoID = forma;
        return d;
    }

    TConexaoDemoContada conexao;
    QString pessoa;
};

// Executar stops at the first entry it cannot settle, but what it saved before stays saved. The
// three entries cover each position: settled before the failure, the failing one, and one never
// reached.
TEST_F(LiquidarLancamentos, JaLiquidadoParaOsSeguintesEMantemOsAnteriores)
{
    const QString primeiro = lancamento("100", 3);
    const QString meio = lancamento("50", 2, "liquidado");
    const QString ultimo = lancamento("70", 1);
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    // The ids are passed last to first, while the results below need primeiro to be handled first.
    // Both due date and order of insertion put it there.
    abrir(*dm, {ultimo, meio, primeiro});
    ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 3);
    // The number is not set by the insert, so it is read back to build the expected message.
    const QString numeroMeio = valorDemo("SELECT numero FROM financeiro WHERE financeiro_id = " + liqSql(meio));
    const int antes = conexao.gravacoes;

    TLiquidarLancamentos liquidar(*dm);
    EXPECT_EQ(mensagemFinanceira([&] { liquidar.Executar(dados(ContaBBMatriz)); }),
              u"Não é possível liquidar o lançamento Nº %1\r\n\r\nLançamento já liquidado."_s.arg(numeroMeio));
    // One save, for primeiro: meio was refused before its own save and ultimo was not attempted.
    EXPECT_EQ(conexao.gravacoes, antes + 1);
    EXPECT_TRUE(liquidado(primeiro));
    EXPECT_EQ(movimentos(primeiro), 1);
    EXPECT_EQ(valorDemo("SELECT valor_origem::numeric(18,2)::text FROM conta_movimento WHERE financeiro_id = " +
                        liqSql(primeiro)),
              u"100.00"_s);
    // This is the movement that lancamento inserted; the refused settlement added no second one.
    EXPECT_EQ(movimentos(meio), 1);
    EXPECT_FALSE(liquidado(ultimo));
    EXPECT_EQ(movimentos(ultimo), 0);
    // The refused entry leaves no half-made change in the module, otherwise the next ApplyUpdates
    // would send it.
    EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
    EXPECT_FALSE(dm->Movimentacoes()->cds->Active());
    // What the server wrote on the entry settled before the failure was read back: the same
    // module saves it again (it was taken for another user's change).
    ASSERT_TRUE(dm->cdsFinanceiro->Locate(u"FINANCEIRO_ID"_s, primeiro));
    // The movements were left closed by the run, so both details are fetched again before the
    // entry is edited.
    dm->cdsFinanceiro->FetchDetails({dm->Categorias()->cds, dm->Movimentacoes()->cds});
    dm->cdsFinanceiro->Edit();
    dm->DESCRICAO->setAsString(u"Mensalidade paga"_s);
    dm->cdsFinanceiro->Post();
    EXPECT_TRUE(dm->ApplyUpdates());
    EXPECT_EQ(valorDemo("SELECT descricao FROM financeiro WHERE financeiro_id = " + liqSql(primeiro)), u"Mensalidade paga"_s);
}

// Refused before anything is saved; a card into a credit-card account and a settlement on the
// issue date itself go through.
TEST_F(LiquidarLancamentos, RecusasAntesDeGravar)
{
    // An empty motivo means the settlement must succeed. On dates, the entry is issued at today -
    // 10: settling at today - 11 is refused, settling at today - 10 falls on the issue date and
    // passes.
    struct Caso
    {
        QString conta, forma, motivo;
        QDate data;
    };
    const QString naoPermitida = u"Forma de pagamento não permitida para este tipo de conta."_s;
    const QString credito = QString::fromLatin1(TDmFormaPagamento::CartaoCredito);
    const QDate hoje = QDate::currentDate();
    // The entries are issued ten days ago.
    const QList<Caso> casos{
        {ContaCaixaMatriz, QString::fromLatin1(TDmFormaPagamento::CartaoDebito), naoPermitida, hoje},
        {ContaChequesMatriz, QString::fromLatin1(TDmFormaPagamento::CartaoDebito), naoPermitida, hoje},
        {ContaCaixaMatriz, credito, naoPermitida, hoje},
        {ContaBBMatriz, QString(),
         u"A data de emissão do lançamento não pode ser maior do que a data de vencimento ou liquidação."_s,
         hoje.addDays(-11)},
        {ContaCartaoCorporativo, credito, QString(), hoje},
        {ContaBBMatriz, QString(), QString(), hoje.addDays(-10)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conta.toStdString() + " " + c.forma.toStdString() + " " + c.data.toString().toStdString());
        // A fresh entry and module per case, so that a case that succeeds does not leave the next
        // one with a settled entry.
        const QString id = lancamento("100", 1);
        const QString numero = valorDemo("SELECT numero FROM financeiro WHERE financeiro_id = " + liqSql(id));
        std::unique_ptr<TDmFinanceiro> dm = modulo();
        abrir(*dm, {id});
        TDadosLiquidacao d = dados(c.conta, c.forma);
        d.Data = c.data;
        TLiquidarLancamentos liquidar(*dm);
        const QString mensagem = mensagemFinanceira([&] { liquidar.Executar(d); });
        // Checked before the branch because it holds for both outcomes: a success has been saved
        // and a refusal has been undone.
        EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
        if (c.motivo.isEmpty()) {
            EXPECT_EQ(mensagem, QString());
            EXPECT_TRUE(liquidado(id));
            EXPECT_EQ(movimentos(id), 1);
            // The settlement date is the one requested, not today, and the module shows it without
            // being reopened.
            EXPECT_EQ(dm->LIQUIDACAO->AsDate(), c.data);
            continue;
        }
        EXPECT_EQ(mensagem, u"Não é possível liquidar o lançamento Nº %1\r\n\r\n%2"_s.arg(numero, c.motivo));
        // The date must be gone from the module too, not just absent from the table.
        EXPECT_TRUE(dm->LIQUIDACAO->IsNull());
        EXPECT_FALSE(liquidado(id));
        EXPECT_EQ(movimentos(id), 0);
    }

    const QString id = lancamento("100", 1);
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    abrir(*dm, {id});
    // A missing account is a fault of the request and not of one entry, so the message comes
    // without the "Nº" prefix that the refusals above carry.
    EXPECT_EQ(mensagemFinanceira([&] { TLiquidarLancamentos(*dm).Executar(dados(QString())); }),
              u"Informe a conta para liquidação."_s);
}

TEST_F(LiquidarLancamentos, ValidarPermissaoEMoeda)
{
    const QString real = lancamento("100", 2);
    const QString dolar = lancamento("30", 1, "", "USD");
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    abrir(*dm, {real, dolar});
    // Each entry could be settled alone; it is the mix of BRL and USD in one selection that is
    // refused.
    EXPECT_EQ(mensagemFinanceira([&] { TLiquidarLancamentos(*dm).Validar(); }),
              u"Não é possível liquidar múltiplos lançamentos de moedas diferentes."_s);

    // The settle right of a receivable is asked in the entry's company, for every entry.
    const auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    // The test keeps its own pointer to the authorisation, so it can read what the module asked
    // and grant rights after the module was built.
    std::unique_ptr<TDmFinanceiro> sem = modulo(autorizacao);
    abrir(*sem, {real});
    EXPECT_FALSE(mensagemFinanceira([&] { TLiquidarLancamentos(*sem).Validar(); }).isEmpty());
    // One entry gives exactly one check, recorded as the right, a bar and the company. Comparing
    // the whole list would also show a repeated or additional check.
    EXPECT_EQ(autorizacao->verificacoes,
              QStringList{QString::fromLatin1(TDmFinanceiro::PermissaoLiquidarContaReceber) + u'|' + EmpresaCentral});
    // Granting the very text that was asked for is enough to make the same module pass, so the
    // refusal above came from this right alone.
    autorizacao->direitos << autorizacao->verificacoes.first();
    EXPECT_TRUE(mensagemFinanceira([&] { TLiquidarLancamentos(*sem).Validar(); }).isEmpty());
}

// ExecutarComFormasPagamentoVenda takes the payment method and the cheque or card data from what
// is stored with each entry; the caller gives just the account and the date.
TEST_F(LiquidarLancamentos, DadosDaVendaNumaGravacaoOuNenhuma)
{
    const QByteArray cheque = liqSql(QString::fromLatin1(TDmFormaPagamento::Cheque));
    const QByteArray debito = liqSql(QString::fromLatin1(TDmFormaPagamento::CartaoDebito));
    const QString comCheque = lancamento("100", 3);
    const QString comCartao = lancamento("40", 2);
    executarDemo("UPDATE financeiro SET forma_pagamento_id = " + cheque + " WHERE financeiro_id = " + liqSql(comCheque) +
                 "; UPDATE financeiro SET forma_pagamento_id = " + debito + " WHERE financeiro_id = " + liqSql(comCartao) +
                 "; INSERT INTO financeiro_dados_pagamento (financeiro_id, cheque_numero, banco, cpf_cnpj) VALUES (" +
                 liqSql(comCheque) + ", 4512, '001', '12345678909');"
                 "INSERT INTO financeiro_dados_pagamento (financeiro_id, cartao_operadora, cartao_ultimos_digitos, "
                 "autorizacao_cartao) VALUES (" + liqSql(comCartao) + ", 'Rede', '4321', 'AUT77')");
    // The card receipt's fee is already a category line of the entry: 41.20 less 1.20.
    executarDemo("UPDATE financeiro_categoria SET valor = 41.20 WHERE financeiro_id = " + liqSql(comCartao) +
                 "; INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor, origem) VALUES (" +
                 liqSql(comCartao) + ", '126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2', 'D', 1.20, 'taxa_cartao')");
    // It has the debit card method but no payment data row. The method alone is enough for the
    // refusal on the cash account.
    const QString recusado = lancamento("10", 1);
    executarDemo("UPDATE financeiro SET forma_pagamento_id = " + debito + " WHERE financeiro_id = " + liqSql(recusado));

    // The debit card of the last one is refused on a cash account: nothing of the three is saved.
    {
        // The block drops this module before the successful run, which then opens the entries
        // anew.
        std::unique_ptr<TDmFinanceiro> dm = modulo();
        abrir(*dm, {comCheque, comCartao, recusado});
        const int antes = conexao.gravacoes;
        // Only the end is compared, since the start of the message is not what this check is
        // about.
        EXPECT_TRUE(mensagemFinanceira([&] {
                        TLiquidarLancamentos(*dm).ExecutarComFormasPagamentoVenda(ContaCaixaMatriz, QDate::currentDate());
                    }).endsWith(u"Forma de pagamento não permitida para este tipo de conta."_s));
        // Unlike Executar, which keeps the entries settled before a failure, this one must not
        // have saved even the two valid entries.
        EXPECT_EQ(conexao.gravacoes, antes);
        EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
        for (const QString& id : {comCheque, comCartao, recusado})
            EXPECT_EQ(movimentos(id), 0);
    }

    std::unique_ptr<TDmFinanceiro> dm = modulo();
    abrir(*dm, {comCheque, comCartao});
    const int antes = conexao.gravacoes;
    TLiquidarLancamentos(*dm).ExecutarComFormasPagamentoVenda(ContaBBMatriz, QDate::currentDate());
    // Two entries, one save: this is what makes the all-or-nothing result possible.
    EXPECT_EQ(conexao.gravacoes, antes + 1);
    EXPECT_TRUE(liquidado(comCheque));
    EXPECT_TRUE(liquidado(comCartao));
    // In SQL a NULL joined with || makes the whole text NULL, so one column left unfilled fails
    // the comparison just as a wrong value does.
    EXPECT_EQ(valorDemo("SELECT forma_pagamento_id || ' ' || cheque_numero || ' ' || banco || ' ' || cpf_cnpj || ' ' || "
                        "valor_origem::numeric(18,2) FROM conta_movimento WHERE financeiro_id = " + liqSql(comCheque)),
              QString::fromLatin1(TDmFormaPagamento::Cheque) + u" 4512 001 12345678909 100.00"_s);
    EXPECT_EQ(valorDemo("SELECT forma_pagamento_id || ' ' || cartao_operadora || ' ' || cartao_ultimos_digitos || ' ' || "
                        "autorizacao_cartao FROM conta_movimento WHERE financeiro_id = " + liqSql(comCartao)),
              QString::fromLatin1(TDmFormaPagamento::CartaoDebito) + u" Rede 4321 AUT77"_s);
    // The movement carries the fee of the line; the net amount pays the entry.
    EXPECT_EQ(valorDemo("SELECT valor_taxa_cartao::numeric(18,2) || ' ' || valor::numeric(18,2) FROM conta_movimento "
                        "WHERE financeiro_id = " + liqSql(comCartao)),
              u"1.20 40.00"_s);
    // The settlement must not add the fee to the entry a second time: the same two lines remain.
    // The first was inserted without an origem and reads back as manual.
    EXPECT_EQ(valorDemo("SELECT string_agg(valor::numeric(18,2) || ' ' || origem, ',' ORDER BY ordem) FROM "
                        "financeiro_categoria WHERE financeiro_id = " + liqSql(comCartao)),
              u"41.20 manual,1.20 taxa_cartao"_s);
}

// The value formula gives 1.01 for i = 900 and 10.00 for i = 899, and i from 901 to 1000 repeats
// the values of 1 to 100.
TEST_F(LiquidarLancamentos, MilLancamentosMovemOSaldoPeloTotalExato)
{
    // The person's id doubles as the description, which marks the batch without a list of a
    // thousand ids in every query. The subquery runs again in each statement that uses it, so the
    // descriptions must not change during the test.
    const QByteArray ids = "ARRAY(SELECT financeiro_id FROM financeiro WHERE descricao = " + liqSql(pessoa) + ")";
    // Values from 1.01 to 10.00 and odd cents, so that a rounding or a missed entry shows.
    executarDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, "
                 "pessoa_id) SELECT " + liqSql(EmpresaCentral) + ", " + liqSql(pessoa) +
                 ", current_date, current_date - 1, v, v, 'C', " + liqSql(pessoa) +
                 " FROM (SELECT 1 + (i % 900) / 100.0 + 0.01 AS v FROM generate_series(1, 1000) i) s;"
                 "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) SELECT "
                 "financeiro_id, '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', valor_final FROM financeiro WHERE "
                 "descricao = " + liqSql(pessoa));
    const QStringList lista = valorDemo("SELECT string_agg(financeiro_id, ',') FROM financeiro WHERE descricao = " +
                                        liqSql(pessoa)).split(u',');
    // Stops here if the batch is incomplete, as the later counts all assume 1000.
    ASSERT_EQ(lista.size(), 1000);
    const QByteArray saldo = "SELECT coalesce(sum(valor), 0) FROM conta_movimento WHERE conta_id = " + liqSql(ContaBBMatriz);
    // Kept as text and put back into SQL at the end, so the server does the subtraction in exact
    // decimals. The space after the minus sign there matters: a negative balance would otherwise
    // form "--", which starts a SQL comment.
    const QString antes = valorDemo(saldo);
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    abrir(*dm, lista);
    ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 1000);
    const int gravacoes = conexao.gravacoes;
    TLiquidarLancamentos(*dm).Executar(dados(ContaBBMatriz));
    // Executar saves once per entry, even for a large selection.
    EXPECT_EQ(conexao.gravacoes, gravacoes + 1000);
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro WHERE liquidacao = current_date AND financeiro_id = ANY(" + ids +
                      ")"), 1000);
    // Exactly one movement per entry, worth its open value.
    EXPECT_EQ(quantos("SELECT count(*) FROM financeiro f WHERE f.financeiro_id = ANY(" + ids + ") AND (SELECT count(*) "
                      "FROM conta_movimento m WHERE m.financeiro_id = f.financeiro_id AND m.valor = f.valor_final AND "
                      "m.conta_id = " + liqSql(ContaBBMatriz) + ") = 1 AND (SELECT count(*) FROM conta_movimento m "
                      "WHERE m.financeiro_id = f.financeiro_id) = 1"), 1000);
    // The account's balance moves by the exact total of the entries.
    EXPECT_EQ(valorDemo("SELECT ((" + saldo + ") - " + antes.toUtf8() +
                        " - (SELECT sum(valor_final) FROM financeiro WHERE financeiro_id = ANY(" + ids + ")))::text"),
              u"0.0000"_s);
}

} // namespace
