/*
 * Tests which records a TClientDataSet keeps for a given filter text, options, status filter and
 * OnFilterRecord handler. The first tests load a few rows, turn Filtered on and compare the ids in
 * view with lists worked out by hand. The last two build the same 700 rows twice, once with 150
 * extra fields, and hold one dataset's view against the other's. There the counts at the end
 * matter as much as the comparisons, since two empty views would agree as well.
 */
#include "DataSetTestUtil.h"

#include <gtest/gtest.h>

namespace {
// Row 3 is null in all but its ID, row 4 has an empty name that is not null, and rows 1 and 5
// share a date. The third member counts cents: 1050 is the 10.50 found between 10.49 and 10.51. A
// changed row means working out the expected lists again.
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

// A row stays when the expression is true; false and unknown both drop it, and NOT leaves unknown
// as it is. Row 3, with its null name, is thus absent from NOME = 'ana' and from its negation.
// Comparing a field with NULL through = or <> is different: it acts as IS NULL or IS NOT NULL.
TEST(FilterExpression, SelectsRowsWithThreeValuedNulls)
{
    TClientDataSet ds;
    fillSample(ds, filterRows());
    struct Row { const char16_t* filter; TFilterOptions options; QList<int> expected; };
    // Worked through, NOT (VALOR > ID) finds 10.50 > 1 and 999.99 > 4 true and drops them; 0.20 >
    // 2 and 0.01 > 5 are false and stay; row 3 has no VALOR and is unknown. That leaves 2 and 5.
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

// A Boolean field can stand alone as a condition, and its null is unknown there too. Row 3 is
// missing from both ATIVO and NOT ATIVO, yet ATIVO OR ID = 3 keeps it, because unknown OR true is
// true.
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

// Filtered stays on through the loop, so a text that fails must leave both the Filter property and
// the view in force as they were.
TEST(FilterExpression, RejectsBadTextAndKeepsTheFormerFilter)
{
    TClientDataSet ds;
    fillSample(ds, filterRows());
    ds.setFilter(u"ID = 1"_s);
    ds.setFiltered(true);
    // The texts fail at different points: syntax, an unknown field, constants that are no date or
    // number, and words left over after a full expression. Even the wrong constants must raise
    // when the text is set, not when a record is compared.
    for (const char16_t* bad : {u"ID =", u"NADA = 1", u"(ID = 1", u"NOME = 'aberto", u"DATA = 'ontem'", u"ID = 1 ID",
                                u"VALOR = 'x'", u"ID # 2"}) {
        EXPECT_THROW(ds.setFilter(QString::fromUtf16(bad)), EDatabaseError) << QString::fromUtf16(bad).toStdString();
        EXPECT_EQ(ds.Filter(), u"ID = 1"_s);
        EXPECT_EQ(ids(ds), (QList<int>{1}));
    }
}

// A record has to pass both the text and the handler. IDs 1, 3 and 5 are odd, but the text drops 3
// for its null name, so 1 and 5 remain.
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
    // First lands on row 1. Clearing its name makes NOME IS NOT NULL false, and Post is what
    // applies that to the view.
    ds.Edit();
    ds.FieldByName(u"NOME"_s).Clear();
    ds.Post();
    EXPECT_EQ(ids(ds), (QList<int>{5}));
    // Row 1 was hidden, not deleted: with Filtered off all five are counted again, although the
    // text and the handler are still set.
    ds.setFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

namespace {
// 700 rows (several batches of the filter) over every kind of field, with nulls, Latin-1 and
// wider texts, and then pending changes: deleted, modified and inserted-then-deleted records.
// Extra fields, always null, make the records wide enough for the store to pack them.
void fillMixed(TClientDataSet& ds, int extraNullFields = 0)
{
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"CURTO"_s, TFieldType::ftString, 6);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"DATA"_s, TFieldType::ftDate);
    ds.FieldDefs().Add(u"MOMENTO"_s, TFieldType::ftDateTime);
    ds.FieldDefs().Add(u"ATIVO"_s, TFieldType::ftBoolean);
    ds.FieldDefs().Add(u"N16"_s, TFieldType::ftSmallint);
    ds.FieldDefs().Add(u"GRANDE"_s, TFieldType::ftLargeint);
    ds.FieldDefs().Add(u"PESO"_s, TFieldType::ftFloat);
    for (int i = 0; i < extraNullFields; ++i)
        ds.FieldDefs().Add(u"VAZIO%1"_s.arg(i), TFieldType::ftLargeint);
    ds.CreateDataSet();
    // U+212A (Kelvin sign) folds to an ASCII 'k'; 'Ω' and '€' are past Latin-1.
    const QString nomes[] = {u"Ana"_s,   u"ana"_s,   u"ANA MARIA"_s, u"Álvaro"_s, u"álvaro"_s, u"Ångström"_s,
                             u"€uro"_s,  u"\u212Aelvin"_s, u"kelvin"_s, u"Kelvin"_s, u"O'Hara"_s, u""_s,
                             u"A"_s,     u"Ab"_s,    u"ab%c"_s,      u"a_b"_s,    u"Zé"_s,     u"Ωmega"_s};
    const QString curtos[] = {u"ab"_s, u"AB"_s, u"Ção"_s, u"abcdef"_s, u"a"_s, u"Ωa"_s};
    // Each nullable field skips one remainder of its own prime, so nulls fall in different rows
    // from field to field and now and then coincide. ID and GRANDE are set in every row of this
    // loop.
    for (int i = 0; i < 700; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        if (i % 19 != 4) {
            // There are 18 names, a multiple of three, so a name is either always plain or always
            // numbered here: row 0 is "Ana", row 1 is "ana 1". Changing the number of names shifts
            // this and the rows the filters hit.
            const QString& nome = nomes[size_t(i) % std::size(nomes)];
            ds.FieldByName(u"NOME"_s).setAsString(i % 3 == 0 ? nome : nome + u' ' + QString::number(i % 7));
        }
        if (i % 7 != 2)
            ds.FieldByName(u"CURTO"_s).setAsString(curtos[size_t(i) % std::size(curtos)]);
        // Amounts climb from -100.00 in steps of 0.37 and wrap past 100.00; row 1 holds 37 - 10000
        // cents, that is -99.63.
        if (i % 11 != 0)
            ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(int64_t(i) * 37 % 20001 - 10000));
        if (i % 13 != 0)
            ds.FieldByName(u"DATA"_s).setAsDate(QDate(2024, 1, 1).addDays(i % 400 - 200));
        if (i % 17 != 0)
            ds.FieldByName(u"MOMENTO"_s).setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0)).addSecs(qint64(i) * 25200));
        if (i % 5 != 1)
            ds.FieldByName(u"ATIVO"_s).setAsBoolean(i % 3 == 0);
        if (i % 23 != 0)
            ds.FieldByName(u"N16"_s).setAsInteger(i % 200 - 100);
        // The values go well past 32 bits on both sides of zero, and row 300 is exactly zero,
        // which GRANDE = 0 looks for.
        ds.FieldByName(u"GRANDE"_s).setAsLargeInt(qint64(i) * 10000000000LL - 3000000000000LL);
        // Quarters are exact in binary, so row 241 holds exactly 10.25 and PESO > 10.25 has to
        // leave it out.
        if (i % 29 != 0)
            ds.FieldByName(u"PESO"_s).setAsFloat(i * 0.25 - 50);
        ds.Post();
    }
    // Merging makes the 700 rows the base, so that from here on the status filter can tell changed
    // records from untouched ones.
    ds.MergeChangeLog();
    // Modified IDs end in 3 and deleted ones in 7, so no record is both. A failed ASSERT_TRUE
    // leaves just this function, not the calling test.
    for (int i = 3; i < 700; i += 60) {
        ASSERT_TRUE(ds.Locate(u"ID"_s, i));
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(u"Ana modificada"_s);
        ds.FieldByName(u"ATIVO"_s).setAsBoolean(true);
        ds.Post();
    }
    for (int i = 7; i < 700; i += 50) {
        ASSERT_TRUE(ds.Locate(u"ID"_s, i));
        ds.Delete();
    }
    // Record 1000 is inserted and deleted before any further merge, while 1001 stays as a pending
    // insert.
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(1000);
    ds.FieldByName(u"NOME"_s).setAsString(u"Ana nova"_s);
    ds.Post();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(1001);
    ds.FieldByName(u"NOME"_s).setAsString(u"Ana inserida"_s);
    ds.FieldByName(u"ATIVO"_s).setAsBoolean(true);
    ds.Post();
}

// Filters over every kind of field, term and option of the fixture above.
std::vector<const char16_t*> mixedFilters()
{
    // No expected rows are listed because the callers compare two datasets. A new text should keep
    // rows in most settings, or the counts at the end of those tests drop towards their bounds.
    // The pointers stay valid after the return, as string literals live for the whole program.
    return {
        u"VALOR > 10 AND NOME LIKE 'A%' AND ATIVO = True",
        u"VALOR > 10 AND NOME LIKE 'a%' AND ATIVO",
        u"NOME LIKE 'k%'", u"NOME LIKE 'K%'", u"NOME LIKE 'kel%'", u"NOME NOT LIKE 'k%'",
        u"NOME LIKE 'á%'", u"NOME LIKE 'Á%'", u"NOME LIKE '€%'", u"NOME LIKE 'ab\\%%'", u"NOME LIKE 'a_%'",
        u"NOME LIKE '%'", u"NOME LIKE ''", u"NOME LIKE '%a%'", u"NOME LIKE 'Ana %%'", u"NOT (NOME LIKE 'A%')",
        u"NOME = 'Ana'", u"NOME <> 'Ana'", u"NOME = 'ana'", u"NOME = 'Álvaro 1'", u"NOME = '€uro'", u"NOME = ''",
        u"NOME <> ''", u"NOME = 'An*'", u"NOME <> 'An*'", u"NOME = 'k*'", u"NOME = 'Ω*'", u"NOME > 'M'",
        u"NOME IN ('Ana', 'ana', 'Zé 2')", u"NOME IS NULL", u"NOME = NULL", u"NOME <> NULL",
        u"CURTO LIKE 'a%'", u"CURTO = 'ab'", u"CURTO = 'Ção'", u"CURTO <> 'abcdef'", u"CURTO = 'ç*'",
        u"DATA >= '2024-01-01' AND DATA < '31/03/2024'", u"DATA = '2024-02-29'", u"DATA <> '2024-02-29'",
        u"MOMENTO > '05/03/2024 12:00:00'", u"MOMENTO <= '2024-03-20'", u"MOMENTO IS NOT NULL AND DATA IS NULL",
        u"ATIVO = False", u"ATIVO <> True", u"NOT ATIVO", u"ATIVO IS NULL", u"ATIVO = 0", u"ATIVO = 'S'",
        u"N16 < -50 OR N16 > 90", u"N16 = 1.5", u"N16 >= 0 AND NOT (N16 > 10)", u"N16 <> 0",
        u"GRANDE > 1000000000000", u"GRANDE <= -1", u"GRANDE = 0",
        u"VALOR = 0", u"VALOR < -50.5", u"VALOR >= '12,34'", u"VALOR IS NULL OR VALOR = 1", u"VALOR <> NULL",
        u"NOT (VALOR > 0)", u"VALOR > ID", u"PESO > 10.25", u"PESO <= 0 AND ATIVO",
        u"ID IN (1, 5, 300, 1001)", u"ID > 300 AND NOME IS NOT NULL AND CURTO IS NULL",
        u"ATIVO AND VALOR > 0 OR NOME LIKE 'Z%'", u"NOT ATIVO AND (N16 > 0 OR DATA IS NULL) AND NOT (NOME LIKE 'A%')",
        u"ID < 100 AND NOT ID < 50 OR ID = 650", u"(ID < 10 OR ID > 690) AND (ATIVO OR ATIVO IS NULL)",
        u"NOT (ATIVO AND NOME LIKE 'A%') AND VALOR > 0", u"ATIVO = True AND NOT (NOME = 'Ana modificada')",
        u"1 = 1", u"1 = 0", u"ID > NULL", u"NOT (ID > NULL) OR ID = 8",
    };
}
} // namespace

// The expression is run over batches of records, term by term and on the stored bytes; records
// kept packed go through the general evaluator one at a time. Both must keep the same records.
TEST(FilterExpression, BatchesKeepWhatTheGeneralEvaluatorKeeps)
{
    TClientDataSet ds, packed;
    fillMixed(ds);
    fillMixed(packed, 150);
    const std::vector<const char16_t*> filters = mixedFilters();
    const TFilterOptions options[] = {0, foCaseInsensitive, foNoPartialCompare, foCaseInsensitive | foNoPartialCompare};
    // The second set brings the deleted records into view next to the inserted and modified ones,
    // so the filters are also tried on pending changes.
    const TUpdateStatusSet statuses[] = {usbDefault, usbDeleted | usbInserted | usbModified};
    int nonEmpty = 0, cases = 0;
    for (TUpdateStatusSet status : statuses) {
        ds.setStatusFilter(status);
        packed.setStatusFilter(status);
        for (const char16_t* filter : filters) {
            for (TFilterOptions o : options) {
                ds.setFilterOptions(o);
                ds.setFilter(QString::fromUtf16(filter));
                ds.OnFilterRecord = nullptr;
                ds.setFiltered(true);
                const QList<int> batched = ids(ds);
                ds.setFiltered(false);
                packed.setFilterOptions(o);
                packed.setFilter(QString::fromUtf16(filter));
                // This handler accepts everything, so it cannot change which records the
                // expression keeps.
                packed.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };
                packed.setFiltered(true);
                const QList<int> general = ids(packed);
                packed.setFiltered(false);
                EXPECT_EQ(batched, general) << QString::fromUtf16(filter).toStdString() << " options " << int(o)
                                            << " status " << int(status);
                // Each filter makes eight cases, four options by two statuses, so the bound below
                // asks for an average of more than six with rows.
                nonEmpty += !general.isEmpty();
                ++cases;
            }
        }
    }
    packed.OnFilterRecord = nullptr;
    // The table tells records apart: most filters keep some and leave others.
    EXPECT_GT(nonEmpty, cases * 3 / 4);
}

// A record filter event runs after the expression, on the records it keeps: a store of packed
// records gives them to both one at a time, whole buffers go through the expression in batches
// first. Either way the handler sees the same records in the same order, each as the current one,
// and the view keeps those it accepts; without Filtered neither runs.
TEST(FilterExpression, HandlerSeesTheRecordsTheExpressionKeeps)
{
    TClientDataSet batched, oneByOne;
    fillMixed(batched);
    fillMixed(oneByOne, 150);
    // The runs of both datasets share these lists: seen takes each ID handed to the handler, said
    // those it accepted.
    QList<int> seen, said;
    auto handler = [&seen, &said](TDataSet& d, bool& accept) {
        EXPECT_EQ(d.State(), TDataSetState::dsFilter);
        const int id = d.FieldByName(u"ID"_s).AsInteger();
        seen.push_back(id);
        // Unmodified multiples of three hold True or null in ATIVO, and null reads as False here.
        // So 9 is accepted, while 6, null because 6 % 5 is 1, is turned down.
        accept = id % 3 != 0 || d.FieldByName(u"ATIVO"_s).AsBoolean();
        if (accept)
            said.push_back(id);
    };
    auto run = [&](TClientDataSet& ds, const QString& filter, TFilterOptions o, TUpdateStatusSet status,
                   bool withHandler, bool filtered, QList<int>& calls) {
        // Filtered goes off first, so that status, options, text and handler change with no filter
        // in force. The lists are cleared before it goes on, since that is when the handler runs.
        ds.setFiltered(false);
        ds.setStatusFilter(status);
        ds.setFilterOptions(o);
        ds.setFilter(filter);
        ds.OnFilterRecord = withHandler ? std::function<void(TDataSet&, bool&)>(handler) : nullptr;
        seen.clear();
        said.clear();
        ds.setFiltered(filtered);
        // Copied before ids walks the view, so that calls holds what turning Filtered on caused.
        calls = seen;
        return ids(ds);
    };
    const std::vector<const char16_t*> filters = mixedFilters();
    const TFilterOptions options[] = {0, foCaseInsensitive | foNoPartialCompare};
    const TUpdateStatusSet statuses[] = {usbDefault, usbDeleted | usbInserted | usbModified};
    int handled = 0;
    for (TUpdateStatusSet status : statuses)
        for (const char16_t* f : filters)
            for (TFilterOptions o : options) {
                const QString filter = QString::fromUtf16(f);
                const std::string where = filter.toStdString() + " options " + std::to_string(int(o)) + " status " +
                                          std::to_string(int(status));
                QList<int> none, refCalls, calls;
                // The run without a handler gives the expression's own result, the reference for
                // both the handler's calls and the batched dataset.
                const QList<int> kept = run(oneByOne, filter, o, status, false, true, none);
                const QList<int> refView = run(oneByOne, filter, o, status, true, true, refCalls);
                // The handler saw exactly what the expression kept, and the view is what it accepted.
                EXPECT_EQ(refCalls, kept) << where;
                // The list said belongs to the latest run, so this comparison has to come before
                // run is called again.
                EXPECT_EQ(refView, said) << where;

                EXPECT_EQ(run(batched, filter, o, status, false, true, none), kept) << where;
                EXPECT_EQ(run(batched, filter, o, status, true, true, calls), refView) << where;
                EXPECT_EQ(calls, refCalls) << where;
                // With Filtered off the handler is set but must not be called, and the view can be
                // no smaller than the filtered one.
                const QList<int> all = run(batched, filter, o, status, true, false, calls);
                EXPECT_TRUE(calls.isEmpty()) << where;
                EXPECT_EQ(all, run(oneByOne, filter, o, status, true, false, none)) << where;
                EXPECT_GE(all.size(), refView.size()) << where;
                // Counts the cases where the handler was called and refused at least one record.
                // With four cases per filter, the bound below asks for more than one in four.
                handled += !refCalls.isEmpty() && refView.size() < refCalls.size();
            }
    // The lists seen and said are destroyed before the datasets, which were declared earlier;
    // clearing the handlers ends their references to them.
    batched.OnFilterRecord = oneByOne.OnFilterRecord = nullptr;
    // The handler turned records down in most cases.
    EXPECT_GT(handled, int(filters.size()));
}
