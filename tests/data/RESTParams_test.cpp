/*
 * Checks how a TParams list becomes a list of variant rows, how those rows become JSON, and how
 * both steps are undone. PackageParams feeds ToJSON on the way out, and FromJSON feeds
 * UnpackParams on the way back, so the row layout is the contract between the two halves. One
 * sample list drives both the round trip and the exact JSON texts. The remaining tests cover short
 * rows, malformed rows and values that JSON can't carry, where an EConvertError is expected.
 */
#include "data/RESTParams.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// A value type registered by a library, as a decimal type would be.
struct TestDecimal
{
    QString digits;
};

// Values sit where a careless conversion would lose something: 9007199254740993 is 2^53 + 1, which
// a double can't hold, and the raw Currency is the largest 64-bit integer. Other tests look these
// rows up by name, so renaming one or changing its value breaks them.
TParams sampleParams()
{
    TParams params;
    auto add = [&](const char* name, TFieldType type, TParamType dir, QVariant value, int size = 0,
                   int precision = 0, int scale = 0) {
        TParam& p = params.CreateParam(type, QString::fromLatin1(name), dir);
        p.Value = value;
        p.Size = size;
        p.Precision = precision;
        p.NumericScale = scale;
    };
    add("NOME", TFieldType::ftWideString, TParamType::ptInput, QStringLiteral("João d'Ávila \"x\" 🚀"), 100);
    add("ID", TFieldType::ftInteger, TParamType::ptInput, 42);
    add("GRANDE", TFieldType::ftLargeint, TParamType::ptInput, qlonglong(9007199254740993LL));
    add("ATIVO", TFieldType::ftBoolean, TParamType::ptInputOutput, true);
    add("TAXA", TFieldType::ftFloat, TParamType::ptInput, 0.1);
    add("VALOR", TFieldType::ftCurrency, TParamType::ptInput,
        QVariant::fromValue(Currency::fromRaw(9223372036854775807LL)), 0, 19, 4);
    // Raw units are ten-thousandths, so -12345 is -1.2345. The scale of 2 only describes the
    // parameter: the JSON test still expects all four decimals.
    add("DESCONTO", TFieldType::ftBCD, TParamType::ptInput, QVariant::fromValue(Currency::fromRaw(-12345)), 0, 18, 2);
    add("EMISSAO", TFieldType::ftDate, TParamType::ptInput, QDate(2024, 3, 1));
    add("HORA", TFieldType::ftTime, TParamType::ptInput, QTime(23, 59, 58, 7));
    add("MOMENTO", TFieldType::ftDateTime, TParamType::ptInput, QDateTime(QDate(100, 1, 1), QTime(0, 0, 1, 500)));
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // data at once.
    add("FOTO", TFieldType::ftBlob, TParamType::ptInput, QByteArray("\x00\xff\x01", 3));
    add("VAZIO", TFieldType::ftString, TParamType::ptInput, QString(), 20);
    // An invalid QVariant means "no value" and becomes JSON null, unlike the empty string above,
    // which stays a string.
    add("SEM_VALOR", TFieldType::ftFMTBcd, TParamType::ptOutput, QVariant(), 0, 18, 6);
    add("RESULTADO", TFieldType::ftInteger, TParamType::ptResult, QVariant());
    return params;
}

} // namespace

// The macro specialises a Qt template, so it must stand at global scope, outside the unnamed
// namespace that holds the type.
Q_DECLARE_METATYPE(TestDecimal)

TEST(RESTParams, PackageSelectsTypesInOrder)
{
    TParams params;
    params.CreateParam(TFieldType::ftInteger, QStringLiteral("ENTRADA"), TParamType::ptInput).Value = 1;
    params.CreateParam(TFieldType::ftInteger, QStringLiteral("SAIDA"), TParamType::ptOutput).Value = 2;
    params.CreateParam(TFieldType::ftInteger, QStringLiteral("OUTRA"), TParamType::ptInput).Value = 3;

    const QVariantList packed = TRESTParams::PackageParams(params, {TParamType::ptInput});
    ASSERT_EQ(packed.size(), 2);
    // Row order is name, value, field type, parameter type, size, precision, scale. Here ftInteger
    // packs as 3 and ptInput as 1. The enum numbers travel on the wire, so renumbering either enum
    // would break peers.
    EXPECT_EQ(packed[0].toList(), (QVariantList{QStringLiteral("ENTRADA"), 1, 3, 1, 0, 0, 0}));
    EXPECT_EQ(packed[1].toList().at(0).toString(), QStringLiteral("OUTRA"));

    EXPECT_TRUE(TRESTParams::PackageParams(params, {TParamType::ptResult}).isEmpty());
    EXPECT_TRUE(TRESTParams::PackageParams(TParams()).isEmpty());
    // An empty list must still give a JSON array; a default-constructed json value would dump as
    // "null".
    EXPECT_EQ(TRESTParams::ToJSON({}).dump(), "[]");
}

TEST(RESTParams, ParameterWithoutValueKeepsItsDescription)
{
    TParams params;
    TParam& p = params.CreateParam(TFieldType::ftFMTBcd, QStringLiteral("TOTAL"), TParamType::ptInputOutput);
    p.Size = 8;
    p.Precision = 18;
    p.NumericScale = 6;
    const QVariantList row = TRESTParams::PackageParams(params).at(0).toList();
    ASSERT_EQ(row.size(), 7);
    EXPECT_FALSE(row[1].isValid());
    // 37 is ftFMTBcd and 3 is ptInputOutput, followed by size 8, precision 18 and scale 6.
    EXPECT_EQ(row.mid(2), (QVariantList{37, 3, 8, 18, 6}));
    EXPECT_EQ(TRESTParams::ToJSON(TRESTParams::PackageParams(params)).dump(), R"([["TOTAL",null,37,3,8,18,6]])");
}

TEST(RESTParams, RoundTripThroughVariantsAndJson)
{
    const TParams original = sampleParams();
    const QVariantList packed = TRESTParams::PackageParams(original);

    TParams fromVariants;
    TRESTParams::UnpackParams(packed, fromVariants);
    EXPECT_EQ(fromVariants, original);

    // Through the wire text, as the local server reads it.
    const std::string wire = TRESTParams::ToJSON(packed).dump();
    TParams fromJson;
    TRESTParams::UnpackParams(TRESTParams::FromJSON(nlohmann::ordered_json::parse(wire)), fromJson);
    ASSERT_EQ(fromJson.Count(), original.Count());
    for (int i = 0; i < original.Count(); ++i) {
        SCOPED_TRACE(original[i].Name.toStdString());
        EXPECT_EQ(fromJson[i], original[i]);
        // QVariant equality converts between numeric types, so an int 42 equals a qlonglong 42.
        // Comparing the meta types catches a value that came back equal but with another type.
        EXPECT_EQ(fromJson[i].Value.metaType(), original[i].Value.metaType());
    }
}

TEST(RESTParams, JsonValuesAreTypedAndCurrencyExact)
{
    const nlohmann::ordered_json j = TRESTParams::ToJSON(TRESTParams::PackageParams(sampleParams()));
    auto value = [&](const char* name) {
        for (const auto& row : j)
            if (row[0] == name)
                return row[1];
        // Without this failure a misspelt name would yield a null json, and the SEM_VALOR check
        // would pass for the wrong reason.
        ADD_FAILURE() << name;
        return nlohmann::ordered_json();
    };
    EXPECT_EQ(value("ID"), 42);
    EXPECT_EQ(value("GRANDE"), 9007199254740993LL);
    EXPECT_EQ(value("ATIVO"), true);
    // Currency goes out as text because this amount has 19 significant digits, more than a double
    // keeps.
    EXPECT_EQ(value("VALOR"), "922337203685477.5807");
    EXPECT_EQ(value("DESCONTO"), "-1.2345");
    EXPECT_EQ(value("EMISSAO"), "2024-03-01");
    EXPECT_EQ(value("HORA"), "23:59:58.007");
    EXPECT_EQ(value("MOMENTO"), "0100-01-01T00:00:01.500");
    EXPECT_EQ(value("FOTO"), "AP8B");
    EXPECT_EQ(value("VAZIO"), "");
    EXPECT_TRUE(value("SEM_VALOR").is_null());
}

TEST(RESTParams, JsonCurrencyAcceptsNumbersFromPeers)
{
    // Field type 7 yields a Currency whether the number is written 10 or 12.5, the latter being
    // 1250 cents. Type 6 yields a double even for the whole number 3, so the declared type decides
    // and not the JSON spelling.
    const auto rows = TRESTParams::FromJSON(nlohmann::ordered_json::parse(
        R"([["A", 10, 7, 1, 0, 0, 0], ["B", 12.5, 7, 1, 0, 0, 0], ["C", 3, 6, 1, 0, 0, 0]])"));
    EXPECT_EQ(rows[0].toList()[1].value<Currency>(), Currency::fromUnits(10));
    EXPECT_EQ(rows[1].toList()[1].value<Currency>(), Currency::fromCents(1250));
    EXPECT_EQ(rows[2].toList()[1].metaType(), QMetaType::fromType<double>());
}

TEST(RESTParams, CustomVariantTravelsAsText)
{
    // Qt keeps converters for the whole process, and this one must be registered before the value
    // is packed. With it the 24 digits arrive as a QString; passing through a double would drop
    // the last ones.
    QMetaType::registerConverter<TestDecimal, QString>([](const TestDecimal& d) { return d.digits; });
    TParams params;
    params.CreateParam(TFieldType::ftFMTBcd, QStringLiteral("D"), TParamType::ptInput).Value =
        QVariant::fromValue(TestDecimal{QStringLiteral("123456789012345678.123456")});
    TParams back;
    TRESTParams::UnpackParams(TRESTParams::PackageParams(params), back);
    EXPECT_EQ(back[0].Value, QVariant(QStringLiteral("123456789012345678.123456")));
}

TEST(RESTParams, ShortRowsSetOnlyWhatTheyCarry)
{
    TParams dest;
    // Two elements, name and value, are the minimum. The first row leaves everything else at the
    // TParam defaults, while the second also carries 24 (ftWideString) and 1 (ptInput) but no
    // size, which stays 0.
    TRESTParams::UnpackParams({QVariant(QVariantList{QStringLiteral("X"), 5}),
                               QVariant(QVariantList{QStringLiteral("Y"), QStringLiteral("t"), 24, 1})},
                              dest);
    ASSERT_EQ(dest.Count(), 2);
    EXPECT_EQ(dest[0], [] {
        TParam p(QStringLiteral("X"));
        p.Value = 5;
        return p;
    }());
    EXPECT_EQ(dest[1].DataType, TFieldType::ftWideString);
    EXPECT_EQ(dest[1].ParamType, TParamType::ptInput);
    EXPECT_EQ(dest[1].Size, 0);

    // With no field type in the row there is nothing to convert to, so text that looks like a date
    // stays a string.
    const auto fromJson = TRESTParams::FromJSON(nlohmann::ordered_json::parse(R"([["X", "2024-03-01"]])"));
    EXPECT_EQ(fromJson[0].toList(), (QVariantList{QStringLiteral("X"), QStringLiteral("2024-03-01")}));
}

TEST(RESTParams, UnpackReplacesTheWholeList)
{
    TParams dest;
    dest.CreateParam(TFieldType::ftInteger, QStringLiteral("VELHO"), TParamType::ptInput);
    TRESTParams::UnpackParams({}, dest);
    EXPECT_TRUE(dest.isEmpty());
}

TEST(RESTParams, BadRowsRaiseAndLeaveDestAlone)
{
    // A valid row comes first in each case, so code that filled dest while reading would already
    // have changed it when the second row fails. UnpackParams therefore has to check the whole
    // source before touching dest.
    const QVariant good = QVariant(QVariantList{QStringLiteral("OK"), 1, 3, 1, 0, 0, 0});
    const struct {
        const char* what;
        QVariantList source;
    } cases[] = {
        {"empty row", {good, QVariant(QVariantList{})}},
        {"name only", {good, QVariant(QVariantList{QStringLiteral("X")})}},
        {"not a list", {good, QVariant(QStringLiteral("X"))}},
        {"type not a number", {good, QVariant(QVariantList{QStringLiteral("X"), 1, QStringLiteral("abc")})}},
        {"type out of range", {good, QVariant(QVariantList{QStringLiteral("X"), 1, 99})}},
        {"negative type", {good, QVariant(QVariantList{QStringLiteral("X"), 1, -1})}},
        {"param type out of range", {good, QVariant(QVariantList{QStringLiteral("X"), 1, 3, 5})}},
        {"size not a number", {good, QVariant(QVariantList{QStringLiteral("X"), 1, 3, 1, QStringLiteral("?")})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TParams dest;
        dest.CreateParam(TFieldType::ftInteger, QStringLiteral("VELHO"), TParamType::ptInput);
        EXPECT_THROW(TRESTParams::UnpackParams(c.source, dest), EConvertError);
        ASSERT_EQ(dest.Count(), 1);
        EXPECT_EQ(dest[0].Name, QStringLiteral("VELHO"));
    }
    try {
        TParams dest;
        TRESTParams::UnpackParams({good, QVariant(QVariantList{QStringLiteral("X")})}, dest);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        // The message counts rows from 1: the bad row has index 1 and is reported as "linha 2".
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetro empacotado inválido na linha 2: são necessários "
                                              "pelo menos o nome e o valor."));
    }
}

TEST(RESTParams, BadJsonRaises)
{
    // The first cases break the row structure: no outer array, a row that isn't an array, a
    // missing value, a name that isn't a string, a type that isn't an integer or exceeds 32 bits,
    // nested values. The rest have a sound structure but a value that doesn't fit the declared
    // type, such as 18446744073709551615 for a Currency, whose raw form is a signed 64-bit count
    // of ten-thousandths.
    const char* cases[] = {
        R"({"a": 1})",
        R"([1])",
        R"([["X"]])",
        R"([[1, 2]])",
        R"([["X", 1, "3"]])",
        R"([["X", 1, 3.5]])",
        R"([["X", 1, 99999999999]])",
        R"([["X", [1], 1]])",
        R"([["X", {"a": 1}, 1]])",
        R"([["X", "abc", 7]])",
        R"([["X", 18446744073709551615, 7]])",
        R"([["X", 1e300, 7]])",
        R"([["X", "31/12/2024", 9]])",
        R"([["X", "25:00:00", 10]])",
        R"([["X", "ontem", 11]])",
        R"([["X", "não é base64!", 15]])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Each text must be well-formed JSON: a syntax error would raise nlohmann's own exception
        // from parse and fail this check.
        EXPECT_THROW(TRESTParams::FromJSON(nlohmann::ordered_json::parse(text)), EConvertError);
    }
}

TEST(RESTParams, NonFiniteDoubleHasNoJsonForm)
{
    TParams params;
    // nlohmann writes NaN as null, which the reader would take for a parameter without value, so
    // ToJSON has to raise instead.
    params.CreateParam(TFieldType::ftFloat, QStringLiteral("F"), TParamType::ptInput).Value =
        std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(TRESTParams::ToJSON(TRESTParams::PackageParams(params)), EConvertError);
}
