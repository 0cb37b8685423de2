// The category and result statements as pivot screens on the local server: their defaults, the
// date kind driving the situation, the refusals, the company field's place after a search, the
// entry a one-row cell opens, and the pivot's totals against the sums of the fetched rows.
#include "FinanceServerTest.h"
#include "ModuloAberturasTeste.h"
#include "PesquisaTeste.h"

#include "billing/DemonstrativosDataClient.h"
#include "billing/ui/FormDemonstrativos.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/PivotGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to the base: it gives these tests a suite name of their own on the shared server
// setup.
class FormDemonstrativosServidor : public TFinanceCadastrosServerTest
{
};

// The grand total and the total of each type ("Despesas", "Receitas") as the pivot shows them.
QMap<QString, Currency> totaisDoPivot(TPivotGrid* Grid)
{
    const TPivotGridData& d = Grid->Data();
    // The last data column holds the row's total across all the columns, so each line is read
    // there.
    const int total = Grid->DataColumnCount() - 1;
    QMap<QString, Currency> r;
    for (int i = 0; i < int(d.Linhas().size()); ++i) {
        const TPivotGridData::TItem& item = d.Linhas()[size_t(i)];
        // Just the grand total and the outermost level of the rows are taken. Deeper levels split
        // the same money again by category and are left out.
        if (item.Tipo == TPivotGridData::itTotalGeral)
            r[u"Total"_s] = Grid->CellValue(i, total).value<Currency>();
        else if (item.Tipo == TPivotGridData::itValor && item.Nivel == 0)
            r[d.TextoNo(TPivotGridData::eLinhas, item.No)] = Grid->CellValue(i, total).value<Currency>();
    }
    return r;
}

// The same summed from the rows: the total and per type.
QMap<QString, Currency> totaisDasLinhas(TQueryDataSet& DataSet, TField* Tipo, TField* Valor)
{
    // A key appears once a row of that type is met. The comparison with the pivot therefore also
    // fails when one side has a type the other lacks.
    QMap<QString, Currency> r;
    TDataSetHelper::ForEach(DataSet, [&] {
        r[u"Total"_s] += Valor->AsCurrency();
        // A type other than "D" counts as revenue. A "D" row of 30 and another of 100 give Total
        // 130, "Despesas" 30 and "Receitas" 100.
        r[Tipo->AsString() == u"D"_s ? u"Despesas"_s : u"Receitas"_s] += Valor->AsCurrency();
    });
    return r;
}

} // namespace

TEST_F(FormDemonstrativosServidor, CategoriasPadroesRecusasETotais)
{
    TFormDemonstrativoPorCategorias f;
    // Set before the form is shown, and the events are then processed, so that the defaults
    // checked below are those of a form that has finished opening.
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), u"Demonstrativo por Categorias"_s);
    EXPECT_EQ(f.ComboDataDe->Value().toString(), u"LIQUIDACAO"_s);
    EXPECT_EQ(f.ComboSituacao->Value().toString(), u"L"_s);
    EXPECT_TRUE(f.LayoutItemSituacao->isHidden());
    EXPECT_TRUE(f.CheckIncluirRepasse->isChecked());
    // Apportioning is offered together with the choice of company, and is ticked exactly when it
    // is offered.
    EXPECT_EQ(f.CheckRateio->isChecked(), !f.CheckRateio->isHidden());
    EXPECT_EQ(f.CheckRateio->isHidden(), f.LayoutItemEmpresa->isHidden());
    EXPECT_TRUE(f.ActionRestaurarConfiguracaoPadraoGrid->isVisible());

    // Settlement and movement dates imply settled entries, so the situation is fixed at "L" and
    // hidden. A due date makes it a real choice again and resets it to all.
    f.ComboDataDe->setValue(u"VENCIMENTO"_s);
    EXPECT_FALSE(f.LayoutItemSituacao->isHidden());
    EXPECT_EQ(f.ComboSituacao->currentText(), u"[ Todas ]"_s);
    f.ComboDataDe->setValue(u"MOVIMENTACAO"_s);
    EXPECT_EQ(f.ComboSituacao->Value().toString(), u"L"_s);
    EXPECT_TRUE(f.LayoutItemSituacao->isHidden());

    f.Periodo->SetDataInicio(QDate::currentDate().addDays(-400));
    f.Periodo->SetDataFim(QDate::currentDate());
    // An empty "recusa" means the search must go through. The settled case is last on purpose: the
    // totals checked after the loop are read from its result.
    const struct { const char* dataDe; const char* situacao; QString recusa; } casos[] = {
        {"", "", u"Informe o tipo de data."_s},
        {"LIQUIDACAO", "A", u"Não é possível utilizar a situação em aberto para datas de liquidação ou movimentação."_s},
        {"EMISSAO", "A", QString()},
        {"LIQUIDACAO", "L", QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dataDe);
        // The date kind goes first because changing it resets the situation. In the other order
        // the "A" of the second case would be replaced by "L" and the refusal never seen.
        f.ComboDataDe->setValue(QString::fromLatin1(c.dataDe));
        f.ComboSituacao->setValue(QString::fromLatin1(c.situacao));
        EXPECT_EQ(recusaDaPesquisa(f), c.recusa);
    }
    TDmDemostrativoPorCategorias& dm = *f.Demonstrativo();
    // Guards the comparison that follows, since two empty results would also be equal.
    ASSERT_GT(dm.cds->RecordCount(), 0) << "the demo year's settled lines";
    EXPECT_EQ(totaisDoPivot(f.PivotGrid), totaisDasLinhas(*dm.cds, dm.TIPO, dm.VALOR));
    EXPECT_TRUE(totaisDoPivot(f.PivotGrid).contains(u"Despesas"_s));
    EXPECT_EQ(f.PivotGridFieldEmpresa->Area(), faFilter) << "one company checked: a filter";
    EXPECT_EQ(f.PivotGridFieldEmpresa->AreaIndex(), 0);

    if (!f.LayoutItemEmpresa->isHidden()) {
        // The first item stands for all the companies. The field's new place is checked after
        // another search, which is when it moves from the filter to the columns.
        f.ComboEmpresa->ClicarItem(0);
        ASSERT_EQ(recusaDaPesquisa(f), QString());
        EXPECT_EQ(f.PivotGridFieldEmpresa->Area(), faColumn) << "all companies: across the columns";
        EXPECT_EQ(f.PivotGridFieldEmpresa->AreaIndex(), 0);
    }
    // A double click opens the entry of a cell of exactly one row, nothing for a cell of several.
    TModuloAberturasTeste::RegistrarVendasEFinanceiro();
    QString umRegistro;
    int linhaUm = -1, colunaUm = -1, linhaVarios = -1, colunaVarios = -1;
    // Looks through the cells for the first one backed by a single entry and the first backed by
    // several, so the test does not depend on where the demo data falls in the pivot.
    for (int l = 0; l < int(f.PivotGrid->Data().Linhas().size()); ++l)
        for (int c = 0; c < f.PivotGrid->DataColumnCount(); ++c) {
            const std::unique_ptr<TClientDataSet> r = f.PivotGrid->CreateDrillDownDataSource(l, c);
            // No data source means there are no rows behind this cell.
            if (!r)
                continue;
            r->First();
            const QString id = r->FieldByName(u"FINANCEIRO_ID"_s).AsString();
            // The row must also carry an entry key, as there would be nothing to open without one.
            if (r->RecordCount() == 1 && !id.isEmpty() && linhaUm < 0) {
                linhaUm = l, colunaUm = c, umRegistro = id;
            } else if (r->RecordCount() > 1 && linhaVarios < 0) {
                linhaVarios = l, colunaVarios = c;
            }
        }
    ASSERT_GE(linhaUm, 0);
    ASSERT_GE(linhaVarios, 0);
    // Drops what was recorded earlier, so the list holds only what the double clicks below open.
    TModuloAberturasTeste::Abertos.clear();
    // The cell of several rows is tried first, while the list is still empty; a wrong opening
    // would show at once.
    f.PivotGrid->SetFocusedCell(linhaVarios, colunaVarios);
    f.PivotGridDblClick();
    EXPECT_TRUE(TModuloAberturasTeste::Abertos.isEmpty());
    f.PivotGrid->SetFocusedCell(linhaUm, colunaUm);
    f.PivotGridDblClick();
    // The test module records an opening as the module's name and the key, so this checks that the
    // right screen was asked for the right entry, and just once.
    EXPECT_EQ(TModuloAberturasTeste::Abertos, QStringList{u"Contas a Pagar/Receber:"_s + umRegistro});

    QString titulo;
    f.TituloPadraoRelatorio(titulo);
    EXPECT_EQ(titulo, u"Demonstrativo por Categorias "_s + f.Periodo->PeriodoPorExtenso());
    // Undoes the layout left by the searches: type and category are back in the rows, with the
    // category in third place, and the month is across the columns.
    f.RestaurarConfiguracaoPadrao();
    EXPECT_EQ(f.PivotGridFieldTipo->Area(), faRow);
    EXPECT_EQ(f.PivotGridFieldCategoria->AreaIndex(), 2);
    EXPECT_EQ(f.PivotGridFieldMes->Area(), faColumn);
}

TEST_F(FormDemonstrativosServidor, ResultadoEmpresaNoFiltroETotais)
{
    TFormDemonstrativoResultado f;
    f.SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), u"Demonstrativo de Resultado"_s);
    // The label has no name of its own in the test, so it is found inside the named widget that
    // holds the period.
    const QLabel* rotulo = f.findChild<QWidget*>(u"LayoutItemPeriodo"_s)->findChild<QLabel*>();
    ASSERT_TRUE(rotulo);
    EXPECT_EQ(rotulo->text(), u"Período de emissão:"_s);
    // Checked before a search: in this statement the company starts out as a visible filter.
    EXPECT_EQ(f.PivotGridFieldEmpresa->Area(), faFilter);
    EXPECT_EQ(f.PivotGridFieldEmpresa->AreaIndex(), 0);
    EXPECT_TRUE(f.PivotGridFieldEmpresa->Visible());
    EXPECT_EQ(f.CheckRateio->isChecked(), !f.CheckRateio->isHidden());

    // The period has not been filled in yet, so the search must be refused. The text of the
    // refusal is not compared.
    EXPECT_NE(recusaDaPesquisa(f), QString()) << "both dates are required";
    f.Periodo->SetDataInicio(QDate::currentDate().addDays(-400));
    f.Periodo->SetDataFim(QDate::currentDate());
    ASSERT_EQ(recusaDaPesquisa(f), QString());
    TDmDemonstrativoResultado& dm = *f.Demonstrativo();
    ASSERT_GT(dm.cdsDemonstrativoResultado->RecordCount(), 0);
    const QMap<QString, Currency> pivot = totaisDoPivot(f.PivotGrid);
    // The pivot is compared with the rows it was fed, so the check holds whatever amounts the demo
    // data has.
    EXPECT_EQ(pivot, totaisDasLinhas(*dm.cdsDemonstrativoResultado, dm.TIPO, dm.VALOR));
    // Both types must be there, or the totals by type would have been compared for one side of the
    // result only.
    EXPECT_TRUE(pivot.contains(u"Despesas"_s) && pivot.contains(u"Receitas"_s));
}
