// Paying recorded commissions against the local server: one entry per person (payable or
// receivable by the sign of the sum), the balance row of a value other than the sum, the rows left
// unmarked, and the refusals that change nothing, read back from the database after the one apply.
#include "ComissoesServidorTeste.h"

#include "commissions/DmPagarComissoes.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace pagar_comissoes {

// The expense and the revenue category that end up on the entries: the first when the person is
// paid, the second when the person owes.
const QString CatPagamento = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705"_s;
const QString CatRecebimento = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702"_s;

// People and commissions are inserted directly in the database, lista opens them in the module as
// a user would see them, and PagarComissoes does the work. The remaining helpers read the tables
// back, so the checks do not depend on the module's own data sets.
class PagarComissoesServidor : public TComissoesServerTest
{
protected:
    void SetUp() override
    {
        TComissoesServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarCadastros();
        // Set before each test and not once, because other tests write these same two settings and
        // one below blanks them for a while.
        GetParamManager().SetParamValue(u"CategoriaPgtoComissao"_s, CatPagamento);
        GetParamManager().SetParamValue(u"CategoriaRecebimentoComissao"_s, CatRecebimento);
    }

    static QString pessoa(const char* prefixo)
    {
        // The unique name keeps runs apart, and the returned id is new, so whatever is later found
        // under it was created by the test itself.
        return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" +
                         TSQLUtils::FormatarTexto(nomeUnico(prefixo)).toUtf8() + ", 'F') RETURNING pessoa_id");
    }
    // An unpaid commission row of the person in the head office: value and retained amount.
    static QString comissao(const QString& Pessoa, const char* Valor, const char* Retido = "0")
    {
        // The balance is worked out in SQL as value minus retained: 10 with 40 retained gives -30,
        // which makes the person a debtor. Amounts travel as text, so 30.004 is not passed through
        // a floating-point number.
        return valorDemo("INSERT INTO vendas_comissao (pessoa_id, funcao_pessoa_id, descricao, calculada, empresa_id, valor, "
                         "valor_retido, saldo) VALUES ('" + Pessoa.toUtf8() + "', 'f453b283-750d-4c5d-a493-a6bf8064090e', "
                         "'Teste', '1', '" + financedemo::EmpresaCentral.toUtf8() + "', " + Valor + ", " + Retido + ", " +
                         Valor + " - " + Retido + ") RETURNING vendas_comissao_id");
    }

    // The list with only the rows of these people marked.
    std::unique_ptr<TDmPagarComissoes> lista(const QStringList& Pessoas)
    {
        std::unique_ptr<TDmPagarComissoes> dm(TCustomDM::Criar<TDmPagarComissoes>());
        TDmFinanceiro* f = dm->Financeiro();
        f->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
        // Limits the list to the head office. It is set before the Open below, which loads the
        // rows.
        f->EmpresasComPermissao = [](const QString&) { return QStringList{financedemo::EmpresaCentral}; };
        dm->cdsComissoesGeradas->Open();
        TQueryDataSet& ds = *dm->cdsComissoesGeradas;
        // Visits the whole list and not just the wanted people: rows come marked, so one left by
        // another test would be paid along with them. Each change is posted in the client, which
        // is why the tests find pending changes before paying.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            EXPECT_TRUE(dm->GERAR->AsBoolean()) << "every row comes marked";
            ds.Edit();
            dm->GERAR->setAsBoolean(Pessoas.contains(dm->PESSOA_ID->AsString().trimmed()));
            ds.Post();
        }
        return dm;
    }

    // "movement value category" of the person's commission entries, by value.
    static QStringList lancamentos(const QString& Pessoa)
    {
        // One line per entry and category: movement, value, category, category value, type,
        // description and whether it is due today. Being a join, it shows an entry with two
        // categories twice and one without a category not at all, so a single expected line also
        // proves a single category.
        QStringList r;
        for (const QStringList& l :
             linhasDemo("SELECT f.movimento || ' ' || f.valor || ' ' || c.categoria_financeiro_id || ' ' || c.valor || ' ' || "
                        "f.tipo || ' ' || f.descricao || ' ' || (f.vencimento = current_date) FROM financeiro f "
                        "JOIN financeiro_categoria c ON c.financeiro_id = f.financeiro_id WHERE f.pessoa_id = '" +
                        Pessoa.toUtf8() + "' ORDER BY f.valor"))
            r << l.first();
        return r;
    }
    static QString pagaPor(const QString& Comissao)
    {
        // Gives the entry that paid the commission, with NULL turned into an empty text, so empty
        // means unpaid.
        return valorDemo("SELECT coalesce(financeiro_id, '') FROM vendas_comissao WHERE vendas_comissao_id = '" +
                         Comissao.toUtf8() + "'");
    }
    static QString entradaDe(const QString& Pessoa)
    {
        // Reads a single value, so it is meant for a person with exactly one entry.
        return valorDemo("SELECT financeiro_id FROM financeiro WHERE pessoa_id = '" + Pessoa.toUtf8() + "'");
    }
    static QStringList saldos(const QString& Pessoa)
    {
        // A balance row is recognised by its saldo_financeiro_id. The true at the end of each line
        // follows from the WHERE clause.
        QStringList r;
        for (const QStringList& l : linhasDemo("SELECT valor || ' ' || valor_retido || ' ' || saldo || ' ' || "
                                               "(saldo_financeiro_id IS NOT NULL) FROM vendas_comissao WHERE pessoa_id = '" +
                                               Pessoa.toUtf8() + "' AND saldo_financeiro_id IS NOT NULL"))
            r << l.first();
        return r;
    }
};

TEST_F(PagarComissoesServidor, EachPersonGetsAPayableOrAReceivableEntryAndUnmarkedRowsStay)
{
    const QString ana = pessoa("Ana comissionada"), bruno = pessoa("Bruno comissionado"), carla = pessoa("Carla fora");
    // 70 and 30.004 add up to 100.004, yet the entry expected below is 100.0000 and no balance row
    // may appear: the fraction under a cent is neither paid nor carried forward.
    const QString a1 = comissao(ana, "70"), a2 = comissao(ana, "30.004");
    const QString b1 = comissao(bruno, "10", "40");
    const QString c1 = comissao(carla, "55");
    // Another company's row is not listed.
    const QString praia = valorDemo("INSERT INTO vendas_comissao (pessoa_id, descricao, calculada, empresa_id, valor, "
                                    "valor_retido, saldo) VALUES ('" + ana.toUtf8() + "', 'Filial', '1', '" +
                                    financedemo::EmpresaPraia.toUtf8() + "', 8, 0, 8) RETURNING vendas_comissao_id");
    auto dm = lista({ana, bruno});
    EXPECT_FALSE(dm->cdsComissoesGeradas->LocateRecordByPk(praia));
    // Paying must hand the list back in the order the user had chosen, which is compared after the
    // call.
    const QString ordem = dm->cdsComissoesGeradas->IndexFieldNames();
    // With an empty Currency each person is settled for the full sum, which is what allows several
    // people in one call.
    EXPECT_TRUE(dm->PagarComissoes(Currency()));
    EXPECT_EQ(lancamentos(ana), QStringList{(u"D 100.0000 "_s + CatPagamento + u" 100.0000 comissao Comissão true"_s)});
    // Bruno's sum of -30 becomes an entry of movement C with a positive 30 and the receipt
    // category. The sign picks the movement and the category and does not reach the value.
    EXPECT_EQ(lancamentos(bruno), QStringList{(u"C 30.0000 "_s + CatRecebimento + u" 30.0000 comissao Comissão true"_s)});
    // Both of Ana's rows must point to the one entry, not to an entry each.
    EXPECT_EQ(pagaPor(a1), entradaDe(ana));
    EXPECT_EQ(pagaPor(a2), entradaDe(ana));
    EXPECT_EQ(pagaPor(b1), entradaDe(bruno));
    EXPECT_TRUE(saldos(ana).isEmpty()) << "the full sum leaves no balance";
    EXPECT_EQ(pagaPor(praia), QString());
    EXPECT_EQ(dm->cdsComissoesGeradas->IndexFieldNames(), ordem);
    // Carla was not marked: unpaid, and still listed after the refresh, marked again.
    EXPECT_EQ(pagaPor(c1), QString());
    ASSERT_TRUE(dm->cdsComissoesGeradas->LocateRecordByPk(c1));
    EXPECT_TRUE(dm->GERAR->AsBoolean());
    EXPECT_FALSE(dm->cdsComissoesGeradas->LocateRecordByPk(a1));
    // The refresh also discards the marks made in lista, so nothing is left pending that a later
    // save could send.
    EXPECT_EQ(dm->cdsComissoesGeradas->ChangeCount(), 0);
}

TEST_F(PagarComissoesServidor, PayingAnotherValueThanTheSumLeavesABalanceRow)
{
    struct TCaso
    {
        const char* caso;
        const char* pagar;
        const char* lancamento;
        const char* saldo; // "valor retido saldo", empty: no balance row
    };
    // Each person has 60 + 40 = 100 open. Paying 70 leaves a row with value 30 and balance 30.
    // Paying 120 leaves the extra 20 as retained, with a balance of -20, to be taken off a later
    // payment. Paying 100 leaves no row.
    const TCaso casos[] = {
        {"less than the sum", "70", "D 70.0000", "30.0000 0.0000 30.0000 true"},
        {"more than the sum", "120", "D 120.0000", "0.0000 20.0000 -20.0000 true"},
        {"exactly the sum", "100", "D 100.0000", ""},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString p = pessoa("Paga parcial");
        comissao(p, "60");
        comissao(p, "40");
        auto dm = lista({p});
        // parse returns an optional, which is dereferenced directly because the table holds valid
        // numbers. Only one person is marked when a value is given.
        ASSERT_TRUE(dm->PagarComissoes(*Currency::parse(QString::fromLatin1(c.pagar))));
        const QStringList l = lancamentos(p);
        ASSERT_EQ(l.size(), 1);
        // Only movement and value are compared; the category, type and due date are covered by the
        // test above.
        EXPECT_TRUE(l.first().startsWith(QString::fromLatin1(c.lancamento))) << l.first().toStdString();
        EXPECT_EQ(saldos(p), QString::fromLatin1(c.saldo).isEmpty() ? QStringList() : QStringList{QString::fromLatin1(c.saldo)});
        if (*c.saldo) {
            // The balance row points to the entry that gave rise to it through
            // saldo_financeiro_id, a column apart from the financeiro_id that marks a row as paid.
            EXPECT_EQ(valorDemo("SELECT saldo_financeiro_id FROM vendas_comissao WHERE pessoa_id = '" + p.toUtf8() +
                                "' AND saldo_financeiro_id IS NOT NULL"),
                      entradaDe(p));
        }
    }
}

TEST_F(PagarComissoesServidor, RefusalsChangeNothing)
{
    const QString p = pessoa("Sem pagamento");
    const QString c = comissao(p, "25");
    // Counted over the whole table, so an entry created for any other person would be noticed too.
    const int entradas = valorDemo("SELECT count(*) FROM financeiro").toInt();
    const auto mensagem = [](const std::function<void()>& f) { return mensagemFinanceira(f); };

    // A missing category stops the run before anything is written.
    for (const QString& chave : {u"CategoriaPgtoComissao"_s, u"CategoriaRecebimentoComissao"_s}) {
        SCOPED_TRACE(chave.toStdString());
        auto dm = lista({p});
        // Taken after lista, whose marks already count as changes. The refusal must leave this
        // number as it is, neither adding changes nor losing the user's marks.
        const int marcas = dm->cdsComissoesGeradas->ChangeCount();
        const QString antes = GetParamManager().GetParamValue(chave).toString();
        // Both categories are required up front: this person's 25 is a payment, and yet a missing
        // receipt category stops the run as well.
        GetParamManager().SetParamValue(chave, QString());
        EXPECT_EQ(mensagem([&] { dm->PagarComissoes(Currency()); }),
                  chave.startsWith(u"CategoriaPgto"_s) ? u"Categoria padrão para pagamento de comissões não definida."_s
                                                       : u"Categoria padrão para recebimento de comissões não definida."_s);
        // Put back before the next round, so that round has only its own category missing.
        GetParamManager().SetParamValue(chave, antes);
        EXPECT_EQ(dm->cdsComissoesGeradas->ChangeCount(), marcas) << "only the marks the user set";
        EXPECT_EQ(dm->Financeiro()->cdsFinanceiro->RecordCount(), 0);
    }

    // Nothing marked: nothing sent.
    {
        auto dm = lista({});
        const int marcas = dm->cdsComissoesGeradas->ChangeCount();
        // Having nothing to pay is reported by the return value and not by an exception.
        EXPECT_FALSE(dm->PagarComissoes(Currency()));
        EXPECT_EQ(dm->cdsComissoesGeradas->ChangeCount(), marcas);
        EXPECT_TRUE(dm->Financeiro()->cdsFinanceiro->IsEmpty());
    }

    // The server refuses the whole save (a row removed meanwhile): no entry, the list as it was.
    const QString outra = comissao(p, "5");
    auto dm = lista({p});
    // Deleted after the list was loaded, so the client still holds the row as marked and sends it
    // with the other one.
    valorDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id = '" + outra.toUtf8() + "' RETURNING 1");
    // The refusal may come as an exception or as a false result. The throw turns the second into a
    // message as well, so both pass the same check.
    EXPECT_FALSE(mensagem([&] {
                     if (!dm->PagarComissoes(Currency()))
                         throw Exception(u"recusado"_s);
                 }).isEmpty());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro").toInt(), entradas);
    EXPECT_EQ(pagaPor(c), QString());
    // Unlike the refusals above, which keep the marks pending, a save turned down by the server
    // ends with no pending change in the list.
    EXPECT_EQ(dm->cdsComissoesGeradas->ChangeCount(), 0);
    ASSERT_TRUE(dm->cdsComissoesGeradas->LocateRecordByPk(c));
    EXPECT_TRUE(dm->FINANCEIRO_ID->IsNull() || dm->FINANCEIRO_ID->AsString().isEmpty());
    // An entry left pending here would go out with the next save.
    EXPECT_EQ(dm->Financeiro()->cdsFinanceiro->ChangeCount(), 0);

    // A paid row is neither moved nor deleted by a caller.
    auto paga = lista({p});
    // The same commission is now paid for real, which also shows that the failed attempt did not
    // block it.
    ASSERT_TRUE(paga->PagarComissoes(Currency()));
    for (const char* sql : {"UPDATE vendas_comissao SET financeiro_id = NULL", "DELETE FROM vendas_comissao"}) {
        auto db = PgTestCluster::instance().connect();
        // Runs the statement directly in PostgreSQL, past the module and the server, with the demo
        // user's id in the session setting. The refusal therefore has to come from the database
        // itself.
        const auto r = PgTestCluster::exec(
            db.get(), "SET search_path TO demo, public; SET zinvo.usuario_id = '" +
                          LocalTestServer::instance().demoUserId().toUtf8() + "'; " + sql + " WHERE vendas_comissao_id = '" +
                          c.toUtf8() + "'", true);
        EXPECT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR) << sql;
        // A failure in the SET commands would give the same status, so the text is what shows that
        // the rule on paid commissions stopped the statement.
        EXPECT_TRUE(QString::fromUtf8(PQresultErrorMessage(r.get())).contains(u"comissões pagas"_s));
    }
    // The row still has its entry after the UPDATE and still exists after the DELETE.
    EXPECT_FALSE(pagaPor(c).isEmpty());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_comissao WHERE vendas_comissao_id = '" + c.toUtf8() + "'"), u"1"_s);
}

} // namespace pagar_comissoes
