/*
 * Checks two answers of the dataset: which fields of an open edit differ from the fetched record,
 * and which field a name finds. For the first, a table of cases runs small steps on a freshly
 * filled dataset, and the answer for the whole record is compared with one worked out from Value
 * and OldValue after every step. A step must leave the record in edit, since outside an edit the
 * call refuses to answer. For the second, names are looked up again after fields are replaced,
 * added and removed, so that a result kept from an earlier field list would show.
 */
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

// The fields of an edit that differ from the record as fetched, told for all fields at once, must
// agree with a field-by-field comparison of each value with its OldValue after every kind of
// write, undo and merge, in narrow records and in wide mostly-null ones (kept packed).
namespace {

constexpr int LinhasEditadas = 40;
constexpr int ExtrasEditadas = 150;

// Every value derives from the row number, so a case can put back a fetched value without reading
// it first. Row 1 holds "c1", 1.01, 0.5, false, 2027-03-02 08:01 and a one-byte FOTO. Even rows
// keep FOTO null, which the null blob case on record 2 relies on.
void criarParaEditar(TClientDataSet& ds, bool largo)
{
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"CURTO"_s, TFieldType::ftString, 10);
    ds.FieldDefs().Add(u"LONGO"_s, TFieldType::ftString, 200);
    ds.FieldDefs().Add(u"LARGO"_s, TFieldType::ftWideString, 60);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"TAXA"_s, TFieldType::ftFloat);
    ds.FieldDefs().Add(u"ATIVO"_s, TFieldType::ftBoolean);
    ds.FieldDefs().Add(u"QUANDO"_s, TFieldType::ftDateTime);
    ds.FieldDefs().Add(u"FOTO"_s, TFieldType::ftBlob);
    if (largo)
        for (int i = 0; i < ExtrasEditadas; ++i)
            ds.FieldDefs().Add(u"E%1"_s.arg(i), TFieldType::ftString, 30);
    ds.CreateDataSet();
    for (int r = 1; r <= LinhasEditadas; ++r) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(r);
        ds.FieldByName(u"CURTO"_s).setAsString(u"c%1"_s.arg(r));
        ds.FieldByName(u"LONGO"_s).setAsString(u"um texto comprido o bastante para o pool, linha %1"_s.arg(r));
        ds.FieldByName(u"LARGO"_s).setAsString(u"ação nº %1 — ok"_s.arg(r));
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(r * 101));
        ds.FieldByName(u"TAXA"_s).setAsFloat(r * 0.5);
        ds.FieldByName(u"ATIVO"_s).setAsBoolean(r % 2 == 0);
        ds.FieldByName(u"QUANDO"_s).setAsDateTime(QDateTime(QDate(2027, 3, 1).addDays(r), QTime(8, r % 60)));
        if (r % 2)
            ds.FieldByName(u"FOTO"_s).setAsBytes(QByteArray(r, 'f'));
        if (largo)
            ds.FieldByName(u"E%1"_s.arg(r % ExtrasEditadas)).setAsString(u"extra %1"_s.arg(r));
        ds.Post();
    }
    // Makes the appended rows count as fetched. Without it they would still be inserts, and
    // esperadosPorValor would take its inserted branch in every case.
    ds.MergeChangeLog();
}

void irParaEditado(TClientDataSet& ds, int id) { ASSERT_TRUE(ds.Locate(u"ID"_s, id)) << id; }

// What each field of the edit reads as changed, from its values: a record inserted since the
// fetch has every filled field changed.
std::vector<bool> esperadosPorValor(TClientDataSet& ds)
{
    std::vector<bool> r;
    const bool inserido = ds.UpdateStatus() == TUpdateStatus::usInserted;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = *ds.Fields(i);
        const QVariant atual = f.Value();
        // An insert has no fetched values to compare with, so a filled field counts as changed
        // even when it holds zero.
        if (inserido) {
            r.push_back(!atual.isNull());
            continue;
        }
        const QVariant antigo = f.OldValue().value;
        // Null is settled first: null against a value differs, null against null does not. Values
        // are compared when both are there, so the outcome does not hang on how QVariant compares
        // nulls.
        r.push_back(atual.isNull() != antigo.isNull() || (!atual.isNull() && !(atual == antigo)));
    }
    return r;
}

// The answer for all fields against the field-by-field one; Double fields left to the values
// must be among those that differ in their bits.
void conferirEditados(TClientDataSet& ds, const char* passo)
{
    SCOPED_TRACE(passo);
    TClientDataSet::TEditedFields editados;
    ASSERT_TRUE(ds.fieldsEditedFromOriginal(editados));
    // One mark per field: 0 unchanged, 1 changed, -1 undecided. The at() calls below turn a field
    // index out of range into an exception instead of a stray write.
    std::vector<int8_t> juntos(size_t(ds.FieldCount()), 0);
    for (const int i : editados.changed)
        juntos.at(size_t(i)) = 1;
    for (const int i : editados.unknown) {
        // A field may be in one list only. A repeat within unknown fails here too, since its mark
        // is already -1.
        EXPECT_EQ(juntos.at(size_t(i)), 0) << "changed and unknown: " << i;
        juntos.at(size_t(i)) = -1;
    }
    EXPECT_TRUE(std::is_sorted(editados.changed.begin(), editados.changed.end()));
    const std::vector<bool> esperados = esperadosPorValor(ds);
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField& f = *ds.Fields(i);
        SCOPED_TRACE(f.FieldName().toStdString());
        // Undecided is allowed for ftFloat alone and ends the comparison for that field.
        if (juntos[size_t(i)] < 0) {
            EXPECT_EQ(f.DataType(), TFieldType::ftFloat);
            continue;
        }
        EXPECT_EQ(juntos[size_t(i)] == 1, esperados[size_t(i)]);
        // The single-field call may decline by returning no value; when it does answer, it has to
        // match.
        if (const std::optional<bool> um = ds.fieldEditedFromOriginal(f))
            EXPECT_EQ(*um, juntos[size_t(i)] == 1);
    }
}

using TPassoEdicao = std::function<void(TClientDataSet&)>;

// The step keeps its own copy of the value but just the pointer to the name, so campo must outlive
// it, as a string literal does. The field is looked up when the step runs because every run has a
// new dataset.
TPassoEdicao escreverCampo(const char* campo, QVariant v)
{
    return [campo, v](TClientDataSet& ds) { ds.FieldByName(QString::fromLatin1(campo)).setValue(v); };
}
TPassoEdicao limparCampo(const char* campo)
{
    return [campo](TClientDataSet& ds) { ds.FieldByName(QString::fromLatin1(campo)).Clear(); };
}
// Posts without merging, so later comparisons still go back to the fetched record and not to the
// values just posted. Edit follows because the check after the step needs an open edit.
TPassoEdicao postarEEditar()
{
    return [](TClientDataSet& ds) {
        ds.Post();
        ds.Edit();
    };
}

} // namespace

TEST(ClientDataSetEditedFields, AgreeWithOldValuesThroughWritesUndoAndMerge)
{
    const QDateTime quando1(QDate(2027, 3, 2), QTime(8, 1));
    const QVariant valor1 = QVariant::fromValue(Currency::fromCents(101));
    struct TCaso
    {
        const char* nome;
        // Zero means that no record is located and no edit begun; the first step must then open
        // one itself.
        int id;
        // Run in order inside one edit of record id, each followed by a check.
        std::vector<TPassoEdicao> passos;
    };
    // Many cases pair a write that changes a field with one that restores it. On record 3, CURTO
    // goes from "c3" to null, a change, and back to "c3", no change, while QUANDO is cleared and
    // stays changed. On record 4, TAXA was fetched as 2.0, so -0.0 and 0.0 both differ from it and
    // the last write brings it back.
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
              // Taken inside the edit before anything is written, so going back to it drops
              // "depois" although it was posted.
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
              // The step before left an edit open; it is cancelled first so that RevertRecord
              // works on the posted record.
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
              irParaEditado(ds, 8);
              ds.Edit();
          }}},
        {"merged, then the merged values are the fetched ones",
         9,
         {escreverCampo("CURTO", u"fundido"_s), escreverCampo("FOTO", QByteArray("f2")),
          [](TClientDataSet& ds) {
              ds.Post();
              // From here "fundido" is the value to compare with: the next step's "c9" counts as a
              // change though it was fetched at first, and writing "fundido" again removes the
              // change.
              ds.MergeChangeLog();
              ds.Edit();
          },
          escreverCampo("CURTO", u"c9"_s), escreverCampo("CURTO", u"fundido"_s)}},
        {"edit cancelled and begun again",
         10,
         {escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(5))),
          [](TClientDataSet& ds) {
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
              // The record is still an unmerged insert, so ID and CURTO count as changed because
              // they are filled. VALOR joins them with 0.00, and CURTO drops out once cleared.
              ds.Edit();
          },
          escreverCampo("VALOR", QVariant::fromValue(Currency::fromCents(0))), limparCampo("CURTO"), escreverCampo("TAXA", 1.5)}},
    };
    for (const bool largo : {false, true}) {
        SCOPED_TRACE(largo ? "wide" : "narrow");
        for (const TCaso& c : casos) {
            SCOPED_TRACE(c.nome);
            TClientDataSet ds;
            criarParaEditar(ds, largo);
            TClientDataSet::TEditedFields fora;
            EXPECT_FALSE(ds.fieldsEditedFromOriginal(fora));
            if (c.id > 0) {
                irParaEditado(ds, c.id);
                ds.Edit();
                conferirEditados(ds, "edit begun");
            }
            int n = 0;
            for (const TPassoEdicao& passo : c.passos) {
                passo(ds);
                conferirEditados(ds, std::to_string(++n).c_str());
            }
            // Closes the edit so that the refusal outside an edit is checked once more after the
            // steps.
            if (ds.State() == TDataSetState::dsEdit)
                ds.Post();
            EXPECT_FALSE(ds.fieldsEditedFromOriginal(fora));
        }
    }
}

// Fields found by name as before the index: blind to case (accented names too), the first of a
// name, nothing for a name of another length, and the fields of a reopened dataset, not those
// it had.
TEST(DataSetFindField, ByNameBlindToCaseAfterTheFieldsChange)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"Descrição"_s, TFieldType::ftString, 20);
    ds.FieldDefs().Add(u"VALOR_TOTAL"_s, TFieldType::ftCurrency);
    ds.CreateDataSet();
    struct TBusca
    {
        QString nome;
        int indice; // -1: not found
    };
    // Case is ignored but accents are not: "DESCRIÇÃO" finds field 1 and "descricao" finds
    // nothing. "VALOR_TOTA" is one character short and "VALOR_TOTAL_" one too long, and a null
    // name is simply not found.
    const TBusca buscas[] = {{u"ID"_s, 0},           {u"id"_s, 0},           {u"Id"_s, 0},
                             {u"DESCRIÇÃO"_s, 1},    {u"descrição"_s, 1},    {u"descricao"_s, -1},
                             {u"valor_total"_s, 2},  {u"VALOR_TOTA"_s, -1},  {u"VALOR_TOTAL_"_s, -1},
                             {QString(), -1},        {u"I"_s, -1}};
    for (const TBusca& b : buscas) {
        SCOPED_TRACE(b.nome.toStdString());
        TField* f = ds.FindField(b.nome);
        if (b.indice < 0)
            EXPECT_EQ(f, nullptr);
        else
            EXPECT_EQ(f, ds.Fields(b.indice));
    }
    EXPECT_THROW(ds.FieldByName(u"NADA"_s), EDatabaseError);

    // Reopened with other definitions: the default fields are made again.
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(u"NOVO"_s, TFieldType::ftString, 5);
    // The ID name moves from position 0 to 1, so a lookup still holding the old positions would
    // return the wrong field below.
    ds.FieldDefs().Add(u"id"_s, TFieldType::ftInteger);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FindField(u"Novo"_s), ds.Fields(0));
    EXPECT_EQ(ds.FindField(u"ID"_s), ds.Fields(1));
    EXPECT_EQ(ds.FindField(u"VALOR_TOTAL"_s), nullptr);
    EXPECT_EQ(ds.FindField(u"Descrição"_s), nullptr);

    // Persistent fields added and removed while closed; many of them, so the index grows.
    TClientDataSet p;
    // Kept in order of creation, so criados[i] is the field named Campo followed by i. Entry 0 is
    // not used once its field is removed, hence the later loop from 1.
    std::vector<TField*> criados;
    for (int i = 0; i < 40; ++i)
        criados.push_back(p.CreateField(u"Campo%1"_s.arg(i), TFieldType::ftInteger));
    EXPECT_EQ(p.FindField(u"CAMPO39"_s), criados[39]);
    p.RemoveField(criados[0]);
    EXPECT_EQ(p.FindField(u"campo0"_s), nullptr);
    EXPECT_EQ(p.FindField(u"campo1"_s), criados[1]);
    TField* extra = p.CreateField(u"Extra"_s, TFieldType::ftString, 10);
    EXPECT_EQ(p.FindField(u"EXTRA"_s), extra);
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(p.FindField(u"campo%1"_s.arg(i)), criados[size_t(i)]) << i;
    // Two fields of one name: the first one, as the list holds them.
    TField* outro = p.CreateField(u"EXTRA"_s, TFieldType::ftInteger);
    // "Extra" and "EXTRA" differ in case alone, which makes them one name to the lookup; the later
    // field must not displace the earlier one.
    EXPECT_NE(outro, extra);
    EXPECT_EQ(p.FindField(u"extra"_s), extra);
}
