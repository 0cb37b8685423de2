/*
 * Exercises the binary packets that carry rows, deltas and reconcile errors, mostly by round trip:
 * values are encoded, decoded again and compared both in value and in QVariant type. A writer is
 * used in one order throughout: the header first, then one value per field, row after row, then
 * finish, and only then are the bytes read. The table from typeCases feeds both the round trip of
 * single columns and the comparison of cell-by-cell with whole-row reading. Conversion tests put
 * one QVariant or one libpq text into a field and expect either a given value back or
 * EConvertError. Malformed bytes, from fixture folders, truncation or seeded mutation, must end in
 * EPacketError and in no other failure.
 */
#include "platform/DataPacket.h"
#include "platform/Exception.h"
#include "support/CampoPacote.h"
#include "support/PastasTeste.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

// Declared by hand because the fuzz target is called here as an ordinary function. With C linkage
// the symbol carries no parameter types, so a signature that drifts from the definition would
// still link.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TPacketField field(const QString& name, TFieldType type, int size = 0) { return campoDePacote(name, type, size); }

// Takes ints so that bytes such as 0x89 or 255 can be listed without a narrowing error; the cast
// keeps the low eight bits. Appending byte by byte keeps zeros, which a string literal would end
// at.
QByteArray binary(std::initializer_list<int> bytes)
{
    QByteArray b;
    for (int v : bytes)
        b.append(char(v));
    return b;
}

// The raw count is in ten-thousandths, so money(15000) is 1.5 and money(-1) is -0.0001.
QVariant money(int64_t raw) { return QVariant::fromValue(Currency::fromRaw(raw)); }

// Used for failure messages only. Currency and byte arrays are handled before the general case,
// the bytes as hex so that NULs and non-text bytes stay visible.
std::string show(const QVariant& v)
{
    if (!v.isValid())
        return "Null";
    if (v.typeId() == qMetaTypeId<Currency>())
        return "Currency " + v.value<Currency>().toString().toStdString();
    if (v.typeId() == QMetaType::QByteArray)
        return "bytes " + v.toByteArray().toHex().toStdString();
    return std::string(v.typeName()) + " " + v.toString().toStdString();
}

// Same value and same QVariant type: a date-time must come back as QDateTime, not as text.
void expectSameValue(const QVariant& expected, const QVariant& actual, const std::string& where)
{
    SCOPED_TRACE(where);
    // ASSERT returns from this helper alone, not from the calling test, so callers that loop go on
    // with their next value.
    ASSERT_EQ(expected.isValid(), actual.isValid()) << show(expected) << " / " << show(actual);
    if (!expected.isValid())
        return;
    // The type needs a check of its own because QVariant compares numbers across types: an int 5
    // equals a qlonglong 5, and only this line tells them apart.
    EXPECT_EQ(expected.typeId(), actual.typeId()) << show(expected) << " / " << show(actual);
    // NaN differs from itself, so an equality check would fail on a NaN that came back correctly.
    if (expected.typeId() == QMetaType::Double && std::isnan(expected.toDouble()))
        EXPECT_TRUE(std::isnan(actual.toDouble()));
    else
        EXPECT_EQ(expected, actual) << show(expected) << " / " << show(actual);
}

// ---- round trip of every field type ---------------------------------------------------------

struct TypeCase
{
    // Becomes part of the generated test name, so it must be unique in the table and made of
    // letters, digits or underscores only.
    const char* name;
    TFieldType type;
    // An invalid QVariant in the list stands for Null.
    std::vector<QVariant> values;
};

std::vector<TypeCase> typeCases()
{
    const QString accented = u"Ação, coração e pão — São João 日本 😀"_s;
    // Zeros at both ends and in the middle show any step that treats the bytes as a terminated
    // string.
    QByteArray withNul = binary({0, 1, 0, 255, 0});
    QByteArray big(1 << 20, '\0');
    // Seven has no factor in common with 256, so each stretch of 256 bytes holds every byte value
    // once: 3, 10, 17 and so on. A shifted or dropped block would therefore show.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + 3);
    // Each ç takes two bytes in UTF-8, so these 200000 characters are 400000 bytes, and a length
    // counted in characters would cut the text in half.
    const QString longText = QString(200000, u'ç');
    const QDate first(1, 1, 1), last(9999, 12, 31);
    // Values are written in the type that decoding must return, since expectSameValue compares
    // types too: the small integer kinds as int, Largeint and LongWord as qlonglong, BCD as
    // Currency, FMTBcd and Guid as text. A new entry in another type, such as a plain int for
    // LongWord, fails even though the number is right.
    return {
        {"String", TFieldType::ftString, {u""_s, u"abc"_s, accented, QVariant(), u" espaços "_s}},
        {"WideString", TFieldType::ftWideString, {accented, u""_s, QVariant()}},
        {"FixedChar", TFieldType::ftFixedChar, {u"S"_s, QVariant()}},
        {"FixedWideChar", TFieldType::ftFixedWideChar, {u"Ñ"_s}},
        {"Guid", TFieldType::ftGuid, {u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s, QVariant()}},
        {"Memo", TFieldType::ftMemo, {longText, u"linha 1\r\nlinha 2"_s, QVariant()}},
        {"WideMemo", TFieldType::ftWideMemo, {accented, u""_s}},
        {"FmtMemo", TFieldType::ftFmtMemo, {u"{\\rtf1 x}"_s}},
        {"Smallint", TFieldType::ftSmallint, {-32768, 32767, 0, QVariant()}},
        {"Integer", TFieldType::ftInteger, {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1}},
        {"Word", TFieldType::ftWord, {0, 65535}},
        {"Shortint", TFieldType::ftShortint, {-128, 127, QVariant()}},
        {"Byte", TFieldType::ftByte, {0, 255}},
        {"AutoInc", TFieldType::ftAutoInc, {1, std::numeric_limits<int>::max()}},
        {"Largeint", TFieldType::ftLargeint,
         {qlonglong(std::numeric_limits<int64_t>::min()), qlonglong(std::numeric_limits<int64_t>::max()), qlonglong(0), QVariant()}},
        {"LongWord", TFieldType::ftLongWord, {qlonglong(0), qlonglong(4294967295LL)}},
        {"Boolean", TFieldType::ftBoolean, {true, false, QVariant()}},
        {"Float", TFieldType::ftFloat,
         {0.1, -0.0, -1.7976931348623157e308, 4.9e-324, std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN(), QVariant()}},
        {"Single", TFieldType::ftSingle, {1.5, -2.25}},
        {"Extended", TFieldType::ftExtended, {3.141592653589793}},
        {"Currency", TFieldType::ftCurrency,
         {money(-12345678), money(-1), money(0), money(std::numeric_limits<int64_t>::min()),
          money(std::numeric_limits<int64_t>::max()), QVariant()}},
        {"BCD", TFieldType::ftBCD, {money(-5000), money(99999999)}},
        {"FMTBcd", TFieldType::ftFMTBcd,
         {u"-1234.567890"_s, u"0"_s, u"123456789012345678901234567890.123456789"_s, QVariant()}},
        {"Date", TFieldType::ftDate,
         {QVariant(first), QVariant(last), QVariant(QDate(2024, 2, 29)), QVariant(QDate(1899, 12, 30)),
          QVariant(QDate(-4713, 1, 1)), QVariant()}},
        {"Time", TFieldType::ftTime,
         {QVariant(QTime(0, 0)), QVariant(QTime(23, 59, 59, 999)), QVariant(QTime(12, 0, 0, 1)), QVariant()}},
        {"DateTime", TFieldType::ftDateTime,
         {QVariant(QDateTime(first, QTime(0, 0))), QVariant(QDateTime(last, QTime(23, 59, 59, 999))),
          QVariant(QDateTime(QDate(2024, 6, 15), QTime(10, 30, 0, 250))), QVariant()}},
        {"TimeStamp", TFieldType::ftTimeStamp, {QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 1)))}},
        {"Blob", TFieldType::ftBlob, {withNul, QByteArray(""), big, QVariant()}},
        {"Graphic", TFieldType::ftGraphic, {binary({0x89, 'P', 'N', 'G', 0})}},
        {"TypedBinary", TFieldType::ftTypedBinary, {withNul}},
        {"Bytes", TFieldType::ftBytes, {binary({0, 0, 0, 0})}},
        {"VarBytes", TFieldType::ftVarBytes, {binary({0xff}), QVariant()}},
    };
}

class DataPacketTypes : public testing::TestWithParam<TypeCase>
{
};

// The value column sits between two integers, so a value of the wrong width shows in its neighbours.
TEST_P(DataPacketTypes, RoundTripsValuesAndNulls)
{
    const TypeCase& tc = GetParam();
    TDataPacket packet;
    // The size of 40 goes with all types, yet the memo case carries 200000 characters: the
    // declared size must not cut a value.
    packet.fields = {field(u"ANTES"_s, TFieldType::ftInteger), field(u"VALOR"_s, tc.type, 40),
                     field(u"DEPOIS"_s, TFieldType::ftInteger)};
    // Only the middle field gets these attributes, so a header that mixed up its fields, or gave
    // them all the same attributes, would not match. The origin has a non-ASCII letter to take it
    // through the text encoding.
    packet.fields[1].required = true;
    packet.fields[1].readOnly = true;
    packet.fields[1].providerFlags = pfInUpdate | pfInKey;
    packet.fields[1].precision = 18;
    packet.fields[1].scale = 4;
    packet.fields[1].origin = u"tabela.coluna_ç"_s;
    // Row i is i, the value, -i. For Smallint, row 2 is 2, 0, -2, so a value read one byte too
    // long or too short spoils the -2 behind it.
    for (size_t i = 0; i < tc.values.size(); ++i)
        packet.rows.push_back({int(i), tc.values[i], -int(i)});

    const TDataPacket back = decodeDataPacket(encodeDataPacket(packet));

    EXPECT_EQ(packet.fields, back.fields);
    // Has to be an ASSERT, because the loop below indexes both packets with the same row number.
    ASSERT_EQ(packet.rows.size(), back.rows.size());
    for (size_t r = 0; r < packet.rows.size(); ++r)
        for (size_t c = 0; c < 3; ++c)
            expectSameValue(packet.rows[r][c], back.rows[r][c], "row " + std::to_string(r) + " col " + std::to_string(c));
}

// The name function replaces the numeric suffix of each case with its table name, so a failing
// type can be read off the test name and selected with a filter.
INSTANTIATE_TEST_SUITE_P(EveryType, DataPacketTypes, testing::ValuesIn(typeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- streaming writer and reader ------------------------------------------------------------

TEST(DataPacketStream, CellsCarryTheWireValues)
{
    // The writer fills this array by reference, so the array must live as long as the writer does.
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader({field(u"ID"_s, TFieldType::ftLargeint), field(u"NOME"_s, TFieldType::ftString, 60),
                   field(u"VALOR"_s, TFieldType::ftCurrency), field(u"DATA"_s, TFieldType::ftDate),
                   field(u"HORA"_s, TFieldType::ftTime), field(u"EM"_s, TFieldType::ftDateTime),
                   field(u"PESO"_s, TFieldType::ftFloat), field(u"FOTO"_s, TFieldType::ftBlob),
                   field(u"ATIVO"_s, TFieldType::ftBoolean)});
    const QDate day(2024, 3, 5);
    // The typed calls follow the order of the header's fields. Nothing marks the end of a row: the
    // ninth value closes the first row, and the nine nulls after it make the second, which gives
    // the count of 2.
    w.writeInt(7);
    w.writeText(u"João");
    w.writeCurrency(Currency::fromRaw(-15000));
    w.writeDate(day);
    w.writeTime(QTime(1, 2, 3, 4));
    w.writeDateTime(QDateTime(day, QTime(0, 0, 1)));
    w.writeDouble(2.5);
    w.writeBytes(binary({0, 1, 2}));
    w.writeBool(true);
    for (int i = 0; i < 9; ++i)
        w.writeNull();
    w.finish();
    EXPECT_EQ(2, w.rowCount());

    TDataPacketReader r(out);
    ASSERT_EQ(2, r.rowCount());
    ASSERT_EQ(9u, r.fields().size());
    // One cell is reused for all reads, so its contents have to be checked before the next
    // readCell overwrites them.
    TPacketCell c;
    r.readCell(c);
    EXPECT_FALSE(c.null);
    EXPECT_EQ(7, c.i);
    r.readCell(c);
    EXPECT_EQ(u"João"_s, QString::fromUtf8(c.bytes));
    r.readCell(c);
    // Currency arrives as its raw ten-thousandths, here -1.5.
    EXPECT_EQ(-15000, c.i);
    r.readCell(c);
    // A date travels as its julian day number.
    EXPECT_EQ(day.toJulianDay(), c.i);
    r.readCell(c);
    // A time travels as milliseconds since midnight: 01:02:03.004 is 3723004.
    EXPECT_EQ(QTime(1, 2, 3, 4).msecsSinceStartOfDay(), c.i);
    r.readCell(c);
    // A date-time uses two members, the julian day in i and the milliseconds of the day in ms, so
    // one second past midnight gives 1000.
    EXPECT_EQ(day.toJulianDay(), c.i);
    EXPECT_EQ(1000, c.ms);
    r.readCell(c);
    EXPECT_EQ(2.5, c.d);
    r.readCell(c);
    EXPECT_EQ(binary({0, 1, 2}), c.bytes.toByteArray());
    r.readCell(c);
    EXPECT_EQ(1, c.i);
    // After nine cells the first row is used up but the second is still to come, so the reader
    // must not report the end yet.
    EXPECT_FALSE(r.atEnd());
    for (int i = 0; i < 9; ++i) {
        r.readCell(c);
        EXPECT_TRUE(c.null) << i;
    }
    EXPECT_TRUE(r.atEnd());
    // Reading past the last cell has to throw, since a returned null could not be told from a real
    // Null.
    EXPECT_THROW(r.readCell(c), EPacketError);
}

// A row read whole gives what its cells read one by one give, for every field type, null or not;
// its bitmap is the row's nulls. Rows are read whole only between rows.
TEST(DataPacketStream, WholeRowsGiveTheirCellsValues)
{
    const std::vector<TypeCase> cases = typeCases();
    TDataPacket packet;
    // Ends as the length of the longest value list, which is 7, from Float.
    size_t rows = 0;
    for (const TypeCase& tc : cases) {
        packet.fields.push_back(field(QString::fromLatin1(tc.name), tc.type, 40));
        rows = std::max(rows, tc.values.size());
    }
    // Each column's values from a row of its own on, so that nulls and values mix in every row.
    for (size_t r = 0; r < rows + 2; ++r) {
        std::vector<QVariant> row;
        for (size_t c = 0; c < cases.size(); ++c) {
            const std::vector<QVariant>& v = cases[c].values;
            // Shifts each column by its own index. With 9 rows, Smallint in column 8 starts at 8
            // in row 0, past its four values and so null, and reaches its first value, -32768, in
            // row 1.
            const size_t at = (r + c) % (rows + 2);
            row.push_back(at < v.size() ? v[at] : QVariant());
        }
        packet.rows.push_back(row);
    }
    const QByteArray bytes = encodeDataPacket(packet);

    // Both readers run over the same bytes and move forward in step, one row per pass, so a wrong
    // row length in either shows in the rows that follow.
    TDataPacketReader byCell(bytes), byRow(bytes);
    const size_t n = packet.fields.size();
    // readRow fills one cell per field into the caller's memory and is given no length, so the
    // array must be as long as the field list.
    std::vector<TPacketCell> cells(n);
    for (size_t r = 0; r < packet.rows.size(); ++r) {
        const uchar* nulls = byRow.readRow(cells.data());
        for (size_t c = 0; c < n; ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + " " + cases[c].name);
            TPacketCell one;
            byCell.readCell(one);
            ASSERT_EQ(one.null, cells[c].null);
            // The returned bitmap has one bit per field, lowest bit first, and a set bit means
            // null: column 10 is bit 2 of byte 1.
            EXPECT_EQ(one.null, ((nulls[c / 8] >> (c % 8)) & 1) != 0);
            // A null cell has no value to compare, so its other members are left alone.
            if (one.null)
                continue;
            const TPacketCell& whole = cells[c];
            switch (packet.fields[c].dataType) {
            case TFieldType::ftFloat: case TFieldType::ftSingle: case TFieldType::ftExtended:
                // Comparing the bits lets NaN match itself and keeps -0.0 apart from 0.0, neither
                // of which an equality check would do.
                EXPECT_EQ(0, std::memcmp(&one.d, &whole.d, sizeof one.d));
                break;
            case TFieldType::ftDateTime: case TFieldType::ftTimeStamp:
                EXPECT_EQ(one.i, whole.i);
                EXPECT_EQ(one.ms, whole.ms);
                break;
            default:
                EXPECT_EQ(one.i, whole.i);
                EXPECT_EQ(one.bytes.toByteArray(), whole.bytes.toByteArray());
                // Equal addresses from two separate readers mean that the cells point into the
                // packet and hold no copy. Whoever keeps a cell must therefore keep the packet's
                // bytes alive and unchanged.
                EXPECT_EQ(one.bytes.data(), whole.bytes.data());
            }
        }
    }
    EXPECT_TRUE(byRow.atEnd());
    EXPECT_THROW(byRow.readRow(cells.data()), EPacketError);

    // After a single cell the reader stands inside a row. A whole-row read from there would take
    // the rest of the row for a new null bitmap, so it has to be refused.
    TDataPacketReader mixed(bytes);
    TPacketCell first;
    mixed.readCell(first);
    EXPECT_THROW(mixed.readRow(cells.data()), EPacketError);
}

// Sizing the buffer ahead changes no byte, whatever the guess: short first rows, long ones
// after, a guess past its cap, a call before any row or in the middle of one.
TEST(DataPacketStream, RoomAskedAheadLeavesThePacketAsWritten)
{
    // Writes the same 100 rows either way. Only the expectRows calls differ, so any difference in
    // the result comes from them.
    const auto write = [](bool ahead) {
        QByteArray out;
        TDataPacketWriter w(out);
        w.writeHeader({field(u"ID"_s, TFieldType::ftLargeint), field(u"NOME"_s, TFieldType::ftWideMemo)});
        if (ahead)
            w.expectRows(100);
        for (int i = 0; i < 100; ++i) {
            // The first 16 names are one byte long and the rest over 5000, so an estimate made
            // from the first rows falls far short.
            const QByteArray nome(i < 16 ? 1 : 5000 + i, char('a' + i % 26));
            // Both temporaries live until the end of the whole statement, so the pointer is still
            // valid while writePgText runs.
            w.writePgText(QByteArray::number(i).constData(), int(QByteArray::number(i).size()));
            // Runs between the ID and the name of row 50, with that row half written.
            if (ahead && i == 50)
                w.expectRows(100);
            // A null pointer means SQL NULL even though the length passed is not zero; rows 0, 7,
            // 14 and so on take this path.
            w.writePgText(i % 7 == 0 ? nullptr : nome.constData(), int(nome.size()));
            if (ahead && i == 15)
                w.expectRows(100);
            // The cast must come before the shift, as shifting a plain int by 40 is undefined.
            // Over a trillion rows could not be reserved literally, so the request must be limited
            // without failing.
            if (ahead && i == 20)
                w.expectRows(int64_t(1) << 40);
        }
        w.finish();
        return out;
    };
    const QByteArray plain = write(false);
    EXPECT_EQ(plain, write(true));
    const TDataPacket p = decodeDataPacket(plain);
    ASSERT_EQ(100u, p.rows.size());
    EXPECT_TRUE(p.rows[7][1].isNull());
    // Row 99 has length 5000 + 99 and the letter at 99 % 26 = 21, which is v; 99 is no multiple of
    // 7, so the value is not null.
    EXPECT_EQ(QString(5099, u'v'), p.rows[99][1].toString());
}

// Rows written in parts (as a large fetch does on several threads) and appended give the packet
// written in one go, also behind bytes of the caller's; rows of other fields or an append in the
// middle of a row are refused.
TEST(DataPacketStream, RowsOfPartsAppendedGiveTheWholePacket)
{
    const std::vector<TPacketField> fields = {field(u"ID"_s, TFieldType::ftInteger), field(u"NOME"_s, TFieldType::ftString, 20)};
    // Writes rows from up to but not including end, with a null name on each multiple of 3. As
    // content depends on the row number alone, it does not matter which writer a row goes through.
    const auto rows = [](TDataPacketWriter& w, int from, int end) {
        for (int i = from; i < end; ++i) {
            w.writeInt(i);
            if (i % 3 == 0)
                w.writeNull();
            else
                w.writeUtf8(QByteArray(QByteArray("nome ") + QByteArray::number(i)));
        }
    };
    // The array starts with four bytes that are not the writer's. Any position the writer goes
    // back to must count from where it started, not from the start of the array.
    QByteArray whole("pref");
    TDataPacketWriter one(whole);
    one.writeHeader(fields);
    rows(one, 0, 10);
    one.finish();

    QByteArray parts("pref");
    TDataPacketWriter w(parts);
    w.writeHeader(fields);
    rows(w, 0, 4);
    // The first range, 4 to 4, gives a part without rows, which must be accepted and add nothing.
    // With the four rows written directly, the parts add up to 4 + 0 + 5 + 1 = 10.
    for (const auto& [from, end] : {std::pair{4, 4}, std::pair{4, 9}, std::pair{9, 10}}) {
        QByteArray part;
        // Each part is a complete packet with the same header as the target, and is finished
        // before it is appended.
        TDataPacketWriter pw(part);
        pw.writeHeader(fields);
        rows(pw, from, end);
        pw.finish();
        w.appendRows(part);
    }
    w.finish();
    EXPECT_EQ(10, w.rowCount());
    // Covers the header, the stored row count and the prefix as well as the rows.
    EXPECT_EQ(whole, parts);

    QByteArray other;
    TDataPacketWriter ow(other);
    // Differs from the target only in ID being Largeint instead of Integer, so rows copied across
    // would have the wrong width.
    ow.writeHeader({field(u"ID"_s, TFieldType::ftLargeint), field(u"NOME"_s, TFieldType::ftString, 20)});
    ow.finish();
    QByteArray refused;
    TDataPacketWriter rw(refused);
    rw.writeHeader(fields);
    EXPECT_THROW(rw.appendRows(other), EPacketError);
    // Skips the prefix and keeps ten bytes, which is a packet cut short.
    EXPECT_THROW(rw.appendRows(QByteArrayView(whole).sliced(4, 10)), EPacketError);
    // Fills one of two fields. The append after it offers a complete packet with the right fields,
    // so the open row is the only reason left to refuse it.
    rw.writeInt(1);
    EXPECT_THROW(rw.appendRows(QByteArrayView(whole).sliced(4)), EPacketError);
}

TEST(DataPacketStream, EmptyPacketsAndIncompleteRows)
{
    QByteArray noRows;
    TDataPacketWriter w(noRows);
    w.writeHeader({field(u"ID"_s, TFieldType::ftInteger)});
    w.finish();
    TDataPacketReader r(noRows);
    EXPECT_EQ(0, r.rowCount());
    EXPECT_TRUE(r.atEnd());

    // A packet without fields or rows is valid and comes back empty.
    const TDataPacket noFields = decodeDataPacket(encodeDataPacket(TDataPacket{}));
    EXPECT_TRUE(noFields.fields.empty());
    EXPECT_TRUE(noFields.rows.empty());

    QByteArray half;
    TDataPacketWriter h(half);
    h.writeHeader({field(u"A"_s, TFieldType::ftInteger), field(u"B"_s, TFieldType::ftInteger)});
    // Fills A but not B, so finish meets an incomplete row and has to throw instead of closing the
    // packet.
    h.writeInt(1);
    EXPECT_THROW(h.finish(), EPacketError);

    TDataPacket wrongWidth;
    wrongWidth.fields = {field(u"A"_s, TFieldType::ftInteger)};
    wrongWidth.rows = {{1, 2}};
    EXPECT_THROW(encodeDataPacket(wrongWidth), EPacketError);
}

TEST(DataPacketStream, HeaderLimitsAreEnforcedWhenWriting)
{
    TDataPacket tooWide;
    // One field over the limit. Removing the last one then gives exactly 4096, which must still
    // pass, so both sides of the limit are tested.
    for (int i = 0; i < 4097; ++i)
        tooWide.fields.push_back(field(u"C%1"_s.arg(i), TFieldType::ftInteger));
    EXPECT_THROW(encodeDataPacket(tooWide), EPacketError);
    tooWide.fields.pop_back();
    EXPECT_EQ(4096u, decodeDataPacket(encodeDataPacket(tooWide)).fields.size());

    // These types have no form in a packet and are refused while encoding, even though the packet
    // has no rows.
    for (TFieldType unsupported : {TFieldType::ftUnknown, TFieldType::ftADT, TFieldType::ftCursor, TFieldType::ftVariant}) {
        TDataPacket p;
        p.fields = {field(u"X"_s, unsupported)};
        EXPECT_THROW(encodeDataPacket(p), EPacketError) << int(unsupported);
    }
}

TEST(DataPacketStream, BlobLimitIsLargerInDataPacketsThanInDeltas)
{
    // One byte over 20 MiB, that is 20971521 bytes. The data packet must carry it and the delta
    // must refuse it; without the extra byte the delta takes it, so its limit is inclusive.
    const QByteArray blob(20 * 1024 * 1024 + 1, 'x');
    TDataPacket p;
    p.fields = {field(u"FOTO"_s, TFieldType::ftBlob)};
    p.rows = {{blob}};
    EXPECT_EQ(blob, decodeDataPacket(encodeDataPacket(p)).rows[0][0].toByteArray());

    TDeltaPacket d;
    d.fields = p.fields;
    d.rows = {{TUpdateStatus::usInserted, {}, {{true, blob}}}};
    EXPECT_THROW(encodeDelta(d), EPacketError);
    d.rows[0].newValues[0].value = QByteArray(20 * 1024 * 1024, 'x');
    EXPECT_EQ(d.rows[0].newValues, decodeDelta(encodeDelta(d)).rows[0].newValues);
}

// ---- writeValue conversions -----------------------------------------------------------------

struct ConvertCase
{
    // Serves both as the test name and as the trace shown on a failure.
    const char* what;
    TFieldType type;
    QVariant input;
    QVariant expected; // invalid: Null
};

class DataPacketConvert : public testing::TestWithParam<ConvertCase>
{
};

TEST_P(DataPacketConvert, WriteValueConvertsByFieldType)
{
    const ConvertCase& tc = GetParam();
    TDataPacket p;
    // One field and one row, so the result sits at row 0, column 0, and no neighbour can influence
    // it.
    p.fields = {field(u"F"_s, tc.type)};
    p.rows = {{tc.input}};
    expectSameValue(tc.expected, decodeDataPacket(encodeDataPacket(p)).rows[0][0], tc.what);
}

// Each case gives the input and what decoding must return, type included. Text into Currency
// rounds a half away from zero at the fourth decimal: -1234.56785 becomes -1234.5679, raw
// -12345679. Currency into text drops trailing zeros, so raw 125000 reads 12.5. Empty or blank
// text becomes Null in date and integer fields, but in a text field empty text stays empty text,
// distinct from Null. Invalid QDate and QDateTime values become Null too.
INSTANTIATE_TEST_SUITE_P(
    Values, DataPacketConvert,
    testing::Values(
        ConvertCase{"int_into_currency", TFieldType::ftCurrency, 12, money(120000)},
        ConvertCase{"double_into_currency", TFieldType::ftCurrency, 0.1, money(1000)},
        ConvertCase{"text_into_currency", TFieldType::ftBCD, u"-1234.56785"_s, money(-12345679)},
        ConvertCase{"iso_text_into_date", TFieldType::ftDate, u"2024-03-05"_s, QDate(2024, 3, 5)},
        ConvertCase{"date_time_into_date", TFieldType::ftDate, QDateTime(QDate(2024, 3, 5), QTime(23, 0)), QDate(2024, 3, 5)},
        ConvertCase{"iso_text_into_date_time", TFieldType::ftDateTime, u"2024-03-05T10:20:30.123"_s,
                    QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123))},
        ConvertCase{"spaced_text_into_date_time", TFieldType::ftDateTime, u"2024-03-05 10:20:30"_s,
                    QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
        ConvertCase{"date_into_date_time", TFieldType::ftTimeStamp, QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        ConvertCase{"text_into_time", TFieldType::ftTime, u"10:20:30"_s, QTime(10, 20, 30)},
        ConvertCase{"whole_double_into_integer", TFieldType::ftInteger, 3.0, 3},
        ConvertCase{"text_into_integer", TFieldType::ftSmallint, u" 42 "_s, 42},
        ConvertCase{"bool_into_integer", TFieldType::ftInteger, true, 1},
        ConvertCase{"whole_currency_into_largeint", TFieldType::ftLargeint, money(50000), qlonglong(5)},
        ConvertCase{"int_into_float", TFieldType::ftFloat, 7, 7.0},
        ConvertCase{"currency_into_float", TFieldType::ftFloat, money(15000), 1.5},
        ConvertCase{"text_into_boolean", TFieldType::ftBoolean, u"True"_s, true},
        ConvertCase{"int_into_boolean", TFieldType::ftBoolean, 0, false},
        ConvertCase{"currency_into_decimal", TFieldType::ftFMTBcd, money(125000), u"12.5"_s},
        ConvertCase{"double_into_decimal", TFieldType::ftFMTBcd, 0.1, u"0.1"_s},
        ConvertCase{"int_into_decimal", TFieldType::ftFMTBcd, -7, u"-7"_s},
        ConvertCase{"int_into_text", TFieldType::ftString, 42, u"42"_s},
        ConvertCase{"currency_into_text", TFieldType::ftString, money(-5), u"-0.0005"_s},
        ConvertCase{"utf8_bytes_into_text", TFieldType::ftMemo, QByteArray("a\xc3\xa7\xc3\xa3o"), u"ação"_s},
        ConvertCase{"text_into_blob", TFieldType::ftBlob, u"ç"_s, QByteArray("\xc3\xa7")},
        ConvertCase{"empty_text_into_date_is_null", TFieldType::ftDate, u""_s, QVariant()},
        ConvertCase{"blank_text_into_integer_is_null", TFieldType::ftInteger, u"  "_s, QVariant()},
        ConvertCase{"invalid_date_is_null", TFieldType::ftDate, QDate(), QVariant()},
        ConvertCase{"invalid_date_time_is_null", TFieldType::ftDateTime, QDateTime(), QVariant()},
        ConvertCase{"empty_text_stays_text", TFieldType::ftString, u""_s, u""_s}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(DataPacketConvert, UnconvertibleValuesThrowAndLeaveTheWriterUsable)
{
    // Refused are dates not in ISO form or not in the calendar, numbers out of the field's range
    // or with a fraction the field cannot hold, and text that is not wholly a number. Rounding 3.5
    // or wrapping 40000 into a Smallint would change data silently. The largest int64 fails for
    // Currency because scaling it by 10000 overflows.
    const struct
    {
        TFieldType type;
        QVariant value;
    } cases[] = {
        {TFieldType::ftDate, u"05/03/2024"_s},
        {TFieldType::ftDate, u"2024-13-01"_s},
        {TFieldType::ftDate, 20240305},
        {TFieldType::ftInteger, 3.5},
        {TFieldType::ftInteger, u"12a"_s},
        {TFieldType::ftSmallint, 40000},
        {TFieldType::ftWord, -1},
        {TFieldType::ftByte, 256},
        {TFieldType::ftInteger, qlonglong(1) << 40},
        {TFieldType::ftLongWord, qlonglong(-1)},
        {TFieldType::ftCurrency, u"x"_s},
        {TFieldType::ftCurrency, 1e300},
        {TFieldType::ftCurrency, qlonglong(std::numeric_limits<int64_t>::max())},
        {TFieldType::ftFMTBcd, u"1e5"_s},
        {TFieldType::ftFMTBcd, u"12."_s},
        {TFieldType::ftFMTBcd, u"-.5"_s},
        {TFieldType::ftFMTBcd, std::numeric_limits<double>::quiet_NaN()},
        {TFieldType::ftBoolean, u"talvez"_s},
        {TFieldType::ftFloat, u"um"_s},
        {TFieldType::ftTime, u"25:00"_s},
        {TFieldType::ftBlob, 1.5},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(show(tc.value) + " into type " + std::to_string(int(tc.type)));
        QByteArray out;
        TDataPacketWriter w(out);
        w.writeHeader({field(u"F"_s, tc.type)});
        EXPECT_THROW(w.writeValue(tc.value), EConvertError);
        // The failed write must not use up its place: this null goes into the same field and
        // completes the only row. Had the failed value counted, there would be two rows and the
        // check for one would fail.
        w.writeNull();
        w.finish();
        const TDataPacket back = decodeDataPacket(out);
        ASSERT_EQ(1u, back.rows.size());
        EXPECT_FALSE(back.rows[0][0].isValid());
    }
}

TEST(DataPacketConvert, TypedWritesOnOtherTypesConvert)
{
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader({field(u"VALOR"_s, TFieldType::ftCurrency), field(u"DATA"_s, TFieldType::ftDate),
                   field(u"NOME"_s, TFieldType::ftString), field(u"N"_s, TFieldType::ftSmallint)});
    // The typed calls name the type of the argument, not of the field. The value is converted to
    // the field's type, so the int 3 becomes raw 30000 in a Currency field.
    w.writeInt(3);
    w.writeText(u"2024-01-31");
    w.writeDouble(1.25);
    // 70000 does not fit a Smallint. The throw leaves the writer at the same field, so the -7
    // after it lands there and finishes the row.
    EXPECT_THROW(w.writeInt(70000), EConvertError);
    w.writeInt(-7);
    w.finish();
    const TDataPacket back = decodeDataPacket(out);
    expectSameValue(money(30000), back.rows[0][0], "currency");
    expectSameValue(QDate(2024, 1, 31), back.rows[0][1], "date");
    expectSameValue(u"1.25"_s, back.rows[0][2], "text");
    expectSameValue(-7, back.rows[0][3], "smallint");
}

// ---- libpq text -----------------------------------------------------------------------------

struct PgCase
{
    const char* what;
    TFieldType type;
    const char* text; // nullptr: SQL NULL
    QVariant expected;
};

class DataPacketPgText : public testing::TestWithParam<PgCase>
{
};

TEST_P(DataPacketPgText, ConvertsLibpqTextOutput)
{
    const PgCase& tc = GetParam();
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader({field(u"F"_s, tc.type)});
    // strlen on a null pointer is undefined, so the length for SQL NULL is given as 0 directly.
    w.writePgText(tc.text, tc.text ? int(std::strlen(tc.text)) : 0);
    w.finish();
    expectSameValue(tc.expected, decodeDataPacket(out).rows[0][0], tc.what);
}

// Timestamps with an offset come back in local time, so the expected value depends on the
// machine's time zone and has to be computed instead of written as a constant.
QDateTime utcAsLocal(QDate d, QTime t) { return QDateTime(d, t, QTimeZone::utc()).toLocalTime(); }

// Fractions of a second are cut to milliseconds, not rounded: .678999 gives 678, while .5 gives
// 500. The text 24:00:00 has no QTime of its own and becomes 23:59:59.999. Numerics round a half
// away from zero, so -0.00005 gives raw -1. An offset is taken away to reach UTC: 00:30 at -03:30
// is 04:00. Year 1 BC is year -1 in QDate, which has no year 0. FMTBcd keeps its digits as text,
// trailing zero included.
INSTANTIATE_TEST_SUITE_P(
    Values, DataPacketPgText,
    testing::Values(
        PgCase{"null", TFieldType::ftString, nullptr, QVariant()},
        PgCase{"true", TFieldType::ftBoolean, "t", true},
        PgCase{"false", TFieldType::ftBoolean, "f", false},
        PgCase{"smallint_min", TFieldType::ftSmallint, "-32768", -32768},
        PgCase{"integer", TFieldType::ftInteger, "2147483647", 2147483647},
        PgCase{"bigint_min", TFieldType::ftLargeint, "-9223372036854775808", qlonglong(std::numeric_limits<int64_t>::min())},
        PgCase{"double", TFieldType::ftFloat, "1.5e-05", 1.5e-05},
        PgCase{"double_infinity", TFieldType::ftFloat, "-Infinity", -std::numeric_limits<double>::infinity()},
        PgCase{"double_nan", TFieldType::ftFloat, "NaN", std::numeric_limits<double>::quiet_NaN()},
        PgCase{"numeric_rounded_to_currency", TFieldType::ftCurrency, "1234.56785", money(12345679)},
        PgCase{"negative_half_rounds_away", TFieldType::ftBCD, "-0.00005", money(-1)},
        PgCase{"whole_numeric", TFieldType::ftCurrency, "100", money(1000000)},
        PgCase{"numeric_short_fraction", TFieldType::ftBCD, "-1234.5", money(-12345000)},
        PgCase{"numeric_four_decimals", TFieldType::ftCurrency, "0.0001", money(1)},
        PgCase{"numeric_fourteen_digits", TFieldType::ftBCD, "99999999999999.9999", money(999999999999999999LL)},
        PgCase{"numeric_fifteen_digits", TFieldType::ftCurrency, "123456789012345.5", money(1234567890123455000LL)},
        PgCase{"numeric_kept_exact", TFieldType::ftFMTBcd, "-1234.567890", u"-1234.567890"_s},
        PgCase{"date", TFieldType::ftDate, "2024-02-29", QDate(2024, 2, 29)},
        PgCase{"date_bc", TFieldType::ftDate, "0001-01-01 BC", QDate(-1, 1, 1)},
        PgCase{"date_of_timestamp", TFieldType::ftDate, "2024-02-29 13:00:00", QDate(2024, 2, 29)},
        PgCase{"timestamp_micro_cut", TFieldType::ftDateTime, "2024-01-02 03:04:05.678999",
               QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678))},
        PgCase{"timestamp", TFieldType::ftTimeStamp, "1999-12-31 23:59:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        PgCase{"timestamp_short_fraction", TFieldType::ftDateTime, "2024-01-02 03:04:05.5",
               QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 500))},
        PgCase{"timestamptz_to_local", TFieldType::ftDateTime, "2024-01-02 03:04:05+00",
               utcAsLocal(QDate(2024, 1, 2), QTime(3, 4, 5))},
        PgCase{"timestamptz_offset", TFieldType::ftDateTime, "2024-01-02 00:30:00-03:30",
               utcAsLocal(QDate(2024, 1, 2), QTime(4, 0, 0))},
        PgCase{"time", TFieldType::ftTime, "23:59:59.999999", QTime(23, 59, 59, 999)},
        PgCase{"time_end_of_day", TFieldType::ftTime, "24:00:00", QTime(23, 59, 59, 999)},
        PgCase{"text_utf8", TFieldType::ftString, "S\xc3\xa3o Jo\xc3\xa3o", u"São João"_s},
        PgCase{"empty_text", TFieldType::ftMemo, "", u""_s},
        PgCase{"uuid", TFieldType::ftGuid, "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", u"a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"_s},
        PgCase{"bytea_hex", TFieldType::ftBlob, "\\x00ff41", binary({0, 255, 'A'})},
        PgCase{"bytea_upper_hex", TFieldType::ftBytes, "\\xDEADbeef", binary({0xde, 0xad, 0xbe, 0xef})},
        PgCase{"bytea_empty", TFieldType::ftBlob, "\\x", QByteArray("")}),
    [](const auto& info) { return std::string(info.param.what); });

// Every day text of years around the calendar's edges, with and without a time and " BC": the
// julian day read is the one QDate gives, and a day that does not exist is refused.
TEST(DataPacketPgText, DatesMatchTheCalendarAcrossYearsAndEras)
{
    // Mixes leap centuries (400, 1600, 2000, 2400) with ordinary ones (100, 1700, 1900, 2100) and
    // adds years of five to seven digits. Years listed here that the loop below adds again are
    // just checked twice.
    std::vector<int> years = {1, 2, 3, 4, 99, 100, 101, 399, 400, 401, 1582, 1600, 1700, 1900, 1969, 1970, 2000,
                              2024, 2100, 2400, 4713, 4714, 9999, 10000, 99999, 1000000, 5874896, 5874897};
    for (int y = 1890; y <= 2110; ++y)
        years.push_back(y);
    int checked = 0;
    for (int y : years) {
        // QDate counts 1 BC as year -1, so changing the sign is the whole conversion.
        for (bool bc : {false, true}) {
            // Months and days run one step past both ends, so 0, 13 and 32 are tried along with
            // days such as 30 February.
            for (int m = 0; m <= 13; ++m) {
                for (int d = 0; d <= 32; ++d) {
                    const QDate date(bc ? -y : y, m, d);
                    // Padding fills up to the width but does not cut: year 44 becomes 0044, while
                    // 10000 keeps its five digits.
                    const QByteArray text = QByteArray::number(y).rightJustified(4, '0') + '-' +
                                            QByteArray::number(m).rightJustified(2, '0') + '-' +
                                            QByteArray::number(d).rightJustified(2, '0');
                    const QByteArray era = bc ? " BC" : "";
                    // The era comes last, after the time if there is one. The explicit QByteArray
                    // gives both list entries the same type.
                    for (const QByteArray& full : {QByteArray(text + era), QByteArray(text + " 12:34:56.789" + era)}) {
                        // Only the text with a time contains a colon, so the text itself decides
                        // the field type.
                        const bool withTime = full.contains(':');
                        const TFieldType type = withTime ? TFieldType::ftDateTime : TFieldType::ftDate;
                        QByteArray out;
                        TDataPacketWriter w(out);
                        w.writeHeader({field(u"F"_s, type)});
                        // QDate is the reference for which days exist. The julian day must also
                        // fit in 32 bits, or the text is expected to be refused.
                        const bool fits = date.isValid() && date.toJulianDay() <= std::numeric_limits<int32_t>::max();
                        if (!fits) {
                            EXPECT_THROW(w.writePgText(full.constData(), int(full.size())), EConvertError) << full.constData();
                            continue;
                        }
                        w.writePgText(full.constData(), int(full.size()));
                        w.finish();
                        const QVariant back = decodeDataPacket(out).rows[0][0];
                        if (withTime) {
                            // ASSERT stops at the first wrong day; one error in the day arithmetic
                            // could otherwise report many thousands of failures.
                            ASSERT_EQ(back.toDateTime(), QDateTime(date, QTime(12, 34, 56, 789))) << full.constData();
                        } else {
                            ASSERT_EQ(back.toDate(), date) << full.constData();
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    // Guards against a loop that checks next to nothing, for instance if all days were taken as
    // unfit. The 249 years in two eras, with two texts for each day, come to over 363000 checks if
    // all the real days fit.
    EXPECT_GT(checked, 150000);
}

// A row of every kind written from libpq's text is, byte for byte, the row written from the
// same values as QVariant: the text path takes shortcuts, the packet must not show it.
TEST(DataPacketPgText, RowsFromTextAreTheBytesOfTheSameValues)
{
    const std::vector<TPacketField> fields = {
        field(u"I8"_s, TFieldType::ftShortint), field(u"U8"_s, TFieldType::ftByte), field(u"I16"_s, TFieldType::ftSmallint),
        field(u"U16"_s, TFieldType::ftWord), field(u"I32"_s, TFieldType::ftInteger), field(u"U32"_s, TFieldType::ftLongWord),
        field(u"I64"_s, TFieldType::ftLargeint), field(u"B"_s, TFieldType::ftBoolean), field(u"F"_s, TFieldType::ftFloat),
        field(u"C"_s, TFieldType::ftCurrency), field(u"N"_s, TFieldType::ftFMTBcd), field(u"D"_s, TFieldType::ftDate),
        field(u"T"_s, TFieldType::ftTime), field(u"DT"_s, TFieldType::ftDateTime), field(u"S"_s, TFieldType::ftString, 20),
        field(u"M"_s, TFieldType::ftWideMemo), field(u"BL"_s, TFieldType::ftBlob)};
    // Holds the same value twice, as libpq would print it and as the QVariant that must produce
    // the same bytes.
    struct Cell { const char* text; QVariant value; };
    // Longer than 65535 bytes, so a length kept in 16 bits would not do. The rows keep only its
    // c_str pointer, so the string must outlive them and stay unchanged.
    const std::string large(70000, 'x');
    // The first row has limits and empty values, the second only nulls, the third ordinary values
    // and the large text. Each row needs one cell per field, in the header's order.
    const std::vector<std::vector<Cell>> rows = {
        {{"-128", -128}, {"255", 255}, {"-32768", -32768}, {"65535", 65535}, {"-2147483648", INT32_MIN},
         {"4294967295", qlonglong(UINT32_MAX)}, {"9223372036854775807", qlonglong(INT64_MAX)}, {"t", true},
         {"-0.125", -0.125}, {"-92233720368547.7580", QVariant::fromValue(Currency::fromRaw(-922337203685477580LL))},
         {"-1234.567890", u"-1234.567890"_s}, {"4713-11-24 BC", QDate(-4713, 11, 24)},
         {"00:00:00", QTime(0, 0)}, {"5874897-12-31 23:59:59.999", QDateTime(QDate(5874897, 12, 31), QTime(23, 59, 59, 999))},
         {"", u""_s}, {"\xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x98\x80", u"€ 中 😀"_s}, {"\\x", QByteArray("")}},
        {{nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}},
         {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}}, {nullptr, {}},
         {nullptr, {}}, {nullptr, {}}, {nullptr, {}}},
        {{"0", 0}, {"0", 0}, {"7", 7}, {"0", 0}, {"1", 1}, {"0", qlonglong(0)}, {"-1", qlonglong(-1)}, {"f", false},
         {"1e+300", 1e300}, {"12.5", QVariant::fromValue(Currency::fromRaw(125000))}, {"0.000001", u"0.000001"_s},
         {"2024-02-29", QDate(2024, 2, 29)}, {"23:59:59.999", QTime(23, 59, 59, 999)},
         {"0044-03-15 12:00:00 BC", QDateTime(QDate(-44, 3, 15), QTime(12, 0))}, {"São Paulo", u"São Paulo"_s},
         {large.c_str(), QString::fromStdString(large)}, {"\\x00ff", binary({0, 255})}},
    };
    QByteArray fromText, fromValues;
    // Both writers get the same header and the same rows, so the two ways of converting a value
    // are the only source of a difference.
    TDataPacketWriter a(fromText), b(fromValues);
    a.writeHeader(fields);
    b.writeHeader(fields);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), fields.size());
        for (const Cell& c : row) {
            a.writePgText(c.text, c.text ? int(std::strlen(c.text)) : 0);
            b.writeValue(c.value);
        }
    }
    a.finish();
    b.finish();
    // Where they part, not the whole packet (a row holds a large text).
    qsizetype at = 0;
    // Stops at the first byte that differs, or at the end of the shorter packet.
    while (at < fromText.size() && at < fromValues.size() && fromText[at] == fromValues[at])
        ++at;
    // Needed beside the position check: if the text packet were merely a shorter beginning of the
    // other, the position would equal its size and only the sizes would differ.
    EXPECT_EQ(fromText.size(), fromValues.size());
    EXPECT_EQ(at, fromText.size()) << "text path: " << fromText.mid(at, 16).toHex(' ').constData()
                                   << "; values: " << fromValues.mid(at, 16).toHex(' ').constData();
    // Equal bytes would also result if both paths made the same mistake, so the values themselves
    // are checked as well.
    const TDataPacket back = decodeDataPacket(fromText);
    ASSERT_EQ(back.rows.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < fields.size(); ++c)
            expectSameValue(rows[r][c].value, back.rows[r][c], "row " + std::to_string(r) + " column " + std::to_string(c));
}

TEST(DataPacketPgText, RejectsTextItCannotConvert)
{
    // The accepted forms are strict: a decimal needs digits on both sides of its point, a time in
    // a timestamp needs its seconds, a year needs more than two digits, and a space, not a T,
    // separates date and time. 2147483648 and 9223372036854775808 are one past the largest Integer
    // and Largeint. Bytea hex must come in pairs of digits.
    const struct
    {
        TFieldType type;
        const char* text;
    } cases[] = {
        {TFieldType::ftBoolean, "x"},         {TFieldType::ftBoolean, "true1"},
        {TFieldType::ftInteger, "12a"},       {TFieldType::ftInteger, ""},
        {TFieldType::ftSmallint, "40000"},    {TFieldType::ftInteger, "2147483648"},
        {TFieldType::ftLargeint, "9223372036854775808"},
        {TFieldType::ftFloat, "1,5"},         {TFieldType::ftCurrency, "NaN"},
        {TFieldType::ftFMTBcd, "Infinity"},   {TFieldType::ftFMTBcd, "12."},
        {TFieldType::ftFMTBcd, ".5"},         {TFieldType::ftFMTBcd, "-"},
        {TFieldType::ftDate, "2024-02-30"},
        {TFieldType::ftDate, "infinity"},     {TFieldType::ftDate, "24-01-01"},
        {TFieldType::ftDateTime, "2024-01-01 10:00"}, {TFieldType::ftDateTime, "2024-01-01T10:00:00"},
        {TFieldType::ftTime, "25:00:00"},     {TFieldType::ftTime, "10:60:00"},
        {TFieldType::ftBlob, "\\x0"},         {TFieldType::ftBlob, "\\xzz"},
        {TFieldType::ftBlob, "abc"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.text) + " into type " + std::to_string(int(tc.type)));
        // A new writer for each case keeps one refusal from affecting the next; the packet is
        // dropped without being finished.
        QByteArray out;
        TDataPacketWriter w(out);
        w.writeHeader({field(u"F"_s, tc.type)});
        EXPECT_THROW(w.writePgText(tc.text, int(std::strlen(tc.text))), EConvertError);
    }
}

// ---- deltas and reconcile packets -----------------------------------------------------------

std::vector<TPacketField> changeFields()
{
    // The delta, reconcile and malformed-input tests write their values by position, so changing
    // the order or number of these fields means changing the row literals there too.
    std::vector<TPacketField> f = {field(u"ID"_s, TFieldType::ftInteger), field(u"NOME"_s, TFieldType::ftString, 60),
                                   field(u"VALOR"_s, TFieldType::ftCurrency), field(u"FOTO"_s, TFieldType::ftBlob),
                                   field(u"EM"_s, TFieldType::ftDateTime)};
    f[0].providerFlags = pfInUpdate | pfInWhere | pfInKey;
    f[0].origin = u"VENDA.ID"_s;
    return f;
}

void expectSameRows(const std::vector<QVariant>& expected, const std::vector<QVariant>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expectSameValue(expected[i], actual[i], "value " + std::to_string(i));
}

void expectSameNew(const std::vector<TDeltaValue>& expected, const std::vector<TDeltaValue>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Assigned separates a field left alone from one set to Null: the first has no value worth
        // comparing, the second holds an invalid QVariant that must come back as such.
        EXPECT_EQ(expected[i].assigned, actual[i].assigned) << i;
        if (expected[i].assigned)
            expectSameValue(expected[i].value, actual[i].value, "new value " + std::to_string(i));
    }
}

// A template because delta rows and reconcile rows are different types that share the members
// oldValues and newValues.
template <typename Row> void expectSameChange(const Row& expected, const Row& actual)
{
    expectSameRows(expected.oldValues, actual.oldValues);
    expectSameNew(expected.newValues, actual.newValues);
}

TEST(DeltaPacket, RoundTripsEveryKindOfChange)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(8, 0));
    const QByteArray photo = binary({0, 0, 'J', 0, 0xff});
    TDeltaPacket d;
    d.fields = changeFields();
    // Modified: the name changed to empty text, the value was cleared, the rest untouched.
    d.rows.push_back({TUpdateStatus::usModified,
                      {1, u"Ana"_s, money(10000), photo, when},
                      {{}, {true, u""_s}, {true, QVariant()}, {}, {}}});
    // An insert has an empty list of old values, and its last field is assigned Null, which must
    // not come back as unassigned.
    d.rows.push_back({TUpdateStatus::usInserted,
                      {},
                      {{true, 2}, {true, u"Zé ç"_s}, {true, money(-1)}, {true, photo}, {true, QVariant()}}});
    // A side that does not apply is an empty list, not five empty entries. The size checks in
    // expectSameRows and expectSameNew hold the decoder to that difference.
    d.rows.push_back({TUpdateStatus::usDeleted, {3, QVariant(), money(0), QVariant(), when}, {}});
    d.rows.push_back({TUpdateStatus::usUnmodified, {4, u"x"_s, money(1), QByteArray(""), when}, {}});

    const TDeltaPacket back = decodeDelta(encodeDelta(d));

    EXPECT_EQ(d.fields, back.fields);
    ASSERT_EQ(d.rows.size(), back.rows.size());
    for (size_t r = 0; r < d.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(d.rows[r].status, back.rows[r].status);
        expectSameChange(d.rows[r], back.rows[r]);
    }
    // A delta without rows is valid and must decode to none.
    EXPECT_TRUE(decodeDelta(encodeDelta(TDeltaPacket{d.fields, {}})).rows.empty());
}

TEST(DeltaPacket, RowsOfTheWrongWidthAreRefused)
{
    TDeltaPacket d;
    d.fields = changeFields();
    // Two old values and no new ones where there are five fields. The insert below does the same
    // with a single new value.
    d.rows = {{TUpdateStatus::usModified, {1, u"a"_s}, {}}};
    EXPECT_THROW(encodeDelta(d), EPacketError);
    d.rows = {{TUpdateStatus::usInserted, {}, {{true, 1}}}};
    EXPECT_THROW(encodeDelta(d), EPacketError);
}

TEST(ReconcilePacket, RoundTripsRefusedRows)
{
    TReconcilePacket p;
    p.fields = changeFields();
    // The three rows use the indexes 0, 5 and -1, so an index is data of its own and need not
    // match the row's position in this packet.
    p.rows.push_back({0, TUpdateKind::ukModify, u"Registro alterado por outro usuário."_s, 0,
                      u""_s, {1, u"Ana"_s, money(10000), QVariant(), QVariant()},
                      {{}, {true, u"Ana Maria"_s}, {}, {}, {}}});
    // The byte array is given its length because a lone NUL in a literal would otherwise count as
    // empty. The last field is unassigned although this is an insert.
    p.rows.push_back({5, TUpdateKind::ukInsert,
                      u"duplicar valor da chave viola a restrição de unicidade \"venda_pkey\""_s, 23505,
                      u"23505 venda_pkey"_s, {}, {{true, 2}, {true, u"B"_s}, {true, money(1)}, {true, QByteArray("\0", 1)}, {false, {}}}});
    // Both value lists are empty: a refusal can come back with its message and codes alone.
    p.rows.push_back({-1, TUpdateKind::ukDelete, u"Sem permissão"_s, -1, u""_s, {}, {}});

    const TReconcilePacket back = decodeReconcile(encodeReconcile(p));

    EXPECT_EQ(p.fields, back.fields);
    ASSERT_EQ(p.rows.size(), back.rows.size());
    for (size_t r = 0; r < p.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        EXPECT_EQ(p.rows[r].rowIndex, back.rows[r].rowIndex);
        EXPECT_EQ(p.rows[r].updateKind, back.rows[r].updateKind);
        EXPECT_EQ(p.rows[r].message, back.rows[r].message);
        EXPECT_EQ(p.rows[r].errorCode, back.rows[r].errorCode);
        EXPECT_EQ(p.rows[r].context, back.rows[r].context);
        expectSameChange(p.rows[r], back.rows[r]);
    }
}

TEST(ReconcilePacket, KindsOfPacketAreNotInterchangeable)
{
    TDataPacket data;
    data.fields = changeFields();
    // Same fields and no rows in each packet, so the kind of packet is what the decoders have to
    // object to.
    const QByteArray bytes = encodeDataPacket(data);
    EXPECT_THROW(decodeDelta(bytes), EPacketError);
    EXPECT_THROW(decodeReconcile(bytes), EPacketError);
    EXPECT_THROW(decodeDataPacket(encodeDelta(TDeltaPacket{data.fields, {}})), EPacketError);
}

// The row count is weighed against the smallest row the remaining bytes could hold, so a hostile
// count is refused by the header, before the rows are allocated.
TEST(BadPackets, RowCountIsBoundedInRowsOfTheSmallestSize)
{
    // The array comes in by value, so chopping it leaves the caller's packet alone. The count is
    // put back as eight bytes, lowest first: 11 becomes 0b followed by seven zeros.
    const auto withCount = [](QByteArray noRows, uint64_t count, const QByteArray& rows) -> QByteArray {
        noRows.chop(8); // the count closes a packet without rows
        for (int i = 0; i < 8; ++i)
            noRows.append(char(count >> (8 * i)));
        return noRows + rows;
    };
    const auto refusedByTheCount = [](auto decode, const QByteArray& bytes) {
        try {
            decode(bytes);
            ADD_FAILURE() << "decoded";
        } catch (const EPacketError& e) {
            // The message matters here, since running out of bytes while reading the rows would
            // also throw EPacketError. Only this text shows that the count itself was refused.
            EXPECT_TRUE(e.message().contains(u"linhas não cabem"_s)) << e.what();
        }
    };

    // 24 fields: a row of nulls is its three bytes of null flags.
    TDataPacket wide;
    for (int i = 0; i < 24; ++i)
        wide.fields.push_back(field(u"C%1"_s.arg(i), TFieldType::ftInteger));
    // 30 bytes make exactly ten rows of three bytes. Eleven rows would need 33, so a count of 11
    // must fail.
    const QByteArray nullRows(30, char(0xff));
    EXPECT_EQ(decodeDataPacket(withCount(encodeDataPacket(wide), 10, nullRows)).rows.size(), 10u);
    refusedByTheCount(decodeDataPacket, withCount(encodeDataPacket(wide), 11, nullRows));
    // The reader is only constructed and no row is read, so the check has to happen in its
    // constructor.
    refusedByTheCount([](const QByteArray& b) { TDataPacketReader r(b); }, withCount(encodeDataPacket(wide), 11, nullRows));

    // A delta row is at least its status and its presence flags.
    const TDeltaPacket delta{changeFields(), {}};
    // 20 bytes make ten rows of two bytes, one for the status and one for the flags of five
    // fields; eleven rows would need 22.
    const QByteArray emptyChanges(20, '\0');
    EXPECT_EQ(decodeDelta(withCount(encodeDelta(delta), 10, emptyChanges)).rows.size(), 10u);
    refusedByTheCount(decodeDelta, withCount(encodeDelta(delta), 11, emptyChanges));

    // A reconcile row is at least its index, kind, code, two empty texts and presence flags.
    const TReconcilePacket reconcile{changeFields(), {}};
    // 18 bytes are the smallest row here, so three rows take 54, and a fourth would need 72.
    const QByteArray emptyErrors(18 * 3, '\0');
    EXPECT_EQ(decodeReconcile(withCount(encodeReconcile(reconcile), 3, emptyErrors)).rows.size(), 3u);
    refusedByTheCount(decodeReconcile, withCount(encodeReconcile(reconcile), 4, emptyErrors));
}

// ---- malformed input ------------------------------------------------------------------------

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened is recorded as a failure, and the function still returns an
    // empty array, so the calling test runs on.
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return f.readAll();
}

QFileInfoList fixtureFiles(const QString& folder)
{
    QFileInfoList files;
    const QDir dir(PastaDadosTeste() + u'/' + folder);
    // An entry is either a file or a folder that holds input.bin. Sorting by name keeps the order
    // stable, which the seeded mutations need because they choose their file by index.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files.append(entry.isDir() ? QFileInfo(entry.filePath() + u"/input.bin"_s) : entry);
    return files;
}

// Each folder holds one corrupt packet; every decoder must refuse it with a clear message.
TEST(BadPackets, EveryDecoderRefusesEachCase)
{
    const QFileInfoList cases = fixtureFiles(u"bad_packets"_s);
    // A missing or empty folder gives an empty list, and without this check the test would pass
    // without having tried anything.
    ASSERT_FALSE(cases.isEmpty());
    for (const QFileInfo& input : cases) {
        SCOPED_TRACE(input.dir().dirName().toStdString());
        const QByteArray data = readFile(input.filePath());
        // Only EPacketError is caught; any other exception leaves the lambda and fails the test.
        const auto expectRefused = [&](auto decode) {
            try {
                decode(data);
                ADD_FAILURE() << "decoded without error";
            } catch (const EPacketError& e) {
                EXPECT_TRUE(e.message().startsWith(u"Pacote de dados inválido: "_s)) << e.what();
            }
        };
        expectRefused(decodeDataPacket);
        expectRefused(decodeDelta);
        expectRefused(decodeReconcile);
        expectRefused([](QByteArrayView d) {
            TDataPacketReader r(d);
            TPacketCell c;
            // The constructor reads the header only, so damage in the rows shows up only when the
            // reader goes all the way to the end.
            while (!r.atEnd())
                r.readCell(c);
        });
        expectRefused([](QByteArrayView d) {
            TDataPacketReader r(d);
            // The cells are sized from the header just read, which is the length readRow expects.
            std::vector<TPacketCell> cells(r.fields().size());
            while (!r.atEnd())
                r.readRow(cells.data());
        });
    }
}

TEST(BadPackets, EveryTruncationOfAValidPacketIsRefused)
{
    TDataPacket p;
    p.fields = changeFields();
    p.rows = {{1, u"Ação"_s, money(5), binary({0, 1}), QDateTime(QDate(2024, 1, 1), QTime(1, 0))},
              {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
    TDeltaPacket d{p.fields, {{TUpdateStatus::usModified, p.rows[0], {{}, {true, u"B"_s}, {}, {}, {}}}}};
    TReconcilePacket rc{p.fields, {{0, TUpdateKind::ukModify, u"erro"_s, 1, u"ctx"_s, p.rows[0], {}}}};
    // One packet of each kind, and each cut goes to all the decoders, so a cut packet of the wrong
    // kind must be refused just as well.
    const QByteArray packets[] = {encodeDataPacket(p), encodeDelta(d), encodeReconcile(rc)};
    for (const QByteArray& whole : packets) {
        // Starts at zero bytes and stops one short of the full size, as the complete packet is
        // valid.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            const QByteArrayView cut(whole.constData(), n);
            EXPECT_THROW(decodeDataPacket(cut), EPacketError) << n;
            EXPECT_THROW(
                {
                    TDataPacketReader r(cut);
                    std::vector<TPacketCell> cells(r.fields().size());
                    while (!r.atEnd())
                        r.readRow(cells.data());
                },
                EPacketError)
                << n;
            EXPECT_THROW(decodeDelta(cut), EPacketError) << n;
            EXPECT_THROW(decodeReconcile(cut), EPacketError) << n;
        }
    }
}

// The seed corpus of the fuzz target, and deterministic mutations of it, through the same entry
// point the fuzzer uses: no crash, nothing but EPacketError inside.
TEST(BadPackets, FuzzCorpusAndMutationsAreHandled)
{
    const QFileInfoList files = fixtureFiles(u"fuzz_corpus"_s);
    ASSERT_FALSE(files.isEmpty());
    std::vector<QByteArray> corpus;
    for (const QFileInfo& f : files) {
        corpus.push_back(readFile(f.filePath()));
        // Files named this way must also decode without error; the others are only fed to the fuzz
        // target.
        if (f.fileName().startsWith(u"valid_"_s)) {
            // The reference points into the vector and holds only until the next push_back, so it
            // is used up within this pass.
            const QByteArray& b = corpus.back();
            // The first four bytes select the decoder, with anything unrecognised going to
            // decodeReconcile. The minimum keeps the view inside a file shorter than four bytes.
            const QByteArrayView magic(b.constData(), std::min<qsizetype>(4, b.size()));
            SCOPED_TRACE(f.fileName().toStdString());
            if (magic == "ZDPK")
                EXPECT_NO_THROW(decodeDataPacket(b));
            else if (magic == "ZDLT")
                EXPECT_NO_THROW(decodeDelta(b));
            else
                EXPECT_NO_THROW(decodeReconcile(b));
        }
    }
    const auto feed = [](const QByteArray& b) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    };
    for (const QByteArray& b : corpus)
        EXPECT_NO_THROW(feed(b));

    // A fixed seed makes the rounds repeatable, because the standard defines the output of
    // mt19937. Adding or renaming a corpus file, or adding a call to rng, changes the inputs of
    // the rounds.
    std::mt19937 rng(20240501);
    // Values at the edges of 7, 8, 16, 31 and 32 bits, together with the field limit of 4096 and
    // one more, all likely to upset a length or a count.
    const uint32_t interesting[] = {0, 1, 0x7f, 0x80, 0xff, 0xffff, 0x7fffffff, 0x80000000u, 0xffffffffu, 4096, 4097};
    for (int round = 0; round < 4000; ++round) {
        // A copy, so the corpus stays as it was read for later rounds.
        QByteArray b = corpus[rng() % corpus.size()];
        const int edits = 1 + int(rng() % 4);
        // A truncation at position 0 leaves nothing, and the next edit would then take a remainder
        // by zero; hence the check for empty.
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            const qsizetype at = qsizetype(rng() % uint32_t(b.size()));
            switch (rng() % 5) {
            case 0: b[at] = char(b[at] ^ (1 << (rng() % 8))); break;
            case 1: b[at] = char(rng()); break;
            case 2: b.truncate(at); break;
            case 3: b.insert(at, char(rng())); break;
            default: {
                const uint32_t v = interesting[rng() % std::size(interesting)];
                // Overwrites up to four bytes, lowest first, and stops at the end of the array:
                // 4097 is written as 01 10 00 00.
                for (int k = 0; k < 4 && at + k < b.size(); ++k)
                    b[at + k] = char(v >> (8 * k));
            }
            }
        }
        // Stops at the first failing round and prints the input in hex, so that it can be fed in
        // again on its own.
        ASSERT_NO_THROW(feed(b)) << "round " << round << ": " << b.toHex().toStdString();
    }
}

} // namespace

// The rows of a delta and the values they carry are one allocation against the budget: each
// within it on its own is not enough.
TEST(BadPackets, DeltaRowsAndTheirValuesCountTogetherAgainstTheBudget)
{
    TDeltaPacket d;
    d.fields = {TPacketField{u"ID"_s, TFieldType::ftInteger}};
    for (int i = 0; i < 1000; ++i)
        d.rows.push_back({TUpdateStatus::usInserted, {}, {{true, i}}});
    const QByteArray bytes = encodeDelta(d);
    // Taken from sizeof so that the numbers follow the structs when these gain members or the
    // platform changes.
    const double rowsBytes = 1000.0 * sizeof(TDeltaRow), valuesBytes = 1000.0 * sizeof(TDeltaValue);
    // The budget is a setting shared with the other tests in the process, so the old value is kept
    // and put back before the expectations below.
    const qint64 before = packetMemoryBudget();
    setPacketMemoryBudget(qint64(std::max(rowsBytes, valuesBytes) + 1024));
    // Checks the setup itself: the first budget covers rows or values alone, with 1024 bytes to
    // spare, but must be less than both together, or the refusal would prove nothing.
    ASSERT_LT(std::max(rowsBytes, valuesBytes) + 1024, rowsBytes + valuesBytes);
    QString refused;
    try {
        decodeDelta(bytes);
    } catch (const EPacketError& e) {
        // Keeps the message for later. If decoding does not throw, the string stays empty and the
        // expectations at the end fail.
        refused = e.message();
    }
    // Exactly the sum has to be enough for decoding, so nothing beyond rows and values may push
    // this packet over the budget.
    setPacketMemoryBudget(qint64(rowsBytes + valuesBytes));
    const size_t decoded = decodeDelta(bytes).rows.size();
    setPacketMemoryBudget(before);
    EXPECT_TRUE(refused.startsWith(u"Pacote de dados grande demais: 1000 linhas"_s)) << refused.toStdString();
    EXPECT_TRUE(refused.contains(u"valores"_s)) << refused.toStdString();
    EXPECT_EQ(decoded, 1000u);
}
