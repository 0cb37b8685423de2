/*
 * Checks the iterator returned by IterateDataSet on rows built by preencher. While a reference to
 * it lives, the dataset's controls stay disabled and Next or Prev moves the cursor from row to
 * row. Releasing the last reference enables the controls again and puts the cursor back where it
 * was.
 */
#include "DataSetTestData.h"

#include "data/DataSetIterator.h"

TEST(DataSetIterator, EmptyDatasetGivesNothingAndRestoresControls)
{
    TClientDataSet ds;
    preencher(ds, {});
    {
        auto it = IterateDataSet(ds);
        EXPECT_TRUE(ds.ControlsDisabled());
        EXPECT_FALSE(it->Next());
        EXPECT_FALSE(it->Next());
    }
    EXPECT_FALSE(ds.ControlsDisabled());
    auto it = IterateDataSet(ds);
    EXPECT_FALSE(it->Prev());
}

TEST(DataSetIterator, WalksBothWaysAndReturnsWhenTheLastReferenceGoes)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(4));
    ds.setRecNo(3);
    QList<int> frente, tras;
    {
        auto it = IterateDataSet(ds);
        auto outra = it;
        while (it->Next())
            frente << idAtual(ds);
        // outra still holds the first iterator, so this releases nothing; volta then walks the
        // same dataset while the first one is alive.
        it.reset();
        EXPECT_TRUE(ds.ControlsDisabled());
        auto volta = IterateDataSet(ds);
        while (volta->Prev())
            tras << idAtual(ds);
    }
    EXPECT_EQ(frente, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(tras, (QList<int>{4, 3, 2, 1}));
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(idAtual(ds), 3);
}

TEST(DataSetIterator, DeletingDuringTheWalkSkipsNothing)
{
    for (bool paraTras : {false, true}) {
        SCOPED_TRACE(paraTras ? "Prev" : "Next");
        TClientDataSet ds;
        preencher(ds, linhasPadrao(5));
        ds.setRecNo(2);
        QList<int> visitados;
        {
            auto it = IterateDataSet(ds);
            while (paraTras ? it->Prev() : it->Next()) {
                visitados << idAtual(ds);
                // Only id 2, the starting row, survives, so the return position can be checked.
                // Deleting 1 already puts the cursor on 2, and a plain step forward would skip it.
                if (idAtual(ds) != 2)
                    ds.Delete();
            }
        }
        EXPECT_EQ(visitados, paraTras ? (QList<int>{5, 4, 3, 2, 1}) : (QList<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(idsDe(ds), QList<int>{2});
        EXPECT_EQ(idAtual(ds), 2);
    }
}

TEST(DataSetIterator, ReleasedByAnExceptionGivesBackPositionAndControls)
{
    TClientDataSet ds;
    preencher(ds, linhasPadrao(3));
    ds.Last();
    try {
        auto it = IterateDataSet(ds);
        // Moves to id 1, so ending on 3 proves that unwinding restored the position.
        it->Next();
        throw EDatabaseError(u"x"_s);
    } catch (const EDatabaseError&) {
    }
    EXPECT_EQ(idAtual(ds), 3);
    EXPECT_FALSE(ds.ControlsDisabled());
}
