/*
 * Exercises TClientDataSet from the outside: cursor moves, edits, the change log, indexes,
 * filters, clones, calculated fields and file packets. A typical test fills the five sample rows,
 * changes them through Edit or Append, the field setters and Post, then compares the visible IDs,
 * the change count or the delta with what it expects. Setters need an open edit or insert, and
 * fillSample leaves no pending changes behind. The apply and refresh tests replace the server with
 * a function and a stored packet, so a delta goes out, refusals come back and a handler decides
 * what happens to them. Tests share no datasets.
 */
#include "DataSetTestUtil.h"

#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <gtest/gtest.h>

namespace {
// The rows are picked for their edge cases: 3 has a null amount and date, 4 an empty but not null
// name, 1 and 5 share a date, and the names mix upper case, lower case and an accent. Amounts are
// in cents, so 1050 is 10.50. The expected ID lists in many tests depend on these values.
std::vector<TSampleRow> sampleRows()
{
    return {
        {1, u"Carla"_s, 1050, QDate(2024, 1, 10)},
        {2, u"ana"_s, 20, QDate(2024, 2, 1)},
        {3, u"Bruno"_s, std::nullopt, std::nullopt},
        {4, u""_s, 99999, QDate(2023, 12, 31)},
        {5, u"Álvaro"_s, 1, QDate(2024, 1, 10)},
    };
}
} // namespace

TEST(ClientDataSet, CursorWalksRecordsAndKeepsNullApartFromEmpty)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    // Moving back from the first record neither fails nor leaves it.
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    // Last sets Eof although the cursor stands on a real record, so a loop that starts here has to
    // walk back with Prior and test Bof.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 5);
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    // The result is the distance really moved: from record 5 there are four steps to record 1, so
    // asking for -10 gives -4. That the start was 5 also shows that the Next before it left the
    // cursor on the last record.
    EXPECT_EQ(ds.MoveBy(-10), -4);
    EXPECT_TRUE(ds.Bof());
    ds.setRecNo(3);
    EXPECT_TRUE(ds.FieldByName(u"NOME"_s).AsString() == u"Bruno"_s);
    // Null and empty must stay distinct: a null amount gives an invalid variant, while the empty
    // name of record 4 is a value and not null.
    EXPECT_TRUE(ds.FieldByName(u"VALOR"_s).IsNull());
    EXPECT_FALSE(ds.FieldByName(u"VALOR"_s).AsVariant().isValid());
    ds.setRecNo(4);
    EXPECT_FALSE(ds.FieldByName(u"NOME"_s).IsNull());
    EXPECT_TRUE(ds.FieldByName(u"NOME"_s).AsString().isEmpty());
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_THROW(ds.FieldByName(u"NADA"_s), EDatabaseError);

    // With no records both ends hold at once and the record number is 0. Reading a field still
    // works and gives null, but Delete has nothing to act on and throws.
    TClientDataSet empty;
    fillSample(empty, {});
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_TRUE(empty.FieldByName(u"ID"_s).IsNull());
    EXPECT_THROW(empty.Delete(), EDatabaseError);
}

TEST(ClientDataSet, CurrencyValuesAreExactAndTypedAccessorsConvert)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"V"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"F"_s, TFieldType::ftFloat);
    ds.FieldDefs().Add(u"D"_s, TFieldType::ftDateTime);
    ds.FieldDefs().Add(u"B"_s, TFieldType::ftBoolean);
    // 38 is the length of a GUID text with its hyphens and both braces.
    ds.FieldDefs().Add(u"G"_s, TFieldType::ftGuid, 38);
    ds.FieldDefs().Add(u"M"_s, TFieldType::ftWideMemo);
    ds.FieldDefs().Add(u"L"_s, TFieldType::ftLargeint);
    ds.FieldDefs().Add(u"S"_s, TFieldType::ftSmallint);
    ds.CreateDataSet();
    for (int i = 0; i < 10; ++i) {
        ds.Append();
        // A raw value of 1000 is 0.10, so ten of them add up to exactly one unit. Ten doubles of
        // 0.1 would add up to slightly less than 1.
        ds.FieldByName(u"V"_s).setAsCurrency(Currency::fromRaw(1000)); // 0.10
        ds.Post();
    }
    Currency sum;
    // The walk ends with Eof set and the cursor still on the tenth record, which is the one the
    // Edit below opens.
    for (ds.First(); !ds.Eof(); ds.Next())
        sum += ds.FieldByName(u"V"_s).AsCurrency();
    EXPECT_EQ(sum, Currency::fromUnits(1));

    ds.Edit();
    // Text is read with a point between thousands and a comma before the decimals. It is written
    // back without grouping: "1.234,56" becomes 123456 cents and then "1234,56".
    ds.FieldByName(u"V"_s).setAsString(u"1.234,56"_s);
    EXPECT_EQ(ds.FieldByName(u"V"_s).AsCurrency(), Currency::fromCents(123456));
    EXPECT_EQ(ds.FieldByName(u"V"_s).AsString(), u"1234,56"_s);
    ds.FieldByName(u"F"_s).setAsFloat(2.5);
    EXPECT_EQ(ds.FieldByName(u"F"_s).AsString(), u"2,5"_s);
    ds.FieldByName(u"D"_s).setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)));
    EXPECT_EQ(ds.FieldByName(u"D"_s).AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)));
    EXPECT_EQ(ds.FieldByName(u"D"_s).AsDate(), QDate(2024, 3, 5));
    ds.FieldByName(u"B"_s).setAsString(u"True"_s);
    EXPECT_TRUE(ds.FieldByName(u"B"_s).AsBoolean());
    ds.FieldByName(u"G"_s).setAsString(u"{1F63F1A9-989E-40EF-94A7-7542D2A26289}"_s);
    const QString memo = QString(100000, u'ç') + u"€"_s; // beyond the pool's text size, not Latin-1
    ds.FieldByName(u"M"_s).setAsString(memo);
    ds.FieldByName(u"L"_s).setAsLargeInt(Q_INT64_C(9000000000000));
    // 70000 does not fit a 16-bit integer, whose largest value is 32767. The refused setter throws
    // but leaves the edit open, so the Post below still goes through.
    EXPECT_THROW(ds.FieldByName(u"S"_s).setAsInteger(70000), EConvertError);
    EXPECT_THROW(ds.FieldByName(u"D"_s).setAsString(u"não é data"_s), EConvertError);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"M"_s).AsString(), memo);
    EXPECT_EQ(ds.FieldByName(u"L"_s).AsLargeInt(), Q_INT64_C(9000000000000));
    // The refused 70000 left no trace: the field is as null as it was before.
    EXPECT_TRUE(ds.FieldByName(u"S"_s).IsNull());
    EXPECT_EQ(ds.FieldByName(u"G"_s).AsString(), u"{1F63F1A9-989E-40EF-94A7-7542D2A26289}"_s);
}

TEST(ClientDataSet, ChangeLogFollowsEditsCancelsAndSavePoints)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    EXPECT_EQ(ds.ChangeCount(), 0);

    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Carlota"_s);
    // Cancel drops the edit before it reaches the change log, so the count stays 0 and the name
    // reads as fetched.
    ds.Cancel();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Carla"_s);

    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Carlota"_s);
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), TUpdateStatus::usModified);
    // The old value is the one from before the first change, and a new value is marked as assigned
    // just for a field that differs. This is how a caller tells "set to null" from "not touched".
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).OldValue().value.toString(), u"Carla"_s);
    EXPECT_TRUE(ds.FieldByName(u"NOME"_s).NewValue().assigned);
    EXPECT_FALSE(ds.FieldByName(u"VALOR"_s).NewValue().assigned); // not changed
    // Taken with one change logged, the first edit of record 1. What follows is undone by going
    // back to it.
    const int sp = ds.SavePoint();

    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Carol"_s);
    ds.Post();
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(6);
    ds.Post();
    EXPECT_FALSE(ds.FieldByName(u"NOME"_s).OldValue().assigned); // inserted: no old value
    ds.setRecNo(2);
    ds.Delete();
    // The count is of changed records, not of posts: record 1 was posted twice and counts once,
    // the inserted 6 and the deleted 2 make it three.
    EXPECT_EQ(ds.ChangeCount(), 3);
    EXPECT_EQ(ids(ds), (QList<int>{1, 3, 4, 5, 6}));

    // Going back undoes the second edit of record 1, the insert of 6 and the delete of 2, which
    // returns to its old place. The first edit was logged before the save point and remains, hence
    // a count of 1.
    ds.setSavePoint(sp);
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3, 4, 5}));
    // The test finds record 1 by its ID rather than relying on where the rollback left the cursor.
    ASSERT_TRUE(ds.Locate(u"ID"_s, 1));
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Carlota"_s); // the change before the save point stays
    // Old values are as fetched, not as of the save point.
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).OldValue().value.toString(), u"Carla"_s);

    // Inserted then deleted leaves nothing behind.
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(7);
    ds.Post();
    // Append and Post leave the cursor on the new record, so this deletes 7.
    ds.Delete();
    EXPECT_EQ(ds.ChangeCount(), 1);
    EXPECT_EQ(ds.Delta().rows.size(), 1u);

    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    ASSERT_TRUE(ds.Locate(u"ID"_s, 1));
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Carla"_s);
    // The log was just emptied, so a save point of 5 lies beyond it and is refused.
    EXPECT_THROW(ds.setSavePoint(5), EDatabaseError);
}

TEST(ClientDataSet, RevertRecordUndoesOnlyTheCurrentRecordAndMergeAcceptsAll)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.Edit();
    ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromUnits(7));
    ds.Post();
    // The first record keeps its own pending change, which must outlast the revert of the second
    // one.
    ds.Next();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Ana"_s);
    ds.Post();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Anabela"_s);
    ds.Post();
    // Both posts on record 2 go at once, back to the fetched "ana" and not to the "Ana" in
    // between. Record 1 is still changed, so the count is 1.
    ds.RevertRecord();
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"ana"_s);
    EXPECT_EQ(ds.UpdateStatus(), TUpdateStatus::usUnmodified);
    EXPECT_EQ(ds.ChangeCount(), 1);

    // Merging keeps the current values and makes them the new base: afterwards the old value of
    // the amount is 7 units too, no longer the 10.50 it was filled with.
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), Currency::fromUnits(7));
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).OldValue().value.value<Currency>(), Currency::fromUnits(7));
}

TEST(ClientDataSet, ServerValuesAreReadBackAtOnceAndLeaveNothingToSave)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.setRecNo(2);
    TField& valor = ds.FieldByName(u"VALOR"_s);
    // The values are written in browse state, with no Edit or Post around the call. Current and
    // old value change together, which is why no pending change results.
    ds.AtualizarValoresServidor({{&valor, QVariant::fromValue(Currency::fromUnits(36))}});
    // A second value computed from the first one sees it without moving the cursor.
    EXPECT_EQ(valor.AsCurrency(), Currency::fromUnits(36));
    // Depends on the call above being readable at once: 36 + 1 gives 37. If the field still
    // answered with the amount from before, the sum would be wrong.
    ds.AtualizarValoresServidor({{&valor, QVariant::fromValue(valor.AsCurrency() + Currency::fromUnits(1))}});
    EXPECT_EQ(valor.AsCurrency(), Currency::fromUnits(37));
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(valor.OldValue().value.value<Currency>(), Currency::fromUnits(37));
    // Leaving the record and coming back reads it afresh, so a value written just to the current
    // row's copy would fail here.
    ds.First();
    ds.setRecNo(2);
    EXPECT_EQ(valor.AsCurrency(), Currency::fromUnits(37));
}

TEST(ClientDataSet, StatusFilterShowsOnlyTheChosenKinds)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"X"_s);
    ds.Post(); // 1 modified
    ds.setRecNo(2);
    ds.Delete(); // 2 deleted
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(9);
    ds.Post(); // 9 inserted
    // A deleted record stays in the change log and can still be shown, but just on request: the
    // default set leaves out 2 while it shows unmodified, modified and inserted records together.
    struct Row { TUpdateStatusSet filter; QList<int> expected; };
    const Row rows[] = {
        {usbModified, {1}},
        {usbDeleted, {2}},
        {usbInserted, {9}},
        {usbModified | usbInserted, {1, 9}},
        {usbDefault, {1, 3, 4, 5, 9}},
    };
    for (const Row& r : rows) {
        ds.setStatusFilter(r.filter);
        EXPECT_EQ(ids(ds), r.expected) << r.filter;
    }
}

TEST(ClientDataSet, DeltaCarriesOldValuesAndOnlyChangedNewValues)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 20);
    ds.FieldDefs().Add(u"FOTO"_s, TFieldType::ftBlob);
    ds.CreateDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        ds.FieldByName(u"NOME"_s).setAsString(u"n%1"_s.arg(i));
        // The blobs have 10, 20 and 30 bytes, so that the limit of 15 set further down falls
        // between records 1 and 2.
        ds.FieldByName(u"FOTO"_s).setAsBytes(QByteArray(i * 10, 'x'));
        ds.Post();
    }
    // Makes the appended rows plain records. Without it the edit of record 1 would still count as
    // an insert, and deleting record 2 would cancel out its insert and vanish from the delta.
    ds.MergeChangeLog();
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"novo"_s);
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(4);
    ds.Post();

    // Three of the four records travel, since 3 was not touched. The values in a row follow the
    // field order, so index 0 is ID, 1 is NOME and 2 is FOTO.
    TDeltaPacket d = ds.Delta();
    ASSERT_EQ(d.rows.size(), 3u);
    ASSERT_EQ(d.fields.size(), 3u);
    EXPECT_EQ(d.rows[0].status, TUpdateStatus::usModified);
    EXPECT_EQ(d.rows[0].oldValues[1].toString(), u"n1"_s);
    EXPECT_TRUE(d.rows[0].newValues[1].assigned);
    EXPECT_EQ(d.rows[0].newValues[1].value.toString(), u"novo"_s);
    // The unchanged ID travels as an old value and is not marked as assigned among the new ones.
    EXPECT_FALSE(d.rows[0].newValues[0].assigned);
    EXPECT_FALSE(d.rows[0].newValues[2].assigned);
    EXPECT_FALSE(d.rows[0].oldValues[2].isValid()); // blobs left out unless asked for
    EXPECT_EQ(d.rows[1].status, TUpdateStatus::usDeleted);
    EXPECT_EQ(d.rows[1].oldValues[0].toInt(), 2);
    EXPECT_EQ(d.rows[2].status, TUpdateStatus::usInserted);
    EXPECT_TRUE(d.rows[2].newValues[0].assigned);
    EXPECT_EQ(d.rows[2].newValues[0].value.toInt(), 4);

    // Now blobs go along up to 15 bytes: the 10 bytes of record 1 are sent, while the 20 of record
    // 2 are left as an invalid value in their slot.
    ds.setIncludeBlobsInDelta(true, 15);
    d = ds.Delta();
    EXPECT_EQ(d.rows[0].oldValues[2].toByteArray(), QByteArray(10, 'x'));
    EXPECT_FALSE(d.rows[1].oldValues[2].isValid()); // 20 bytes: over the limit
}

namespace {
// A dataset whose "server" is a function, as a server-backed descendant would be.
class TFakeServerDataSet : public TClientDataSet
{
public:
    // Must be set before ApplyUpdates is called, as calling an empty std::function throws
    // std::bad_function_call.
    std::function<TReconcilePacket(const TDeltaPacket&)> server;
    // What the next fetch returns. Tests fill it from another dataset's Data() and replace it
    // before a Refresh to play a server whose records have changed.
    QByteArray packet;
    int fetches = 0;

protected:
    // Hands over the whole packet whatever count is asked for, and counts the call so that a test
    // can tell whether Open or Refresh really fetched.
    QByteArray DoGetRecords(int, int& recsOut) override
    {
        ++fetches;
        recsOut = -1;
        return packet;
    }
    // The error count is the number of refused rows in the answer, and ApplyUpdates passes it on
    // as its result. An answer without rows therefore means that the server accepted the whole
    // delta.
    TReconcilePacket DoApplyUpdates(const TDeltaPacket& delta, int, QVariant&, int& errorCount) override
    {
        TReconcilePacket r = server(delta);
        errorCount = int(r.rows.size());
        return r;
    }
};

// rowIndex is the position of the row in the delta, not a record number or an ID.
TReconcileRow refuse(int rowIndex, TUpdateKind kind, const QString& message)
{
    TReconcileRow r;
    r.rowIndex = rowIndex;
    r.updateKind = kind;
    r.message = message;
    return r;
}
} // namespace

TEST(ClientDataSet, ReconcileHandsEachRefusedRowToTheHandler)
{
    TFakeServerDataSet ds;
    ds.setName(u"cdsPessoa"_s);
    fillSample(ds, sampleRows());
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Carlota"_s);
    ds.Post(); // row 0: modify of 1
    ds.setRecNo(2);
    ds.Delete(); // row 1: delete of 2
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(8);
    ds.FieldByName(u"NOME"_s).setAsString(u"Oito"_s);
    ds.Post(); // row 2: insert of 8

    // The delta rows come in the order noted above, so the indexes 0, 1 and 2 stand for records 1,
    // 2 and 8.
    ds.server = [](const TDeltaPacket& d) {
        TReconcilePacket r;
        r.fields = d.fields;
        r.rows.push_back(refuse(0, TUpdateKind::ukModify, u"unq_pessoa_nome"_s));
        r.rows.push_back(refuse(1, TUpdateKind::ukDelete, u"fk_venda_pessoa"_s));
        r.rows.push_back(refuse(2, TUpdateKind::ukInsert, u"ValidationError: inválido"_s));
        return r;
    };
    struct Seen { TUpdateKind kind; QString message; QString name; QString oldNome; QString newNome; TReconcileAction proposed; };
    std::vector<Seen> seen;
    // The handler gets a small dataset r about the refused row, under the name of the dataset
    // being applied. On its first row both the old and the new values can be read, so they are
    // taken before r moves on. The action is read on entry too, to catch what is proposed before
    // the handler chooses.
    ds.OnReconcileError = [&](TClientDataSet& r, EReconcileError& e, TUpdateKind k, TReconcileAction& a) {
        Seen s{k, e.message(), r.Name(), r.FieldByName(u"NOME"_s).OldValue().value.toString(),
               r.FieldByName(u"NOME"_s).NewValue().value.toString(), a};
        if (k == TUpdateKind::ukModify) { // the second row holds the changed values
            r.Next();
            EXPECT_EQ(r.FieldByName(u"NOME"_s).AsString(), u"Carlota"_s);
        }
        seen.push_back(s);
        // raCancel gives up the change and raSkip leaves it pending, so of the three changes just
        // the delete of record 2 is undone.
        a = k == TUpdateKind::ukDelete ? TReconcileAction::raCancel : TReconcileAction::raSkip;
    };
    EXPECT_EQ(ds.ApplyUpdates(0), 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, TUpdateKind::ukModify);
    EXPECT_EQ(seen[0].message, u"unq_pessoa_nome"_s);
    EXPECT_EQ(seen[0].name, u"cdsPessoa"_s);
    EXPECT_EQ(seen[0].oldNome, u"Carla"_s);
    EXPECT_EQ(seen[0].newNome, u"Carlota"_s);
    EXPECT_EQ(seen[0].proposed, TReconcileAction::raAbort);
    EXPECT_EQ(seen[1].kind, TUpdateKind::ukDelete);
    EXPECT_EQ(seen[1].oldNome, u"ana"_s);
    EXPECT_EQ(seen[2].kind, TUpdateKind::ukInsert);
    EXPECT_EQ(seen[2].newNome, u"Oito"_s);
    // The cancelled delete is undone; the skipped changes stay for the next apply.
    EXPECT_EQ(ds.ChangeCount(), 2);
    // Record 2 comes back at its old place, not at the end.
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3, 4, 5, 8}));

    // A handler that raises stops the reconcile and the dataset keeps its changes.
    ds.OnReconcileError = [](TClientDataSet&, EReconcileError& e, TUpdateKind, TReconcileAction&) {
        throw EDatabaseError(u"mapeado: "_s + e.message());
    };
    // With the delete gone the delta has two rows, the modified 1 and the inserted 8, so index 1
    // is now the insert.
    ds.server = [](const TDeltaPacket& d) {
        TReconcilePacket r;
        r.fields = d.fields;
        r.rows.push_back(refuse(1, TUpdateKind::ukInsert, u"x"_s));
        return r;
    };
    // The handler's own exception reaches the caller of ApplyUpdates. Row 0 was not refused, yet
    // it stays pending as well: the count is still 2.
    EXPECT_THROW(ds.ApplyUpdates(0), EDatabaseError);
    EXPECT_EQ(ds.ChangeCount(), 2);

    // Accepted: everything merges.
    ds.server = [](const TDeltaPacket& d) { TReconcilePacket r; r.fields = d.fields; return r; };
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ids(ds), (QList<int>{1, 2, 3, 4, 5, 8}));
}

TEST(ClientDataSet, ASavedChangeKeepsTheViewsOfEveryCursorRight)
{
    TFakeServerDataSet ds;
    fillSample(ds, sampleRows());
    // An answer without rows refuses nothing, so each ApplyUpdates in this test succeeds.
    ds.server = [](const TDeltaPacket&) { return TReconcilePacket(); };
    ds.setFilter(u"ID < 5"_s);
    ds.setFiltered(true);
    TClientDataSet todos, pendentes, excluidos;
    // With true as the second argument the clone starts without the filter of ds, and so it goes
    // on showing record 5.
    todos.CloneCursor(ds, true);
    pendentes.setStatusFilter(usbModified | usbInserted);
    // The last argument lets the clone keep the status filter it was given before the call, so
    // that filter has to be set first.
    pendentes.CloneCursor(ds, false, true);
    excluidos.setStatusFilter(usbDeleted);
    excluidos.CloneCursor(ds, false, true);

    ASSERT_TRUE(ds.Locate(u"ID"_s, 3));
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Bruna"_s);
    ds.Post();
    ASSERT_TRUE(ds.Locate(u"ID"_s, 2));
    ds.Delete();
    ds.Append();
    // An ID of 0 passes the filter "ID < 5". As there is no index, the record still shows last, in
    // the order of insertion.
    ds.FieldByName(u"ID"_s).setAsInteger(0);
    ds.Post();
    // Puts the cursor on an edited record in the middle, so the checks after the save can tell
    // whether it stayed there.
    ASSERT_TRUE(ds.Locate(u"ID"_s, 3));
    EXPECT_EQ(ids(pendentes), (QList<int>{3, 0}));
    EXPECT_EQ(ids(excluidos), QList<int>{2});

    ASSERT_EQ(ds.ApplyUpdates(0), 0);
    // The saved ones are plain records now: the views of pending and deleted ones are empty, the
    // others show the same records, the cursor where it was, with the saved values.
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ids(ds), (QList<int>{1, 3, 4, 0}));
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 3);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Bruna"_s);
    EXPECT_EQ(ids(todos), (QList<int>{1, 3, 4, 5, 0}));
    EXPECT_TRUE(ids(pendentes).isEmpty());
    EXPECT_TRUE(ids(excluidos).isEmpty());

    // A record that was saved must be able to become pending again: the view of pending changes
    // goes from empty to 3, and merging empties it once more, this time without a server.
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Bruno"_s);
    ds.Post();
    EXPECT_EQ(ids(pendentes), QList<int>{3});
    ds.MergeChangeLog();
    EXPECT_TRUE(ids(pendentes).isEmpty());
    EXPECT_EQ(ids(ds), (QList<int>{1, 3, 4, 0}));
}

TEST(ClientDataSet, ReconcileActionsCorrectAbortAndMergeOnRequest)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    // Three pending changes give the delta rows 0, 1 and 2 for records 1, 2 and 3. The answer
    // below refuses the first two.
    for (int id : {1, 2, 3}) {
        ASSERT_TRUE(ds.Locate(u"ID"_s, id));
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(u"m%1"_s.arg(id));
        ds.Post();
    }
    (void)ds.Delta();
    TReconcilePacket answer;
    answer.rows.push_back(refuse(0, TUpdateKind::ukModify, u"a"_s));
    answer.rows.push_back(refuse(1, TUpdateKind::ukModify, u"b"_s));
    int calls = 0;
    // Last goes to the row with the changed values, and a correction is made by editing and
    // posting that row. The first call accepts the correction, the second gives up the reconcile,
    // which then returns false.
    ds.OnReconcileError = [&](TClientDataSet& r, EReconcileError&, TUpdateKind, TReconcileAction& a) {
        ++calls;
        r.Last();
        r.Edit();
        r.FieldByName(u"NOME"_s).setAsString(u"corrigido"_s);
        r.Post();
        a = calls == 1 ? TReconcileAction::raCorrect : TReconcileAction::raAbort;
    };
    // Asks for the changes that were not refused to be merged even though others were. This is why
    // record 3 ends up unmodified after an aborted reconcile.
    ds.MergeAcceptedOnError = true;
    EXPECT_FALSE(ds.Reconcile(answer));
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(ds.Locate(u"ID"_s, 1));
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"corrigido"_s);
    EXPECT_EQ(ds.UpdateStatus(), TUpdateStatus::usModified);
    ASSERT_TRUE(ds.Locate(u"ID"_s, 3)); // not refused: merged on request
    EXPECT_EQ(ds.UpdateStatus(), TUpdateStatus::usUnmodified);
    // Record 1 with its corrected name and record 2 with its refused change are still pending.
    EXPECT_EQ(ds.ChangeCount(), 2);

    TReconcilePacket bad;
    // Two changes are pending, so the delta has the rows 0 and 1. An index of 7 points outside it
    // and the answer is rejected as a bad packet.
    bad.rows.push_back(refuse(7, TUpdateKind::ukModify, u"x"_s));
    (void)ds.Delta();
    EXPECT_THROW(ds.Reconcile(bad), EPacketError);
}

TEST(ClientDataSet, EventsFireInOrderForInsertPostEditCancelDelete)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    QStringList log;
    // The name is captured by copy because the parameter is gone once the outer lambda returns.
    // The log is captured by reference and outlives the calls made in this test.
    auto rec = [&](const char* name) { return [&log, name](TDataSet&) { log << QString::fromLatin1(name); }; };
    ds.BeforeInsert = rec("BeforeInsert");
    ds.AfterInsert = rec("AfterInsert");
    // Fills the required ID, so the Post further down passes without any other value being set.
    ds.OnNewRecord = [&](TDataSet& d) {
        log << u"OnNewRecord"_s;
        d.FieldByName(u"ID"_s).setAsInteger(100);
    };
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeScroll = rec("BeforeScroll");
    ds.AfterScroll = rec("AfterScroll");

    ds.Append();
    EXPECT_FALSE(ds.Modified()); // defaults of the new record are not edits
    ds.Post();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    // An insert also moves the cursor, so the scroll events are nested in the insert events, and
    // the new record is set up before AfterInsert. Editing and cancelling in place does not
    // scroll, while a delete does.
    EXPECT_EQ(log, (QStringList{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s, u"AfterInsert"_s,
                                u"AfterScroll"_s, u"BeforePost"_s, u"AfterPost"_s, u"BeforeEdit"_s, u"AfterEdit"_s,
                                u"BeforeCancel"_s, u"AfterCancel"_s, u"BeforeDelete"_s, u"BeforeScroll"_s,
                                u"AfterDelete"_s, u"AfterScroll"_s}));

    // Scrolling away from an unmodified insert cancels it; from a modified edit, posts it.
    log.clear();
    ds.Append();
    // The ID set by OnNewRecord does not count as an edit, so leaving the record drops it. Five
    // records remain because the one posted earlier was deleted.
    ds.First();
    EXPECT_TRUE(log.contains(u"AfterCancel"_s));
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Z"_s);
    // Moving away posts the changed name, with no call to Post in sight: one pending change.
    ds.Next();
    EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST(ClientDataSet, PostChecksRequiredAndReadOnlyAndHonoursPostErrorActions)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.Append();
    // A failed Post leaves the insert open, so the caller can complete the record and post again
    // or cancel.
    EXPECT_THROW(ds.Post(), EDatabaseError); // ID required
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);

    int calls = 0;
    // The handler repairs the record and asks for a retry. The second attempt succeeds, so it is
    // called once.
    ds.OnPostError = [&](TDataSet& d, EDatabaseError&, TDataAction& a) {
        ++calls;
        d.FieldByName(u"ID"_s).setAsInteger(50);
        a = TDataAction::daRetry;
    };
    ds.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 50);

    // daAbort turns the error into EAbort, a different type from the error that was handed to the
    // handler.
    ds.OnPostError = [](TDataSet&, EDatabaseError&, TDataAction& a) { a = TDataAction::daAbort; };
    ds.Append();
    EXPECT_THROW(ds.Post(), EAbort);
    ds.Cancel();

    ds.FieldByName(u"NOME"_s).setReadOnly(true);
    ds.Edit();
    EXPECT_THROW(ds.FieldByName(u"NOME"_s).setAsString(u"x"_s), EDatabaseError);
    ds.Cancel();
    EXPECT_THROW(ds.FieldByName(u"ID"_s).setAsInteger(1), EDatabaseError); // browse state

    // A refusing OnValidate leaves the old value.
    ds.FieldByName(u"ID"_s).OnValidate = [](TField& f) {
        // While the event runs the field already answers with the new value, -1 here. Throwing
        // puts the old one back.
        if (f.AsInteger() < 0)
            throw EDatabaseError(u"negativo"_s);
    };
    ds.Edit();
    const int before = ds.FieldByName(u"ID"_s).AsInteger();
    EXPECT_THROW(ds.FieldByName(u"ID"_s).setAsInteger(-1), EDatabaseError);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), before);
    ds.Cancel();
}

// The required fields a post checks are told from the record's null bits: the first Null one in
// the fields' order is named, a read-only one is left to the rules, and the check follows the
// flags and the slots when they change (fields past a byte of the bitmap, a reordered structure).
TEST(ClientDataSet, PostNamesTheFirstNullRequiredFieldAsFlagsAndSlotsChange)
{
    TClientDataSet ds;
    // The test goes on using these pointers after the dataset is closed and rebuilt further down,
    // so the field objects must live through both.
    std::vector<TField*> campos;
    for (int i = 0; i < 12; ++i)
        campos.push_back(ds.CreateField(u"C%1"_s.arg(i), TFieldType::ftInteger));
    // Two of the required fields, 1 and 6, fall among the first eight, and two, 9 and 11, come
    // after them.
    const int obrigatorios[] = {1, 6, 9, 11};
    for (int i : obrigatorios)
        campos[size_t(i)]->setRequired(true);
    ds.CreateDataSet();
    // Which fields stay Null, and the field the post names (-1: it posts).
    const auto postar = [&](std::initializer_list<int> nulos) -> int {
        ds.Append();
        for (int i = 0; i < 12; ++i)
            if (std::find(nulos.begin(), nulos.end(), i) == nulos.end())
                campos[size_t(i)]->setAsInteger(i);
        try {
            ds.Post();
        } catch (const EDatabaseError& e) {
            // The failed insert has to be closed here, or the next call would start with it still
            // open.
            ds.Cancel();
            // The quotes are part of the search: without them C1 would also match a message about
            // C10 or C11.
            for (int i = 0; i < 12; ++i)
                if (e.message().contains(u"'C%1'"_s.arg(i)))
                    return i;
            // The post failed but its message named none of the fields. No case expects -2, so
            // this shows up as a failure.
            return -2;
        }
        return -1;
    };
    struct Caso
    {
        std::initializer_list<int> nulos;
        int nomeado;
    };
    // The case {11, 6} names 6, so what counts is the order of the fields and not that of the
    // list. In {0, 2, 10} none is required and the record posts.
    const Caso casos[] = {{{}, -1},      {{0, 2, 10}, -1}, {{1}, 1},  {{11}, 11},
                          {{9, 11}, 9},  {{11, 6}, 6},     {{0, 6, 9, 11}, 6}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.nulos)));
        EXPECT_EQ(postar(c.nulos), c.nomeado);
    }
    // The flags change while the dataset is open, and the very next post must go by them: 6 may
    // now be null and 10 may not.
    campos[6]->setRequired(false);
    campos[10]->setRequired(true);
    EXPECT_EQ(postar({6}), -1);
    EXPECT_EQ(postar({6, 10}), 10);
    // Read-only: the dataset does not refuse it.
    campos[10]->setReadOnly(true);
    EXPECT_EQ(postar({10}), -1);
    campos[10]->setReadOnly(false);
    EXPECT_EQ(postar({10}), 10);
    // The same fields over a structure in another order: their null bits moved.
    ds.Close();
    ds.FieldDefs().Clear();
    // The structure is built from C11 down to C0 while the field objects keep their order. With 1
    // and 10 both null the post must still name 1, although C10 now comes first in the structure.
    for (int i = 11; i >= 0; --i)
        ds.FieldDefs().Add(u"C%1"_s.arg(i), TFieldType::ftInteger);
    ds.CreateDataSet();
    EXPECT_EQ(postar({}), -1);
    EXPECT_EQ(postar({1, 10}), 1);
    EXPECT_EQ(postar({0, 2, 3, 4, 5, 6, 7, 8}), -1);
    EXPECT_EQ(postar({11}), 11);
}

TEST(ClientDataSet, IndexOrderHoldsUnderEditsAndTheCursorFollows)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    struct Row { const char16_t* fields; const char16_t* desc; const char16_t* ci; QList<int> expected; };
    // In the last row the null date of 3 comes first, then 4 with the oldest date, then 5 before
    // 1, which share a date and are ordered by ID downwards, then 2.
    const Row rows[] = {
        {u"NOME", u"", u"", {4, 3, 1, 2, 5}},         // ordinal: upper case before lower, Á last
        {u"NOME", u"", u"NOME", {4, 2, 3, 1, 5}},     // ignoring case
        {u"NOME", u"NOME", u"NOME", {5, 1, 3, 2, 4}}, // descending
        {u"VALOR", u"", u"", {3, 5, 2, 1, 4}},        // null first
        {u"DATA;ID", u"ID", u"", {3, 4, 5, 1, 2}},
    };
    for (const Row& r : rows) {
        ds.setIndexFieldNames(QString::fromUtf16(r.fields));
        ds.setIndexDescFields(QString::fromUtf16(r.desc));
        ds.setIndexCaseInsFields(QString::fromUtf16(r.ci));
        EXPECT_EQ(ids(ds), r.expected) << QString::fromUtf16(r.fields).toStdString();
    }
    ds.setIndexDescFields(QString());
    ds.setIndexCaseInsFields(QString());
    ds.setIndexFieldNames(u"ID"_s);
    ds.First();
    ds.Edit();
    // The key goes from 1 to 10, which moves the row from first to last. The cursor goes with it,
    // so the record number becomes 5 and the name is still Carla.
    ds.FieldByName(u"ID"_s).setAsInteger(10);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Carla"_s);
    ds.Append();
    // Append does not decide the place under an index: the ID of 0 puts the posted record first.
    ds.FieldByName(u"ID"_s).setAsInteger(0);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ids(ds), (QList<int>{0, 2, 3, 4, 5, 10}));
    // An unknown field is refused before anything is replaced, so the index on ID remains in
    // force.
    EXPECT_THROW(ds.setIndexFieldNames(u"NADA"_s), EDatabaseError);
    EXPECT_EQ(ds.IndexFieldNames(), u"ID"_s);
}

// Ordered by a text, rows sharing their first characters, Latin-1 and wider texts, empty texts,
// nulls and equal keys come out as a stable sort by code unit does it, ascending and descending.
TEST(ClientDataSet, TextIndexOrdersLikeAStableSortByCodeUnit)
{
    const std::optional<QString> nomes[] = {
        u"Abcd"_s, u"Abc"_s,   u"Abcde"_s, u"Abcd"_s, u""_s,      std::nullopt, u"Ωmega"_s, u"Abcé"_s,
        u"Abcf"_s, u"Ab"_s,    u"A"_s,     u"abcd"_s, u"Ωme"_s,   std::nullopt, u"Abcd\u0001"_s, u"Abcd z"_s,
        u"Zz"_s,   u"Abcé"_s, u"Ab\u00ff"_s, u"Ab\u0100"_s, u""_s, u"Abcd"_s};
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    ds.CreateDataSet();
    // The ID is the position in the list, so the IDs read back can be compared directly with a
    // sorted list of positions. A null name comes from leaving the field unset.
    for (int i = 0; i < int(std::size(nomes)); ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        if (nomes[i])
            ds.FieldByName(u"NOME"_s).setAsString(*nomes[i]);
        ds.Post();
    }
    for (const bool desc : {false, true}) {
        SCOPED_TRACE(desc ? "descending" : "ascending");
        QList<int> esperado;
        for (int i = 0; i < int(std::size(nomes)); ++i)
            esperado << i;
        // Two nulls count as equal and a null comes before any text. Descending turns the sign of
        // the comparison and not the finished list, so equal names keep the order of insertion
        // both ways.
        std::stable_sort(esperado.begin(), esperado.end(), [&](int a, int b) {
            const auto& x = nomes[a];
            const auto& y = nomes[b];
            const int c = !x || !y ? (!x == !y ? 0 : !x ? -1 : 1) : x->compare(*y, Qt::CaseSensitive);
            return desc ? c > 0 : c < 0;
        });
        ds.setIndexFieldNames(QString());
        ds.setIndexDescFields(desc ? u"NOME"_s : QString());
        ds.setIndexFieldNames(u"NOME"_s);
        EXPECT_EQ(ids(ds), esperado);
    }
}

// Rows of equal index keys keep their places when an edit leaves the keys alone: walking the index
// and editing each row visits every row once.
TEST(ClientDataSet, EditingRowsOfEqualKeysWhileWalkingVisitsEachOnce)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.setIndexFieldNames(u"DATA"_s);
    // By date the order is 3, 4, 1, 5, 2, where 1 and 5 have the same key. Were an edited row put
    // behind its equals, 1 would land after 5 and the walk would go wrong.
    const QList<int> antes = ids(ds);
    QList<int> vistos;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        vistos << ds.FieldByName(u"ID"_s).AsInteger();
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(u"x"_s);
        ds.Post();
    }
    EXPECT_EQ(vistos, antes);
    EXPECT_EQ(ids(ds), antes);
    // A key that changes still moves the row.
    ds.First();
    ds.Edit();
    // The row moved is 3, whose null date sorted first. With a date in 2030 it must sort last.
    ds.FieldByName(u"DATA"_s).setAsDate(QDate(2030, 1, 1));
    ds.Post();
    EXPECT_EQ(ids(ds).last(), antes.first());
}

TEST(ClientDataSet, LocateHonoursOptionsWithAndWithoutIndex)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    struct Row { const char16_t* fields; QVariant values; TLocateOptions options; int expected; };
    // An expected value of -1 means not found. The options decide on case and prefix, a null value
    // finds the null amount of 3, and the text "10.50", with a point, finds 1050 cents. The last
    // row has a date and an ID that both exist but not in the same record.
    const Row rows[] = {
        {u"NOME", QVariant(u"ana"_s), 0, 2},
        {u"NOME", QVariant(u"ANA"_s), 0, -1},
        {u"NOME", QVariant(u"ANA"_s), loCaseInsensitive, 2},
        {u"NOME", QVariant(u"Br"_s), loPartialKey, 3},
        {u"NOME", QVariant(u"br"_s), loPartialKey, -1},
        {u"NOME", QVariant(u"br"_s), loPartialKey | loCaseInsensitive, 3},
        {u"NOME", QVariant(u""_s), 0, 4},
        {u"VALOR", QVariant(), 0, 3},  // null finds the null
        {u"VALOR", QVariant(u"10.50"_s), 0, 1},
        {u"DATA;VALOR", QVariant(QVariantList{QDate(2024, 1, 10), QVariant::fromValue(Currency::fromCents(1))}), 0, 5},
        {u"DATA;ID", QVariant(QVariantList{QDate(2024, 1, 10), 2}), 0, -1},
    };
    // The answers must be the same whichever index is active: none, one on the searched field, one
    // that ignores case, and ones on other fields.
    for (const char16_t* index : {u"", u"NOME", u"NOME;ID", u"VALOR", u"DATA;VALOR"}) {
        ds.setIndexFieldNames(QString::fromUtf16(index));
        ds.setIndexCaseInsFields(QString::fromUtf16(index) == u"NOME;ID"_s ? u"NOME"_s : QString());
        for (const Row& r : rows) {
            // Starting from the end makes sure that the search also finds records before the
            // cursor.
            ds.Last();
            const bool found = ds.Locate(QString::fromUtf16(r.fields), r.values, r.options);
            EXPECT_EQ(found, r.expected >= 0) << QString::fromUtf16(index).toStdString() << " / "
                                              << QString::fromUtf16(r.fields).toStdString() << " " << r.values.toString().toStdString();
            if (found) {
                EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), r.expected);
            }
        }
    }
    ds.setIndexFieldNames(QString());
    ds.First();
    EXPECT_EQ(ds.Lookup(u"ID"_s, 3, u"NOME"_s).toString(), u"Bruno"_s);
    // With several result fields the answer is a list in the order they were named.
    const QVariantList two = ds.Lookup(u"ID"_s, 2, u"NOME;DATA"_s).toList();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].toDate(), QDate(2024, 2, 1));
    EXPECT_FALSE(ds.Lookup(u"ID"_s, 99, u"NOME"_s).isValid());
    EXPECT_EQ(ds.RecNo(), 1); // Lookup does not move
    // Two key fields with a single value do not match up, and the call is refused rather than
    // searching by the first one.
    EXPECT_THROW(ds.Locate(u"ID;NOME"_s, 1), EDatabaseError);
}

TEST(ClientDataSet, LocateOnTheCurrentRowLeavesTheEndsOfAWalk)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    int scrolls = 0;
    ds.AfterScroll = [&](TDataSet&) { ++scrolls; };
    // Walked past the last row: a loop `while (!Eof())` after the locate must see that row.
    while (!ds.Eof())
        ds.Next();
    // The cursor already stands on record 5, so there is no move. Eof must be cleared all the
    // same.
    ASSERT_TRUE(ds.Locate(u"ID"_s, 5));
    EXPECT_FALSE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
    ds.First();
    ds.Prior();
    ASSERT_TRUE(ds.Bof());
    // The walk above scrolled, so the count starts again and covers just the Locate that follows.
    scrolls = 0;
    ASSERT_TRUE(ds.Locate(u"ID"_s, 1));
    EXPECT_FALSE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(scrolls, 0); // it did not move
    // A search without a result leaves the cursor where it was, on record 1.
    EXPECT_FALSE(ds.Locate(u"ID"_s, 99));
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 1);
}

TEST(ClientDataSet, ClonesShareRecordsAndSeeEachOthersEdits)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.setIndexFieldNames(u"NOME"_s);
    ds.setFilter(u"ID < 5"_s);
    ds.setFiltered(true);

    TClientDataSet same, fresh;
    // With false the clone takes over the index and the filter of ds. With true it starts without
    // either, so it shows the five records in the order of insertion.
    same.CloneCursor(ds, false);
    fresh.CloneCursor(ds, true);
    EXPECT_EQ(ids(same), ids(ds));
    EXPECT_EQ(ids(fresh), (QList<int>{1, 2, 3, 4, 5}));

    ASSERT_TRUE(fresh.Locate(u"ID"_s, 2));
    fresh.Edit();
    fresh.FieldByName(u"NOME"_s).setAsString(u"Zélia"_s);
    fresh.Post();
    ASSERT_TRUE(ds.Locate(u"ID"_s, 2));
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Zélia"_s);
    // Under the filter the order by name is 4, 3, 1 and then 2, as "Zélia" now sorts last. The
    // edit was made through another cursor, yet the index of ds was updated.
    EXPECT_EQ(ds.RecNo(), 4); // moved to its place in the clone's order
    EXPECT_EQ(ds.ChangeCount(), 1);

    fresh.Append();
    fresh.FieldByName(u"ID"_s).setAsInteger(0);
    fresh.FieldByName(u"NOME"_s).setAsString(u"A"_s);
    fresh.Post();
    EXPECT_EQ(ids(same), (QList<int>{4, 0, 3, 1, 2})); // "" sorts before "A"
    ASSERT_TRUE(ds.Locate(u"ID"_s, 3));
    ds.Delete();
    EXPECT_FALSE(fresh.Locate(u"ID"_s, 3));
    // The change log is shared too: cancelling through ds also undoes the edit and the insert made
    // through fresh.
    ds.CancelUpdates();
    EXPECT_EQ(ids(fresh), (QList<int>{1, 2, 3, 4, 5}));

    TClientDataSet copy;
    // Unlike a clone, a copy has its own records, so editing it leaves no change in ds.
    copy.CopyDataFrom(ds);
    copy.Edit();
    copy.FieldByName(u"NOME"_s).setAsString(u"só na cópia"_s);
    copy.Post();
    EXPECT_EQ(copy.RecordCount(), 5);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(ClientDataSet, BookmarksSurviveOtherChangesAndDieWithTheirRecord)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.setRecNo(3);
    const TBookmark b3 = ds.GetBookmark();
    ds.setRecNo(5);
    const TBookmark b5 = ds.GetBookmark();
    EXPECT_LT(ds.CompareBookmarks(b3, b5), 0);
    ds.First();
    // Record 3 is now the second one. The bookmark still finds it, so it is tied to the record and
    // not to its number.
    ds.Delete();
    ds.GotoBookmark(b3);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 3);
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(b3));
    EXPECT_THROW(ds.GotoBookmark(b3), EDatabaseError);
    EXPECT_TRUE(ds.BookmarkValid(b5));
    EXPECT_FALSE(ds.BookmarkValid(TBookmark()));
}

TEST(ClientDataSet, CalculatedLookupAndInternalCalcFields)
{
    TClientDataSet cidades;
    cidades.FieldDefs().Add(u"COD"_s, TFieldType::ftInteger);
    cidades.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 30);
    cidades.CreateDataSet();
    for (auto [c, n] : {std::pair{1, u"Recife"_s}, std::pair{2, u"Natal"_s}}) {
        cidades.Append();
        cidades.FieldByName(u"COD"_s).setAsInteger(c);
        cidades.FieldByName(u"NOME"_s).setAsString(n);
        cidades.Post();
    }

    TClientDataSet ds;
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    ds.CreateField(u"COD_CIDADE"_s, TFieldType::ftInteger);
    ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    TField* dobro = ds.CreateField(u"DOBRO"_s, TFieldType::ftCurrency, 0, TFieldKind::fkCalculated);
    TField* cidade = ds.CreateField(u"CIDADE"_s, TFieldType::ftString, 30, TFieldKind::fkLookup);
    cidade->LookupDataSet = &cidades;
    // The value of COD_CIDADE is searched for in COD of the other dataset, and NOME of the record
    // found is the result: 2 gives Natal.
    cidade->KeyFields = u"COD_CIDADE"_s;
    cidade->LookupKeyFields = u"COD"_s;
    cidade->LookupResultField = u"NOME"_s;
    TField* total = ds.CreateField(u"TOTAL"_s, TFieldType::ftCurrency, 0, TFieldKind::fkInternalCalc);
    int internalPhases = 0;
    // The event runs in two phases told apart by the state: internally calculated fields are set
    // in dsInternalCalc, the other calculated ones outside it. The handler has to set each field
    // in its own phase.
    ds.OnCalcFields = [&](TDataSet& d) {
        if (d.State() == TDataSetState::dsInternalCalc) {
            ++internalPhases;
            total->setAsCurrency(d.FieldByName(u"VALOR"_s).AsCurrency() * 3);
        } else {
            dobro->setAsCurrency(d.FieldByName(u"VALOR"_s).AsCurrency() * 2);
        }
    };
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(1);
    ds.FieldByName(u"COD_CIDADE"_s).setAsInteger(2);
    ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(150));
    EXPECT_EQ(dobro->AsCurrency(), Currency::fromCents(300)); // recalculated while editing
    ds.Post();
    // Setting three fields did not run the internal phase three times. It ran once for the whole
    // insert.
    EXPECT_EQ(internalPhases, 1);
    EXPECT_EQ(cidade->AsString(), u"Natal"_s);
    EXPECT_EQ(total->AsCurrency(), Currency::fromCents(450));
    EXPECT_EQ(ds.Lookup(u"ID"_s, 1, u"CIDADE"_s).toString(), u"Natal"_s);
    EXPECT_FALSE(ds.Delta().rows.empty());
    // Three of the six fields are data. The calculated, the lookup and the internally calculated
    // one are left out of the delta.
    EXPECT_EQ(ds.Delta().fields.size(), 3u); // calculated fields do not travel
    // A calculated field can be written by the event but not by a caller from outside.
    EXPECT_THROW(dobro->setAsCurrency(Currency()), EDatabaseError);
}

TEST(ClientDataSet, DisableControlsSilencesViewsAndResetsOnceAtTheEnd)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    std::vector<TDataEvent> events;
    ds.addDataObserver([&](TDataEvent e, int) { events.push_back(e); });
    ds.DisableControls();
    // The calls nest: the first EnableControls below still leaves the views silent, and the second
    // one sends a single event in place of those held back.
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.Next();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"x"_s);
    ds.Post();
    ds.EnableControls();
    EXPECT_TRUE(events.empty());
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], TDataEvent::deDataSetChange);
}

TEST(ClientDataSet, PacketsRoundTripThroughFilesAndAppend)
{
    TClientDataSet ds;
    fillSample(ds, sampleRows());
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"Ünïcödé €"_s);
    ds.Post();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"cache.bin"_s);
    ds.SaveToFile(file);

    TClientDataSet back;
    back.LoadFromFile(file);
    ASSERT_EQ(back.FieldCount(), 4);
    EXPECT_EQ(back.Fields(1)->Size(), 40);
    EXPECT_TRUE(back.Fields(0)->Required());
    // The saved packet carries the current values, including the edited name, but not the change
    // as pending.
    EXPECT_EQ(back.ChangeCount(), 0);
    ASSERT_EQ(back.RecordCount(), 5);
    // Both cursors advance together and just the first is tested for the end, which is why the
    // record counts are asserted beforehand.
    for (ds.First(), back.First(); !ds.Eof(); ds.Next(), back.Next())
        for (int i = 0; i < ds.FieldCount(); ++i) {
            EXPECT_EQ(back.Fields(i)->IsNull(), ds.Fields(i)->IsNull());
            EXPECT_EQ(back.Fields(i)->AsString(), ds.Fields(i)->AsString());
        }

    // The same five records are added once more, repeated IDs included, and they count as fetched
    // rather than as inserted.
    back.AppendData(ds.Data());
    EXPECT_EQ(back.RecordCount(), 10);
    EXPECT_EQ(back.ChangeCount(), 0);
    TClientDataSet other;
    other.FieldDefs().Add(u"X"_s, TFieldType::ftInteger);
    other.CreateDataSet();
    // A packet with other fields cannot be appended.
    EXPECT_THROW(back.AppendData(other.Data()), EDatabaseError);
    EXPECT_THROW(back.LoadFromFile(dir.filePath(u"nao-existe"_s)), EDatabaseError);
}

TEST(ClientDataSet, OpenFetchesThroughTheProviderHookAndRefreshNeedsNoPendingChanges)
{
    TClientDataSet source;
    fillSample(source, sampleRows());
    TFakeServerDataSet ds;
    ds.packet = source.Data();
    ds.Open();
    EXPECT_EQ(ds.fetches, 1);
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.setRecNo(2);
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"pendente"_s);
    ds.Post();
    // Reading again would lose the edit not yet applied, so it is refused until the changes are
    // cancelled.
    EXPECT_THROW(ds.Refresh(), EDatabaseError);
    ds.CancelUpdates();
    source.Last();
    source.Delete();
    source.MergeChangeLog();
    ds.packet = source.Data();
    ds.Refresh();
    EXPECT_EQ(ds.fetches, 2);
    EXPECT_EQ(ds.RecordCount(), 4);
    // The cursor keeps its place over the refresh, as its record is still there.
    EXPECT_EQ(ds.RecNo(), 2);

    TClientDataSet none;
    none.FieldDefs().Add(u"X"_s, TFieldType::ftInteger);
    // A definition of fields alone does not open a plain dataset, which has no packet to fetch
    // from. It needs CreateDataSet, and after the failure it stays closed.
    EXPECT_THROW(none.Open(), EDatabaseError);
    EXPECT_FALSE(none.Active());
}

TEST(ClientDataSet, RefreshComputesTheInternallyCalculatedFieldsOfTheRowsReadAgain)
{
    TClientDataSet source;
    source.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    source.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    source.CreateDataSet();
    for (int i = 1; i <= 2; ++i) {
        source.Append();
        source.FieldByName(u"ID"_s).setAsInteger(i);
        source.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(100 * i));
        source.Post();
    }
    source.MergeChangeLog();
    TFakeServerDataSet ds;
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    TField* valor = ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    TField* dobro = ds.CreateField(u"DOBRO"_s, TFieldType::ftCurrency, 0, TFieldKind::fkInternalCalc);
    ds.OnCalcFields = [&](TDataSet& d) {
        if (d.State() == TDataSetState::dsInternalCalc)
            dobro->setAsCurrency(valor->AsCurrency() * 2);
    };
    ds.packet = source.Data();
    ds.Open();
    ds.Last();
    // Opening computes the field for the fetched rows: 200 cents doubled are 400.
    EXPECT_EQ(dobro->AsCurrency(), Currency::fromCents(400));
    source.First();
    source.Edit();
    source.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(500));
    source.Post();
    source.MergeChangeLog();
    ds.packet = source.Data();
    ds.Refresh();
    ds.First();
    // The row was not edited in ds, so the new 1000 can come just from a calculation made during
    // the refresh: 500 cents doubled. The other row is read again unchanged and keeps 400.
    EXPECT_EQ(dobro->AsCurrency(), Currency::fromCents(1000));
    ds.Last();
    EXPECT_EQ(dobro->AsCurrency(), Currency::fromCents(400));
}
