/*
 * Compares direct routes for money, blank texts and days with the field-by-field reads and writes
 * they must match. criarTipado builds the money sample and confereLeituras checks the reads of its
 * current record, while escrever and escreverLote run one write scenario on a fresh dataset and
 * return what it left, so two routes are compared with a plain ==. Equality would also hold if
 * both routes went wrong alike, so some tests pin an error, a count or a literal amount as well.
 */
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

// Money read and written without a QVariant must answer exactly as the QVariant path does: the
// same values, nulls, conversions, errors, events and change log, in every state of the cursor.
namespace {

// Every field of criarTipado but ID, in order of creation. The order matters to firstNullField,
// which must return the earliest null of the list.
const char* const CamposTipados[] = {"VALOR", "PRECO", "QTD", "GRANDE", "TEXTO", "CALC", "TOTAL"};

// Leaves three merged records with the cursor on the first. Record 1 holds VALOR 12.34, PRECO 1.1,
// QTD -1, GRANDE 2^40 and TEXTO "1,5"; record 2 has nothing but its ID, so it serves as the null
// case.
void criarTipado(TClientDataSet& ds)
{
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
    ds.CreateField(u"PRECO"_s, TFieldType::ftFloat);
    ds.CreateField(u"QTD"_s, TFieldType::ftInteger);
    ds.CreateField(u"GRANDE"_s, TFieldType::ftLargeint);
    ds.CreateField(u"TEXTO"_s, TFieldType::ftString, 30);
    TField* calc = ds.CreateField(u"CALC"_s, TFieldType::ftCurrency, 0, TFieldKind::fkCalculated);
    TField* total = ds.CreateField(u"TOTAL"_s, TFieldType::ftCurrency, 0, TFieldKind::fkInternalCalc);
    // Both calculated kinds written with the typed setter.
    ds.OnCalcFields = [calc, total](TDataSet& d) {
        // One handler serves both kinds, so the state tells which field may be written now: TOTAL
        // during dsInternalCalc, CALC otherwise. For VALOR 12.34 that gives CALC 24.68 and TOTAL
        // 37.02.
        TField& f = d.State() == TDataSetState::dsInternalCalc ? *total : *calc;
        f.setAsCurrency(d.FieldByName(u"VALOR"_s).AsCurrency() * (&f == total ? 3 : 2));
    };
    ds.CreateDataSet();
    for (int r = 1; r <= 3; ++r) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(r);
        if (r != 2) {
            // Stored through QVariant, so the sample values do not depend on the typed setter
            // under test.
            ds.FieldByName(u"VALOR"_s).setValue(QVariant::fromValue(Currency::fromCents(r * 1234)));
            ds.FieldByName(u"PRECO"_s).setValue(QVariant(r * 1.1));
            ds.FieldByName(u"QTD"_s).setValue(QVariant(-r));
            ds.FieldByName(u"GRANDE"_s).setValue(QVariant(qlonglong(r) << 40));
            ds.FieldByName(u"TEXTO"_s).setValue(QVariant(u"%1,5"_s.arg(r)));
        }
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
}

// AsCurrency as the QVariant of the field converts.
std::optional<Currency> pelaVariante(const TField& f)
{
    const QVariant v = f.Value();
    // A null reads as zero money, not as an error; telling the two apart is left to IsNull.
    if (isNullValue(v))
        return Currency();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    if (v.metaType().id() == QMetaType::Double)
        return Currency::fromDouble(v.toDouble());
    if (v.metaType().id() == QMetaType::QString)
        return std::nullopt; // parsed: compared by the write test
    // What is left is an integer, taken as whole units and not as cents: QTD -1 is -1.00.
    return Currency::fromUnits(v.toLongLong());
}

// Checks the current record three ways: AsCurrency against the QVariant, the joint read against
// AsCurrency, and firstNullField against the null state of the fields. It does not move the
// cursor, so the caller chooses the record and the state.
void confereLeituras(TClientDataSet& ds, const char* estado)
{
    SCOPED_TRACE(estado);
    std::vector<TField*> campos;
    for (const char* n : CamposTipados)
        campos.push_back(&ds.FieldByName(QString::fromLatin1(n)));
    // Sized beforehand, because fieldCurrencies gets a bare pointer and cannot make room itself.
    std::vector<Currency> juntos(campos.size());
    ds.fieldCurrencies(campos, juntos.data());
    for (size_t i = 0; i < campos.size(); ++i) {
        SCOPED_TRACE(CamposTipados[i]);
        // A text that is not null has no expected value here, so TEXTO skips this check but still
        // goes through the two below.
        if (const std::optional<Currency> esperado = pelaVariante(*campos[i])) {
            EXPECT_EQ(campos[i]->AsCurrency(), *esperado);
        }
        EXPECT_EQ(juntos[i], campos[i]->AsCurrency());
        // A list of one field turns firstNullField into a null test for that field.
        EXPECT_EQ(ds.firstNullField(std::span<TField* const>(&campos[i], 1)) != nullptr, campos[i]->Value().isNull());
    }
    // On record 2 the answer is VALOR, the first of the list; with no null at all firstNullField
    // must give nullptr.
    const auto primeiroNulo = std::find_if(campos.begin(), campos.end(), [](TField* f) { return f->IsNull(); });
    EXPECT_EQ(ds.firstNullField(campos), primeiroNulo == campos.end() ? nullptr : *primeiroNulo);
}

// What a write leaves for a reader: the values, the events seen and the change log.
struct TResultadoEscrita
{
    QVariant valor, calc, total;
    bool nulo = false, modificado = false;
    int mudancas = 0, onChange = 0;
    std::optional<QString> erro;
    // The value the field shows while OnValidate runs, which tells whether the handler sees the
    // same thing on both routes.
    QVariant validado;
    QByteArray delta;
    // Defaulted, so a member added later joins the comparison by itself.
    bool operator==(const TResultadoEscrita&) const = default;
};

// Performs one write on a dataset of its own, so no call inherits the log or the events of
// another. The typed and the variant route differ in the single branch on tipado. The default
// linha 2 starts from nulls.
TResultadoEscrita escrever(const char* campo, Currency c, bool tipado, bool recusar, bool editar = true, int linha = 2)
{
    TClientDataSet ds;
    criarTipado(ds);
    TField& f = ds.FieldByName(QString::fromLatin1(campo));
    TResultadoEscrita r;
    f.OnChange = [&r](TField&) { ++r.onChange; };
    f.OnValidate = [&r, recusar](TField& v) {
        // Recorded before the throw, so a refused write still shows what was offered for
        // validation.
        r.validado = v.Value();
        if (recusar)
            throw EDatabaseError(u"recusado"_s);
    };
    ds.setRecNo(linha);
    if (editar)
        ds.Edit();
    // An error is part of the result: its message is kept and the run goes on, so a refused write
    // is compared on what it left behind too.
    try {
        if (tipado)
            f.setAsCurrency(c);
        else
            f.setValue(QVariant::fromValue(c));
    } catch (const Exception& e) {
        r.erro = e.message();
    }
    // Read before Post, which ends the edit this flag speaks of.
    r.modificado = ds.Modified();
    // With editar false the dataset was never put in edit, and there is nothing to post. After a
    // refusal the edit is still posted.
    if (ds.State() == TDataSetState::dsEdit)
        ds.Post();
    r.valor = f.Value();
    r.nulo = f.IsNull();
    r.calc = ds.FieldByName(u"CALC"_s).Value();
    r.total = ds.FieldByName(u"TOTAL"_s).Value();
    r.mudancas = ds.ChangeCount();
    // Encoded to bytes, so the whole change log compares with one ==.
    r.delta = encodeDelta(ds.Delta());
    return r;
}

TEST(FieldTypedAccess, MoneyWrittenTypedIsWrittenAsItsVariant)
{
    // Zero, a negative cent, four decimals with a large whole part, a whole number and a half: the
    // fractions make the integer fields convert, and the float and text fields must agree as well.
    const Currency valores[] = {Currency(), Currency::fromCents(-1), *Currency::parse(u"12345678.9999"_s),
                                Currency::fromUnits(70000), *Currency::parse(u"0.5"_s)};
    for (const char* campo : {"VALOR", "PRECO", "QTD", "GRANDE", "TEXTO"})
        for (const Currency c : valores)
            for (const bool recusar : {false, true})
                for (const int linha : {1, 2}) {
                    // Record 1 overwrites existing values and record 2 fills nulls. With 5 fields,
                    // 5 values and refusal on or off, that makes 100 pairs of runs.
                    SCOPED_TRACE(std::string(campo) + " " + c.toString().toStdString() + (recusar ? " recusado" : "") +
                                 " linha " + std::to_string(linha));
                    EXPECT_EQ(escrever(campo, c, true, recusar, true, linha), escrever(campo, c, false, recusar, true, linha));
                }
    // Outside an edit both refuse alike, and a read-only field too.
    EXPECT_EQ(escrever("VALOR", Currency::fromCents(5), true, false, false),
              escrever("VALOR", Currency::fromCents(5), false, false, false));
    // The pair above would also match if both writes had gone through, so the error itself is
    // required here.
    const TResultadoEscrita fora = escrever("VALOR", Currency::fromCents(5), true, false, false);
    ASSERT_TRUE(fora.erro.has_value());
    // An integer field out of its range refuses the value alike.
    const Currency enorme = Currency::fromUnits(int64_t(1) << 40);
    // 2^40 is 1,099,511,627,776, far above what a 32-bit integer holds. The line after it makes
    // sure the agreement is on an error and not on a truncated number.
    EXPECT_EQ(escrever("QTD", enorme, true, false), escrever("QTD", enorme, false, false));
    EXPECT_TRUE(escrever("QTD", enorme, true, false).erro.has_value());
}

TEST(FieldTypedAccess, ReadOnlyFieldRefusesTypedWrite)
{
    TClientDataSet ds;
    criarTipado(ds);
    TField& valor = ds.FieldByName(u"VALOR"_s);
    valor.setReadOnly(true);
    ds.Edit();
    EXPECT_THROW(valor.setAsCurrency(Currency::fromCents(1)), EDatabaseError);
    // The cursor is on record 1, so the value that must survive is 1 * 1234 cents.
    EXPECT_EQ(valor.AsCurrency(), Currency::fromCents(1234));
    ds.Cancel();
    // A refused write followed by Cancel must leave no entry in the change log.
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(FieldTypedAccess, ReadsAgreeWithVariantInEveryState)
{
    TClientDataSet ds;
    criarTipado(ds);
    for (int linha : {1, 2, 3}) {
        ds.setRecNo(linha);
        confereLeituras(ds, "browse");
        ds.Edit();
        confereLeituras(ds, "edit");
        // Changes the record being edited without posting: VALOR turns null and PRECO gets a
        // negative with three decimals, so a read taken from the stored record instead of the edit
        // would disagree.
        ds.FieldByName(u"VALOR"_s).Clear();
        ds.FieldByName(u"PRECO"_s).setAsFloat(-0.125);
        confereLeituras(ds, "edit changed");
        // Drops the changes, so the next round and the valueAt check below find the original
        // values.
        ds.Cancel();
    }
    ds.Append();
    confereLeituras(ds, "insert");
    // On a new record the calculated fields must follow too: 7 cents make CALC 14 cents.
    ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(7));
    confereLeituras(ds, "insert changed");
    ds.Cancel();
    // A row read for a view: the calculated part included.
    EXPECT_EQ(ds.valueAt(0, ds.FieldByName(u"CALC"_s)).value<Currency>(), Currency::fromCents(2468));
    ds.Close();
    // The field is still found on a closed dataset and reads as zero money, with no record behind
    // it.
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), Currency());
}

} // namespace

// The blank texts of a record asked at once agree with IsNull and the text itself, field by field,
// in every state: texts kept in the slot, in the pool and in UTF-16, a text the clone's record
// holds for another dataset's field, and a field that is not a stored text.
TEST(FieldTypedAccess, BlankTextsOfARecordAgreeWithEachField)
{
    // The null text is not written at all, while the empty one is. The rest mixes ordinary,
    // no-break and ideographic spaces, tabs and line ends with texts that have something besides
    // blanks, short and long.
    const QString valores[] = {QString(), u""_s, u"   "_s, u" \t\n"_s, u"\u00a0"_s, u"x"_s, u"  a  "_s,
                               u"um texto comprido que vai para o pool          "_s, QString(60, u' '), u"\u3000"_s,
                               u"ação"_s};
    TClientDataSet ds;
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"CURTO"_s, TFieldType::ftString, 10);
    ds.FieldDefs().Add(u"LONGO"_s, TFieldType::ftString, 80);
    ds.FieldDefs().Add(u"LARGO"_s, TFieldType::ftWideString, 80);
    ds.CreateDataSet();
    // Stays on its one record with NOME set to two spaces, so its field is expected in the answer
    // on every round, whatever ds is doing.
    TClientDataSet outro;
    outro.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 80);
    outro.CreateDataSet();
    outro.Append();
    outro.FieldByName(u"NOME"_s).setAsString(u"  "_s);
    outro.Post();
    std::vector<TField*> campos = {&ds.FieldByName(u"CURTO"_s), &ds.FieldByName(u"LONGO"_s),
                                   &ds.FieldByName(u"LARGO"_s), &ds.FieldByName(u"ID"_s),
                                   &outro.FieldByName(u"NOME"_s)};
    // The answer expected, in the order of campos: nulls are left out, and a field that is not
    // null is listed if its trimmed text is empty. ID holds 1 and is listed all the same, because
    // an integer is not a stored text that could be ruled out.
    const auto esperados = [&] {
        std::vector<TField*> r;
        for (TField* f : campos)
            if (!f->IsNull() && (f->DataType() == TFieldType::ftInteger || f->AsString().trimmed().isEmpty()))
                r.push_back(f);
        return r;
    };
    const auto conferir = [&](const char* estado) {
        SCOPED_TRACE(estado);
        std::vector<TField*> brancos;
        // campos goes in whole, with the integer and the other dataset's field, so blankTexts has
        // to sort out mixed kinds in one call.
        ds.blankTexts(campos, brancos);
        EXPECT_EQ(brancos, esperados());
    };
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(1);
        // CURTO takes 10 characters, so it skips the longer values, such as the 60 spaces, and
        // stays null for them; a null value leaves all three fields null.
        for (const char* n : {"CURTO", "LONGO", "LARGO"})
            if (!v.isNull() && (v.size() <= 10 || std::string_view(n) != "CURTO"))
                ds.FieldByName(QString::fromLatin1(n)).setAsString(v);
        conferir("insert");
        ds.Post();
        conferir("browse");
        ds.Edit();
        conferir("edit");
        // LONGO now has visible text in the edit alone, so it must leave the answer while CURTO
        // and LARGO keep theirs.
        ds.FieldByName(u"LONGO"_s).setAsString(u"mudado"_s);
        conferir("edit, one text changed");
        ds.Cancel();
        // Empties the dataset again, so each value is tried on a record of its own.
        ds.Delete();
    }
}

// A day read in place is the day AsDate gives on that row, for dates, date-times (late in the
// day, before the epoch) and nulls; what it cannot read it leaves to the caller.
TEST(FieldTypedAccess, DayReadInPlaceAgreesWithAsDate)
{
    TClientDataSet ds;
    ds.CreateField(u"DIA"_s, TFieldType::ftDate);
    ds.CreateField(u"MOMENTO"_s, TFieldType::ftDateTime);
    ds.CreateField(u"TEXTO"_s, TFieldType::ftString, 10);
    ds.CreateDataSet();
    // The date-times sit at the edges of a day: 23:59:59.999 must not round up to March 11, and
    // one millisecond past midnight already belongs to January 1, 2028, although DIA on that row
    // is the day before.
    const std::pair<QVariant, QVariant> linhas[] = {
        {QDate(2027, 3, 10), QDateTime(QDate(2027, 3, 10), QTime(23, 59, 59, 999))},
        {QVariant(), QVariant()},
        {QDate(1650, 1, 2), QDateTime(QDate(1650, 1, 2), QTime(0, 0))},
        {QDate(2027, 12, 31), QDateTime(QDate(2028, 1, 1), QTime(0, 0, 0, 1))},
    };
    for (const auto& [dia, momento] : linhas) {
        ds.Append();
        ds.FieldByName(u"DIA"_s).setValue(dia);
        ds.FieldByName(u"MOMENTO"_s).setValue(momento);
        ds.FieldByName(u"TEXTO"_s).setAsString(u"x"_s);
        ds.Post();
    }
    TField& dia = ds.FieldByName(u"DIA"_s);
    TField& momento = ds.FieldByName(u"MOMENTO"_s);
    // Collected through the cursor first, as AsDate reads the current record while dateAt takes a
    // row number.
    std::vector<std::pair<QDate, QDate>> esperados;
    for (ds.First(); !ds.Eof(); ds.Next())
        esperados.emplace_back(dia.AsDate(), momento.AsDate());
    ds.Last();
    // The cursor stays on the last record from here on, so the earlier rows are the ones read in
    // place.
    const int atual = ds.currentRow();
    for (const bool editando : {false, true}) {
        if (editando) {
            // The second pass repeats the reads with an unposted day on the cursor's record; the
            // other rows must answer as before.
            ds.Edit();
            dia.setAsDate(QDate(2000, 1, 1));
        }
        for (int r = 0; r < ds.RecordCount(); ++r) {
            if (r == atual) {
                EXPECT_FALSE(ds.dateAt(r, dia)) << "the row under the cursor is read through its field";
                continue;
            }
            // For the null row dateAt must still return a value, equal to what AsDate gave there;
            // the empty answer is kept for what it cannot read.
            EXPECT_EQ(ds.dateAt(r, dia), esperados[size_t(r)].first) << r;
            EXPECT_EQ(ds.dateAt(r, momento), esperados[size_t(r)].second) << r;
        }
    }
    ds.Cancel();
    // Three requests with no answer: a field that holds no date, a row before the first and a row
    // just past the last.
    EXPECT_FALSE(ds.dateAt(0, ds.FieldByName(u"TEXTO"_s)));
    EXPECT_FALSE(ds.dateAt(-1, dia));
    EXPECT_FALSE(ds.dateAt(ds.RecordCount(), dia));
}

// Several money values written at once leave what the writes one after the other leave: values,
// OnChange (live or held back), validations (a refusal stops at its field), calculated fields,
// the record-change events heard and the change log, with the controls on or off.
namespace {

// The events are kept as a list, so their order and repetition count in the comparison, not merely
// which ones occurred.
struct TResultadoLote
{
    std::vector<QVariant> valores;
    QVariant calc;
    int onChange = 0, validados = 0;
    std::vector<TDataEvent> eventos;
    bool modificado = false;
    std::optional<QString> erro;
    QByteArray delta;
    bool operator==(const TResultadoLote&) const = default;
};

enum class TOnChange { Nenhum, Vivo, Suspenso };

// Writes the same five values in one call or one by one, under the same setting, and returns what
// is left. recusar is the position in campos of the field whose validation throws, or -1 for none.
TResultadoLote escreverLote(bool juntos, bool comCalc, bool controlesDesligados, TOnChange onChange, int recusar)
{
    TClientDataSet ds;
    const char* nomes[] = {"A", "B", "C", "D"};
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    std::vector<TField*> campos;
    for (const char* n : nomes)
        campos.push_back(ds.CreateField(QString::fromLatin1(n), TFieldType::ftCurrency));
    // A field of another kind among them converts as its single write does.
    campos.push_back(ds.CreateField(u"F"_s, TFieldType::ftFloat));
    TField* calc = comCalc ? ds.CreateField(u"CALC"_s, TFieldType::ftCurrency, 0, TFieldKind::fkCalculated) : nullptr;
    // CALC is A + C, so it depends on two fields of the batch with another written between them.
    if (calc)
        ds.OnCalcFields = [&](TDataSet&) { calc->setAsCurrency(campos[0]->AsCurrency() + campos[2]->AsCurrency()); };
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(1);
    // B starts at 0.05 and the other money fields are null, so the batch both replaces a value and
    // fills nulls.
    campos[1]->setAsCurrency(Currency::fromCents(5));
    ds.Post();
    ds.MergeChangeLog();
    TResultadoLote r;
    // B's handler writes D, as a rule's would.
    if (onChange != TOnChange::Nenhum)
        campos[1]->OnChange = [&](TField&) {
            ++r.onChange;
            // Runs in the middle of the batch, before C and D get their turn. With no refusal D
            // ends at -4.04, since its own write comes later; if C refuses, that write is not
            // reached and D keeps 0.99.
            campos[3]->setAsCurrency(Currency::fromCents(99));
        };
    if (recusar >= 0)
        campos[size_t(recusar)]->OnValidate = [&](TField&) {
            ++r.validados;
            throw EDatabaseError(u"recusado"_s);
        };
    // Registered after the setup, so the list starts with this edit and not with the events of
    // creating and posting the record.
    const int observador = ds.addDataObserver([&](TDataEvent e, int) { r.eventos.push_back(e); });
    if (controlesDesligados)
        ds.DisableControls();
    ds.Edit();
    const Currency novos[] = {Currency::fromCents(101), Currency::fromCents(202), Currency(), Currency::fromCents(-404),
                              Currency::fromCents(505)};
    if (onChange == TOnChange::Suspenso)
        campos[1]->suspenderOnChange();
    // Both routes stop at the first refusal: the fields before it keep their new values and the
    // ones after it are not written.
    try {
        if (juntos)
            ds.setFieldCurrencies(campos, novos);
        else
            for (size_t i = 0; i < campos.size(); ++i)
                campos[i]->setAsCurrency(novos[i]);
    } catch (const Exception& e) {
        r.erro = e.message();
    }
    // Done after the try, so OnChange is resumed even when a write was refused.
    if (onChange == TOnChange::Suspenso)
        campos[1]->retomarOnChange();
    r.modificado = ds.Modified();
    // Read while the edit is still open, to compare what the writes left before Post.
    for (TField* f : campos)
        r.valores.push_back(f->Value());
    if (calc)
        r.calc = calc->Value();
    // Turned back on in the edit: what the writes alone reported is heard.
    if (controlesDesligados)
        ds.EnableControls();
    ds.Post();
    // The observer is removed after Post, so the events of posting are in the list as well.
    ds.removeDataObserver(observador);
    r.delta = encodeDelta(ds.Delta());
    return r;
}

} // namespace

TEST(FieldTypedAccess, MoneyWrittenTogetherIsEachWriteInTurn)
{
    // 2 * 2 * 3 * 4 = 48 settings, both routes run in each. Refusals fall on A, the first field,
    // on C, after B's handler has run, and on F, the last one and not a currency field.
    for (const bool comCalc : {false, true})
        for (const bool desligados : {false, true})
            for (const TOnChange oc : {TOnChange::Nenhum, TOnChange::Vivo, TOnChange::Suspenso})
                for (const int recusar : {-1, 0, 2, 4}) {
                    SCOPED_TRACE(testing::Message() << "calc " << comCalc << " desligados " << desligados << " onChange "
                                                    << int(oc) << " recusar " << recusar);
                    const TResultadoLote juntos = escreverLote(true, comCalc, desligados, oc, recusar);
                    EXPECT_EQ(juntos, escreverLote(false, comCalc, desligados, oc, recusar));
                    // B's handler runs once if live, unless A refuses and B is never reached.
                    // While suspended it counts 0, and resuming must not make up for the missed
                    // call.
                    EXPECT_EQ(juntos.onChange, oc == TOnChange::Vivo && recusar != 0 ? 1 : 0);
                }
    // Outside an edit the writes refuse alike.
    TClientDataSet ds;
    TField* a = ds.CreateField(u"A"_s, TFieldType::ftCurrency);
    ds.CreateDataSet();
    const Currency um = Currency::fromCents(1);
    // The dataset is open but not in edit, so even a single-field batch must throw.
    EXPECT_THROW(ds.setFieldCurrencies({&a, 1}, &um), EDatabaseError);
    a->setReadOnly(true);
    ds.Append();
    // Now the state allows writing, so the refusal comes from the read-only field.
    EXPECT_THROW(ds.setFieldCurrencies({&a, 1}, &um), EDatabaseError);
}

// Nulls read with the values: as IsNull tells, stored or not.
TEST(FieldTypedAccess, MoneyReadTogetherTellsNulls)
{
    TClientDataSet ds;
    criarTipado(ds);
    std::vector<TField*> campos;
    for (const char* n : CamposTipados)
        campos.push_back(&ds.FieldByName(QString::fromLatin1(n)));
    // Record 1 has a value in every stored field and record 2 has none, so both answers occur.
    for (const int linha : {1, 2}) {
        ds.setRecNo(linha);
        for (const bool editar : {false, true}) {
            if (editar)
                ds.Edit();
            std::vector<Currency> valores(campos.size());
            // A plain bool array, because std::vector<bool> packs its elements and has no bool
            // pointer to hand over.
            std::unique_ptr<bool[]> nulos(new bool[campos.size()]);
            ds.fieldCurrencies(campos, valores.data(), nulos.get());
            for (size_t i = 0; i < campos.size(); ++i) {
                SCOPED_TRACE(testing::Message() << CamposTipados[i] << " linha " << linha << " editar " << editar);
                // A null and a real zero give the same amount, so the flags are checked apart from
                // the values.
                EXPECT_EQ(nulos[i], campos[i]->IsNull());
                EXPECT_EQ(valores[i], campos[i]->AsCurrency());
            }
            if (editar)
                ds.Cancel();
        }
    }
}
