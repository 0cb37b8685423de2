/*
 * Exercises TDataSetModel, which presents the records of a TClientDataSet as a Qt item model, by
 * changing one side and checking the other. Signal spies count what a view would hear, and in the
 * first two tests QAbstractItemModelTester aborts on a breach of the model contract. Each dataset
 * is declared before its model, so the model is normally destroyed first; the last test reverses
 * that.
 */
#include "DataSetTestUtil.h"

#include "platform/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// The IDs 3, 1, 2 are out of order, so an index on ID really rearranges the rows; Ana has no date
// and Bruno no amount.
std::vector<TSampleRow> rows()
{
    return {{3, u"Carla"_s, 100, QDate(2024, 1, 1)}, {1, u"Ana"_s, 200, std::nullopt}, {2, u"Bruno"_s, std::nullopt, QDate(2024, 3, 1)}};
}
} // namespace

TEST(DataSetModel, StaysConsistentThroughEditsInsertsDeletesAndFilters)
{
    TClientDataSet ds;
    fillSample(ds, rows());
    ds.setIndexFieldNames(u"ID"_s);
    TDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"NOME"_s);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Ana"_s);
    // Index order is Ana 1, Bruno 2, Carla 3: Bruno's null VALOR shows as an empty text and
    // Carla's 100 cents as 1.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), u""_s);
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), u"1"_s);

    QSignalSpy moved(&model, &QAbstractItemModel::rowsInserted);
    // An edit through the model that moves the row in index order.
    ASSERT_TRUE(model.setData(model.index(0, 0), 10));
    // setData also posts, so the change is already in the log. ID 1 became 10, which sorts Ana
    // after 2 and 3, at row 2, and the cursor follows her; a view hears one insertion.
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"Ana"_s);
    EXPECT_EQ(model.currentRow(), 2);
    EXPECT_EQ(moved.count(), 1);

    // ID 0 sorts first, so the posted record lands at row 0. It stays current, which is why the
    // Delete below removes it and not another.
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(0);
    ds.FieldByName(u"NOME"_s).setAsString(u"Zé"_s);
    ds.Post();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), u"Zé"_s);
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 3);
    // IDs 2, 3 and 10 remain; the filter hides 2, so row 1 is ID 10.
    ds.setFilter(u"ID > 2"_s);
    ds.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    model.setCurrentRow(1);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 10);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetModel, IsSilentWhileControlsAreDisabledAndResetsAfter)
{
    TClientDataSet ds;
    fillSample(ds, rows());
    TDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ds.DisableControls();
    for (int i = 10; i < 20; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        ds.Post();
    }
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"x"_s);
    ds.Post();
    EXPECT_EQ(resets.count() + inserted.count() + changed.count(), 0);
    EXPECT_EQ(model.rowCount(), 3);
    // Until here the model still answers 3 rows, whatever the dataset holds. One reset then stands
    // for the ten appends and the edit: 3 + 10 = 13 rows.
    ds.EnableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(model.rowCount(), 13);
}

TEST(DataSetModel, CalculatedAndDisplayTextOfOtherRowsWithoutMovingTheCursor)
{
    TClientDataSet ds;
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    TField* rotulo = ds.CreateField(u"ROTULO"_s, TFieldType::ftString, 20, TFieldKind::fkCalculated);
    ds.OnCalcFields = [&](TDataSet& d) { rotulo->setAsString(u"#"_s + d.FieldByName(u"ID"_s).AsString()); };
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        ds.Post();
    }
    ds.FieldByName(u"ID"_s).OnGetText = [](TField& f, QString& text, bool display) {
        if (display)
            text = u"n"_s + f.AsString();
    };
    ds.First();
    TDataSetModel model(&ds);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), u"#3"_s);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"n2"_s);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::EditRole).toInt(), 2);
    // Reading rows 1 and 2 must not disturb the cursor's record: RecNo stays 1 and the calculated
    // field still holds its own #1.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(rotulo->AsString(), u"#1"_s);
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST(DataSetModel, OutlivesItsDatasetEmptied)
{
    auto ds = std::make_unique<TClientDataSet>();
    fillSample(*ds, rows());
    TDataSetModel model(ds.get());
    QSignalSpy gone(&model, &TDataSetModel::dataSetDestroyed);
    ASSERT_EQ(model.rowCount(), 3);
    // The model must let go of its pointer here, or the calls below would reach a destroyed
    // dataset.
    ds.reset();
    EXPECT_EQ(gone.count(), 1);
    EXPECT_EQ(model.dataSet(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentRow(), -1);
}
