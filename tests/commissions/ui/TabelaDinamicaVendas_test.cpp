/*
 * Checks the sales pivot form against the demo database: which fields each arrangement puts in
 * which area, which lines a search fetches, and whether the grid and its printout carry the totals
 * that plain SQL gives. The fixture builds a form with free authorization and March 2019 as its
 * period; a test then picks a company, runs the search and applies an arrangement before it reads
 * the pivot data. Expected billing comes from separate queries on the sales tables, not from the
 * form. The first test needs none of this and calls two static rules directly.
 */
#include "RelatoriosVendasServerTest.h"
#include "TextoPdf.h"

#include "commissions/TabelaDinamicaVendasDataClient.h"
#include "commissions/ui/FormTabelaDinamicaVendasCon.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/FormatoExibicao.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PivotGrid.h"
#include "forms/ui/PrintControlWrapper.h"
#include "platform/Currency.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "shell/AutorizacaoDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMap>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using TVis = TFormTabelaDinamicaVendasCon;

// The billing of the head office's active March lines (sales 99401 and 99402), summed by hand.
QString faturamentoDemoMatriz()
{
    // Going through Currency gives the sum the same spelling as a pivot cell's toString(), so the
    // two compare as plain text. The parse result is dereferenced at once: the query has to yield
    // a number, which means both demo sales must exist.
    return Currency::parse(valorDemo("SELECT sum(VP.total_produtos - VP.abatimentos - VP.desconto + VP.taxa_du"
                                     " + VP.taxa_rav + VP.taxa_servico + VP.fee_agencia)::numeric(19,2)::text"
                                     " FROM vendas_produtos VP JOIN vendas V ON V.id = VP.vendas_id"
                                     " WHERE V.numero IN (99401, 99402) AND VP.status = 0"))
        ->toString();
}

// Fixture for the tests that need a real form; it adds no state of its own, so each test builds
// the form it uses.
class TabelaDinamicaVendas : public TRelatoriosVendasServerTest
{
protected:
    static std::unique_ptr<TFormTabelaDinamicaVendasCon> tabela()
    {
        auto f = std::make_unique<TFormTabelaDinamicaVendasCon>();
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        // The period goes in after the default filter, so whatever dates that filter chose do not
        // survive.
        f->Periodo->SetDataInicio(QDate(2019, 3, 1));
        f->Periodo->SetDataFim(QDate(2019, 3, 31));
        return f;
    }

    // The captions of an area's fields in their order.
    static QStringList area(TFormTabelaDinamicaVendasCon& f, TPivotGridFieldArea a)
    {
        // The order is that of FieldsOfArea, and an area without fields gives an empty list, so a
        // comparison checks both membership and position.
        QStringList r;
        for (TPivotGridField* c : f.PivotGrid->FieldsOfArea(a))
            r << c->Caption();
        return r;
    }
};

TEST(TabelaDinamicaVendasRegras, RevenuePercentageAndTheWholeYearRule)
{
    // Dereferences the parse result, so the table below may hold only valid amounts, written with
    // a decimal point.
    const auto moeda = [](const char* v) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(v))); };
    struct
    {
        const char *receitas, *faturamento, *texto;
    } casos[] = {
        // The program writes decimals the Brazilian way; the percent sign is a literal.
        {"1.00", "3.00", "33,33%"},
        {"2.00", "3.00", "66,67%"},    // 66.666… rounds up
        {"-1.00", "8.00", "-12,50%"},
        {"0.125", "1000.00", "0,01%"}, // 0.0125 %: half away from zero
        {"1.00", "0.00", ""},          // no billing: no value, no division error
        {"0.00", "5.00", ""},
    };
    for (const auto& c : casos) {
        // A null share is turned into an empty text, which is how the table marks "no value".
        // Otherwise the ratio is formatted as a percentage: 2.00 / 3.00 = 0.6666… and reads
        // "66,67%".
        const QVariant v = TVis::PercentualReceitas(moeda(c.receitas), moeda(c.faturamento));
        EXPECT_EQ(v.isNull() ? QString() : TFormatoExibicao::Formatar(v, u"0.00%;-0.00%"_s), QString::fromLatin1(c.texto))
            << c.receitas << " / " << c.faturamento;
    }
    // Missing revenue gives no value either, even when there is billing to divide by.
    EXPECT_TRUE(TVis::PercentualReceitas(QVariant(), moeda("3.00")).isNull());

    // From start to end, the refused periods span 364 and 365 days, and the shortest accepted one,
    // 1 January 2019 to 2 January 2020, spans 366. A full calendar year alone is therefore not
    // enough.
    EXPECT_FALSE(TVis::PeriodoComAnoInteiro(QDate(2019, 1, 1), QDate(2019, 12, 31)));
    EXPECT_FALSE(TVis::PeriodoComAnoInteiro(QDate(2020, 1, 1), QDate(2020, 12, 31))); // 365 days of a leap year
    EXPECT_TRUE(TVis::PeriodoComAnoInteiro(QDate(2019, 1, 1), QDate(2020, 12, 31)));
    EXPECT_TRUE(TVis::PeriodoComAnoInteiro(QDate(2019, 1, 1), QDate(2020, 1, 2)));
    // An invalid start date counts as no whole year.
    EXPECT_FALSE(TVis::PeriodoComAnoInteiro(QDate(), QDate(2020, 1, 2)));
}

TEST_F(TabelaDinamicaVendas, EachArrangementPutsItsFieldsInTheirAreasAndTheYearOnlyForAWholeYear)
{
    auto f = tabela();
    // With a single company the field is hidden and would be missing from the column lists
    // expected below.
    ASSERT_FALSE(f->PivotGridFieldEmpresa->Hidden()) << "the demo user works in two companies";
    // As designed, before any choice: the default one with the year between company and month.
    EXPECT_EQ(area(*f, faColumn), (QStringList{u"Empresa"_s, u"Ano"_s, u"Mês"_s}));
    // One row for each arrangement: colunas is expected for a period inside one year,
    // colunasDoisAnos for a period of two years, and dado and linha are the sole fields of the
    // data and row areas in the first case.
    struct
    {
        TVis::TVisualizacao vis;
        QStringList colunas, colunasDoisAnos;
        const char *dado, *linha;
    } casos[] = {
        {TVis::vPadrao, {u"Empresa"_s, u"Mês"_s}, {u"Empresa"_s, u"Ano"_s, u"Mês"_s}, "Valor Total", "Vendedor"},
        {TVis::vVendasPorProduto, {u"Mês"_s}, {u"Ano"_s, u"Mês"_s}, "Faturamento", "Produto"},
        {TVis::vVendasPorVendedor, {u"Mês"_s}, {u"Ano"_s, u"Mês"_s}, "Faturamento", "Vendedor"},
        {TVis::vVendasPorFornecedor, {u"Mês"_s}, {u"Ano"_s, u"Mês"_s}, "Faturamento", "Fornecedor"},
        {TVis::vReceitasPorProduto, {u"Mês"_s}, {u"Ano"_s, u"Mês"_s}, "Receitas", "Produto"},
        {TVis::vReceitasPorVendedor, {u"Mês"_s}, {u"Ano"_s, u"Mês"_s}, "Receitas", "Vendedor"},
        {TVis::vReceitasPorFornecedor, {u"Mês"_s}, {u"Ano"_s, u"Mês"_s}, "Receitas", "Fornecedor"},
        {TVis::vReceitasProdutosPorVendedor, {u"Vendedor"_s, u"Mês"_s}, {u"Vendedor"_s, u"Ano"_s, u"Mês"_s}, "Receitas",
         "Produto"},
    };
    for (const auto& c : casos) {
        // Both dates are put back for each case, since the previous one left the end in 2020.
        f->Periodo->SetDataInicio(QDate(2019, 1, 1));
        f->Periodo->SetDataFim(QDate(2019, 12, 31));
        // The menu actions are indexed by the enum's value, so their order must follow the enum's.
        f->ItensVisualizacao[size_t(c.vis)]->trigger();
        EXPECT_EQ(f->VisualizacaoAtual(), c.vis);
        EXPECT_EQ(area(*f, faColumn), c.colunas) << int(c.vis);
        EXPECT_EQ(area(*f, faData), QStringList{QString::fromUtf8(c.dado)}) << int(c.vis);
        EXPECT_EQ(area(*f, faRow), QStringList{QString::fromUtf8(c.linha)}) << int(c.vis);
        // When the year is not a column it waits in the filter area instead of vanishing from the
        // grid.
        EXPECT_TRUE(area(*f, faFilter).contains(u"Ano"_s)) << int(c.vis);
        f->Periodo->SetDataFim(QDate(2020, 12, 31));
        // The arrangement is applied again after the end date moves, because the year's place is
        // checked for the period in force when it is applied. The span is now 730 days, so the
        // year comes in just before the month.
        f->AplicarVisualizacao(c.vis);
        EXPECT_EQ(area(*f, faColumn), c.colunasDoisAnos) << int(c.vis);
    }
    // The default one's filter area begins with these five, then the others in the fields' order.
    f->AplicarVisualizacao(TVis::vPadrao);
    // Six names are taken: the five placed on purpose and the first of the others, which pins
    // where the fixed part ends.
    EXPECT_EQ(area(*f, faFilter).mid(0, 6), (QStringList{u"Fornecedor"_s, u"Representante"_s, u"Produto"_s,
                                                        u"Faturamento"_s, u"Receitas"_s, u"Fornecedor/Representante"_s}));
    EXPECT_EQ(f->dxBarListVisualizacao->text(), u"Padrão"_s);
}

TEST_F(TabelaDinamicaVendas, NoSaleOrProductStateCheckedIsRefusedBeforeAnyFetch)
{
    // Each round empties only one of the two combos on a new form, so the refusal can have only
    // that cause.
    for (bool venda : {true, false}) {
        auto f = tabela();
        TCheckComboBox* combo = venda ? f->ComboSituacaoVenda : f->ComboSituacaoProduto;
        for (int i = 0; i < combo->QuantidadeItens(); ++i)
            combo->setMarcado(i, false);
        QString recusa;
        QObject* controle = nullptr;
        try {
            // Called directly instead of through the search. If nothing is thrown, recusa stays
            // empty and controle null, and the checks below fail.
            f->AdicionarCondicoes();
        } catch (const EValidationError& e) {
            recusa = e.message();
            controle = e.component();
        }
        EXPECT_EQ(recusa, u"Selecione uma situação."_s) << venda;
        // Both combos give the same message, so only the component tells which one was refused.
        EXPECT_EQ(controle, combo) << venda;
        EXPECT_FALSE(f->TabelaDinamica()->cds->Active());
    }
}

TEST_F(TabelaDinamicaVendas, TheDemoLinesAndThePivotTotalsEqualTheSumsComputedByHand)
{
    auto f = tabela();
    // Keeps the search to the head office. The hand queries name sale numbers instead of a
    // company, so both sides agree only while 99401 and 99402 are that office's active March
    // sales.
    f->Empresas()->Selecionar(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    f->ActionPesquisarExecute();
    TDmTabelaDinamicaVendasDataClient& d = *f->TabelaDinamica();
    // Head office, open and closed sales, active lines: 99401's air line, 99402's hotel and air lines.
    EXPECT_EQ(valores(*d.cds, u"VENDAS_PRODUTOS_ID"_s),
              (QSet<QString>{rvdemo::Id("rv-demo-linha-1-PA"), rvdemo::Id("rv-demo-linha-2-DH"),
                             rvdemo::Id("rv-demo-linha-2-PA")}));
    TDataSetHelper::ForEach(*d.cds, [&] {
        // The combined field shows the representative when the line has one and the supplier
        // otherwise.
        EXPECT_EQ(d.FORNECEDOR_REPRESENTANTE->AsString(),
                  d.REPRESENTANTE->AsString().isEmpty() ? d.FORNECEDOR->AsString() : d.REPRESENTANTE->AsString());
        EXPECT_FALSE(d.PRODUTO_CANCELADO->AsBoolean());
    });

    f->AplicarVisualizacao(TVis::vVendasPorVendedor);
    const TPivotGridData& dados = f->PivotGrid->Data();
    QMap<QString, QString> pivot;
    // Level 0 nodes are the salespeople. Row node 0 is read further down as the grand total, so
    // the level keeps it out of the map. Column node 0 is likewise the total over the months, and
    // data index 0 is the billing.
    for (int no = 0; no < dados.NoCount(TPivotGridData::eLinhas); ++no)
        if (dados.No(TPivotGridData::eLinhas, no).Nivel == 0)
            pivot[dados.TextoNo(TPivotGridData::eLinhas, no)] = dados.Valor(no, 0, 0).value<Currency>().toString();
    QMap<QString, QString> mao;
    // The query packs its rows into one text, because valorDemo gives back a single value.
    // "A=10.00;B=5.50" splits into two pairs below, so a name may hold neither "=" nor ";".
    const QString somas = valorDemo(
        "SELECT string_agg(nome || '=' || total::numeric(19,2)::text, ';' ORDER BY nome) FROM ("
        "SELECT vd.nome, sum(VP.total_produtos - VP.abatimentos - VP.desconto + VP.taxa_du + VP.taxa_rav"
        " + VP.taxa_servico + VP.fee_agencia) AS total FROM vendas_produtos VP JOIN vendas V ON V.id = VP.vendas_id"
        " JOIN pessoa vd ON vd.pessoa_id = V.vendedor_id WHERE V.numero IN (99401, 99402) AND VP.status = 0"
        " GROUP BY vd.nome) x");
    for (const QString& par : somas.split(u';'))
        mao[par.section(u'=', 0, 0)] = Currency::parse(par.section(u'=', 1))->toString();
    EXPECT_EQ(pivot, mao);
    // Row node 0 with column node 0 is the corner of the grid, the total over all salespeople and
    // months.
    EXPECT_EQ(dados.Valor(0, 0, 0).value<Currency>().toString(),
              faturamentoDemoMatriz());

    // The revenue share over the same rows, as the grid shows it.
    f->PivotGrid->MoverCampo(f->PivotGridFieldPercentualReceitas, faData, 1);
    Currency receitas, faturamento;
    // The share of a total is the ratio of the sums, not a sum or mean of the rows' shares: 1.00
    // of 3.00 and 1.00 of 1.00 make 2.00 / 4.00 = 50%, not 66.67%.
    TDataSetHelper::ForEach(*d.cds, [&] {
        receitas += d.RECEITAS->AsCurrency();
        faturamento += d.FATURAMENTO->AsCurrency();
    });
    const QVariant esperado = TVis::PercentualReceitas(QVariant::fromValue(receitas), QVariant::fromValue(faturamento));
    ASSERT_FALSE(esperado.isNull());
    EXPECT_EQ(f->PivotGrid->Data().Texto(0, 0, 1), TFormatoExibicao::Formatar(esperado, u"0.00%;-0.00%"_s));
}

TEST_F(TabelaDinamicaVendas, ThePrintoutShowsTheHeadersAndTheTotalsOfTheGrid)
{
    // The printout is checked by reading text back from the PDF, so without the tool there is
    // nothing to compare and the test is skipped.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto f = tabela();
    f->Empresas()->Selecionar(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    f->ActionPesquisarExecute();
    f->AplicarVisualizacao(TVis::vVendasPorVendedor);
    const TPivotGridData& dados = f->PivotGrid->Data();
    // One node would be the grand total alone; at least one salesperson is needed for the row
    // checks to mean anything.
    ASSERT_GT(dados.NoCount(TPivotGridData::eLinhas), 1);
    // The header, each salesperson's row with its total as the grid shows them, then the grand total.
    QStringList esperadas{u"Vendedor Março Total Geral"_s};
    // March is the only month in the period, so the first amount printed after a name equals the
    // row's total and "name total" matches the start of the printed line.
    for (int no = 0; no < dados.NoCount(TPivotGridData::eLinhas); ++no)
        if (dados.No(TPivotGridData::eLinhas, no).Nivel == 0)
            esperadas << dados.TextoNo(TPivotGridData::eLinhas, no) + u' ' + dados.Texto(no, 0, 0);
    esperadas << u"Total Geral "_s + dados.Texto(0, 0, 0);
    QTemporaryDir pasta;
    const QString texto = textoImpresso(*f->ObterControleImpressao(), pasta.filePath(u"tabela.pdf"_s),
                                        u"Tabela Dinâmica de Vendas"_s);
    // The title is expected first, then the header, the rows and the grand total, in that order.
    esperarEmOrdem(texto, QStringList{u"Tabela Dinâmica de Vendas"_s} + esperadas);
    // The grand total is the sum by hand of the period's active lines.
    EXPECT_EQ(dados.Valor(0, 0, 0).value<Currency>().toString(),
              faturamentoDemoMatriz());
}

TEST_F(TabelaDinamicaVendas, WithOneCompanyTheCompanyFieldAndFilterAreHiddenAndTheFetchKeepsToIt)
{
    // The user holds the pivot's right in the head office only, and works in the branch.
    TDmAutorizacao& direitos = DmAutorizacao();
    // Read before any change, so the guard below can put the same company back.
    const QVariant empresaAntes = GetParamManager().CompanyID();
    // Rights and current company are shared by the whole process, and the ASSERT below leaves the
    // test at once when it fails. The guard runs on that path too; otherwise later tests would
    // work in the branch without full access.
    const auto restaurar = qScopeGuard([&] {
        direitos.SetFullAccess(true);
        GetParamManager().SetCompanyID(empresaAntes);
    });
    // Working in the branch while the right is for the head office shows that the form's one
    // company comes from the right, not from the current company.
    GetParamManager().SetCompanyID(rvdemo::Filial);
    direitos.SetFullAccess(false);
    TQueryDataSet& ds = direitos.cdsDireitos();
    // Empties the rights, so the row appended next is the only one the user holds.
    while (!ds.IsEmpty()) {
        ds.First();
        ds.Delete();
    }
    ds.Append();
    ds.FieldByName(u"USUARIO_ID"_s).setAsString(direitos.UsuarioID());
    ds.FieldByName(u"EMPRESA_ID"_s).setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    // mid(1, 36) skips the opening brace of the module id and keeps the 36 characters of the GUID,
    // in lower case.
    ds.FieldByName(u"DIREITO_ID"_s)
        .setAsString(QString::fromLatin1(TDmTabelaDinamicaVendasDataClient::ModuleIDTabelaDinamicaVendas).mid(1, 36).toLower());
    ds.FieldByName(u"ACESSO_TOTAL"_s).setAsString(u"0"_s);
    ds.Post();
    // Makes the posted row part of the base data, so the dataset is left without pending changes.
    ds.MergeChangeLog();
    // The rows were edited by hand, so the refresh handler is called by hand as well; an unset one
    // is skipped.
    if (ds.AfterRefresh)
        ds.AfterRefresh(ds);

    // Built only after the rights are in place, since the companies on offer depend on them.
    auto f = tabela();
    ASSERT_EQ(f->Empresas()->QuantidadeEmpresasDisponiveis(), 1);
    EXPECT_TRUE(f->PivotGridFieldEmpresa->Hidden());
    EXPECT_TRUE(f->LayoutItemEmpresa->isHidden());
    // The hidden filter holds that one company: the search is not refused for an empty one.
    EXPECT_EQ(f->Empresas()->Selecionadas(), QStringList{u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s});
    f->ActionPesquisarExecute();
    // Checked after the search, so neither the fetch nor the refilled grid may bring the company
    // field back into an area.
    for (TPivotGridFieldArea a : {faColumn, faRow, faData, faFilter})
        EXPECT_FALSE(area(*f, a).contains(u"Empresa"_s)) << int(a);
    // Head office lines only: 99401's air line, 99402's hotel and air lines.
    EXPECT_EQ(valores(*f->TabelaDinamica()->cds, u"VENDAS_PRODUTOS_ID"_s),
              (QSet<QString>{rvdemo::Id("rv-demo-linha-1-PA"), rvdemo::Id("rv-demo-linha-2-DH"),
                             rvdemo::Id("rv-demo-linha-2-PA")}));
}

} // namespace
