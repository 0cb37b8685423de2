/*
 * Runs the data controller of a grid table view over a client dataset and checks sorting,
 * grouping, focus, selection, filters, summaries and key lookup. A test changes a column or the
 * controller, then compares the rows shown, often through linhas(), which gives the field text of
 * a record row and the bracketed caption of a group row. Three numberings meet here: row indexes
 * count what is shown, record indexes count dataset records from 0, and RecNo counts them from 1.
 * The last test builds its own dataset to compare two ways of finding groups.
 */
#include "GridTestData.h"

#include "forms/GridFilter.h"
#include "forms/GridSummary.h"
#include "platform/DataSetModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh dataset and view, so sort orders, groups and selections don't carry over.
// The expected lists rest on six records with IDs 1 to 6 in dataset order, so a record index is
// the ID less one.
class GridDataController : public testing::Test
{
protected:
    void SetUp() override { criarColunas(view, dados.ds); }
    TGridColumn* col(const QString& campo) { return view.GetColumnByFieldName(campo); }
    TGridDataController* dc() { return view.DataController(); }

    // Must be declared before view: members are destroyed in reverse order, so the view goes while
    // the dataset it shows still exists.
    TVendasTeste dados;
    TGridTableView view;
};

TEST_F(GridDataController, UnsortedRowsAreTheDatasetRowsInPlace)
{
    EXPECT_EQ(dc()->RowCount(), 6);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    EXPECT_EQ(dc()->DisplayText(5, col(u"VALOR"_s)), u"1.234,56"_s);
    EXPECT_EQ(dc()->DisplayText(4, col(u"VALOR"_s)), QString());
}

TEST_F(GridDataController, SortIsStableLocaleAwareAndIgnoresCase)
{
    col(u"CLIENTE"_s)->SetSortOrder(soAscending);
    // "ana" and "Ana" are equal: dataset order between them.
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"2"_s, u"4"_s, u"6"_s, u"1"_s, u"5"_s, u"3"_s}));
    col(u"CLIENTE"_s)->SetSortOrder(soDescending);
    // Descending reverses the names but not the ties: 1, 5 and 2, 4, 6 stay in dataset order.
    // Reading the ascending list backwards would give 3, 5, 1, 6, 4, 2.
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"3"_s, u"1"_s, u"5"_s, u"2"_s, u"4"_s, u"6"_s}));
}

TEST_F(GridDataController, MoneySortsByValueWithNullsFirst)
{
    col(u"VALOR"_s)->SetSortOrder(soAscending);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"5"_s, u"3"_s, u"1"_s, u"2"_s, u"4"_s, u"6"_s}));
}

TEST_F(GridDataController, SecondSortKeyOrdersTies)
{
    col(u"MES"_s)->SetSortOrder(soAscending);
    // Sorting a second column keeps the first as the main key. Within Abril the amount puts 2
    // before 5, whose null comes last when descending; within Março it gives 6, 4, 1, 3.
    col(u"VALOR"_s)->SetSortOrder(soDescending);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"2"_s, u"5"_s, u"6"_s, u"4"_s, u"1"_s, u"3"_s}));
}

TEST_F(GridDataController, TwoGroupingLevelsWithExpansionAndRecordsUnderAGroup)
{
    col(u"CLIENTE"_s)->SetGroupIndex(0);
    col(u"MES"_s)->SetGroupIndex(1);
    EXPECT_EQ(dc()->GroupingItemCount(), 2);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"[ana]"_s, u"[Bia]"_s, u"[Caio]"_s}));
    dc()->Expand(0, false);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"[ana]"_s, u"[Abril]"_s, u"[Março]"_s, u"[Bia]"_s, u"[Caio]"_s}));
    EXPECT_EQ(dc()->RowLevel(1), 1);
    EXPECT_EQ(dc()->GroupRecordIndexes(0), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(dc()->GroupRecordIndexes(2), (std::vector<int>{3, 5}));
    dc()->Expand(2, false);
    EXPECT_EQ(linhas(view, u"ID"_s),
              (QStringList{u"[ana]"_s, u"[Abril]"_s, u"[Março]"_s, u"4"_s, u"6"_s, u"[Bia]"_s, u"[Caio]"_s}));
    EXPECT_EQ(dc()->RowLevel(3), 2);
    dc()->Collapse(0, true);
    dc()->Expand(0, false);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"[ana]"_s, u"[Abril]"_s, u"[Março]"_s, u"[Bia]"_s, u"[Caio]"_s}));
    dc()->FullExpand();
    EXPECT_EQ(dc()->RowCount(), 3 + 5 + 6);
    // Record 4 is ID 5, under Bia and Abril. Rows 0 to 5 hold ana with its two months and three
    // records, row 6 is Bia and row 7 its Abril, which leaves row 8.
    EXPECT_EQ(dc()->GetRowIndexByRecordIndex(4, false), 8);
}

TEST_F(GridDataController, RecordInsideCollapsedGroupsIsShownWhenAsked)
{
    col(u"CLIENTE"_s)->SetGroupIndex(0);
    col(u"MES"_s)->SetGroupIndex(1);
    EXPECT_EQ(dc()->GetRowIndexByRecordIndex(2, false), -1);
    // With true the call opens the groups that hide the record, Caio and its Março, and returns
    // the row it then has; with false it only looks and gives -1.
    const int linha = dc()->GetRowIndexByRecordIndex(2, true);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"[ana]"_s, u"[Bia]"_s, u"[Caio]"_s, u"[Março]"_s, u"3"_s}));
    EXPECT_EQ(linha, 4);
}

TEST_F(GridDataController, FocusFollowsTheDatasetAndTheGroupThatHidesIt)
{
    dc()->SetFocusedRowIndex(3);
    EXPECT_EQ(dados.ds.RecNo(), 4);
    dados.ds.setRecNo(6);
    EXPECT_EQ(dc()->FocusedRecordIndex(), 5);
    col(u"CLIENTE"_s)->SetGroupIndex(0);
    // Record 6 ("ana") is inside the collapsed first group: the group row holds the focus.
    EXPECT_EQ(dc()->FocusedRowIndex(), 0);
    EXPECT_TRUE(dc()->FocusedRow().IsGroup());
    EXPECT_EQ(dc()->FocusedRecordIndex(), -1);
}

TEST_F(GridDataController, SelectionSurvivesSortingAndCountsRecordsOnly)
{
    dc()->ChangeRowSelection(0, true);
    dc()->ChangeRowSelection(5, true);
    col(u"VALOR"_s)->SetSortOrder(soDescending);
    // The selection follows the records, and both lists come in row order: by descending amount
    // the IDs read 6, 4, 2, 1, 3, 5, so record 5 is at row 0 and record 0 at row 3.
    EXPECT_EQ(dc()->SelectedRecordIndexes(), (std::vector<int>{5, 0}));
    EXPECT_EQ(dc()->SelectedRowIndexes(), (std::vector<int>{0, 3}));
    // Grouping hides the rows (groups start collapsed): their selection goes; a group row selects.
    col(u"CLIENTE"_s)->SetGroupIndex(0);
    EXPECT_EQ(dc()->SelectedRowCount(), 0);
    dc()->ChangeRowSelection(0, true);
    dc()->Expand(0, false);
    dc()->ChangeRowSelection(1, true);
    // The group row and the first record under it are both selected rows, but only the second
    // counts as a record. Collapsing then drops the hidden record and keeps the group row.
    EXPECT_EQ(dc()->SelectedRowCount(), 2);
    EXPECT_EQ(dc()->SelectedRecordCount(), 1);
    dc()->Collapse(0, false);
    EXPECT_EQ(dc()->SelectedRowCount(), 1);
    EXPECT_EQ(dc()->SelectedRecordCount(), 0);
}

TEST_F(GridDataController, FilterJoinsColumnsWithAndAndValuesWithOr)
{
    TGridFilter& f = dc()->Filter();
    f.AddItem(col(u"CLIENTE"_s), foEqual, u"ANA"_s);
    f.AddItem(col(u"CLIENTE"_s), foEqual, u"Caio"_s);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"2"_s, u"3"_s, u"4"_s, u"6"_s}));
    // The operand is a Currency parsed with a decimal point, while FilterText writes it with a
    // comma. The two CLIENTE items are joined by OR, so this third item narrows their result from
    // 2, 3, 4, 6 to 4 and 6.
    f.AddItem(col(u"VALOR"_s), foGreater, QVariant::fromValue(*Currency::parse(u"20.20")));
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"4"_s, u"6"_s}));
    EXPECT_EQ(f.FilterText(), u"([CLIENTE] = 'ANA' ou [CLIENTE] = 'Caio') e [VALOR] > 20,20"_s);
    f.SetActive(false);
    EXPECT_EQ(dc()->RowCount(), 6);
    f.SetActive(true);
    f.Clear();
    f.AddItem(col(u"VALOR"_s), foBlanks, QVariant());
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"5"_s}));
    f.Clear();
    f.AddItem(col(u"MEMO"_s), foLike, u"%TA 3"_s);
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"3"_s}));
}

TEST_F(GridDataController, FilterValuesLeaveOutTheColumnsOwnConditions)
{
    dc()->Filter().AddItem(col(u"CLIENTE"_s), foEqual, u"Bia"_s);
    dc()->Filter().AddItem(col(u"MES"_s), foEqual, u"Abril"_s);
    // Only the MES condition counts when the values of CLIENTE are gathered: Abril has ID 2 (ana)
    // and ID 5 (Bia). Applying CLIENTE = Bia as well would leave Bia alone and offer no other
    // client to pick.
    const auto valores = dc()->FilterValues(col(u"CLIENTE"_s));
    QStringList textos;
    for (const auto& [v, t] : valores)
        textos << t;
    EXPECT_EQ(textos, (QStringList{u"ana"_s, u"Bia"_s}));
}

TEST_F(GridDataController, FooterAndGroupSummariesInExactMoney)
{
    TGridSummary& s = dc()->Summary();
    s.AddFooterSummaryItem(col(u"VALOR"_s), skSum);
    s.AddFooterSummaryItem(col(u"VALOR"_s), skAverage);
    s.AddFooterSummaryItem(col(u"ID"_s), skCount);
    s.AddFooterSummaryItem(col(u"VALOR"_s), skMin);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"1295.17"));
    // Five values (one null): 1295.17 / 5 = 259.034.
    EXPECT_EQ(s.FooterSummaryValue(1).value<Currency>(), *Currency::parse(u"259.034"));
    EXPECT_EQ(s.FooterSummaryValue(2).toLongLong(), 6);
    EXPECT_EQ(s.FooterSummaryText(3), u"0,01"_s);
    col(u"CLIENTE"_s)->SetGroupIndex(0);
    s.AddDefaultGroupSummaryItem(nullptr, skCount, u"0"_s);
    s.AddDefaultGroupSummaryItem(col(u"VALOR"_s), skSum, u"R$ ,0.00"_s);
    EXPECT_EQ(s.GroupSummaryText(0, 0), u"3"_s);
    // Group texts are addressed by row, then by item in the order added. ana sums IDs 2, 4 and 6
    // to 1285.06; Bia has 10.10 and a null, which adds nothing.
    EXPECT_EQ(s.GroupSummaryText(0, 1), u"R$ 1.285,06"_s);
    EXPECT_EQ(s.GroupSummaryText(1, 1), u"R$ 10,10"_s);
}

TEST_F(GridDataController, FooterSumsTheSelectionWithTheOptionAndTwoOrMoreSelected)
{
    TGridSummary& s = dc()->Summary();
    s.AddFooterSummaryItem(col(u"VALOR"_s), skSum);
    s.SetOptions(soMultipleSelectedRecords);
    dc()->ChangeRowSelection(2, true);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"1295.17")); // one selected: all
    dc()->ChangeRowSelection(0, true);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"10.11"));
    s.SetOptions(0);
    EXPECT_EQ(s.FooterSummaryValue(0).value<Currency>(), *Currency::parse(u"1295.17"));
}

TEST_F(GridDataController, RecordsAddedAndRemovedKeepSelectionAndExpansion)
{
    col(u"MES"_s)->SetGroupIndex(0);
    dc()->Expand(1, false); // Março
    dc()->ChangeRecordSelection(3, true);
    dc()->ChangeRecordSelection(5, true);
    dados.ds.Last();
    dados.ds.Append();
    dados.ds.FieldByName(u"ID"_s).setAsInteger(7);
    dados.ds.FieldByName(u"CLIENTE"_s).setAsString(u"Davi"_s);
    dados.ds.FieldByName(u"MES"_s).setAsString(u"Março"_s);
    dados.ds.Post();
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"[Abril]"_s, u"[Março]"_s, u"1"_s, u"3"_s, u"4"_s, u"6"_s, u"7"_s}));
    EXPECT_TRUE(dc()->IsRecordSelected(5));
    dados.ds.setRecNo(1);
    dados.ds.Delete();
    EXPECT_EQ(linhas(view, u"ID"_s), (QStringList{u"[Abril]"_s, u"[Março]"_s, u"3"_s, u"4"_s, u"6"_s, u"7"_s}));
    // Deleting the first record moves the later ones down by one, so the selection has to shift
    // from 3 and 5 to 2 and 4 to stay on IDs 4 and 6.
    EXPECT_EQ(dc()->SelectedRecordIndexes(), (std::vector<int>{2, 4}));
}

TEST_F(GridDataController, FindByKeyAndRecordId)
{
    dc()->SetKeyFieldNames(u"ID"_s);
    EXPECT_EQ(dc()->GetRecordId(3).toInt(), 4);
    EXPECT_EQ(dc()->FindRecordIndexByKey(4), 3);
    EXPECT_EQ(dc()->FindRecordIndexByKey(u"6"_s), 5);
    EXPECT_EQ(dc()->FindRecordIndexByKey(99), -1);
    dc()->SetKeyFieldNames(u"CLIENTE;MES"_s);
    EXPECT_EQ(dc()->FindRecordIndexByKey(QVariantList{u"Bia"_s, u"Abril"_s}), 4);
}

// Groups of a stored text column are found on the stored texts; a calculated copy of the same
// column goes through the values. Both must give the same groups with the same records, for
// texts that differ only in case, accents, trailing blanks, Latin-1 or wider characters.
TEST(GridDataControllerAgrupamento, StoredTextsGroupAsTheirValues)
{
    TClientDataSet ds;
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    TField* nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 40);
    TField* copia = ds.CreateField(u"COPIA"_s, TFieldType::ftString, 40, TFieldKind::fkCalculated);
    ds.OnCalcFields = [&](TDataSet&) {
        if (nome->IsNull())
            copia->Clear();
        else
            copia->setAsString(nome->AsString());
    };
    ds.CreateDataSet();
    const QString textos[] = {u"São Paulo"_s, u"são paulo"_s, u"SÃO PAULO"_s, u"Sao Paulo"_s, u"€uro"_s, u"€URO"_s,
                              u""_s,          u"Rio"_s,       u"Rio "_s,      u"rio"_s,       u"Ωmega"_s, u"ωmega"_s,
                              u"Ab"_s,        u"AB"_s,        u"Agência São João do Meriti e Duque de Caxias"_s};
    // Many distinct texts too, so the table of texts grows while it is filled.
    for (int i = 0; i < 400; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        if (i % 9 == 4)
            ; // null
        else if (i % 3 == 0)
            nome->setAsString(u"Cliente %1"_s.arg(i % 97));
        else
            nome->setAsString(textos[size_t(i) % std::size(textos)]);
        ds.Post();
    }
    ds.MergeChangeLog();

    struct TGrupos
    {
        QStringList textos;
        std::vector<std::vector<int>> registros;
    };
    // Groups a fresh view by one column. Groups start collapsed and there is a single level, so
    // every row is a group row and r can go straight to the group calls.
    auto agrupar = [&](const QString& campo) {
        TGridTableView view;
        criarColunas(view, ds);
        view.GetColumnByFieldName(campo)->SetGroupIndex(0);
        TGridDataController* dc = view.DataController();
        TGrupos g;
        for (int r = 0; r < dc->RowCount(); ++r) {
            g.textos << dc->GroupDisplayText(r);
            g.registros.push_back(dc->GroupRecordIndexes(r));
        }
        return g;
    };
    const TGrupos guardados = agrupar(u"NOME"_s), calculados = agrupar(u"COPIA"_s);
    EXPECT_EQ(guardados.textos, calculados.textos);
    EXPECT_EQ(guardados.registros, calculados.registros);
    // Keeps two equally empty results from passing. The client names alone give 97 groups, since
    // the multiples of 3 below 291 cover every remainder of 97.
    EXPECT_GT(guardados.textos.size(), 100);

    // The row being edited groups by its edited text, equal to texts stored as they are.
    ds.First();
    ds.Edit();
    // The edit is still open while the view groups, so the controller has to use this text and not
    // the stored one, which was Cliente 0.
    nome->setAsString(u"Cliente 5"_s);
    TGridTableView view;
    criarColunas(view, ds);
    view.GetColumnByFieldName(u"NOME"_s)->SetGroupIndex(0);
    TGridDataController* dc = view.DataController();
    int linhaDoGrupo = -1;
    for (int r = 0; r < dc->RowCount(); ++r)
        if (dc->GroupDisplayText(r) == u"Cliente 5"_s)
            linhaDoGrupo = r;
    // Of the rows that leave remainder 5 when divided by 97 (5, 102, 199, 296, 393), only 102 and
    // 393 are multiples of 3 and so were given this name.
    ASSERT_GE(linhaDoGrupo, 0);
    // Rows 102 and 393 hold it, and the first one now.
    EXPECT_EQ(dc->GroupRecordIndexes(linhaDoGrupo), (std::vector<int>{0, 102, 393}));
    ds.Cancel();
}

} // namespace
