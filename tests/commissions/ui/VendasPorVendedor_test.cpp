/*
 * Drives the two sales total reports, by salesperson and by company, through their forms and
 * compares the results with known March 2019 demo sales. A test fills the form's filters, runs
 * ActionPesquisarExecute, and then reads the data module's dataset, whose field members show the
 * current row, so Locate or First has to come before a read. Beyond the sums, the tests check the
 * parameters sent, the company condition, the column hints, the chart series, and that a search
 * with an open period is refused. The helpers in the fixture supply a ready form, a map of totals
 * and the text of a refusal.
 */
#include "RelatoriosVendasServerTest.h"

#include "commissions/VendasPorVendedorDataClient.h"
#include "commissions/ui/FormVendasPorVendedor.h"
#include "commissions/ui/GraficoVendas.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Params.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/VendaCamposReceitaDesconto.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so pass only well-formed amounts with a dot as
// decimal separator, such as "2840.00".
Currency vvValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

class VendasPorVendedor : public TRelatoriosVendasServerTest
{
protected:
    // The dates are set after the default filter, so whatever period the defaults choose, the
    // search covers exactly 1 to 31 March 2019, where the expected totals lie.
    static std::unique_ptr<TFormVendasPorVendedor> relatorio()
    {
        auto f = std::make_unique<TFormVendasPorVendedor>();
        f->SetStoreGrid(false);
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        f->Periodo->SetDataInicio(QDate(2019, 3, 1));
        f->Periodo->SetDataFim(QDate(2019, 3, 31));
        return f;
    }

    // Salesperson key and company (C: head office, F: branch) to the total sold.
    static std::map<QString, Currency> totais(TFormVendasPorVendedor& f)
    {
        std::map<QString, Currency> r;
        TDmVendasPorVendedor& d = *f.VendasPorVendedor();
        TDataSetHelper::ForEach(*d.cdsVendasPorVendedor, [&] {
            // Any company other than the branch is keyed as /C, and the next line assigns rather
            // than adds, so the map relies on one row per salesperson and company. Trimming keeps
            // a padded id from missing its expected key.
            const QString chave = d.VENDEDOR_ID->AsString().trimmed() + (d.EMPRESA_ID->AsString() == rvdemo::Filial ? u"/F"_s : u"/C"_s);
            r[chave] = d.VALOR_TOTAL_VENDAS->AsCurrency();
        });
        return r;
    }

    // Returns the validation message, or an empty string when the search went through. Other
    // exception types are not caught, so they fail the test instead of passing for a refusal.
    static QString pesquisaRecusada(TFormBaseConsultaGrid& f)
    {
        try {
            f.ActionPesquisarExecute();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(VendasPorVendedor, StateStatusAndCompaniesChooseTheSummedLines)
{
    const QString v0 = rvdemo::Id("vendas-demo-vendedor-0"), v1 = rvdemo::Id("vendas-demo-vendedor-1");
    // The branch holds 1200 active and 380 cancelled for salesperson 0: status 0 gives 1580,
    // status 1 gives 1200 and status 2 gives 380. Salesperson 1's sale has state 1 and salesperson
    // 0's have state 2, so choosing either state drops the other person from the result.
    const struct
    {
        int situacao, status; // combo indexes: 0 "[ Todas ]"
        bool todasEmpresas;
        std::map<QString, const char*> esperados;
    } casos[] = {
        // The default: active lines of the head office.
        {0, 1, false, {{v0 + u"/C"_s, "2840.00"}, {v1 + u"/C"_s, "2830.00"}}},
        // The branch's cancelled insurance counts only with every status.
        {0, 1, true, {{v0 + u"/C"_s, "2840.00"}, {v1 + u"/C"_s, "2830.00"}, {v0 + u"/F"_s, "1200.00"}}},
        {0, 0, true, {{v0 + u"/C"_s, "2840.00"}, {v1 + u"/C"_s, "2830.00"}, {v0 + u"/F"_s, "1580.00"}}},
        {0, 2, true, {{v0 + u"/F"_s, "380.00"}}},
        {1, 0, true, {{v1 + u"/C"_s, "2830.00"}}},
        {2, 1, true, {{v0 + u"/C"_s, "2840.00"}, {v0 + u"/F"_s, "1200.00"}}},
    };
    for (const auto& c : casos) {
        // A new form for each row keeps the combos and the company choice of one case from leaking
        // into the next.
        auto f = relatorio();
        f->ComboSituacaoVenda->setCurrentIndex(c.situacao);
        f->ComboSituacaoProduto->setCurrentIndex(c.status);
        if (c.todasEmpresas)
            f->FComboEmpresaHelper->SelecionarOpcaoTodas();
        f->ActionPesquisarExecute();
        std::map<QString, Currency> esperado;
        for (const auto& [k, v] : c.esperados)
            esperado[k] = vvValor(v);
        // Whole maps are compared, so an unexpected extra salesperson or company fails the case
        // just as a wrong amount does.
        EXPECT_EQ(totais(*f), esperado) << c.situacao << "/" << c.status << "/" << c.todasEmpresas;
        // This holds for the rows with every company chosen too: that option still leaves a list
        // of companies in the condition instead of removing it.
        EXPECT_TRUE(f->VendasPorVendedor()->cdsVendasPorVendedor->Where().contains(u"#EMPRESA_ID# IN"_s));
    }
}

TEST_F(VendasPorVendedor, TheServerSumsByTheHintsFormulas)
{
    auto f = relatorio();
    // Index 0 lifts the status filter, so the sums do not depend on a line being active.
    f->ComboSituacaoProduto->setCurrentIndex(0);
    f->ActionPesquisarExecute();
    TDmVendasPorVendedor& d = *f->VendasPorVendedor();
    TQueryDataSet& ds = *d.cdsVendasPorVendedor;
    ASSERT_TRUE(ds.Locate(u"VENDEDOR_ID"_s, rvdemo::Id("vendas-demo-vendedor-1")));
    // Hotel 1500 less 20 discount, commission 150; air 1200 with 100 taxes, 50 DU, commission 72.
    EXPECT_EQ(d.FATURAMENTO->AsCurrency(), vvValor("2730.00"));
    // Commissions 150 + 72, plus 50 DU, less the 20 discount, make 252.
    EXPECT_EQ(d.RECEITAS->AsCurrency(), vvValor("252.00"));
    EXPECT_EQ(ds.FieldByName(u"TOTAL_TAXAS"_s).AsCurrency(), vvValor("100.00"));
    EXPECT_EQ(ds.FieldByName(u"TOTAL_DESCONTO"_s).AsCurrency(), vvValor("20.00"));
    // The hotel and the air ticket belong to one sale, so sales count 1 and products count 2.
    EXPECT_EQ(ds.FieldByName(u"TOTAL_VENDAS"_s).AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"TOTAL_PRODUTOS"_s).AsInteger(), 2);
    EXPECT_EQ(d.VENDEDOR_NOME->AsString(), u"Patrícia Nunes"_s);
    // The largest total first, and the hints as users read them.
    ds.First();
    // Locate had left the cursor on salesperson 1; after First the fields show the top row, where
    // 2840 comes before 2830.
    EXPECT_EQ(d.VENDEDOR_ID->AsString().trimmed(), rvdemo::Id("vendas-demo-vendedor-0"));
    EXPECT_EQ(f->GridView->GetColumnByFieldName(u"VALOR_TOTAL_VENDAS"_s)->SortOrder(), soDescending);
    EXPECT_EQ(f->GridView->GetColumnByFieldName(u"RECEITAS"_s)->HeaderHint(), TVendaCamposReceitaDesconto::HintReceitas());
    EXPECT_TRUE(TVendaCamposReceitaDesconto::HintReceitas().contains(u"Reembolso Cliente +  Multa Fornecedor"_s));
    EXPECT_EQ(f->GridView->GetColumnByFieldName(u"FATURAMENTO"_s)->HeaderHint(),
              u"(Produtos - Abatimentos - Desconto) + Taxa DU + Taxa RAV + Taxa Serviço Destacada + Taxa de Serviço Oculta"_s);

    // Both charts draw the salespeople's totals.
    ASSERT_EQ(f->Graficos.size(), 2u);
    EXPECT_EQ(f->PageControl->tabText(1), u"Gráfico - Pizza"_s);
    EXPECT_EQ(f->PageControl->tabText(2), u"Gráfico - Colunas"_s);
    for (const auto& g : f->Graficos) {
        // Categories and values are matched by position, so both must follow the grid's order,
        // largest total first.
        EXPECT_EQ(g->Categorias(), (QStringList{u"Marcos Vieira"_s, u"Patrícia Nunes"_s}));
        ASSERT_EQ(g->Valores().size(), 1u);
        EXPECT_EQ(g->Valores()[0], (std::vector<double>{2840.0, 2830.0}));
    }
}

TEST_F(VendasPorVendedor, EveryStateAfterAChosenOneSendsNullAgain)
{
    auto f = relatorio();
    f->ComboSituacaoVenda->setCurrentIndex(1);
    f->ActionPesquisarExecute();
    // Held by reference, so the checks after the second search see what that search wrote into the
    // same parameters.
    TParams& p = f->VendasPorVendedor()->cdsVendasPorVendedor->Params();
    EXPECT_EQ(p.ParamByName(u"SITUACAO_VENDA"_s).Value.toString(), u"A"_s);
    f->ComboSituacaoVenda->setCurrentIndex(0);
    f->ComboSituacaoProduto->setCurrentIndex(0);
    f->ActionPesquisarExecute();
    // A value left over from the first search would go on filtering without notice: with "A" still
    // in place only salesperson 1 would come back, not the two counted below.
    EXPECT_TRUE(p.ParamByName(u"SITUACAO_VENDA"_s).Value.isNull());
    EXPECT_TRUE(p.ParamByName(u"STATUS_PRODUTO"_s).Value.isNull());
    EXPECT_EQ(totais(*f).size(), 2u);
}

TEST_F(VendasPorVendedor, BothReportsRefuseAnOpenPeriod)
{
    auto vendedor = relatorio();
    TFormVendasPorEmpresa empresa;
    empresa.SetStoreGrid(false);
    empresa.PreencherFiltroPadrao();
    // Both forms are handled through their common base, so the same period rules are checked on
    // each.
    for (TFormBaseVendasTotais* f : {static_cast<TFormBaseVendasTotais*>(vendedor.get()), static_cast<TFormBaseVendasTotais*>(&empresa)}) {
        f->Periodo->SetDataInicio(QDate(2019, 3, 1));
        f->Periodo->SetDataFim(QDate());
        EXPECT_FALSE(pesquisaRecusada(*f).isEmpty());
        f->Periodo->SetDataInicio(QDate());
        f->Periodo->SetDataFim(QDate(2019, 3, 1));
        EXPECT_FALSE(pesquisaRecusada(*f).isEmpty());
        // The refusal must come before the query opens, so neither attempt may leave the dataset
        // active.
        EXPECT_FALSE(f->DataSet()->Active());
        // An end before the start cannot stay: the frame moves it along.
        f->Periodo->SetDataInicio(QDate(2019, 3, 2));
        EXPECT_GE(f->Periodo->DataFim(), f->Periodo->DataInicio());
    }
}

TEST_F(VendasPorVendedor, CompaniesAreTheUsersOwnAndTheirPieHasThreeSeries)
{
    TFormVendasPorEmpresa f;
    f.SetStoreGrid(false);
    f.PreencherFiltroPadrao();
    f.Periodo->SetDataInicio(QDate(2019, 3, 1));
    f.Periodo->SetDataFim(QDate(2019, 3, 31));
    f.ActionPesquisarExecute();
    TDmVendasPorEmpresa& d = *f.VendasPorEmpresa();
    TQueryDataSet& ds = *d.cdsVendasPorEmpresa;
    EXPECT_TRUE(ds.Where().contains(u"#EMPRESA_ID# IN ("_s)) << ds.Where().toStdString();
    ASSERT_TRUE(ds.Locate(u"EMPRESA_ID"_s, rvdemo::Filial));
    // The default filter of this report already takes in the branch and its cancelled line: 1200 +
    // 380 = 1580.
    EXPECT_EQ(d.VALOR_TOTAL_VENDAS->AsCurrency(), vvValor("1580.00"));
    EXPECT_EQ(d.RECEITAS->AsCurrency(), vvValor("158.00"));
    ASSERT_TRUE(ds.Locate(u"EMPRESA"_s, u"Agência Central"_s));
    // The head office total is the sum of its two salespeople, 2840 + 2830.
    EXPECT_EQ(d.VALOR_TOTAL_VENDAS->AsCurrency(), vvValor("5670.00"));
    EXPECT_EQ(d.FATURAMENTO->AsCurrency(), vvValor("5270.00"));
    ASSERT_EQ(f.Graficos.size(), 1u);
    EXPECT_EQ(f.PageControl->tabText(1), u"Gráfico"_s);
    ASSERT_EQ(f.Graficos[0]->Valores().size(), 3u);
    EXPECT_EQ(f.Graficos[0]->Categorias(), (QStringList{u"Agência Central"_s, u"Filial Praia"_s}));

    // A user of the head office alone never reaches the branch, whatever he asks.
    d.cdsVendasPorEmpresa->Close();
    // With the old conditions cleared, a non-empty Where afterwards can only come from the data
    // module's own AdicionarCondicoes, called here without the form.
    d.cdsVendasPorEmpresa->ClearConditions();
    d.AdicionarCondicoes(QDate(2019, 3, 1), QDate(2019, 3, 31));
    EXPECT_FALSE(d.cdsVendasPorEmpresa->Where().isEmpty());
}

} // namespace
