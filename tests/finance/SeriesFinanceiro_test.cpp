/*
 * Runs series of finance entries against a demo database and checks them from both sides: through
 * the module's datasets, and with plain SQL on the stored rows. A test fills the module held in
 * dm, saves it with Post or ApplyUpdates, then reads the result back with serie(), ids() or
 * quantos(). Those three filter by the person in pessoa, which SetUp inserts anew, so rows of
 * other tests don't count. Questions the program asks are answered from a script by responder(),
 * which also records them in perguntas for checking. Steps within one test often build on the rows
 * left by the step before, so their order matters.
 */
#include "FinanceServerTest.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FinanceiroAlteracao.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroParcelas.h"
#include "forms/ui/DialogoMensagem.h"
#include "platform/ClientDataSet.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Gives the text as a ready SQL literal, so callers add no quotes of their own. It is UTF-8 bytes
// because the statements are built as QByteArray.
QByteArray seSql(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// Category of the lines written by the tests, whether they go through the module or straight in by
// SQL.
const QString seCategoria = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s;
const QString seCentroCusto = u"e1f2a3b4-c5d6-4e7f-8a9b-0c1d2e3f4a01"_s;

// One question the program asked: its text and its buttons, in order.
struct TPerguntaFeita
{
    // Plain text without the dialog's markup, with "\n" line breaks; compare it with seTexto()
    // when the expected text has "\r\n".
    QString texto;
    // Captions in the dialog's order, so a comparison also checks which button comes first.
    QStringList botoes;
};

// The helpers read pessoa and dm at the time of the call. A test may therefore assign a new person
// or module halfway and go on with the same helpers, which then no longer see the earlier person's
// rows.
class SeriesFinanceiro : public TFinanceCadastrosServerTest
{
protected:
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        // A person of its own for each test is what keeps the counts exact: "13 entries" means 13
        // of this person, whatever else the table holds.
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + seSql(nomeUnico("Série")) +
                           ", 'J') RETURNING pessoa_id");
        // Stays empty when the register has no cost centre. novaSerie then adds no such line and
        // linhasCC() expects "0".
        centroCusto = valorDemo("SELECT centro_custo_id FROM centro_custo ORDER BY 1 LIMIT 1");
        dm = modulo();
    }

    // Builds a module for payables whose datasets work through the fixture's connection. Tests
    // call it again whenever they need one without records or pending changes from the step
    // before.
    std::unique_ptr<TDmFinanceiro> modulo()
    {
        std::unique_ptr<TDmFinanceiro> m = moduloFinanceiro();
        m->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        m->setTipoLancamento(tlPagar);
        for (TQueryDataSet* ds : m->QueryDataSets())
            ds->setClientConnection(conexao.semPosse());
        // The categories' dataset is reached through its own object and is given the connection by
        // itself, beside the loop.
        m->Categorias()->cds->setClientConnection(conexao.semPosse());
        return m;
    }

    // A new payable of 300.00 with one category line (and a cost-centre line when the register has
    // one) in a series of the given kind, saved.
    void novaSerie(const char* descricao, int tipo, int periodicidade, int parcelas, const QDate& vencimento)
    {
        // With tipo 2, parcelas is the size of the series and the descriptions are numbered, as in
        // "Curso 1/3". With tipo 1, parcelas is 0 and the description repeats unchanged. A
        // periodicidade of 3 steps by month and 2 steps by 14 days, as the expected dates show.
        TDmFinanceiro& f = *dm;
        novoLancamento(f, pessoa, QString::fromUtf8(descricao), vencimento);
        f.TIPO_RECORRENCIA->setAsInteger(tipo);
        f.PERIODICIDADE->setAsInteger(periodicidade);
        f.PARCELAS->setAsInteger(parcelas);
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.cdsFinanceiroCentroCusto});
        // The line carries the same 300 that VALOR gets below; the two amounts have to be changed
        // together.
        f.Categorias()->Adicionar(seCategoria, QString::fromUtf8(descricao), coManual, Currency::fromUnits(300));
        f.Categorias()->cds->Post();
        if (!centroCusto.isEmpty()) {
            f.cdsFinanceiroCentroCusto->Append();
            f.cdsFinanceiroCentroCusto->FieldByName(u"CENTRO_CUSTO_ID"_s).setAsString(centroCusto);
            f.cdsFinanceiroCentroCusto->FieldByName(u"PERCENTUAL"_s).setAsFloat(100);
            f.cdsFinanceiroCentroCusto->Post();
        }
        f.VALOR->setAsCurrency(Currency::fromUnits(300));
        f.cdsFinanceiro->Post();
        // A failed ASSERT ends only this helper, not the test that called it, which goes on and
        // then fails at its own checks.
        ASSERT_TRUE(f.ApplyUpdates()) << f.cdsFinanceiro->ReconcileMessage().toStdString();
    }

    // "description|due|final value|deleted|category lines|cost-centre lines" of the person's
    // entries, by due date.
    QStringList serie()
    {
        // The server joins the rows into one string, split here at ";", so descriptions must not
        // contain one. A null in any joined column makes that row's text null, and string_agg
        // leaves it out. With no rows the result is an empty list, thanks to SkipEmptyParts.
        return valorDemo("SELECT string_agg(f.descricao || '|' || f.vencimento || '|' || f.valor_final::numeric(19,2) "
                         "|| '|' || f.cancelado || '|' || (SELECT count(*) FROM financeiro_categoria c "
                         "WHERE c.financeiro_id = f.financeiro_id) || '|' || (SELECT count(*) FROM "
                         "financeiro_centro_custo k WHERE k.financeiro_id = f.financeiro_id), ';' "
                         "ORDER BY f.vencimento, f.descricao) FROM financeiro f WHERE f.pessoa_id = " + seSql(pessoa))
            .split(u';', Qt::SkipEmptyParts);
    }
    // Gives the ids joined by commas in due-date order, so section(u',', n, n) picks the entry at
    // position n, counted from 0. Cancelled entries are included unless the condition leaves them
    // out, and entries due on the same day have no fixed order.
    QString ids(const QByteArray& condicao = "true")
    {
        return valorDemo("SELECT string_agg(financeiro_id, ',' ORDER BY vencimento) FROM financeiro WHERE pessoa_id = " +
                         seSql(pessoa) + " AND " + condicao);
    }
    // The condition is pasted in as raw SQL after AND, so values inside it must already be
    // literals, and an OR would need its own brackets.
    int quantos(const QByteArray& condicao)
    {
        return valorDemo("SELECT count(*) FROM financeiro WHERE pessoa_id = " + seSql(pessoa) + " AND " + condicao)
            .toInt();
    }
    // A new payable the server has still to number, in a module as the editor has it (lines read
    // by entry), with one line of the value and a monthly request; not yet posted.
    void semNumeroComPedido(const char* descricao, const QDate& vencimento, int valor, int quantidade)
    {
        // Starts from moduloFinanceiro() rather than modulo(), and hands the fixture's connection
        // to the entry's dataset alone.
        dm = moduloFinanceiro();
        dm->setTipoLancamento(tlPagar);
        dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
        TDmFinanceiro& f = *dm;
        novoLancamento(f, pessoa, QString::fromUtf8(descricao), vencimento);
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds});
        f.Categorias()->Adicionar(seCategoria, QString::fromUtf8(descricao), coManual, Currency::fromUnits(valor));
        // No cost-centre line is added here, which is why the tests using this helper expect
        // "|1|0" at the end of each row.
        f.Categorias()->cds->Post();
        f.VALOR->setAsCurrency(Currency::fromUnits(valor));
        TClientDataSet& p = *f.cdsParcelas;
        p.Append();
        // Counts the instalments on top of the entry itself: 2 gives a series numbered 1/3 to 3/3.
        // The value is not divided among them; each one takes it whole.
        p.FieldByName(u"QUANTIDADE"_s).setAsInteger(quantidade);
        p.FieldByName(u"PERIODICIDADE"_s).setAsInteger(int(TPeriodicidade::pMensal));
        p.Post();
    }
    // Text rather than a number, because it is joined to the last field of the rows serie()
    // returns.
    QString linhasCC() const { return centroCusto.isEmpty() ? u"0"_s : u"1"_s; }

    // Answers every question with the next answer (the button of that caption; none: closed).
    TRespostaAutomaticaDialogo responder(QStringList respostas)
    {
        // The answers are captured by value and the lambda is mutable, so each question uses up
        // one answer of its own copy. Callers keep the returned object in a variable across the
        // call that asks.
        return TRespostaAutomaticaDialogo([this, respostas](TDialogoMensagem& d) mutable -> TModalResult {
            // The label may hold HTML, so it is turned into plain text before it is recorded.
            TPerguntaFeita p{QTextDocumentFragment::fromHtml(d.LabelMensagem()->text()).toPlainText(), {}};
            for (QPushButton* b : d.Botoes())
                p.botoes << b->text();
            perguntas.push_back(p);
            // Once the answers have run out this is empty and the dialog ends with mrCancel. Tests
            // use a list that is one short, or empty, to cancel at a chosen question.
            const QString resposta = respostas.isEmpty() ? QString() : respostas.takeFirst();
            QPushButton* b = resposta.isEmpty() ? nullptr : d.Botao(resposta);
            if (!b)
                return mrCancel;
            // Goes through the real button, so the result read next is the one the dialog itself
            // set for it.
            b->click();
            return TModalResult(d.result());
        });
    }

    // Declared before dm and so destroyed after it; the module's datasets are given this
    // connection and must not outlive it.
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmFinanceiro> dm;
    QString pessoa, centroCusto;
    // Grows with each question asked. A test with several steps clears it before counting the
    // questions of the next one.
    std::vector<TPerguntaFeita> perguntas;
};

// A question's text as the dialog shows it (line breaks as "\n").
QString seTexto(const char* texto) { return QString::fromUtf8(texto).replace(u"\r\n"_s, u"\n"_s); }

// Covers both kinds of series with a start on the 31st, a day that not every month has.
TEST_F(SeriesFinanceiro, ParceladoERecorrenteGeradosNoServidor)
{
    // The due dates are counted from the first one: 31 January gives 28 February and then 31
    // March. Counting from the previous entry would give 28 March. Each instalment has the full
    // 300.00.
    novaSerie("Curso", 2, 3, 3, QDate(2031, 1, 31));
    const QString cc = linhasCC();
    EXPECT_EQ(serie(), (QStringList{u"Curso 1/3|2031-01-31|300.00|0|1|"_s + cc, u"Curso 2/3|2031-02-28|300.00|0|1|"_s + cc,
                                    u"Curso 3/3|2031-03-31|300.00|0|1|"_s + cc}))
        << serie().join(u'\n').toStdString();
    // All three entries carry a relationship id, and the next check shows that it is the same one.
    EXPECT_EQ(quantos("financeiro_relacionamento_id IS NOT NULL"), 3);
    EXPECT_EQ(valorDemo("SELECT count(DISTINCT financeiro_relacionamento_id) FROM financeiro WHERE pessoa_id = " +
                        seSql(pessoa)), u"1"_s);
    // The entry itself reads back as the first of the series; the request is nowhere stored.
    dm->AbrirComCategoriasEMovimentacoes(ids().section(u',', 0, 0));
    EXPECT_EQ(dm->DESCRICAO->AsString(), u"Curso 1/3"_s);
    EXPECT_EQ(dm->PARCELAS->AsInteger(), 0);
    EXPECT_FALSE(dm->ALTERAR_RELACIONADOS->AsBoolean());
    EXPECT_TRUE(dm->IsRecorrente());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM financeiro_serie_pedido"), u"0"_s);

    // Repeated monthly: the entry and the next twelve months, the same description.
    pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + seSql(nomeUnico("Série")) + ", 'J') RETURNING pessoa_id");
    dm = modulo();
    novaSerie("Aluguel", 1, 3, 0, QDate(2031, 1, 31));
    const QStringList s = serie();
    // An ASSERT, because s[12] below would be out of range in a shorter list. The count is the
    // entry plus twelve: 31 January 2031 to 31 January 2032.
    ASSERT_EQ(s.size(), 13) << s.join(u'\n').toStdString();
    EXPECT_EQ(s[0], u"Aluguel|2031-01-31|300.00|0|1|"_s + cc);
    EXPECT_EQ(s[1], u"Aluguel|2031-02-28|300.00|0|1|"_s + cc);
    EXPECT_EQ(s[12], u"Aluguel|2032-01-31|300.00|0|1|"_s + cc);
}

// The four blocks work on one stored series, and each opens what the one before it saved. Moving a
// block changes the rows expected by those after it.
TEST_F(SeriesFinanceiro, PerguntaDaSerieNaAlteracao)
{
    // Four entries 14 days apart: 10 and 24 March, 7 and 21 April.
    novaSerie("Plano", 2, 2, 4, QDate(2031, 3, 10));
    const QString primeiro = ids().section(u',', 0, 0);

    // "Este e demais lançamentos": the later entries follow, dates moved by as many days.
    {
        dm->AbrirComCategoriasEMovimentacoes(primeiro);
        TFinanceiroAlteracao alteracao(*dm);
        // Starts out filled so that an empty text afterwards proves the call cleared it.
        QString texto = u"x"_s;
        alteracao.OpcaoSelecionadaOperacaoRecorrentes(texto);
        EXPECT_TRUE(texto.isEmpty()) << "before any answer";
        dm->cdsFinanceiro->Edit();
        dm->DESCRICAO->setAsString(u"Plano novo 1/4"_s);
        // Two days later than stored, so the following entries move by two as well: 24 March to
        // the 26th, 7 April to the 9th, 21 April to the 23rd.
        dm->VENCIMENTO->setAsDate(QDate(2031, 3, 12));
        // The change is posted to the dataset first, then the question is asked, and ApplyUpdates
        // saves last. The answer has to be in place before the save, since it decides which
        // entries the save reaches.
        dm->cdsFinanceiro->Post();
        const TRespostaAutomaticaDialogo r = responder({u"Atualizar este e próximos"_s});
        ASSERT_TRUE(alteracao.ConfirmarAlteracao());
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].texto, u"Este lançamento se repete em outras datas."_s);
        EXPECT_EQ(perguntas[0].botoes, (QStringList{u"Atualizar apenas este"_s, u"Atualizar este e próximos"_s}));
        // Asked once per object.
        EXPECT_TRUE(alteracao.ConfirmarRecorrente());
        EXPECT_EQ(perguntas.size(), 1u);
        alteracao.OpcaoSelecionadaOperacaoRecorrentes(texto);
        EXPECT_EQ(texto, u"Este e demais lançamentos"_s);
        ASSERT_TRUE(dm->ApplyUpdates()) << dm->cdsFinanceiro->ReconcileMessage().toStdString();
    }
    const QString cc = linhasCC();
    // The later entries take the new description but keep their own number, 2/4 to 4/4, instead of
    // a copy of "1/4".
    EXPECT_EQ(serie(), (QStringList{u"Plano novo 1/4|2031-03-12|300.00|0|1|"_s + cc,
                                    u"Plano novo 2/4|2031-03-26|300.00|0|1|"_s + cc,
                                    u"Plano novo 3/4|2031-04-09|300.00|0|1|"_s + cc,
                                    u"Plano novo 4/4|2031-04-23|300.00|0|1|"_s + cc}))
        << serie().join(u'\n').toStdString();

    // "Somente este lançamento": only the second changes; new lines replace nothing elsewhere.
    perguntas.clear();
    {
        dm->AbrirComCategoriasEMovimentacoes(ids().section(u',', 1, 1));
        TFinanceiroAlteracao alteracao(*dm);
        dm->cdsFinanceiro->Edit();
        dm->DESCRICAO->setAsString(u"Plano extra 2/4"_s);
        // One day later than the 26 March stored by the first block. The third and fourth entries
        // must not follow this time.
        dm->VENCIMENTO->setAsDate(QDate(2031, 3, 27));
        dm->cdsFinanceiro->Post();
        const TRespostaAutomaticaDialogo r = responder({u"Atualizar apenas este"_s});
        ASSERT_TRUE(alteracao.ConfirmarAlteracao());
        QString texto;
        alteracao.OpcaoSelecionadaOperacaoRecorrentes(texto);
        EXPECT_EQ(texto, u"Somente este lançamento"_s);
        ASSERT_TRUE(dm->ApplyUpdates());
    }
    EXPECT_EQ(serie(), (QStringList{u"Plano novo 1/4|2031-03-12|300.00|0|1|"_s + cc,
                                    u"Plano extra 2/4|2031-03-27|300.00|0|1|"_s + cc,
                                    u"Plano novo 3/4|2031-04-09|300.00|0|1|"_s + cc,
                                    u"Plano novo 4/4|2031-04-23|300.00|0|1|"_s + cc}));

    // A new value with its line, for this and the following: the third and fourth take both.
    {
        dm->AbrirComCategoriasEMovimentacoes(ids().section(u',', 1, 1));
        TFinanceiroAlteracao alteracao(*dm);
        dm->cdsFinanceiro->Edit();
        // Value and category line go to 350 together, so that the entry and the sum of its lines
        // still agree when it is saved.
        dm->VALOR->setAsCurrency(Currency::fromUnits(350));
        dm->Categorias()->cds->Edit();
        dm->Categorias()->VALOR->setAsCurrency(Currency::fromUnits(350));
        dm->Categorias()->cds->Post();
        dm->cdsFinanceiro->Post();
        const TRespostaAutomaticaDialogo r = responder({u"Atualizar este e próximos"_s});
        ASSERT_TRUE(alteracao.ConfirmarAlteracao());
        ASSERT_TRUE(dm->ApplyUpdates()) << dm->cdsFinanceiro->ReconcileMessage().toStdString();
    }
    // Pairs each entry's final value with its line's value. The first stays at 300 because it
    // falls due before the entry that was edited.
    EXPECT_EQ(valorDemo("SELECT string_agg(f.valor_final::numeric(19,2) || '=' || c.valor::numeric(19,2), ',' "
                        "ORDER BY f.vencimento) FROM financeiro f JOIN financeiro_categoria c USING (financeiro_id) "
                        "WHERE f.pessoa_id = " + seSql(pessoa)),
              u"300.00=300.00,350.00=350.00,350.00=350.00,350.00=350.00"_s);

    // Closing the question cancels: nothing is marked, the answer is kept.
    {
        dm->AbrirComCategoriasEMovimentacoes(primeiro);
        TFinanceiroAlteracao alteracao(*dm);
        dm->cdsFinanceiro->Edit();
        dm->DESCRICAO->setAsString(u"Cancelado"_s);
        dm->cdsFinanceiro->Post();
        // With no answers the dialog closes as cancelled. Nothing is saved in this block, so the
        // new description never reaches the database.
        const TRespostaAutomaticaDialogo r = responder({});
        EXPECT_FALSE(alteracao.ConfirmarAlteracao());
        EXPECT_EQ(alteracao.RespostaRecorrente(), mrCancel);
        QString texto = u"x"_s;
        alteracao.OpcaoSelecionadaOperacaoRecorrentes(texto);
        EXPECT_TRUE(texto.isEmpty());
        EXPECT_FALSE(dm->ALTERAR_RELACIONADOS->AsBoolean());
    }
}

// The selection mixes a settled entry of a series with two loose ones, so a single deletion has to
// ask about both the settlement and the series.
TEST_F(SeriesFinanceiro, ExclusaoDaListaPerguntaLiquidadasESerie)
{
    novaSerie("Seguro", 1, 3, 0, QDate(2031, 5, 5));
    ASSERT_EQ(quantos("true"), 13);
    // Read before the loose entries are added. They fall due on 1 June, between the first two of
    // the series (5 May and 5 June), and would shift the positions in ids().
    const QString primeiro = ids().section(u',', 0, 0);
    // The first of the series is settled.
    executarDemo("UPDATE financeiro SET liquidacao = '2031-05-05' WHERE financeiro_id = " + seSql(primeiro) +
                 "; INSERT INTO conta_movimento (financeiro_id, conta_id, forma_pagamento_id, data, valor, valor_origem) "
                 "VALUES (" + seSql(primeiro) + ", " + seSql(ContaBBMatriz) +
                 ", 'fc9f5c65-71b2-4bab-ba56-aee44fe6d998', '2031-05-05', -300, -300)");
    QStringList selecao{primeiro};
    for (const char* d : {"Avulso A", "Avulso B"})
    {
        selecao << valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                             "pessoa_id) VALUES (" + seSql(EmpresaCentral) + ", '" + d + "', '2031-06-01', 10, 10, 'D', " +
                             seSql(pessoa) + ") RETURNING financeiro_id");
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     seSql(selecao.last()) + ", " + seSql(seCategoria) + ", 'D', 10)");
    }
    // Each attempt opens the three entries in a new module, so nothing marked in a cancelled
    // attempt carries over to the next.
    const auto abrir = [&] {
        dm = modulo();
        dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, selecao);
        dm->cdsFinanceiro->Open();
        ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 3);
    };

    // Cancelled at the series question: nothing deleted, no count.
    abrir();
    // Stays at -1 unless the closing callback runs, which tells "not called" apart from "deleted
    // 0".
    int excluidos = -1;
    bool confirmou = false;
    {
        // One answer for two questions: the settlement is accepted and the series question finds
        // the list empty, which cancels it.
        const TRespostaAutomaticaDialogo r = responder({u"Remover liquidação e excluir"_s});
        TFinanceiroAlteracao alteracao(*dm);
        // The first callback asks for confirmation and notes that it was called; the second
        // receives the number deleted.
        alteracao.ExcluirMultiplos([&] { return confirmou = true; }, [&](int n) { excluidos = n; });
    }
    ASSERT_EQ(perguntas.size(), 2u);
    EXPECT_EQ(perguntas[0].texto, seTexto("A seleção possui contas liquidadas.\r\n\r\nDeseja remover a liquidação e excluir?"));
    EXPECT_EQ(perguntas[0].botoes, (QStringList{u"Remover liquidação e excluir"_s, u"Cancelar"_s}));
    EXPECT_EQ(perguntas[1].texto, u"A seleção possui lançamentos que se repetem em outras datas."_s);
    EXPECT_EQ(perguntas[1].botoes, (QStringList{u"Excluir apenas estes"_s, u"Excluir estes e próximos"_s}));
    EXPECT_FALSE(confirmou) << "the settled question stands for the confirmation";
    EXPECT_EQ(excluidos, -1);
    EXPECT_EQ(quantos("cancelado = '1'"), 0);

    // "Excluir apenas estes": the three only.
    abrir();
    perguntas.clear();
    {
        const TRespostaAutomaticaDialogo r = responder({u"Remover liquidação e excluir"_s, u"Excluir apenas estes"_s});
        TFinanceiroAlteracao alteracao(*dm);
        // No confirmation is passed, since the question about settled entries takes its place
        // here.
        alteracao.ExcluirMultiplos({}, [&](int n) { excluidos = n; });
    }
    EXPECT_EQ(excluidos, 3);
    EXPECT_EQ(quantos("cancelado = '1'"), 3);
    // The settled entry lost its settlement date as part of the deletion.
    EXPECT_EQ(quantos("liquidacao IS NOT NULL"), 0);

    // The second of the series, deleted with the following: every later one goes too.
    executarDemo("UPDATE financeiro SET cancelado = '0' WHERE pessoa_id = " + seSql(pessoa));
    // Filtered by description because ids() without a condition would give a loose entry at
    // position 1.
    const QString segundo = ids("descricao = 'Seguro'").section(u',', 1, 1);
    // One of the later entries is settled and stays.
    executarDemo("UPDATE financeiro SET liquidacao = vencimento WHERE financeiro_id = " +
                 seSql(ids("descricao = 'Seguro'").section(u',', 5, 5)));
    selecao = QStringList{segundo};
    dm = modulo();
    dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, selecao);
    dm->cdsFinanceiro->Open();
    perguntas.clear();
    {
        // With one entry selected the wording is singular, "Excluir este e próximos", where the
        // three above had "estes".
        const TRespostaAutomaticaDialogo r = responder({u"Excluir este e próximos"_s});
        TFinanceiroAlteracao alteracao(*dm);
        alteracao.ExcluirMultiplos([] { return true; }, [&](int n) { excluidos = n; });
    }
    ASSERT_EQ(perguntas.size(), 1u);
    EXPECT_EQ(perguntas[0].texto, u"Este lançamento se repete em outras datas."_s);
    // The callback counts the selected entries only. The ten later ones deleted along with this
    // one are not in the number.
    EXPECT_EQ(excluidos, 1);
    // Of the 13 entries, the first comes before the selected one and the settled one is kept,
    // which leaves 11. Those two are the ones still open to the last check.
    EXPECT_EQ(quantos("cancelado = '1'"), 11) << "the second and every later one but the settled";
    EXPECT_EQ(quantos("cancelado = '0' AND liquidacao IS NOT NULL"), 1);
    EXPECT_EQ(quantos("cancelado = '0' AND descricao = 'Seguro'"), 2);
}

TEST_F(SeriesFinanceiro, ExclusaoRecusadaNaoContaNada)
{
    const QString id = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                                 "pessoa_id) VALUES (" + seSql(EmpresaCentral) + ", 'Recusado', '2031-06-01', 10, 10, 'D', " +
                                 seSql(pessoa) + ") RETURNING financeiro_id");
    // The entry is neither settled nor part of a series, so no dialog comes up and responder()
    // isn't needed.
    dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, QStringList{id});
    dm->cdsFinanceiro->Open();
    // Changed meanwhile by someone else: the server refuses the deletion.
    executarDemo("UPDATE financeiro SET descricao = 'Outra mão' WHERE financeiro_id = " + seSql(id));
    int excluidos = -1;
    TFinanceiroAlteracao alteracao(*dm);
    // Runs the call and gives back the message of the error it raised, or an empty text when there
    // was none.
    const QString mensagem = mensagemFinanceira(
        [&] { alteracao.ExcluirMultiplos([] { return true; }, [&](int n) { excluidos = n; }); });
    EXPECT_FALSE(mensagem.isEmpty());
    // A refused deletion must not report a count, so the callback never runs.
    EXPECT_EQ(excluidos, -1);
    EXPECT_EQ(quantos("cancelado = '1'"), 0);
    // The refused deletion is also dropped from the dataset; left pending, it would be sent again
    // with the next save.
    EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
}

TEST_F(SeriesFinanceiro, ExcluirDoCadastro)
{
    // One state of the entry, with the question and buttons it should lead to.
    struct Caso
    {
        bool liquidado;
        const char* pergunta;
        // The accepting button comes first; the test presses botoes[0] to go ahead.
        QStringList botoes;
    };
    const Caso casos[] = {
        {false, "Confirma exclusão deste registro?", {u"Excluir"_s, u"Cancelar"_s}},
        {true, "Essa conta já está liquidada.\r\n\r\nDeseja remover a liquidação e excluir?",
         {u"Remover liquidação e excluir"_s, u"Cancelar"_s}},
    };
    for (const Caso& c : casos) {
        const QString id = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, "
                                     "movimento, pessoa_id, liquidacao) VALUES (" + seSql(EmpresaCentral) +
                                     ", 'Cadastro', '2031-06-01', 10, 10, 'D', " + seSql(pessoa) + ", " +
                                     (c.liquidado ? "'2031-06-01'" : "NULL") + ") RETURNING financeiro_id");
        executarDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES (" +
                     seSql(id) + ", " + seSql(seCategoria) + ", 'D', 10)");
        dm = modulo();
        dm->AbrirComCategoriasEMovimentacoes(id);
        perguntas.clear();
        {
            // No: nothing changes.
            const TRespostaAutomaticaDialogo r = responder({u"Cancelar"_s});
            // The refusal and the later acceptance each use a new object, so the second call asks
            // again.
            EXPECT_FALSE(TFinanceiroAlteracao(*dm).Excluir());
        }
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].texto, seTexto(c.pergunta));
        EXPECT_EQ(perguntas[0].botoes, c.botoes);
        EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
        const TRespostaAutomaticaDialogo r = responder({c.botoes[0]});
        // True in both cases, but for an open entry it only means that the deletion was agreed to;
        // the row is still there, as the next check shows.
        EXPECT_TRUE(TFinanceiroAlteracao(*dm).Excluir());
        // A settled entry is deleted here, at once; an open one is the editor's to delete.
        EXPECT_EQ(quantos("cancelado = '1' AND financeiro_id = " + seSql(id)), c.liquidado ? 1 : 0) << c.pergunta;
        EXPECT_EQ(quantos("liquidacao IS NOT NULL AND financeiro_id = " + seSql(id)), 0);
    }
}

TEST_F(SeriesFinanceiro, RedefinirDataLiquidacao)
{
    const QString id = valorDemo("INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, "
                                 "pessoa_id, liquidacao) VALUES (" + seSql(EmpresaCentral) +
                                 ", 'Data', '2031-06-01', 10, 10, 'D', " + seSql(pessoa) +
                                 ", '2031-06-02') RETURNING financeiro_id");
    dm->AbrirComCategoriasEMovimentacoes(id);
    TFinanceiroAlteracao alteracao(*dm);
    // Called with the date as stored, it must not even put the dataset into edit mode.
    alteracao.RedefinirDataLiquidacao();
    EXPECT_EQ(dm->cdsFinanceiro->State(), TDataSetState::dsBrowse) << "unchanged: nothing to do";
    dm->cdsFinanceiro->Edit();
    dm->LIQUIDACAO->setAsDate(QDate(2031, 6, 9));
    alteracao.RedefinirDataLiquidacao();
    // The edited date, 9 June, goes back to the stored 2 June.
    EXPECT_EQ(dm->LIQUIDACAO->AsDate(), QDate(2031, 6, 2));
}

// Instalments of an entry written from a sale keep the sale and take no own operation; without a
// sale the copies take it. Cost-centre and apportionment lines are copied.
TEST_F(SeriesFinanceiro, ParcelasAdicionaisCopiamVendaOperacaoELinhas)
{
    // Own operations are products; the entry's sale is not a reference the finance tables check.
    const QString operacao = valorDemo("SELECT id FROM produto ORDER BY 1 LIMIT 1");
    // With no product the operation would be empty, and the checks on the copy below would pass
    // without proving anything.
    ASSERT_FALSE(operacao.isEmpty());
    const QString venda = u"5e1d0c3b-7a2f-4e8d-9c6b-1a2b3c4d5e6f"_s;
    for (const bool comVenda : {true, false}) {
        dm = modulo();
        TDmFinanceiro& f = *dm;
        const QString descricao = comVenda ? u"Com venda"_s : u"Sem venda"_s;
        novoLancamento(f, pessoa, descricao, QDate(2031, 8, 15));
        f.NUMERO->setAsString(comVenda ? u"901"_s : u"902"_s);
        if (comVenda)
            f.VENDA_ID->setAsString(venda);
        // Set in both rounds, so that its absence from the copy of a sale's entry is the work of
        // the copying and not of the setup.
        f.OPERACAO_PROPRIA_ID->setAsString(operacao);
        f.EMPRESA_ID->setAsString(EmpresaCentral);
        f.cdsFinanceiro->FetchDetails({f.Categorias()->cds, f.cdsFinanceiroCentroCusto, f.cdsFinanceiroRateio});
        f.Categorias()->Adicionar(seCategoria, descricao, coManual, Currency::fromUnits(90));
        f.Categorias()->cds->Post();
        if (!centroCusto.isEmpty()) {
            f.cdsFinanceiroCentroCusto->Append();
            f.cdsFinanceiroCentroCusto->FieldByName(u"CENTRO_CUSTO_ID"_s).setAsString(centroCusto);
            f.cdsFinanceiroCentroCusto->FieldByName(u"PERCENTUAL"_s).setAsFloat(100);
            f.cdsFinanceiroCentroCusto->Post();
        }
        // The two shares add up to 100 per cent. They differ so that the copy's lines can be read
        // back in a fixed order, largest first.
        for (const auto& [empresa, percentual] : {std::pair{EmpresaCentral, 60.0}, std::pair{EmpresaPraia, 40.0}}) {
            f.cdsFinanceiroRateio->Append();
            f.cdsFinanceiroRateio->FieldByName(u"EMPRESA_ID"_s).setAsString(empresa);
            f.cdsFinanceiroRateio->FieldByName(u"EMPRESA"_s).setAsString(empresa == EmpresaCentral ? u"Central"_s : u"Praia"_s);
            f.cdsFinanceiroRateio->FieldByName(u"PERCENTUAL"_s).setAsFloat(percentual);
            f.cdsFinanceiroRateio->Post();
        }
        f.VALOR->setAsCurrency(Currency::fromUnits(90));
        if (comVenda) {
            // An ad-hoc entry of a sale: only the balance of a partial payment becomes a new entry.
            f.TIPO->setAsString(u"avulso_venda"_s);
            f.STATUS_PAGAMENTO->setAsInteger(spParcialGerar);
            f.cdsFinanceiro->FetchDetails({f.Movimentacoes()->cds});
            f.AdicionarMovimentacao(ContaBBMatriz, u"fc9f5c65-71b2-4bab-ba56-aee44fe6d998"_s);
            f.Movimentacoes()->DATA->setAsDate(QDate(2031, 8, 15));
            // Paying 30 of the 90 leaves a balance of 60, and that balance is what becomes the
            // second entry.
            f.Movimentacoes()->VALOR_ABSOLUTO->setAsCurrency(Currency::fromUnits(30));
            f.Movimentacoes()->cds->Post();
        } else {
            TClientDataSet& p = *f.cdsParcelas;
            p.Append();
            // One more instalment makes two in all, so this branch also yields a "2/2" and both
            // rounds can use the same query.
            p.FieldByName(u"QUANTIDADE"_s).setAsInteger(1);
            p.FieldByName(u"PERIODICIDADE"_s).setAsInteger(int(TPeriodicidade::pMensal));
            p.Post();
        }
        // Post alone is enough here: ApplyUpdates isn't called, yet the copy is already in the
        // database for the queries below.
        const QString erro = mensagemFinanceira([&] { f.cdsFinanceiro->Post(); });
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        // Finds the copy by its description; %1 is where each check puts the column or subquery it
        // wants to read.
        const QString copia = u"SELECT %1 FROM financeiro f WHERE f.pessoa_id = "_s + QString::fromUtf8(seSql(pessoa)) +
                              u" AND f.descricao = '"_s + descricao + u" 2/2'"_s;
        // coalesce turns a null into an empty text, which equals the QString() expected when the
        // copy should have no sale.
        EXPECT_EQ(valorDemo(copia.arg(u"coalesce(f.venda_id, '')"_s).toUtf8()), comVenda ? venda : QString());
        EXPECT_EQ(valorDemo(copia.arg(u"coalesce(f.operacao_propria_id, '')"_s).toUtf8()),
                  comVenda ? QString() : operacao);
        EXPECT_EQ(valorDemo(copia.arg(u"(SELECT string_agg(r.empresa_id || '=' || r.percentual, ',' ORDER BY "
                                      u"r.percentual DESC) FROM financeiro_rateio r WHERE r.financeiro_id = "
                                      u"f.financeiro_id)"_s).toUtf8()),
                  EmpresaCentral + u"=60,"_s + EmpresaPraia + u"=40"_s);
        EXPECT_EQ(valorDemo(copia.arg(u"(SELECT count(*) FROM financeiro_centro_custo k WHERE k.financeiro_id = "
                                      u"f.financeiro_id)"_s).toUtf8()),
                  linhasCC());
    }
}

// The series is refused at its second save (the entry, still unnumbered, was saved first): the
// entry stays as stored, no instalment remains, and the message says so.
TEST_F(SeriesFinanceiro, ParcelasRecusadasNaSegundaGravacao)
{
    // The trigger refuses only this person's inserts with status 3, so the entry's own first save
    // gets through and the instalments after it fail. OR REPLACE and IF EXISTS let the setup run
    // again where an earlier run left it behind.
    executarDemo("CREATE OR REPLACE FUNCTION teste_recusar_parcela() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.pessoa_id = " + seSql(pessoa) + " AND NEW.status_pagamento = 3 THEN "
                 "RAISE EXCEPTION 'parcela recusada no teste'; END IF; RETURN NEW; END $$; "
                 "DROP TRIGGER IF EXISTS teste_recusar_parcela ON financeiro; "
                 "CREATE TRIGGER teste_recusar_parcela BEFORE INSERT ON financeiro FOR EACH ROW "
                 "EXECUTE FUNCTION teste_recusar_parcela()");
    semNumeroComPedido("Recusa", QDate(2031, 9, 1), 50, 2);
    TDmFinanceiro& f = *dm;
    const QString mensagem = mensagemFinanceira([&] { f.cdsFinanceiro->Post(); });
    // Removed before the first check, so that a failing ASSERT can't leave the trigger on the
    // table.
    executarDemo("DROP TRIGGER IF EXISTS teste_recusar_parcela ON financeiro");
    // The message opens with the fixed text and then carries the server's own reason.
    EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(TFinanceiroParcelas::MensagemFalhaGravacao))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(u"parcela recusada no teste"_s)) << mensagem.toStdString();
    // The description has no "1/3": the numbering belongs to the refused second save, so the
    // stored entry reads as if no instalments had been asked for.
    EXPECT_EQ(serie(), QStringList{u"Recusa|2031-09-01|50.00|0|1|0"_s}) << serie().join(u'\n').toStdString();
    // The instalments are gone from the dataset too, and no change is left pending that a later
    // save would send again.
    ASSERT_EQ(f.cdsFinanceiro->RecordCount(), 1);
    EXPECT_EQ(f.DESCRICAO->AsString(), u"Recusa"_s);
    EXPECT_EQ(f.cdsFinanceiro->ChangeCount(), 0);
}

// An entry the server has still to number, with two more instalments: read back after its first
// save, it keeps splitting by entry.
TEST_F(SeriesFinanceiro, SemNumeroDuasParcelasAdicionais)
{
    // Starts on the 31st to show the dates again: 30 November for the shorter month, then back to
    // 31 December. Each instalment keeps the full 120.
    semNumeroComPedido("Academia", QDate(2031, 10, 31), 120, 2);
    TDmFinanceiro& f = *dm;
    // This one Post covers the entry's first save, reading it back and saving the instalments.
    const QString erro = mensagemFinanceira([&] { f.cdsFinanceiro->Post(); });
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(serie(), (QStringList{u"Academia 1/3|2031-10-31|120.00|0|1|0"_s, u"Academia 2/3|2031-11-30|120.00|0|1|0"_s,
                                    u"Academia 3/3|2031-12-31|120.00|0|1|0"_s}))
        << serie().join(u'\n').toStdString();
}

} // namespace
