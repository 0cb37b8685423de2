/*
 * Runs the invoice generation screen against the demo database, from the search through the ticks
 * to the saved rows. The fixture gives one sale line a commission and an over, and a rule turns
 * them into two proposals, one for each taker kind; some tests add a copy of that line in another
 * company's sale. Tests tick proposals in the screen's dataset, call GerarNotasFiscais and compare
 * the dialogs, the returned keys and the stored rows. Errors that reach the screen's handler are
 * collected in m_erros, so a test has to look there to notice them. The rows outlive a test, so
 * TearDown undoes the changes.
 */
#include "FormsTestSupport.h"
#include "ModuloVendasFalso.h"
#include "NotasFiscaisServerTest.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"
#include "invoices/DmGeradorNotasFiscais.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/ui/FormGerarNotasFiscaisCon.h"
#include "invoices/ui/FormNotaFiscalCon.h"
#include "invoices/ui/NotaFiscalModule.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaDisponiveis.h"
#include "sales/RegistrarSales.h"
#include "shell/ModuleManager.h"
#include "support/AutorizacaoFalsa.h"
#include "support/ConexaoDemoContada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QSet>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// The course line of the demo sale 99301 under a rule of its own: the commission to a fixed
// supplier taker and the over to the payer.
class GerarNotasFiscaisTela : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, but that does not stop this method by itself, hence
        // the check before anything touches the database.
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarVendas();
        TEmpresasDisponiveis::Instalar();
        descartarCompartilhado<TDmProduto>();
        // The md5 of a fixed text cast to uuid gives the same key on every run, so rows can be
        // found again without storing their keys. limpar and the UPDATE below need m_linha, so it
        // is read first.
        m_linha = valorDemo("SELECT md5('vpp-demo-linha-CV')::uuid::text");
        limpar();
        // With an over of 12 next to the line's commission of 24, both halves of the rule have an
        // amount to invoice.
        executarDemo("UPDATE vendas_produtos SET valor_over = 12 WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
        executarDemo("INSERT INTO regra_nota_fiscal (regra_nota_fiscal_id, descricao, produto_id, existe_representante, "
                     "regra_fornecedor, fornecedor_tomador_id, regra_pagante) VALUES (md5('gnft-regra')::uuid::text, "
                     "'Cursos da tela', md5('vpp-demo-produto-CV')::uuid::text, false, 'ValorComissao', "
                     "md5('fornecedor-aerea-azul-celeste')::uuid::text, 'ValorOver')");
        // The rule was inserted by plain SQL, so the rules have to be loaded again before the
        // screen can propose anything from it.
        recarregarRegras();
        // EAbort is dropped because it only signals a cancelled action; other Exception messages
        // are kept for the tests to compare. Anything that is not an Exception leaves the handler
        // again.
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const EAbort&) {
            } catch (const Exception& x) {
                m_erros << x.message();
            }
        });
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            // The handler captures this fixture, so it is taken out before the fixture goes away.
            SetTratadorExcecaoTela({});
            limpar();
            // m_praia is filled only by venderNaPraia, so an empty value means there is no second
            // sale to remove. Its invoices go first, then the sale.
            if (!m_praia.isEmpty()) {
                apagarNotasDaLinha(m_praia, "Cursos da tela");
                executarDemo("DELETE FROM vendas WHERE id = md5('gnft-venda-praia')::uuid::text");
            }
            executarDemo("UPDATE vendas_produtos SET valor_over = 0 WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
            // Reloaded after the clean-up so that the rules held in memory match the database
            // again for the next test.
            recarregarRegras();
        }
        TNotasFiscaisServerTest::TearDown();
    }

    void limpar() { apagarNotasDaLinha(m_linha, "Cursos da tela"); }

    // The same course line in a sale of the beach office, whose name the company question gives.
    void venderNaPraia()
    {
        // Clears a sale left by an interrupted run, whose fixed key would otherwise clash with the
        // INSERT.
        executarDemo("DELETE FROM vendas WHERE id = md5('gnft-venda-praia')::uuid::text");
        // Seller, payer and date are copied from the demo sale, so the new sale falls in the same
        // search period and differs in key, number, company and the values set here.
        executarDemo("INSERT INTO vendas (id, vendedor_id, pagante_id, numero, data_venda, empresa_id, situacao, "
                     "total_produtos, valor_final) SELECT md5('gnft-venda-praia')::uuid::text, vendedor_id, pagante_id, "
                     "99391, data_venda, '" + financedemo::EmpresaPraia.toUtf8() + "', 'F', 240, 240 FROM vendas "
                     "WHERE id = md5('vpp-demo-venda')::uuid::text");
        // Copying through a temporary table carries over every column without naming them; only
        // the line's key and its sale's key are changed before the row goes back.
        executarDemo("CREATE TEMP TABLE gnft_linha AS SELECT * FROM vendas_produtos WHERE vendas_produtos_id = '" +
                     m_linha.toUtf8() + "'; UPDATE gnft_linha SET vendas_produtos_id = md5('gnft-linha-praia')::uuid::text, "
                     "vendas_id = md5('gnft-venda-praia')::uuid::text; INSERT INTO vendas_produtos SELECT * FROM gnft_linha");
        // Setting this also tells TearDown that there is a second sale to delete.
        m_praia = valorDemo("SELECT md5('gnft-linha-praia')::uuid::text");
        m_nomePraia = valorDemo("SELECT nome FROM empresa WHERE empresa_id = '" + financedemo::EmpresaPraia.toUtf8() + "'");
    }

    // The screen searched with the beach office's line too and both offices ticked.
    std::unique_ptr<TFormGerarNotasFiscaisCon> pesquisarNasDuasEmpresas()
    {
        // The sale has to exist before the search runs, since the proposals are made from the
        // lines it finds.
        venderNaPraia();
        auto f = tela();
        for (int i = 0; i < f->ComboEmpresa->count(); ++i)
            f->ComboEmpresa->setMarcado(i, true);
        f->ActionPesquisarExecute();
        EXPECT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();
        return f;
    }

    // The proposals' keys by line and taker kind ("<line>|F").
    static QMap<QString, QString> propostas(TDmNotaFiscal& nf)
    {
        QMap<QString, QString> r;
        // Rows with CADASTRADO_EM filled are left out, so saved invoices do not count as
        // proposals. Two proposals of the same line and kind would share one entry, so a size of 4
        // for two lines proves one F and one P for each.
        TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] {
            if (nf.CADASTRADO_EM->IsNull())
                r.insert(nf.VENDAS_PRODUTOS_ID->AsString() + u'|' + nf.TIPO_TOMADOR->AsString(), nf.NOTA_FISCAL_ID->AsString());
        });
        return r;
    }

    static void marcar(TDmNotaFiscal& nf, const QString& id)
    {
        // An id that matches no row changes nothing and raises no error, so callers take ids from
        // propostas.
        TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] {
            if (nf.NOTA_FISCAL_ID->AsString() != id)
                return;
            nf.cdsNotaFiscal->Edit();
            nf.GERAR->setAsBoolean(true);
            nf.cdsNotaFiscal->Post();
        });
    }

    // Builds the screen without searching. The period and the product are set after the default
    // filter, so that the defaults do not overwrite them; the period runs from ten days ago to
    // today.
    std::unique_ptr<TFormGerarNotasFiscaisCon> tela()
    {
        auto form = std::make_unique<TFormGerarNotasFiscaisCon>();
        form->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        // The sales search inside the screen holds an authorization of its own, so it gets a
        // permissive one as well.
        form->VendasPorProduto()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        form->PreencherFiltroPadrao();
        form->Periodo->SetDataInicio(QDate::currentDate().addDays(-10));
        form->Periodo->SetDataFim(QDate::currentDate());
        form->ComboProduto->setValue(valorDemo("SELECT md5('vpp-demo-produto-CV')::uuid::text"));
        return form;
    }

    // The argument only picks one of two fixed queries: "log" counts the change-log rows written
    // for this rule, any other name counts invoices. Both look at m_linha alone, so the second
    // company's line is not included.
    QString contar(const char* tabela) const
    {
        if (QByteArray(tabela) == "log")
            return valorDemo("SELECT count(*) FROM log WHERE descricao LIKE 'Nota Fiscal gerada utilizando a regra: Cursos "
                             "da tela.%' AND log_id IN (SELECT nota_fiscal_id FROM nota_fiscal WHERE vendas_produtos_id = '" +
                             m_linha.toUtf8() + "')");
        return valorDemo("SELECT count(*) FROM nota_fiscal WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
    }

    QString m_linha;
    // Empty until venderNaPraia has run.
    QString m_praia;
    QString m_nomePraia;
    QStringList m_erros;
};

// The invoice module as the shell registers it, without the shell's permission sets.
class TModuloNotasGerarNF : public TNotaFiscalModule
{
public:
    // Without this, opening the module would depend on permissions that the tests do not set up.
    TModuloNotasGerarNF() { SetRequirePermission(false); }
};

TEST_F(GerarNotasFiscaisTela, NothingTickedWarnsAndATickedLineSavesItsProposalsInOneGo)
{
    QStringList vistas;
    std::deque<TModalResult> fila;
    // Each dialog is recorded as "title|message" and answered with the next result in fila, or
    // mrOk once the queue is empty.
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        vistas << (d.LabelTitulo() ? d.LabelTitulo()->text() : QString()) + u'|' +
                      (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
        if (fila.empty())
            return mrOk;
        const TModalResult r = fila.front();
        fila.pop_front();
        return r;
    });
    auto f = tela();
    f->ActionPesquisarExecute();
    ASSERT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();
    TDmGeradorNotasFiscais& g = *f->Gerador();
    TDmNotaFiscal& nf = *g.NotaFiscal();
    // GERADOR_NF_VALIDA and the total are read from the current record, so the line has to be
    // located first.
    ASSERT_TRUE(g.cdsVendasProdutos->LocateRecordByPk(m_linha));
    EXPECT_TRUE(g.GERADOR_NF_VALIDA->AsBoolean()) << g.Erros().value(m_linha).toStdString();
    // The commission 24.00 to the supplier's fixed taker, the over 12.00 to the payer.
    EXPECT_EQ(nf.cdsNotaFiscal->RecordCount(), 2);
    // The line's total adds up its two proposals: 24.00 + 12.00 = 36.00.
    EXPECT_EQ(g.GERADOR_NF_VALOR_SERVICOS->AsCurrency(), *Currency::parse(u"36.00"_s));

    // Nothing is ticked yet, so this call must end in the warning and leave the table without an
    // invoice for the line.
    f->GerarNotasFiscais();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(vistas[0].startsWith(u"Não foi possível gerar as Notas Fiscais|Selecione ao menos um produto"_s))
        << vistas[0].toStdString();
    EXPECT_EQ(contar("nota_fiscal"), u"0"_s);

    // A tick on the line reaches both proposals; one unticked again stays behind.
    g.cdsVendasProdutos->Edit();
    g.GERAR->setAsBoolean(true);
    g.cdsVendasProdutos->Post();
    int marcadas = 0;
    TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] { marcadas += nf.GERAR->AsBoolean() ? 1 : 0; });
    EXPECT_EQ(marcadas, 2);
    QString pagante;
    // Only the payer's proposal is unticked. Its key is kept to show later that it left no trace
    // in the log.
    TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] {
        if (nf.TIPO_TOMADOR->AsString() == u"P"_s) {
            pagante = nf.NOTA_FISCAL_ID->AsString();
            nf.cdsNotaFiscal->Edit();
            nf.GERAR->setAsBoolean(false);
            nf.cdsNotaFiscal->Post();
        }
    });
    // Emptied so that the size check below counts only the dialogs of the second call.
    vistas.clear();
    // The one dialog expected now is the success message, and mrNo declines its offer to show the
    // invoice.
    fila = {mrNo};
    f->GerarNotasFiscais();
    EXPECT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(vistas[0].contains(u"Nota Fiscal gerada."_s)) << vistas[0].toStdString();
    EXPECT_EQ(f->NotasGeradas().size(), 1);
    EXPECT_EQ(contar("nota_fiscal"), u"1"_s);
    EXPECT_EQ(contar("log"), u"1"_s);
    // The cast to text keeps the column's four decimals, hence "24.0000" for the commission of 24.
    EXPECT_EQ(valorDemo("SELECT tipo_tomador || ' ' || valor_total::text FROM nota_fiscal WHERE vendas_produtos_id = '" +
                        m_linha.toUtf8() + "'"),
              u"F 24.0000"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE log_id = '" + pagante.toUtf8() + "'"), u"0"_s);
}

// A line of another company in the result asks its question even when only own lines are ticked;
// declining saves nothing.
TEST_F(GerarNotasFiscaisTela, AnotherCompanysLineAsksFirst)
{
    QStringList vistas;
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        vistas << (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
        // The same answer goes to any dialog, so if the company question were skipped, the test
        // would see a different first message.
        return mrNo;
    });
    auto f = pesquisarNasDuasEmpresas();
    TDmNotaFiscal& nf = *f->Gerador()->NotaFiscal();
    const QMap<QString, QString> p = propostas(nf);
    ASSERT_TRUE(p.contains(m_praia + u"|F"_s)) << QStringList(p.keys()).join(u',').toStdString();
    // The tick goes to the current company's own line; the other company's line is merely present
    // in the search result.
    marcar(nf, p.value(m_linha + u"|F"_s));
    f->GerarNotasFiscais();
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_TRUE(vistas[0].startsWith(u"Algumas vendas selecionadas não são da empresa atual."_s)) << vistas[0].toStdString();
    EXPECT_TRUE(vistas[0].contains(u"para a empresa %1?"_s.arg(m_nomePraia))) << vistas[0].toStdString();
    EXPECT_EQ(contar("nota_fiscal"), u"0"_s);
    // Declining must leave both the table and the screen's list of generated keys empty.
    EXPECT_TRUE(f->NotasGeradas().isEmpty());
}

// Opening a row's sale reads the line again and proposes anew for that sale only: the other
// sale's proposals keep their keys.
TEST_F(GerarNotasFiscaisTela, EditingASaleRebuildsOnlyItsProposals)
{
    TModuloVendasFalso::Registrar();
    TRespostaAutomaticaDialogo respostas([](TDialogoMensagem&) { return mrOk; });
    auto f = pesquisarNasDuasEmpresas();
    TDmGeradorNotasFiscais& g = *f->Gerador();
    TDmNotaFiscal& nf = *g.NotaFiscal();
    const QMap<QString, QString> antes = propostas(nf);
    ASSERT_EQ(antes.size(), 4) << QStringList(antes.keys()).join(u',').toStdString();

    // The sale's commission changed in its editor.
    executarDemo("UPDATE vendas_produtos SET valor_comissao = 30 WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
    ASSERT_TRUE(g.cdsVendasProdutos->LocateRecordByPk(m_linha));
    // The list of opened sales is static and may hold entries from earlier use.
    TModuloVendasFalso::Abertas.clear();
    // Opens the sale of the current record, which is why the line was located just before.
    f->AbrirRegistro(nullptr);
    EXPECT_EQ(TModuloVendasFalso::Abertas, QStringList{valorDemo("SELECT md5('vpp-demo-venda')::uuid::text")});
    // Put back before the next assertion can end the test. The screen has already read 30, so the
    // checks below still see the changed value.
    executarDemo("UPDATE vendas_produtos SET valor_comissao = 24 WHERE vendas_produtos_id = '" + m_linha.toUtf8() + "'");
    EXPECT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();

    const QMap<QString, QString> depois = propostas(nf);
    ASSERT_EQ(depois.size(), 4) << QStringList(depois.keys()).join(u',').toStdString();
    // Keys tell rebuilt proposals from untouched ones: the second company's pair keeps its keys,
    // while the edited sale's pair must have new ones, including the payer's, whose amount did not
    // change.
    for (const char* tipo : {"|F", "|P"}) {
        const QString t = QString::fromLatin1(tipo);
        EXPECT_EQ(depois.value(m_praia + t), antes.value(m_praia + t)) << tipo;
        EXPECT_NE(depois.value(m_linha + t), antes.value(m_linha + t)) << tipo;
    }
    Currency comissao;
    TDataSetHelper::ForEachSemFiltro(*nf.cdsNotaFiscal, [&] {
        if (nf.NOTA_FISCAL_ID->AsString() == depois.value(m_linha + u"|F"_s))
            comissao = nf.VALOR_TOTAL->AsCurrency();
    });
    EXPECT_EQ(comissao, *Currency::parse(u"30.00"_s));
    ASSERT_TRUE(g.cdsVendasProdutos->LocateRecordByPk(m_linha));
    // Only the commission moved, so the total goes from 24 + 12 = 36 to 30 + 12 = 42.
    EXPECT_EQ(g.GERADOR_NF_VALOR_SERVICOS->AsCurrency(), *Currency::parse(u"42.00"_s));
}

// Three of four ticked proposals (one of another company, accepted) go in one apply with their
// change-log rows; "Visualizar agora" lists exactly them.
TEST_F(GerarNotasFiscaisTela, ThreeTickedSaveInOneApplyAndAreTheOnesShown)
{
    // The module manager outlives a single test, so the module is registered only if it is not
    // there yet.
    if (!ModuleManager().FindModule(QString::fromLatin1(TDmNotaFiscal::ModuleIDNotaFiscal)))
        ModuleManager().RegisterModule(TModule::Criar<TModuloNotasGerarNF>());
    // The counting connection for this test; the next one's set-up puts the usual one back.
    TAppRegistry::Instance().AddComponent<IClientConnection>(ConexaoDemoContada().get(), true);
    QStringList vistas;
    TRespostaAutomaticaDialogo respostas([&](TDialogoMensagem& d) {
        vistas << (d.LabelMensagem() ? d.LabelMensagem()->text() : QString());
        // Accepts both the question about the other company and the offer to show the invoices.
        return mrYes;
    });
    auto f = pesquisarNasDuasEmpresas();
    TDmNotaFiscal& nf = *f->Gerador()->NotaFiscal();
    const QMap<QString, QString> p = propostas(nf);
    ASSERT_EQ(p.size(), 4);
    // The second company's payer proposal is the one left out, and its key is checked against the
    // log further down.
    QStringList marcadas{p.value(m_linha + u"|F"_s), p.value(m_linha + u"|P"_s), p.value(m_praia + u"|F"_s)};
    for (const QString& id : std::as_const(marcadas))
        marcar(nf, id);
    // Snapshot of the widgets that exist before generating, so that a list window opened by the
    // call can be told apart from older ones.
    QSet<QWidget*> antes;
    for (QWidget* w : QApplication::allWidgets())
        antes.insert(w);

    // The counter is shared and already includes earlier work, so only the difference across the
    // call matters.
    const int applies = TTransporteContado::applies.load();
    f->GerarNotasFiscais();
    EXPECT_TRUE(m_erros.isEmpty()) << m_erros.join(u'\n').toStdString();
    EXPECT_EQ(TTransporteContado::applies.load() - applies, 1);
    // The company question comes first and the result message second, which is why the count is
    // read from vistas[1].
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_TRUE(vistas[1].contains(u"Foram geradas 3 Notas Fiscais."_s)) << vistas[1].toStdString();
    // Both lists are sorted because only the set of keys matters, not the order of saving.
    marcadas.sort();
    QStringList geradas = f->NotasGeradas();
    geradas.sort();
    EXPECT_EQ(geradas, marcadas);
    const QByteArray linhas = "('" + m_linha.toUtf8() + "', '" + m_praia.toUtf8() + "')";
    // The keys are joined in key order on both sides, so one string comparison shows that no
    // invoice is missing and none is extra for the two lines.
    EXPECT_EQ(valorDemo("SELECT string_agg(nota_fiscal_id, ',' ORDER BY nota_fiscal_id) FROM nota_fiscal WHERE "
                        "vendas_produtos_id IN " + linhas),
              marcadas.join(u','));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE descricao LIKE 'Nota Fiscal gerada utilizando a regra: Cursos da "
                        "tela.%' AND log_id IN (SELECT nota_fiscal_id FROM nota_fiscal WHERE vendas_produtos_id IN " +
                        linhas + ")"),
              u"3"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM log WHERE log_id = '" + p.value(m_praia + u"|P"_s).toUtf8() + "'"), u"0"_s);

    // The list the module opened, outside a main window here.
    TFormNotaFiscalCon* lista = nullptr;
    // Looks through the new widgets only; lista stays null if the module opened no invoice list.
    for (QWidget* w : QApplication::allWidgets())
        if (!antes.contains(w))
            if (auto* l = qobject_cast<TFormNotaFiscalCon*>(w))
                lista = l;
    ASSERT_NE(lista, nullptr);
    // Nothing else closes the window in this test, so it is owned here and destroyed at the end,
    // also when a later assertion fails.
    std::unique_ptr<TFormNotaFiscalCon> dono(lista);
    QStringList mostradas;
    TDataSetHelper::ForEach(*lista->NotaFiscal()->cdsNotaFiscal,
                            [&] { mostradas << lista->NotaFiscal()->NOTA_FISCAL_ID->AsString(); });
    mostradas.sort();
    EXPECT_EQ(mostradas, marcadas);
}

// The column chooser of each grid offers the listed columns only.
TEST_F(GerarNotasFiscaisTela, TheColumnChoosersOfferTheirListsOnly)
{
    auto f = tela();
    // Collects the field names that a grid offers, sorted so that the order of its columns does
    // not affect the comparison.
    const auto oferecidas = [](TGridTableView* v) {
        QStringList r;
        for (int i = 0; i < v->ColumnCount(); ++i)
            if (v->Columns(i)->VisibleForCustomization())
                r << v->Columns(i)->FieldName();
        r.sort();
        return r;
    };
    // Columns of hidden fields stay out (the taxes are hidden unless the issuer works them out).
    EXPECT_EQ(oferecidas(f->GridView).join(u','),
              u"CNPJ,CPF,DATA_FIM,DATA_INICIO,DATA_VENDA,DOCUMENTO,EMPRESA,FORNECEDOR,GERADOR_NF_SALDO,"
              u"GERADOR_NF_VALOR_SERVICOS,PAGANTE,PRODUTO,PRODUTO_ADICIONAL1,PRODUTO_ADICIONAL2,RECEITAS_NF,REPRESENTANTE,"
              u"VALOR_TOTAL,VENDA_NUMERO,VENDEDOR"_s);
    EXPECT_EQ(oferecidas(f->GridViewNotas).join(u','), u"CPF_CNPJ,NOME_RAZAO_SOCIAL,VALOR_TOTAL"_s);
}

} // namespace
