#include "DataSetTestUtil.h"

#include <gtest/gtest.h>

namespace {
std::vector<TSampleRow> filterRows()
{
    return {
        {1, u"Carla Souza"_s, 1050, QDate(2024, 1, 10)},
        {2, u"ana"_s, 20, QDate(2024, 2, 1)},
        {3, std::nullopt, std::nullopt, std::nullopt},
        {4, u""_s, 99999, QDate(2023, 12, 31)},
        {5, u"O'Hara"_s, 1, QDate(2024, 1, 10)},
    };
}
} // namespace

TEST(FilterExpression, SelectsRowsWithThreeValuedNulls)
{
    TClientDataSet ds;
    fillSample(ds, filterRows());
    struct Row { const char16_t* filter; TFilterOptions options; QList<int> expected; };
    const Row cases[] = {
        {u"ID = 2", 0, {2}},
        {u"ID <> 2", 0, {1, 3, 4, 5}},
        {u"ID >= 4 OR ID < 2", 0, {1, 4, 5}},
        {u"NOT (ID > 1 AND ID < 5)", 0, {1, 5}},
        {u"NOME = 'ana'", 0, {2}},
        {u"NOME = 'ANA'", 0, {}},
        {u"NOME = 'ANA'", foCaseInsensitive, {2}},
        {u"NOME <> 'ana'", 0, {1, 4, 5}},              // the null name is neither equal nor different
        {u"NOME = 'an'", 0, {}},                       // a text equal up to the shorter one's end
        {u"NOME = 'anaa'", 0, {}},
        {u"NOME = 'an€'", 0, {}},                      // a constant beyond Latin-1 against Latin-1 texts
        {u"NOME <> 'an€'", 0, {1, 2, 4, 5}},
        {u"NOT (NOME = 'ana')", 0, {1, 4, 5}},
        {u"NOME IS NULL", 0, {3}},
        {u"NOME IS NOT NULL", 0, {1, 2, 4, 5}},
        {u"NOME = NULL", 0, {3}},
        {u"NOME = ''", 0, {4}},                        // empty is not null
        {u"NOME LIKE 'C%'", 0, {1}},
        {u"NOME LIKE '%souza'", foCaseInsensitive, {1}},
        {u"NOME LIKE '%a%'", 0, {1, 2, 5}},
        {u"NOME LIKE '_na'", 0, {2}},
        {u"NOME NOT LIKE '%a%'", 0, {4}},
        {u"NOME LIKE 'c%'", 0, {}},                    // prefix patterns
        {u"NOME LIKE 'c%'", foCaseInsensitive, {1}},
        {u"NOME LIKE 'Carla Souza%%'", 0, {1}},
        {u"NOME LIKE 'Carla Souza e%'", 0, {}},
        {u"NOME NOT LIKE 'C%'", 0, {2, 4, 5}},
        {u"NOME LIKE 'a_%'", 0, {2}},
        {u"NOME LIKE '%'", 0, {1, 2, 4, 5}},
        {u"ID <= 2", 0, {1, 2}},
        {u"'a' < 'z'", 0, {1, 2, 3, 4, 5}},           // compares of two literals
        {u"'z' <= 'a'", 0, {}},
        {u"NOME = 'O''Hara'", 0, {5}},
        {u"NOME = 'Car*'", 0, {1}},                   // partial compare
        {u"NOME = 'Car*'", foNoPartialCompare, {}},
        {u"VALOR > 10.49 AND VALOR < 10.51", 0, {1}},
        {u"VALOR >= 999.99", 0, {4}},
        {u"VALOR < 1", 0, {2, 5}},
        {u"DATA = '2024-01-10'", 0, {1, 5}},
        {u"DATA < '01/01/2024'", 0, {4}},
        {u"DATA >= '2024-01-10' AND NOME LIKE '%a' AND ID < 3", 0, {1, 2}},
        {u"ID IN (1, 3, 5)", 0, {1, 3, 5}},
        {u"NOME NOT IN ('ana', '')", 0, {1, 5}},
        {u"[ID] = 1 OR \"ID\" = 2", 0, {1, 2}},
        {u"ID = -1", 0, {}},
        {u"999.99 <= VALOR", 0, {4}},                 // a literal on the left is mirrored
        {u"0.2 > VALOR", 0, {5}},
        {u"10.5 >= VALOR", 0, {1, 2, 5}},
        {u"'2024-01-10' < DATA", 0, {2}},
        {u"2 < ID", 0, {3, 4, 5}},
        {u"NOME <> NULL", 0, {1, 2, 4, 5}},
        {u"NULL <> NOME", 0, {1, 2, 4, 5}},
        {u"NOME <> 'Car*'", 0, {2, 4, 5}},            // what '=' takes partially, '<>' leaves out
        {u"NOME <> 'Car*'", foNoPartialCompare, {1, 2, 4, 5}},
        {u"NOT (NOME LIKE '%a%')", 0, {4}},           // LIKE over a null name is unknown
        {u"NOT (NOME LIKE 'C%')", 0, {2, 4, 5}},
        {u"NOT (NOME LIKE 'c%')", foCaseInsensitive, {2, 4, 5}},
        {u"NOT (VALOR > ID)", 0, {2, 5}},             // a null on either side is unknown
        {u"NOT (ID > NULL)", 0, {}},
        {u"NOT (NULL = 'x')", 0, {}},
        {u"ID > 1.5", 0, {2, 3, 4, 5}},               // an integer against a fraction
        {u"NOT (ID IN (1, 2)) AND NOT (NOME IN ('ana'))", 0, {4, 5}},
        {u"", 0, {1, 2, 3, 4, 5}},
    };
    for (const Row& c : cases) {
        ds.setFilterOptions(c.options);
        ds.setFilter(QString::fromUtf16(c.filter));
        ds.setFiltered(true);
        EXPECT_EQ(ids(ds), c.expected) << QString::fromUtf16(c.filter).toStdString();
        ds.setFiltered(false);
    }
}

TEST(FilterExpression, BooleanFieldsAreThreeValued)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(u"ATIVO"_s, TFieldType::ftBoolean);
    ds.CreateDataSet();
    for (const auto& [id, ativo] : {std::pair{1, QVariant(true)}, {2, QVariant(false)}, {3, QVariant()}}) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(id);
        ds.FieldByName(u"ATIVO"_s).setValue(ativo);
        ds.Post();
    }
    struct Row { const char16_t* filter; QList<int> expected; };
    const Row cases[] = {
        {u"ATIVO", {1}},
        {u"NOT ATIVO", {2}},
        {u"ATIVO = True", {1}},
        {u"ATIVO <> True", {2}},
        {u"NOT (ATIVO = False)", {1}},
        {u"ATIVO OR ID = 3", {1, 3}},
    };
    for (const Row& c : cases) {
        ds.setFilter(QString::fromUtf16(c.filter));
        ds.setFiltered(true);
        EXPECT_EQ(ids(ds), c.expected) << QString::fromUtf16(c.filter).toStdString();
        ds.setFiltered(false);
    }
}

TEST(FilterExpression, RejectsBadTextAndKeepsTheFormerFilter)
{
    TClientDataSet ds;
    fillSample(ds, filterRows());
    ds.setFilter(u"ID = 1"_s);
    ds.setFiltered(true);
    for (const char16_t* bad : {u"ID =", u"NADA = 1", u"(ID = 1", u"NOME = 'aberto", u"DATA = 'ontem'", u"ID = 1 ID",
                                u"VALOR = 'x'", u"ID # 2"}) {
        EXPECT_THROW(ds.setFilter(QString::fromUtf16(bad)), EDatabaseError) << QString::fromUtf16(bad).toStdString();
        EXPECT_EQ(ds.Filter(), u"ID = 1"_s);
        EXPECT_EQ(ids(ds), (QList<int>{1}));
    }
}

TEST(FilterExpression, CombinesWithOnFilterRecordAndFollowsEdits)
{
    TClientDataSet ds;
    fillSample(ds, filterRows());
    ds.OnFilterRecord = [](TDataSet& d, bool& accept) {
        EXPECT_EQ(d.State(), TDataSetState::dsFilter);
        accept = d.FieldByName(u"ID"_s).AsInteger() % 2 == 1;
    };
    ds.setFilter(u"NOME IS NOT NULL"_s);
    ds.setFiltered(true);
    EXPECT_EQ(ids(ds), (QList<int>{1, 5}));
    EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);

    // A posted edit that no longer matches leaves the view.
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).Clear();
    ds.Post();
    EXPECT_EQ(ids(ds), (QList<int>{5}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}
