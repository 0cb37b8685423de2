/*
 * Checks the ranking of clients by their sales of March 2019 in the demo data of the local server.
 * The screen tests start from ranking(), which prepares a form but does not search, then search
 * and compare what posicoes() reads from the grid or what the dataset holds. The last test leaves
 * the screen out and opens the data client over a second user's connection, to see which sales
 * that user gets. It changes the salesperson of a demo sale for this and sets it again at the end,
 * as the database is shared.
 */
#include "RelatoriosVendasServerTest.h"

#include "commissions/RankingClientesDataClient.h"
#include "commissions/ui/FormRankingClientesCon.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/PeriodoFrame.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "shell/ClientConnectionRest.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

class RankingClientes : public TRelatoriosVendasServerTest
{
protected:
    static std::unique_ptr<TFormRankingClientesCon> ranking()
    {
        auto f = std::make_unique<TFormRankingClientesCon>();
        f->SetStoreGrid(false);
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        // The default filter goes in before the dates, so that the period chosen here is the one
        // the search uses.
        f->PreencherFiltroPadrao();
        f->Periodo->SetDataInicio(QDate(2019, 3, 1));
        f->Periodo->SetDataFim(QDate(2019, 3, 31));
        return f;
    }

    // "position name" of every row, in the grid's order.
    static QStringList posicoes(TFormRankingClientesCon& f)
    {
        QStringList r;
        const TGridDataController* dc = f.GridView->DataController();
        for (int linha = 0; linha < dc->RowCount(); ++linha) {
            // A grid row and a record are numbered separately: the loop follows the displayed
            // order, while the position and the name are both fetched by record index.
            const int registro = dc->Row(linha).RecordIndex;
            r << f.Posicao(registro) + u' ' + dc->Value(registro, f.Ranking()->NOME).toString();
        }
        return r;
    }
};

TEST_F(RankingClientes, PositionsFollowBillingThenTheClickedTotalAndStayForLaterSearches)
{
    auto f = ranking();
    f->ActionPesquisarExecute();
    // Head office: Ricardo billed 2730.00 (revenue 252.00), Juliana 2540.00 (284.00).
    EXPECT_EQ(posicoes(*f), (QStringList{u"1º Ricardo Fontes"_s, u"2º Juliana Campos"_s}));
    TDmRankingClientesDataClient& d = *f->Ranking();
    ASSERT_TRUE(d.cds->Locate(u"PAGANTE_ID"_s, rvdemo::Id("vendas-demo-cliente-1")));
    EXPECT_EQ(d.FATURAMENTO->AsCurrency(), *Currency::parse(u"2730.00"_s));
    EXPECT_EQ(d.RECEITAS->AsCurrency(), *Currency::parse(u"252.00"_s));

    // By revenue the order turns round, since 284.00 is more than 252.00. The search repeated next
    // must keep this order and not fall back to billing.
    f->OrdenarPorTotal(d.RECEITAS);
    EXPECT_EQ(posicoes(*f), (QStringList{u"1º Juliana Campos"_s, u"2º Ricardo Fontes"_s}));
    f->ActionPesquisarExecute();
    EXPECT_EQ(posicoes(*f), (QStringList{u"1º Juliana Campos"_s, u"2º Ricardo Fontes"_s}));
    f->OrdenarPorTotal(d.FATURAMENTO);
    EXPECT_EQ(posicoes(*f), (QStringList{u"1º Ricardo Fontes"_s, u"2º Juliana Campos"_s}));

    // Only the totals order; the position column never does.
    EXPECT_FALSE(f->ColumnPosicao->Sortable());
    EXPECT_FALSE(f->GridView->GetColumnByFieldName(u"NOME"_s)->Sortable());
    EXPECT_TRUE(f->GridView->GetColumnByFieldName(u"RECEITAS"_s)->Sortable());
}

TEST_F(RankingClientes, TypeAndCompaniesFilterAndAnOpenPeriodIsRefused)
{
    auto f = ranking();
    f->FComboEmpresaHelper->SelecionarOpcaoTodas();
    f->ActionPesquisarExecute();
    EXPECT_TRUE(valores(*f->Ranking()->cds, u"PAGANTE_ID"_s).contains(rvdemo::Id("vendas-demo-cliente-2")));
    f->ComboTipo->setCurrentIndex(2);
    f->ActionPesquisarExecute();
    // The condition is checked as well as the empty result, because an empty list alone would not
    // show that the type filter caused it.
    EXPECT_TRUE(f->Ranking()->cds->Where().contains(u"#TIPO# = 'J'"_s));
    EXPECT_TRUE(f->Ranking()->cds->IsEmpty());
    f->Periodo->SetDataFim(QDate());
    // Stays empty if the search is not refused, so the comparison fails in that case too.
    QString recusa;
    try {
        f->ActionPesquisarExecute();
    } catch (const EValidationError& e) {
        recusa = e.message();
    }
    EXPECT_EQ(recusa, u"Data inválida."_s);
}

} // namespace

namespace {

TEST_F(RankingClientes, WithoutTheRightOnlyTheUsersOwnSalesAreSummed)
{
    // A random number in the login keeps repeated runs on the same server from asking for the same
    // user again.
    const QString login = u"rk-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString eu = LocalTestServer::instance().server().createUser(login, "senha-rk-1", u"demo"_s, false);
    // He is the salesperson of 99402 only: its payer alone, with the sale's whole billing.
    executarDemo("UPDATE vendas SET vendedor_id = '" + eu.toUtf8() + "' WHERE numero = 99402");
    const TUsuarioAtualGuardado usuarioDemo;
    const std::unique_ptr<TClientConnectionRest> conexao = conexaoDe(login, u"senha-rk-1"_s);
    TDmRankingClientesDataClient dm;
    // The empty deleter leaves ownership with conexao, which is declared before dm and so outlives
    // it.
    dm.cds->setClientConnection({conexao.get(), [](IClientConnection*) {}});
    dm.DefinirPeriodo(QDate(2019, 3, 1), QDate(2019, 3, 31));
    // This condition lets every row through, so the narrowing to the user's own sales does not
    // come from a filter set by the test.
    dm.cds->AddCondition(u"1 = 1"_s);
    dm.cds->Open();
    EXPECT_EQ(valores(*dm.cds, u"PAGANTE_ID"_s), QSet<QString>{rvdemo::Id("vendas-demo-cliente-1")});
    ASSERT_TRUE(dm.cds->Locate(u"PAGANTE_ID"_s, rvdemo::Id("vendas-demo-cliente-1")));
    EXPECT_EQ(dm.FATURAMENTO->AsCurrency(), *Currency::parse(u"2730.00"_s));
    executarDemo("UPDATE vendas SET vendedor_id = md5('vendas-demo-vendedor-1')::uuid::text WHERE numero = 99402");
}

} // namespace
