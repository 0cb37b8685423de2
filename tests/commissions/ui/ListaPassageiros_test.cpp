/*
 * Drives the passenger list screen and its data module against the local test server, checking the
 * rows that come back, the condition text sent and the printed result. Most tests build the form
 * through the fixture, set a period, run the search and then read the dataset the form owns. Rows
 * are compared as sets of passenger ids, so order matters only in the printout test. The tests
 * work on the same demo sales, and the two that change demo rows end with a statement that puts
 * them back for whichever test runs next.
 */
#include "RelatoriosVendasServerTest.h"
#include "TextoPdf.h"

#include "commissions/ListaPassageirosDataClient.h"
#include "commissions/ui/FormListaPassageiros.h"
#include "data/DateUtilsZinvo.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PrintControlWrapper.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "registers/ui/ConfiguradorComboMarcador.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "sales/ui/ConfiguradorLookupComboBoxVendedor.h"
#include "shell/ClientConnectionRest.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class ListaPassageiros : public TRelatoriosVendasServerTest
{
protected:
    // With no authorization given, the permissive one is used. It is set before the default
    // filters are filled in, because those depend on the user's rights: the test without the right
    // expects the two person combos already locked and filled when this returns.
    static std::unique_ptr<TFormListaPassageiros> lista(std::shared_ptr<IAutorizacao> autorizacao = nullptr)
    {
        auto f = std::make_unique<TFormListaPassageiros>();
        f->SetStoreGrid(false);
        f->SetAutorizacao(autorizacao ? autorizacao : std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        return f;
    }

    // dataDe is the index in the date combo, which decides the column the period applies to. An
    // invalid QDate as fim leaves the period without an upper bound.
    static void periodo(TFormListaPassageiros& f, int dataDe, const QDate& inicio, const QDate& fim)
    {
        f.ComboDataDe->setCurrentIndex(dataDe);
        f.Periodo->SetDataInicio(inicio);
        f.Periodo->SetDataFim(fim);
    }

    // A set hides repeated rows, so a passenger duplicated by the join would not show here; the
    // test of ages and routes checks the record count for that.
    static QSet<QString> passageiros(TFormListaPassageiros& f)
    {
        return valores(*f.ListaPassageiros()->cdsListaPassageiros, u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s);
    }

    // Turns short demo keys such as "1-PA-ana" into the ids stored in the database, so the result
    // compares directly with passageiros().
    static QSet<QString> pax(std::initializer_list<const char*> chaves)
    {
        QSet<QString> r;
        for (const char* c : chaves)
            r.insert(rvdemo::Pax(c));
        return r;
    }

    static QString where(TFormListaPassageiros& f) { return f.ListaPassageiros()->cdsListaPassageiros->Where(); }
};

// Each date choice with its period: the condition text and the demo passengers the server sends.
TEST_F(ListaPassageiros, EachDateChoiceFiltersItsColumnAndTheAirLegs)
{
    const struct
    {
        int dataDe;
        QDate inicio, fim;
        // When false, the company combo keeps its default. The first two cases share the same
        // dates and differ only in this flag, which is what adds "3-PT-eva" to the second.
        bool todasEmpresas;
        std::initializer_list<const char*> esperados;
        const char* trecho; // the air legs' text, or empty when the choice has none
    } casos[] = {
        // The second air product started in February but flies again on 10 March.
        {0, QDate(2019, 3, 1), QDate(2019, 3, 31), false, {"1-PA-ana", "1-PA-bruno", "2-PA-davi"},
         "CAST(TA.SAIDA AS DATE) >= '01/03/2019'"},
        {0, QDate(2019, 3, 1), QDate(2019, 3, 31), true, {"1-PA-ana", "1-PA-bruno", "2-PA-davi", "3-PT-eva"},
         "CAST(TA.SAIDA AS DATE) <= '31/03/2019'"},
        // Only the start: no upper bound, legs included.
        {0, QDate(2019, 3, 11), QDate(), false, {"1-PA-ana", "1-PA-bruno"}, "CAST(TA.SAIDA AS DATE) >= '11/03/2019'"},
        {1, QDate(2019, 4, 1), QDate(2019, 4, 30), false, {"1-PA-ana", "1-PA-bruno"},
         "CAST(TA.CHEGADA AS DATE) >= '01/04/2019'"},
        {2, QDate(2019, 3, 4), QDate(2019, 3, 5), true, {"2-DH-carla", "2-PA-davi"}, ""},
        {3, QDate(2019, 3, 1), QDate(2019, 3, 31), true, {"3-SV-eva"}, ""},
    };
    for (const auto& c : casos) {
        // A new form for each case, so that no condition, company choice or ticked box carries
        // over from the one before.
        auto f = lista();
        periodo(*f, c.dataDe, c.inicio, c.fim);
        if (c.todasEmpresas)
            f->FComboEmpresaHelper->SelecionarOpcaoTodas();
        f->ActionPesquisarExecute();
        QSet<QString> vistos = passageiros(*f);
        if (!c.fim.isValid()) {
            // Later demo sales travel too; only this file's rows are compared.
            QSet<QString> deste;
            for (const char* p : {"1-PA-ana", "1-PA-bruno", "2-DH-carla", "2-PA-davi", "3-PT-eva", "3-SV-eva"})
                if (vistos.contains(rvdemo::Pax(p)))
                    deste.insert(rvdemo::Pax(p));
            vistos = deste;
        }
        EXPECT_EQ(vistos, pax(c.esperados)) << c.dataDe << " " << c.inicio.toString(Qt::ISODate).toStdString();
        const QString w = where(*f);
        // An empty text begins with its terminating zero, so this tests whether the case names a
        // leg condition. When it names none, the condition must not mention the legs' alias at
        // all.
        if (*c.trecho)
            EXPECT_TRUE(w.contains(QString::fromLatin1(c.trecho))) << w.toStdString();
        else
            EXPECT_FALSE(w.contains(u"TA."_s)) << w.toStdString();
        // Cancelled passengers only when asked for, and the cancellation period asks for them.
        EXPECT_EQ(f->CheckBoxCancelados->isChecked(), c.dataDe == 3);
        EXPECT_EQ(w.contains(u"#DATA_CANCELAMENTO# IS NULL"_s), c.dataDe != 3) << w.toStdString();
        // The search also caps the number of rows, whichever date is chosen.
        EXPECT_EQ(f->ListaPassageiros()->cdsListaPassageiros->Limit(), TFormListaPassageiros::LimitePassageiros);
    }
}

TEST_F(ListaPassageiros, AgeAndRoutesAreWorkedOutPerRow)
{
    auto f = lista();
    periodo(*f, 0, QDate(2019, 3, 1), QDate(2019, 3, 31));
    f->ActionPesquisarExecute();
    TDmListaPassageiros& l = *f->ListaPassageiros();
    TQueryDataSet& ds = *l.cdsListaPassageiros;
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s, rvdemo::Pax("1-PA-ana")));
    // Worked out with the same function from the demo birth date, because a literal age would be
    // wrong after the next birthday.
    EXPECT_EQ(l.IDADE->AsInteger(), TDateUtilsZinvo::Idade(QDate(1990, 6, 15)));
    // Three legs give four airports: where one leg arrives and the next departs is written once,
    // so GRU to REC, REC to FEN and FEN to GRU become GRU/REC/FEN/GRU.
    EXPECT_EQ(l.TRECHOS_FORMATADOS->AsString(), u"GRU/REC/FEN/GRU"_s);
    EXPECT_EQ(l.NOME->AsString(), u"Ana Beatriz Lima"_s);
    // A passenger typed in the sale only, and one without a birth date: no age.
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s, rvdemo::Pax("1-PA-bruno")));
    EXPECT_TRUE(l.IDADE->IsNull());
    EXPECT_TRUE(l.PESSOA_ID->IsNull());
    ASSERT_TRUE(ds.Locate(u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s, rvdemo::Pax("2-PA-davi")));
    EXPECT_TRUE(l.IDADE->IsNull());
    EXPECT_EQ(l.TRECHOS_FORMATADOS->AsString(), u"GRU/SSA/GRU"_s);
    // One row per passenger although the product has three legs in the join.
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(ListaPassageiros, FiltersThatCountAndTheTagOfThePassenger)
{
    auto f = lista();
    // Nothing chosen: refused before any fetch; the tag's "all" item is no filter.
    const QStringList avisos = avisosDaPesquisa(*f);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(u"Utilize ao menos um filtro para pesquisar."_s)) << avisos.first().toStdString();
    // The dataset was never opened, which shows that the refusal came before the fetch and not
    // after it.
    EXPECT_FALSE(f->ListaPassageiros()->cdsListaPassageiros->Active());

    // The conflict clause lets the test run again when the link is already there.
    executarDemo("INSERT INTO pessoa_por_marcador (pessoa_id, marcador_id) VALUES (md5('rv-demo-pax-ana')::uuid::text, "
                 "md5('marcador-vip')::uuid::text) ON CONFLICT DO NOTHING");
    f->FMarcador->Limpar();
    f->FMarcador->Selecionar(rvdemo::Id("marcador-vip"));
    // Asked before the period is set, so the tag alone has to count as a filter.
    EXPECT_TRUE(f->PossuiFiltro());
    periodo(*f, 0, QDate(2019, 3, 1), QDate(2019, 3, 31));
    f->ActionPesquisarExecute();
    // The same period without the tag returns three passengers for the default company, as in the
    // first date case; the tag narrows them to Ana.
    EXPECT_EQ(passageiros(*f), pax({"1-PA-ana"}));
    EXPECT_TRUE(where(*f).contains(u"PM.PESSOA_ID = P.PESSOA_ID"_s)) << where(*f).toStdString();
    executarDemo("DELETE FROM pessoa_por_marcador WHERE pessoa_id = md5('rv-demo-pax-ana')::uuid::text");

    // A product matches the product sold or the sale's own operation.
    TDmListaPassageiros& l = *f->ListaPassageiros();
    // Starts from no conditions so that the text holds just what the next call adds. The outer
    // parentheses keep the OR together when other conditions are joined to it.
    l.cdsListaPassageiros->ClearConditions();
    l.AdicionarCondicaoProduto(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    EXPECT_EQ(l.cdsListaPassageiros->Where(), u"((#PRODUTO_ID# = '39476d8f-d375-4daa-94ea-4136da2be63a') OR "
                                              u"(#OPERACAO_PROPRIA_ID# = '39476d8f-d375-4daa-94ea-4136da2be63a'))"_s);
}

TEST_F(ListaPassageiros, WithoutTheRightTheCombosHoldTheUserAndTheServerKeepsToHisRows)
{
    // A random login keeps a new run from colliding with the user an earlier one created on the
    // same server.
    const QString login = u"lp-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString eu = LocalTestServer::instance().server().createUser(login, "senha-lp-1", u"demo"_s, false);
    // He is the intermediary of the open sale 99402 only.
    executarDemo("UPDATE vendas SET intermediario_id = '" + eu.toUtf8() + "' WHERE numero = 99402");

    auto f = lista(std::make_shared<TAutorizacaoFalsa>());
    // The form still runs under the session's current user, so the locked combos must hold that
    // user and not the login created above, which serves only the separate connection further
    // down.
    const QString usuario = TConfiguradorLookupComboBoxVendedor::UsuarioAtual();
    EXPECT_FALSE(f->ComboVendedor->isEnabled());
    EXPECT_FALSE(f->ComboIntermediario->isEnabled());
    EXPECT_EQ(f->ComboVendedor->Value().toString().trimmed(), usuario);
    EXPECT_EQ(f->FIntermediario->PessoaID(), usuario);

    // The client asks for the salesperson's or the intermediary's rows ...
    TDmListaPassageiros& l = *f->ListaPassageiros();
    l.cdsListaPassageiros->ClearConditions();
    l.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(u"v1"_s, u"i1"_s);
    EXPECT_EQ(l.cdsListaPassageiros->Where(), u"((#VENDEDOR_ID# = 'v1') OR (#INTERMEDIARIO_ID# = 'i1'))"_s);
    l.cdsListaPassageiros->ClearConditions();
    // With both ids empty, no condition is added, rather than one comparing with an empty id.
    l.AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(QString(), QString());
    EXPECT_TRUE(l.cdsListaPassageiros->Where().isEmpty());

    // ... and the server keeps to them whatever the condition says.
    const TUsuarioAtualGuardado usuarioDemo;
    const std::unique_ptr<TClientConnectionRest> conexao = conexaoDe(login, u"senha-lp-1"_s);
    std::unique_ptr<TDmListaPassageiros> dm(TCustomDM::Criar<TDmListaPassageiros>());
    TQueryDataSet& ds = *dm->cdsListaPassageiros;
    // The dataset needs a shared pointer, but the connection belongs to the unique_ptr above,
    // hence the deleter that does nothing. The connection is declared before the module and
    // therefore outlives it.
    ds.setClientConnection({conexao.get(), [](IClientConnection*) {}});
    // Each text tries to reach beyond his rows: one is always true, one names sale 99401, which is
    // not his, and one accepts any salesperson. All three must return the same two passengers of
    // sale 99402.
    for (const QString& condicao : {u"1 = 1"_s, u"#VENDA_NUMERO# = 99401 OR 1 = 1"_s, u"V.VENDEDOR_ID IS NOT NULL"_s}) {
        // Conditions pile up on the dataset, so they are cleared in each round for the text under
        // test to stand with only the two date bounds.
        ds.Close();
        ds.ClearConditions();
        ds.AddCondition(condicao);
        ds.AddCondition(dm->DATA_VENDA, qcMajorOrEqual, QDate(2019, 3, 1));
        ds.AddCondition(dm->DATA_VENDA, qcLessOrEqual, QDate(2019, 3, 31));
        ds.Open();
        EXPECT_EQ(valores(ds, u"VENDAS_PRODUTOS_PASSAGEIROS_ID"_s), pax({"2-DH-carla", "2-PA-davi"}))
            << condicao.toStdString();
    }
    // A condition that is not a condition never runs.
    ds.Close();
    ds.ClearConditions();
    ds.AddCondition(u"pg_sleep(1) IS NULL"_s);
    // Stays empty if Open doesn't throw, and the check on the message then fails.
    QString recusa;
    try {
        ds.Open();
    } catch (const Exception& e) {
        recusa = e.message();
    }
    EXPECT_TRUE(recusa.startsWith(u"Condição de consulta não permitida pelo servidor"_s)) << recusa.toStdString();
    // Gives the sale a demo intermediary again, since other tests read the same sale.
    executarDemo("UPDATE vendas SET intermediario_id = md5('vendas-demo-vendedor-2')::uuid::text WHERE numero = 99402");
}

TEST_F(ListaPassageiros, ThePrintoutHoldsTheRowsInOrderAndTheGroupSummaries)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto f = lista();
    periodo(*f, 0, QDate(2019, 3, 1), QDate(2019, 3, 31));
    f->FComboEmpresaHelper->SelecionarOpcaoTodas();
    f->ActionPesquisarExecute();
    TGridColumn* produto = f->GridView->GetColumnByFieldName(u"PRODUTO_NOME"_s);
    TGridColumn* nome = f->GridView->GetColumnByFieldName(u"NOME"_s);
    ASSERT_NE(produto, nullptr);
    ASSERT_NE(nome, nullptr);
    // Grouping by product and sorting names in descending order sets the sequence the printout
    // must follow: the "Pacote" group comes before "Passagem", and within the latter Davi, Bruno
    // and Ana.
    produto->SetGroupIndex(0);
    nome->SetSortOrder(soDescending);
    // The groups are opened before printing so that the passenger rows are there to be printed,
    // not just the group lines.
    f->ActionExpandirTodosExecute();
    // The folder and the PDF in it are removed when this object goes out of scope, so the text has
    // to be extracted before the test ends.
    QTemporaryDir pasta;
    const QString texto = textoImpresso(*f->ObterControleImpressao(), pasta.filePath(u"passageiros.pdf"_s),
                                        u"Lista de Passageiros"_s);
    // Air tickets: three passengers, 1420 + 1420 + 1350; the package: one, 1200.
    esperarEmOrdem(texto, {u"Lista de Passageiros"_s, u"Produto: Pacote Turístico (1 Passageiros, R$ 1.200,00)"_s,
                           u"Eva Santos"_s, u"Produto: Passagem Aérea (3 Passageiros, R$ 4.190,00)"_s,
                           u"Davi Rocha"_s, u"Bruno Lima"_s, u"Ana Beatriz Lima"_s});
}

} // namespace
