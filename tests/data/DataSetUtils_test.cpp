/*
 * Tests copying a dataset record and filling a record's fields from JSON text. The clone tests
 * copy a posted row into a new one in insert state and tell apart the fields that came from the
 * source, came from OnNewRecord or stayed null. The JSON tests start from a record already being
 * inserted and check how each value is read for the type of its field. Values that do not fit
 * raise EConvertError.
 */
#include "DataSetTestData.h"

#include "data/DataSetUtils.h"

namespace {

// Fields of every kind the JSON reading knows, and one it leaves alone.
void camposJSON(TClientDataSet& ds)
{
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftCurrency);
    ds.FieldDefs().Add(u"DATA"_s, TFieldType::ftDate);
    ds.FieldDefs().Add(u"MOMENTO"_s, TFieldType::ftDateTime);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"TEXTO"_s, TFieldType::ftWideString, 100);
    ds.FieldDefs().Add(u"OBS"_s, TFieldType::ftWideMemo);
    ds.FieldDefs().Add(u"NUMERO"_s, TFieldType::ftLargeint);
    ds.FieldDefs().Add(u"QTD"_s, TFieldType::ftInteger);
    ds.CreateDataSet();
    // Leaves the dataset in insert state, so fields can be set right after this call.
    ds.Append();
}

} // namespace

TEST(DataSetUtilsClonar, CopiesAllButIgnoredAndReadOnlyFields)
{
    TClientDataSet ds;
    preencher(ds, {{7, u"Original"_s, reais("12.34")}});
    ds.Edit();
    ds.FieldByName(u"DATA"_s).setAsDateTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
    ds.Post();
    // Gives each new record ID 99, so an ID left out of the copy shows 99, where a copied one
    // would show 7.
    ds.OnNewRecord = [](TDataSet& d) { d.FieldByName(u"ID"_s).setAsInteger(99); };
    ds.FieldByName(u"NOME"_s).setReadOnly(true);

    TDataSetUtils::ClonarRegistroIgnorandoCampos(ds, {&ds.FieldByName(u"ID"_s)});
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 99);
    EXPECT_TRUE(ds.FieldByName(u"NOME"_s).IsNull());
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), reais("12.34"));
    EXPECT_EQ(ds.FieldByName(u"DATA"_s).AsDateTime(), QDateTime(QDate(2024, 5, 6), QTime(7, 8)));
    ds.Post();

    TDataSetUtils::ClonarRegistro(ds);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 99);
    ds.Cancel();

    ds.FieldByName(u"NOME"_s).setReadOnly(false);
    // Back to the row with ID 7, whose NOME is Original; the clone posted above has a null NOME.
    ds.First();
    TDataSetUtils::ClonarRegistroEspecificandoCampos(ds, {&ds.FieldByName(u"NOME"_s)});
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"Original"_s);
    EXPECT_EQ(ds.FieldByName(u"ID"_s).AsInteger(), 99);
    EXPECT_TRUE(ds.FieldByName(u"VALOR"_s).IsNull());
}

TEST(DataSetUtilsJSON, PairsGoToFieldsOfTheSameNameByType)
{
    TClientDataSet ds;
    camposJSON(ds);
    ds.FieldByName(u"QTD"_s).setAsInteger(5);
    ds.FieldByName(u"OBS"_s).setAsString(u"fica"_s);
    // The key texto reaches TEXTO, so case is ignored. 22:30 at -03:00 becomes 01:30 UTC on the
    // next day. 9007199254740993 is 2^53 + 1, which a double cannot hold, so reading it through
    // one would change it. QTD is an integer field, the kind left alone, and keeps 5; a JSON null
    // keeps the old OBS.
    TDataSetUtils::ConverterJSONParaCampos(ds, uR"({
        "VALOR": 1500.10, "DATA": "2024-03-01T00:00:00.000Z", "MOMENTO": "2024-03-01T22:30:00.000-03:00",
        "NOME": "VIP", "texto": "São Paulo", "NUMERO": 9007199254740993, "QTD": 8, "OBS": null,
        "SEM_CAMPO": "ignorado"})"_s);
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), reais("1500.10"));
    EXPECT_EQ(ds.FieldByName(u"DATA"_s).AsDate(), QDate(2024, 3, 1));
    // Stored with the UTC fields, as the memo keeps them.
    EXPECT_EQ(ds.FieldByName(u"MOMENTO"_s).AsDateTime(), QDateTime(QDate(2024, 3, 2), QTime(1, 30)));
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"VIP"_s);
    EXPECT_EQ(ds.FieldByName(u"TEXTO"_s).AsString(), u"São Paulo"_s);
    EXPECT_EQ(ds.FieldByName(u"NUMERO"_s).AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(ds.FieldByName(u"QTD"_s).AsInteger(), 5);
    EXPECT_EQ(ds.FieldByName(u"OBS"_s).AsString(), u"fica"_s);

    // Missing keys leave fields as they are; numbers reach text fields as their JSON text.
    TDataSetUtils::ConverterJSONParaCampos(ds, uR"({"NOME": 12.5, "OBS": true, "NUMERO": -3.0, "VALOR": -0.5})"_s);
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"12.5"_s);
    EXPECT_EQ(ds.FieldByName(u"OBS"_s).AsString(), u"true"_s);
    // -3.0 is accepted because its value is whole; 1.5 is refused in the next test.
    EXPECT_EQ(ds.FieldByName(u"NUMERO"_s).AsLargeInt(), -3);
    EXPECT_EQ(ds.FieldByName(u"VALOR"_s).AsCurrency(), reais("-0.5"));
    EXPECT_EQ(ds.FieldByName(u"DATA"_s).AsDate(), QDate(2024, 3, 1));

    // A null text changes nothing and raises nothing, unlike malformed JSON.
    TDataSetUtils::ConverterJSONParaCampos(ds, QString());
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"12.5"_s);
}

TEST(DataSetUtilsJSON, BadValuesRaiseConversionErrors)
{
    // Wrong JSON types, a date not in ISO form, a fraction for an integer, 2^64 - 1, which is over
    // the signed 64-bit maximum, a top-level array and an object cut short.
    const QString casos[] = {
        uR"({"VALOR": "1500.00"})"_s,
        uR"({"DATA": "01/03/2024"})"_s,
        uR"({"MOMENTO": 20240301})"_s,
        uR"({"NUMERO": 1.5})"_s,
        uR"({"NUMERO": "12"})"_s,
        uR"({"NUMERO": 18446744073709551615})"_s,
        uR"([1, 2])"_s,
        uR"({"VALOR": )"_s,
    };
    for (const QString& json : casos) {
        SCOPED_TRACE(json.toStdString());
        // A new dataset for each case, so fields set by one cannot affect the next.
        TClientDataSet ds;
        camposJSON(ds);
        EXPECT_THROW(TDataSetUtils::ConverterJSONParaCampos(ds, json), EConvertError);
    }
}
