/*
 * Checks that a forward walk which deletes some records still visits all five IDs in order and
 * leaves the right ones behind. Every case fills a fresh dataset, walks it, then compares the IDs
 * seen and the IDs left.
 */
#include "DataSetTestUtil.h"

#include <gtest/gtest.h>

// The usual walk "while not Eof: Delete or Next" must meet every record, whichever it deletes.
TEST(DataSetDelete, EofOnlyWhenTheLastRecordWasDeleted)
{
    struct Caso
    {
        const char* nome;
        QList<int> excluir;
        QList<int> restantes;
    };
    const Caso casos[] = {
        {"next to last", {4}, {1, 2, 3, 5}},
        {"last", {5}, {1, 2, 3, 4}},
        {"every other", {2, 4}, {1, 3, 5}},
        {"all", {1, 2, 3, 4, 5}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TClientDataSet ds;
        fillSample(ds, {{1, {}, {}, {}}, {2, {}, {}, {}}, {3, {}, {}, {}}, {4, {}, {}, {}}, {5, {}, {}, {}}});
        QList<int> vistos;
        ds.First();
        while (!ds.Eof()) {
            const int id = ds.FieldByName(u"ID"_s).AsInteger();
            vistos << id;
            // Delete must leave the cursor on the following record: once 4 is gone, 5 is current,
            // and a Next here would skip it.
            if (c.excluir.contains(id))
                ds.Delete();
            else
                ds.Next();
        }
        EXPECT_EQ(vistos, (QList<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(ids(ds), c.restantes);
    }
}
