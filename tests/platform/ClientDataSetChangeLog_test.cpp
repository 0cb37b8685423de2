/*
 * Builds datasets whose values follow from the record number, edits them in scripted steps and
 * checks what the change log gives back. criarComLog comes first and merges its own inserts, so
 * the state it leaves counts as fetched. The undo tests take a snapshot with fotografarLog beside
 * the save point of the same moment, then go back and compare. Steps are closures that take the
 * dataset, so one list can be run again after an undo. The other tests read the delta packet, or
 * compare the dataset's own answer about edited fields with a slow comparison of values.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// Repeated edits of the same records, undone by save point, by record and all at once: every
// value, status and delta must come back exactly as it was at each step, in narrow records and in
// wide mostly-null ones (kept packed), with texts kept in their slot, in the pool and in UTF-16.
namespace {

// Fetched records get the IDs 1 to 80, so inserts can use 100 and 1000 without meeting one of
// them.
constexpr int LinhasLog = 80;
// More extra fields than records: in a wide dataset record 6 fills E6 alone and its other 149
// extra fields stay null.
constexpr int ExtrasLog = 150;

// maisTipos adds a UTF-16 text, a floating-point and a Boolean field.
void criarComLog(TClientDataSet& ds, bool largo, bool maisTipos = false)
{
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"CURTO"_s, TFieldType::ftString, 10);
    ds.FieldDefs().Add(u"LONGO"_s, TFieldType::ftString, 200);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"QUANDO"_s, TFieldType::ftDateTime);
    ds.FieldDefs().Add(u"FOTO"_s, TFieldType::ftBlob);
    if (maisTipos) {
        ds.FieldDefs().Add(u"LARGO"_s, TFieldType::ftWideString, 60);
        ds.FieldDefs().Add(u"TAXA"_s, TFieldType::ftFloat);
        ds.FieldDefs().Add(u"ATIVO"_s, TFieldType::ftBoolean);
    }
    if (largo)
        for (int i = 0; i < ExtrasLog; ++i)
            ds.FieldDefs().Add(u"E%1"_s.arg(i), TFieldType::ftString, 30);
    ds.CreateDataSet();
    for (int r = 1; r <= LinhasLog; ++r) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(r);
        ds.FieldByName(u"CURTO"_s).setAsString(u"c%1"_s.arg(r));
        ds.FieldByName(u"LONGO"_s).setAsString(u"um texto comprido o bastante para o pool, linha %1"_s.arg(r));
        // Record 1 gets 101 cents and record 3 gets 303. The tests spell out these results by
        // hand, so a change to any formula in this loop must be carried over to them.
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(r * 101));
        ds.FieldByName(u"QUANDO"_s).setAsDateTime(QDateTime(QDate(2027, 3, 1).addDays(r), QTime(8, r % 60)));
        // Odd records get a blob as long as their number, even ones keep a null, so both starting
        // states are there to edit.
        if (r % 2)
            ds.FieldByName(u"FOTO"_s).setAsBytes(QByteArray(r, 'f'));
        if (largo)
            ds.FieldByName(u"E%1"_s.arg(r % ExtrasLog)).setAsString(u"extra %1"_s.arg(r));
        if (maisTipos) {
            ds.FieldByName(u"LARGO"_s).setAsString(u"ação nº %1 — ok"_s.arg(r));
            ds.FieldByName(u"TAXA"_s).setAsFloat(r * 0.5);
            ds.FieldByName(u"ATIVO"_s).setAsBoolean(r % 2 == 0);
        }
        ds.Post();
    }
    // The rows were appended and so are logged as inserts. Merging turns them into the fetched
    // state; without it each record would read as usInserted and have no old values to compare
    // with.
    ds.MergeChangeLog();
    ds.setIncludeBlobsInDelta(true);
}

// Everything a reader of the change log sees: each record's values, status and old values, the
// count of changes and the delta as it would be sent.
struct TFotoLog
{
    // Keyed by ID and not by position, so two snapshots can be compared record by record even when
    // the records come in another order.
    std::map<int, std::vector<QVariant>> valores, antigos;
    std::map<int, TUpdateStatus> status;
    int mudancas = 0;
    QByteArray delta;
    bool operator==(const TFotoLog&) const = default;
};

// The cursor is moved and not put back, so a step that follows has to locate its record first. IDs
// must be unique, as two records with one ID would be run together under the same key.
TFotoLog fotografarLog(TClientDataSet& ds)
{
    TFotoLog f;
    const TUpdateStatusSet antes = ds.StatusFilter();
    // Deleted records are shown as well, since their status and old values are part of what an
    // undo has to restore. The caller's filter is put back after the loop.
    ds.setStatusFilter(usbDefault | usbDeleted);
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int id = ds.FieldByName(u"ID"_s).AsInteger();
        for (int i = 0; i < ds.FieldCount(); ++i) {
            f.valores[id].push_back(ds.Fields(i)->Value());
            f.antigos[id].push_back(ds.Fields(i)->OldValue().value);
        }
        f.status[id] = ds.UpdateStatus();
    }
    ds.setStatusFilter(antes);
    f.mudancas = ds.ChangeCount();
    f.delta = encodeDelta(ds.Delta());
    return f;
}

// Returns void because ASSERT_TRUE needs that. A failed search leaves this function but not its
// caller, which goes on with the record that is current.
void irParaId(TClientDataSet& ds, int id) { ASSERT_TRUE(ds.Locate(u"ID"_s, id)) << id; }

// One complete edit, from search to Post. The callback gets no argument and writes through the
// dataset that its caller captured, which must be this same one.
void editarRegistro(TClientDataSet& ds, int id, const std::function<void()>& valores)
{
    irParaId(ds, id);
    ds.Edit();
    valores();
    ds.Post();
}

// The steps: edits of one record again and again (a field changed and put back, nulls, texts
// moving between the slot and the pool), an edit that changes nothing, an insert edited after,
// a delete after an edit, a plain delete.
std::vector<std::function<void(TClientDataSet&)>> passosDoLog(bool largo)
{
    std::vector<std::function<void(TClientDataSet&)>> p;
    // Captured by value in the steps below, because they outlive this function. Their inner
    // lambdas may capture by reference, as editarRegistro calls them before it returns.
    const auto f = [](TClientDataSet& ds, const char* n) -> TField& { return ds.FieldByName(QString::fromLatin1(n)); };
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "CURTO").setAsString(u"alterado"_s);
            f(ds, "LONGO").setAsString(u"outro texto comprido, agora com mais palavras do que antes"_s);
        });
    });
    // A second edit of record 1 in other fields, so undoing it must leave the texts of the first
    // one in place.
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "VALOR").setAsCurrency(Currency::fromCents(-5));
            f(ds, "QUANDO").setAsDateTime(f(ds, "QUANDO").AsDateTime().addDays(1));
        });
    });
    // CURTO returns to its fetched "c1" while VALOR and QUANDO stay changed, so the record is
    // still modified although one of its fields no longer differs.
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "CURTO").setAsString(u"c1"_s);
            f(ds, "LONGO").Clear();
        });
    });
    // Posts without a write. Whatever status and count this gives, the snapshot records them and
    // the undo must reproduce them.
    p.push_back([](TClientDataSet& ds) { editarRegistro(ds, 2, [] {}); });
    p.push_back([f](TClientDataSet& ds) {
        ds.Append();
        f(ds, "ID").setAsInteger(100);
        f(ds, "CURTO").setAsString(u"novo"_s);
        ds.Post();
    });
    // Edits the record inserted one step earlier. Going back by one step must bring back "novo"
    // and the null blob, not remove the record.
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 100, [&] {
            f(ds, "CURTO").setAsString(u"novíssimo"_s);
            f(ds, "FOTO").setAsBytes(QByteArray("foto nova"));
        });
    });
    // The blob grows from 3 bytes to 300, and the text has characters outside Latin-1 in a field
    // that held plain text before.
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 3, [&] {
            f(ds, "FOTO").setAsBytes(QByteArray(300, 'z'));
            f(ds, "LONGO").setAsString(u"ação — em UTF-16 ✓"_s);
        });
    });
    // Record 3 was edited in the step before, so undoing the delete must bring back the edited
    // values and not the fetched ones.
    p.push_back([](TClientDataSet& ds) {
        irParaId(ds, 3);
        ds.Delete();
    });
    p.push_back([](TClientDataSet& ds) {
        irParaId(ds, 4);
        ds.Delete();
    });
    p.push_back([](TClientDataSet& ds) {
        editarRegistro(ds, 5, [&] {
            // Starts at 1 to keep ID, by which the record is found and filed in the snapshot.
            for (int i = 1; i < ds.FieldCount(); ++i)
                ds.Fields(i)->Clear();
        });
    });
    // The fourth edit of record 1: VALOR is back at its fetched 101 cents, LONGO goes from null to
    // a short text, and CURTO takes exactly its 10 characters.
    p.push_back([f](TClientDataSet& ds) {
        editarRegistro(ds, 1, [&] {
            f(ds, "CURTO").setAsString(u"dez letras"_s);
            f(ds, "LONGO").setAsString(u"de novo"_s);
            f(ds, "VALOR").setAsCurrency(Currency::fromCents(101));
        });
    });
    if (largo)
        p.push_back([](TClientDataSet& ds) {
            // Record 6 came with E6 filled and E77 null, so this edit empties one packed field and
            // fills another. The next one changes the field just filled.
            editarRegistro(ds, 6, [&] {
                ds.FieldByName(u"E6"_s).Clear();
                ds.FieldByName(u"E77"_s).setAsString(u"preenchido depois"_s);
            });
            editarRegistro(ds, 6, [&] { ds.FieldByName(u"E77"_s).setAsString(u"e mudado"_s); });
        });
    return p;
}

// What each field of the edit reads as changed, from its values: a record inserted since the
// fetch has every filled field changed.
std::vector<bool> esperadosPorValor(TClientDataSet& ds)
{
    std::vector<bool> r;
    // An inserted record has no fetched values, so a field counts as changed when it holds
    // something. A field filled and then cleared is expected as unchanged.
    const bool inserido = ds.UpdateStatus() == TUpdateStatus::usInserted;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = *ds.Fields(i);
        const QVariant atual = f.Value();
        if (inserido) {
            r.push_back(!atual.isNull());
            continue;
        }
        const QVariant antigo = f.OldValue().value;
        // Nulls are settled before values: null against "c3" differs, null against null does not,
        // and the values are compared just when both exist.
        r.push_back(atual.isNull() != antigo.isNull() || (!atual.isNull() && !(atual == antigo)));
    }
    return r;
}

// The answer for all fields against the field-by-field one; Double fields left to the values
// must be among those that differ in their bits.
void conferirEditados(TClientDataSet& ds, const char* passo)
{
    // The dataset must be in an edit, as fieldsEditedFromOriginal answers false outside one and
    // the assertion below would end the check.
    SCOPED_TRACE(passo);
    TClientDataSet::TEditedFields editados;
    ASSERT_TRUE(ds.fieldsEditedFromOriginal(editados));
    // One mark for each field: 0 is unchanged, 1 is changed and -1 is left undecided by the
    // dataset. The at() calls throw if an index lies outside the field list.
    std::vector<int8_t> juntos(size_t(ds.FieldCount()), 0);
    for (const int i : editados.changed)
        juntos.at(size_t(i)) = 1;
    for (const int i : editados.unknown) {
        EXPECT_EQ(juntos.at(size_t(i)), 0) << "changed and unknown: " << i;
        juntos.at(size_t(i)) = -1;
    }
    // The changed fields must come in field order, whatever order they were written in.
    EXPECT_TRUE(std::is_sorted(editados.changed.begin(), editados.changed.end()));
    const std::vector<bool> esperados = esperadosPorValor(ds);
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = *ds.Fields(i);
        SCOPED_TRACE(f.FieldName().toStdString());
        // Undecided is accepted for floating-point fields alone, and then nothing more is checked
        // for that field.
        if (juntos[size_t(i)] < 0) {
            EXPECT_EQ(f.DataType(), TFieldType::ftFloat);
            continue;
        }
        EXPECT_EQ(juntos[size_t(i)] == 1, esperados[size_t(i)]);
        // The question for a single field may go unanswered, but an answer must agree with the one
        // for all fields.
        if (const std::optional<bool> um = ds.fieldEditedFromOriginal(f)) {
            EXPECT_EQ(*um, juntos[size_t(i)] == 1);
        }
    }
}

using TPassoEdicao = std::function<void(TClientDataSet&)>;

// The closure keeps the pointer to the name, not a copy of the text, so pass a string literal. The
// value is copied.
TPassoEdicao escreverCampo(const char* campo, QVariant v)
{
    return [campo, v](TClientDataSet& ds) { ds.FieldByName(QString::fromLatin1(campo)).setValue(v); };
}
TPassoEdicao limparCampo(const char* campo)
{
    return [campo](TClientDataSet& ds) { ds.FieldByName(QString::fromLatin1(campo)).Clear(); };
}
TPassoEdicao postarEEditar()
{
    // The new edit starts over changes already posted, yet the check that follows still compares
    // with the fetched record, not with the values just posted.
    return [](TClientDataSet& ds) {
        ds.Post();
        ds.Edit();
    };
}

} // namespace

TEST(ClientDataSetChangeLog, EveryStepComesBackBySavePointRecordAndCancel)
{
    for (const bool largo : {false, true}) {
        SCOPED_TRACE(largo ? "wide" : "narrow");
        TClientDataSet ds;
        criarComLog(ds, largo);
        const auto p = passosDoLog(largo);
        // The first entry is the fetched state, so fotos and pontos are one longer than the step
        // list and share their indexes: entry i is the state after i steps.
        std::vector<TFotoLog> fotos{fotografarLog(ds)};
        std::vector<int> pontos{ds.SavePoint()};
        for (const auto& passo : p) {
            passo(ds);
            fotos.push_back(fotografarLog(ds));
            pontos.push_back(ds.SavePoint());
        }
        const TFotoLog final = fotos.back();
        // Goes from the newest point to the oldest, since each return undoes what came after it.
        // The test comes before the decrement, so the unsigned index runs from size - 1 to 0
        // without wrapping. The first round returns to the present point and must change nothing.
        for (size_t i = fotos.size(); i-- > 0;) {
            SCOPED_TRACE(i);
            ds.setSavePoint(pontos[i]);
            EXPECT_TRUE(fotografarLog(ds) == fotos[i]);
        }

        // Undone by record: the record as fetched, every other as it was.
        for (const auto& passo : p)
            passo(ds);
        // The loop above ended at the fetched state, so a second run of the steps must give the
        // same result, delta bytes included. What follows relies on it.
        ASSERT_TRUE(fotografarLog(ds) == final);
        irParaId(ds, 1);
        ds.RevertRecord();
        TFotoLog revertida = fotografarLog(ds);
        EXPECT_EQ(revertida.valores[1], fotos[0].valores[1]);
        EXPECT_EQ(revertida.status[1], TUpdateStatus::usUnmodified);
        // Record 1 is overwritten with its state before the revert, so that comparing the whole
        // maps tests the other records. The count and the delta are left out because the revert
        // rightly changes them.
        revertida.valores[1] = final.valores.at(1);
        revertida.antigos[1] = final.antigos.at(1);
        revertida.status[1] = final.status.at(1);
        EXPECT_EQ(revertida.valores, final.valores);
        EXPECT_EQ(revertida.status, final.status);
        ds.CancelUpdates();
        EXPECT_TRUE(fotografarLog(ds) == fotos[0]);

        // Merged: the last values become the fetched ones.
        for (const auto& passo : p)
            passo(ds);
        ds.MergeChangeLog();
        const TFotoLog merged = fotografarLog(ds);
        EXPECT_EQ(merged.mudancas, 0);
        // The snapshot holds deleted records too. Merging drops 3 and 4 for good, while the
        // inserted record 100 stays and becomes a fetched one.
        std::map<int, std::vector<QVariant>> vivos = final.valores;
        vivos.erase(3);
        vivos.erase(4);
        EXPECT_EQ(merged.valores, vivos);
        // After the merge old and current values are the same, for the inserted record as well.
        EXPECT_EQ(merged.antigos, vivos);
        // And a change over them undoes back to them.
        const int sp = ds.SavePoint();
        // The first step edits record 1 over its merged values. Going back must stop at those and
        // not at the values from before the merge.
        passosDoLog(largo)[0](ds);
        ds.setSavePoint(sp);
        EXPECT_TRUE(fotografarLog(ds) == merged);
    }
}

// Long runs of edits, far more than the log's first pieces hold, with save points among them:
// each point comes back exactly, so do edits made again after going back, a record whose edits
// are spread over the whole log, and the fetched state.
TEST(ClientDataSetChangeLog, ManyEditsComeBackBySavePointAcrossTheLog)
{
    for (const bool largo : {false, true}) {
        SCOPED_TRACE(largo ? "wide" : "narrow");
        TClientDataSet ds;
        criarComLog(ds, largo, true);
        const TFotoLog buscado = fotografarLog(ds);
        // Round r edits one record in a few fields; every tenth also a text that moves between
        // the slot and the pool, a null, a blob or a wide field.
        const auto rodada = [&ds, largo](int r) {
            // 7 and 80 share no factor, so 80 rounds in a row touch each record once: rounds 1 and
            // 81 both edit record 8. As 10 divides 80, each kind of extra write below falls on the
            // same eight records, as with QUANDO, cleared in those whose ID ends in 2.
            editarRegistro(ds, (r * 7) % LinhasLog + 1, [&] {
                // Negative up to round 38 and positive from round 39 on (39 * 13 - 500 = 7 cents),
                // so both signs pass through the log.
                ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(r * 13 - 500));
                ds.FieldByName(u"CURTO"_s).setAsString(u"r%1"_s.arg(r));
                // Round 10 writes the short text and round 20 the long one, which carries the
                // round number and so differs each time.
                if (r % 10 == 0)
                    ds.FieldByName(u"LONGO"_s).setAsString(r % 20 ? u"curto"_s : u"texto que vai ao pool, rodada %1"_s.arg(r));
                if (r % 10 == 3)
                    ds.FieldByName(u"QUANDO"_s).Clear();
                // The length runs from 1 to 90 and is never zero; round 15 writes 16 bytes of 'p'.
                if (r % 10 == 5)
                    ds.FieldByName(u"FOTO"_s).setAsBytes(QByteArray(r % 90 + 1, char('a' + r % 26)));
                if (r % 10 == 7)
                    ds.FieldByName(u"TAXA"_s).setAsFloat(r / 4.0);
                if (largo && r % 10 == 9)
                    ds.FieldByName(u"E%1"_s.arg(r % ExtrasLog)).setAsString(u"largo %1"_s.arg(r));
            });
        };
        // Twelve snapshots, one after each 125 rounds, the last of them after round 1500.
        constexpr int Rodadas = 1500, Intervalo = 125;
        std::vector<TFotoLog> fotos;
        std::vector<int> pontos;
        for (int r = 1; r <= Rodadas; ++r) {
            rodada(r);
            if (r % Intervalo == 0) {
                fotos.push_back(fotografarLog(ds));
                pontos.push_back(ds.SavePoint());
            }
        }
        // Any change after a save point shows as one, even to a record just edited.
        const int agora = ds.SavePoint();
        // Repeats the round that ran last, so record 21 is given the values it already holds. The
        // save point must grow all the same.
        rodada(Rodadas);
        EXPECT_GT(ds.SavePoint(), agora);
        ds.setSavePoint(agora);
        EXPECT_TRUE(fotografarLog(ds) == fotos.back());
        // Back to the middle, edited on from there, back to the middle again.
        const size_t meio = fotos.size() / 2;
        // meio is 6, the state after round 875. The rounds then run from it are 1501 to 2250,
        // whose values differ from the undone ones, so remains of the old log would show.
        ds.setSavePoint(pontos[meio]);
        EXPECT_TRUE(fotografarLog(ds) == fotos[meio]);
        for (int r = 1; r <= Rodadas / 2; ++r)
            rodada(Rodadas + r);
        ds.setSavePoint(pontos[meio]);
        EXPECT_TRUE(fotografarLog(ds) == fotos[meio]);
        // The older points were taken before the log was cut and grown again, and they must still
        // hold, down to the one after round 125.
        for (size_t i = meio + 1; i-- > 0;) {
            SCOPED_TRACE(i);
            ds.setSavePoint(pontos[i]);
            EXPECT_TRUE(fotografarLog(ds) == fotos[i]);
        }
        // Record 8 is edited in every round of 80: undone alone it is as fetched.
        for (int r = 1; r <= Rodadas; ++r)
            rodada(r + 2 * Rodadas);
        // The log now holds rounds 1 to 125 and 3001 to 4500, in which record 8 was edited 21
        // times, the first in round 1 and the last in round 4481.
        irParaId(ds, 8);
        ds.RevertRecord();
        TFotoLog revertida = fotografarLog(ds);
        EXPECT_EQ(revertida.valores[8], buscado.valores.at(8));
        EXPECT_EQ(revertida.status[8], TUpdateStatus::usUnmodified);
        // Undoes the other records, after one has already been taken out of the middle of the log.
        ds.CancelUpdates();
        EXPECT_TRUE(fotografarLog(ds) == buscado);
    }
}

// What the delta carries after repeated edits: the old values as fetched, the new values of the
// fields that differ from them at last.
TEST(ClientDataSetChangeLog, DeltaOfRepeatedEditsCarriesFetchedOldAndFinalNewValues)
{
    // One change scenario and the single delta row it must produce.
    struct TCaso
    {
        const char* nome;
        std::function<void(TClientDataSet&)> fazer;
        TUpdateStatus status;
        std::vector<QVariant> antigos;                // ID, CURTO, VALOR
        // Three cases are told apart: nullopt means the field is not sent, an invalid QVariant
        // that it is sent as null, and a valid one is the value sent.
        std::vector<std::optional<QVariant>> novos;   // unassigned: nullopt
    };
    // Record 1 as criarComLog fills it.
    const QVariant id1(1), c1(u"c1"_s), v1 = QVariant::fromValue(Currency::fromCents(101));
    const auto curto = [](TClientDataSet& ds) -> TField& { return ds.FieldByName(u"CURTO"_s); };
    const auto valor = [](TClientDataSet& ds) -> TField& { return ds.FieldByName(u"VALOR"_s); };
    const TCaso casos[] = {
        {"a field edited and put back",
         [&](TClientDataSet& ds) {
             // The row is still sent as modified, but with no new value, since CURTO ends where it
             // began.
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"outro"_s); });
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"c1"_s); });
         },
         TUpdateStatus::usModified, {id1, c1, v1}, {std::nullopt, std::nullopt, std::nullopt}},
        {"two edits of one row",
         [&](TClientDataSet& ds) {
             // The two posts become one row that carries both fields.
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"a"_s); });
             editarRegistro(ds, 1, [&] { valor(ds).setAsCurrency(Currency::fromCents(7)); });
         },
         TUpdateStatus::usModified, {id1, c1, v1},
         {std::nullopt, QVariant(u"a"_s), QVariant::fromValue(Currency::fromCents(7))}},
        {"a value edited twice",
         [&](TClientDataSet& ds) {
             // Only the last value is sent; "a" must appear neither as the old nor as the new
             // value.
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"a"_s); });
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"b"_s); });
         },
         TUpdateStatus::usModified, {id1, c1, v1}, {std::nullopt, QVariant(u"b"_s), std::nullopt}},
        {"a value emptied",
         [&](TClientDataSet& ds) { editarRegistro(ds, 1, [&] { valor(ds).Clear(); }); },
         TUpdateStatus::usModified, {id1, c1, v1}, {std::nullopt, std::nullopt, QVariant()}},
        {"inserted then edited",
         [&](TClientDataSet& ds) {
             // Edits made after the insert are folded into it: the status stays usInserted, there
             // are no old values, and the new ones are the final ones.
             ds.Append();
             ds.FieldByName(u"ID"_s).setAsInteger(100);
             curto(ds).setAsString(u"novo"_s);
             ds.Post();
             editarRegistro(ds, 100, [&] { valor(ds).setAsCurrency(Currency::fromCents(3)); });
             editarRegistro(ds, 100, [&] { curto(ds).setAsString(u"novo2"_s); });
         },
         TUpdateStatus::usInserted, {QVariant(), QVariant(), QVariant()},
         {QVariant(100), QVariant(u"novo2"_s), QVariant::fromValue(Currency::fromCents(3))}},
        {"deleted after edits",
         [&](TClientDataSet& ds) {
             // The old values must be "c1" and 101 cents as fetched, not the "a" and 9 cents the
             // record held when it was deleted.
             editarRegistro(ds, 1, [&] { curto(ds).setAsString(u"a"_s); });
             editarRegistro(ds, 1, [&] { valor(ds).setAsCurrency(Currency::fromCents(9)); });
             irParaId(ds, 1);
             ds.Delete();
         },
         TUpdateStatus::usDeleted, {id1, c1, v1}, {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TClientDataSet ds;
        criarComLog(ds, false);
        caso.fazer(ds);
        // Encoded and decoded again, so the checks see what a receiver of the delta would read.
        const TDeltaPacket d = decodeDelta(encodeDelta(ds.Delta()));
        ASSERT_EQ(d.rows.size(), 1u);
        const TDeltaRow& row = d.rows[0];
        EXPECT_EQ(row.status, caso.status);
        // Positions of ID, CURTO and VALOR in the field order of criarComLog; LONGO at 2 is passed
        // over.
        const int colunas[] = {0, 1, 3};
        for (size_t k = 0; k < std::size(colunas); ++k) {
            SCOPED_TRACE(k);
            const size_t c = size_t(colunas[k]);
            if (caso.antigos[k].isValid())
                EXPECT_EQ(row.oldValues[c], caso.antigos[k]);
            else
                EXPECT_FALSE(row.oldValues[c].isValid());
            // For a delete the new values are not compared, so novos has no effect in that case.
            if (caso.status == TUpdateStatus::usDeleted)
                continue;
            EXPECT_EQ(row.newValues[c].assigned, caso.novos[k].has_value());
            if (caso.novos[k] && caso.novos[k]->isValid()) {
                EXPECT_EQ(row.newValues[c].value, *caso.novos[k]);
            } else if (caso.novos[k]) {
                EXPECT_FALSE(row.newValues[c].value.isValid());
            }
        }
        // Undone, the record is as fetched and nothing is left to send.
        ds.CancelUpdates();
        EXPECT_TRUE(ds.Delta().rows.empty());
        // Record 1 exists in each case after the undo: reverted, brought back from deletion, or
        // untouched when the case inserted another record.
        irParaId(ds, 1);
        EXPECT_EQ(curto(ds).AsString(), u"c1"_s);
        EXPECT_EQ(valor(ds).AsCurrency(), Currency::fromCents(101));
    }
}

// The fields of an edit that differ from the record as fetched, told for all fields at once, must
// agree with a field-by-field comparison of each value with its OldValue after every kind of
// write, undo and merge, in narrow records and in wide mostly-null ones (kept packed).
TEST(ClientDataSetEditedFields, AgreeWithOldValuesThroughWritesUndoAndMerge)
{
    // QUANDO of record 1: one day after 1 March 2027, at 8:01. It must match criarComLog, or
    // writing it would not count as putting the value back.
    const QDateTime quando1(QDate(2027, 3, 2), QTime(8, 1));
    const QVariant valor1 = QVariant::fromValue(Currency::fromCents(101));
    struct TCaso
    {
        const char* nome;
        // Zero for the case that appends its own record and opens the edit itself.
        int id;
        // Run in order inside one edit of record id, each followed by a check.
        std::vector<TPassoEdicao> passos;
    };
    // Values that are put back must equal the fetched ones exactly, so they follow the formulas in
    // criarComLog: record 3 gets "c3", 303 cents and three 'f' bytes. The case with no steps is
    // still checked once, right after its edit begins.
    const TCaso casos[] = {
        {"nothing written", 1, {}},
        {"each kind written and put back",
         1,
         {escreverCampo("CURTO", u"outro"_s), escreverCampo("LONGO", u"outro texto comprido, e bem mais do que dez"_s),
          escreverCampo("LARGO", u"ção"_s), escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(7))),
          escreverCampo("ATIVO", true), escreverCampo("QUANDO", QDateTime(QDate(2030, 1, 1), QTime(0, 0))),
          escreverCampo("FOTO", QByteArray("xyz")), escreverCampo("TAXA", 9.25), escreverCampo("CURTO", u"c1"_s),
          escreverCampo("LONGO", u"um texto comprido o bastante para o pool, linha 1"_s), escreverCampo("LARGO", u"ação nº 1 — ok"_s),
          escreverCampo("VALOR", valor1), escreverCampo("ATIVO", false), escreverCampo("QUANDO", quando1),
          escreverCampo("FOTO", QByteArray(1, 'f')), escreverCampo("TAXA", 0.5)}},
        {"a text of the same value written again", 2, {escreverCampo("LONGO", u"um texto comprido o bastante para o pool, linha 2"_s)}},
        {"nulled and filled again",
         3,
         {limparCampo("CURTO"), limparCampo("VALOR"), limparCampo("FOTO"), limparCampo("QUANDO"), escreverCampo("CURTO", u"c3"_s),
          escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(303))), escreverCampo("FOTO", QByteArray(3, 'f'))}},
        {"a null blob filled and emptied", 2, {escreverCampo("FOTO", QByteArray("novo")), limparCampo("FOTO")}},
        {"floating point sign and value", 4, {escreverCampo("TAXA", -0.0), escreverCampo("TAXA", 0.0), escreverCampo("TAXA", 2.0)}},
        {"posted and edited again",
         5,
         {escreverCampo("CURTO", u"mudou"_s), postarEEditar(), escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(1))),
          escreverCampo("CURTO", u"c5"_s), postarEEditar(), limparCampo("LONGO"), postarEEditar(),
          escreverCampo("LONGO", u"um texto comprido o bastante para o pool, linha 5"_s)}},
        {"undone by save point",
         6,
         {[](TClientDataSet& ds) {
              // Taken while the edit is open and before its Post, so going back removes the posted
              // "depois". The edit begun afterwards must show no changed field.
              const int sp = ds.SavePoint();
              ds.FieldByName(u"CURTO"_s).setAsString(u"depois"_s);
              ds.Post();
              ds.setSavePoint(sp);
              ds.Edit();
          },
          escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(2)))}},
        {"record reverted",
         7,
         {escreverCampo("LONGO", u"outro"_s), postarEEditar(),
          [](TClientDataSet& ds) {
              // The step before left a new edit open, which is closed here before the posted
              // change is reverted.
              ds.Cancel();
              ds.RevertRecord();
              ds.Edit();
          },
          escreverCampo("ATIVO", true)}},
        {"all updates cancelled",
         8,
         {escreverCampo("QUANDO", QDateTime(QDate(2031, 5, 5), QTime(1, 2))), postarEEditar(),
          [](TClientDataSet& ds) {
              ds.Cancel();
              ds.CancelUpdates();
              // The record is located again because the check needs the edit to be on record 8.
              irParaId(ds, 8);
              ds.Edit();
          }}},
        {"merged, then the merged values are the fetched ones",
         9,
         {escreverCampo("CURTO", u"fundido"_s), escreverCampo("FOTO", QByteArray("f2")),
          [](TClientDataSet& ds) {
              // Post comes before the merge so that both writes are part of it. From then on
              // "fundido" is the fetched value: writing "c9" counts as a change, and writing
              // "fundido" again takes it back.
              ds.Post();
              ds.MergeChangeLog();
              ds.Edit();
          },
          escreverCampo("CURTO", u"c9"_s), escreverCampo("CURTO", u"fundido"_s)}},
        {"edit cancelled and begun again",
         10,
         {escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(5))),
          [](TClientDataSet& ds) {
              // The write was not posted, so Cancel drops it and the new edit starts with nothing
              // changed.
              ds.Cancel();
              ds.Edit();
          }}},
        {"inserted since the fetch",
         0,
         {[](TClientDataSet& ds) {
              ds.Append();
              ds.FieldByName(u"ID"_s).setAsInteger(1000);
              ds.FieldByName(u"CURTO"_s).setAsString(u"novo"_s);
              ds.Post();
              // The record is still an insert after its Post, so ID and CURTO read as changed.
              // Later a VALOR of zero cents counts too, because zero is not null, and CURTO stops
              // counting once cleared.
              ds.Edit();
          },
          escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(0))), limparCampo("CURTO"), escreverCampo("TAXA", 1.5)}},
    };
    for (const bool largo : {false, true}) {
        SCOPED_TRACE(largo ? "wide" : "narrow");
        for (const TCaso& c : casos) {
            SCOPED_TRACE(c.nome);
            TClientDataSet ds;
            criarComLog(ds, largo, true);
            TClientDataSet::TEditedFields fora;
            // Outside an edit there is no answer, which is asked again after the last Post.
            EXPECT_FALSE(ds.fieldsEditedFromOriginal(fora));
            if (c.id > 0) {
                irParaId(ds, c.id);
                ds.Edit();
                conferirEditados(ds, "edit begun");
            }
            int n = 0;
            for (const TPassoEdicao& passo : c.passos) {
                passo(ds);
                // The step number names the failing step in the trace. The temporary string lives
                // until the call returns, so its c_str() stays valid throughout the check.
                conferirEditados(ds, std::to_string(++n).c_str());
            }
            if (ds.State() == TDataSetState::dsEdit)
                ds.Post();
            EXPECT_FALSE(ds.fieldsEditedFromOriginal(fora));
        }
    }
}
