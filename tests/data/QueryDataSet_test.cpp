/*
 * Checks the text and state a TQueryDataSet produces without a server: WHERE conditions, ORDER BY
 * entries, full-text queries, views and local filters. Condition tests declare fields, call the
 * Add methods and compare Where() and OrderBy() with literal text. Fetch tests open the data set
 * against a fake connection that records what it was asked and answers with a generated packet, so
 * the sent text can be compared with the text the data set keeps. Filter tests work on a few rows
 * held in memory and compare both the filter expression and the rows left visible. The log
 * settings and the interface registry are process-wide, so the tests that touch them put them
 * back.
 */
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/QueryDataSetMatchConditionGenerator.h"
#include "data/RESTParams.h"
#include "data/SQLUtils.h"
#include "platform/DataPacket.h"
#include "platform/SiLogger.h"
#include "support/QtPrinters.h"

#include <QObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fields of every kind a condition treats differently; no server, no open.
struct TCampos
{
    // The data set keeps a callback that captures this object, so a TCampos has to stay alive, and
    // at the same address, for as long as conditions are built on that data set. The tests declare
    // it right after the data set and do not copy it.
    explicit TCampos(TQueryDataSet& ds)
    {
        nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 100);
        id = ds.CreateField(u"ID"_s, TFieldType::ftInteger);
        grande = ds.CreateField(u"GRANDE"_s, TFieldType::ftLargeint);
        valor = ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
        ativo = ds.CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
        data = ds.CreateField(u"DATA"_s, TFieldType::ftDate);
        cadastro = ds.CreateField(u"CADASTRO"_s, TFieldType::ftDateTime);
        soData = ds.CreateField(u"SO_DATA"_s, TFieldType::ftDateTime);
        // With this tag the field is compared by date even when the typed value has a time:
        // 01/03/2024 10:30 is expected as CAST(#SO_DATA# AS DATE) = '01/03/2024', while CADASTRO,
        // which has no tag, keeps the time.
        soData->setTag(15);
        hora = ds.CreateField(u"HORA"_s, TFieldType::ftTime);
        codigo = ds.CreateField(u"CODIGO"_s, TFieldType::ftString, 10);
        // An origin takes the place of the #CODIGO# marker in the condition, giving c.codigo >
        // 'A'.
        codigo->setOrigin(u"c.codigo"_s);
        doc = ds.CreateField(u"DOC"_s, TFieldType::ftString, 14);
        // The mask's punctuation is dropped from searched text, so 123.456-7 is looked up as
        // 1234567.
        doc->setEditMask(u"000.000.000-00"_s);
        sub = ds.CreateField(u"SUB"_s, TFieldType::ftString, 10);
        // A sub-select as origin still works in a condition, but a contains search on it is
        // expected to add no ORDER BY entry.
        sub->setOrigin(u"(select x.nome from x)"_s);
        memo = ds.CreateField(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftWideMemo);
        // The name of this field is also its key in the memo's JSON: the expected reference is
        // #CAMPOS_ADICIONAIS# ->> '118', cast to text.
        custom = ds.CreateField(u"118"_s, TFieldType::ftWideString, 100, TFieldKind::fkInternalCalc);
        // Returns the memo that holds the value of a custom field, and null for the ordinary ones,
        // which are then referenced by their own marker or origin.
        ds.CustomFieldMemo = [this](const TField& f) { return &f == custom ? memo : nullptr; };
    }
    TField *nome, *id, *grande, *valor, *ativo, *data, *cadastro, *soData, *hora, *codigo, *doc, *sub, *memo, *custom;
};

// Expected text for one searched word: #NOME# and Ana give unaccent(#NOME#) ILIKE
// unaccent('%Ana%'). An empty word gives '%%', which is the middle term for "a  b", because
// splitting at each of the two blanks leaves an empty piece between them.
QString contem(const QString& ref, const QString& trecho)
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside a value is
    // not taken for a place marker. In %%2% the outer signs stay as SQL wildcards.
    return u"unaccent(%1) ILIKE unaccent('%%2%')"_s.arg(ref, trecho);
}

// Expected ORDER BY entry of a contains search, best match first: text starting with the words and
// a blank, then the words standing between blanks, then any text starting with them, then any text
// holding them. It uses the whole typed text, so "Ana Souza" stays together here although the
// condition tests each word apart.
QString ordemContem(const QString& ref, const QString& v)
{
    // OR NULL keeps a match as true and turns a miss into NULL. PostgreSQL sorts NULL last in
    // ascending order, so matching rows come first; a plain boolean would put false, the misses,
    // ahead.
    return u"unaccent(%1) ILIKE unaccent('%2 %') OR NULL, unaccent(%1) ILIKE unaccent('% %2 %') OR NULL, "
           u"unaccent(%1) ILIKE unaccent('%2%') OR NULL, unaccent(%1) ILIKE unaccent('%%2%') OR NULL"_s.arg(ref, v);
}

// One row of the table: a function that fills the data set, and the exact condition text and order
// entries it must leave behind.
struct TWhereCase
{
    const char* name;
    std::function<void(TQueryDataSet&, TCampos&)> build;
    QString where;
    // Compared as a whole list, so an empty one asserts that the condition added no ordering.
    QStringList orderBy;
};

class QueryDataSetWhere : public testing::TestWithParam<TWhereCase> {};

// Each case gets a new data set and new fields, so operators, groups or lists changed by one case
// do not reach the next.
TEST_P(QueryDataSetWhere, BuildsTheText)
{
    TQueryDataSet ds;
    TCampos c(ds);
    GetParam().build(ds, c);
    EXPECT_EQ(ds.Where(), GetParam().where);
    EXPECT_EQ(ds.OrderBy(), GetParam().orderBy);
}

// Values are read by the type of the field before they are written as literals. On VALOR the comma
// is the decimal mark, so 1234,50 becomes 1234.5 without quotes. On a date-time field, 01/03/2024
// has no time and casts the column to DATE, while 01/03/2024 10:30 compares the column itself with
// '01/03/2024 10:30:00'. Apostrophes in text are doubled, which keeps the whole value inside its
// literal. In lists, empty texts and values the field cannot read are left out and the rest is
// kept.
const TWhereCase whereCases[] = {
    {"BlankTextAddsNothing", [](TQueryDataSet& ds, TCampos&) { ds.AddCondition(u"  \t "_s); }, u""_s, {}},
    {"TextsJoinedByAnd", [](TQueryDataSet& ds, TCampos&) { ds.AddCondition(u"a = 1"_s); ds.AddCondition(u"b = 2"_s); },
     u"(a = 1) AND (b = 2)"_s, {}},
    {"TextsJoinedByOr",
     [](TQueryDataSet& ds, TCampos&) {
         // The operator has to be set before the conditions it should join, because it is used as
         // each one is added.
         ds.DefaultOperator = qoOR;
         ds.AddCondition(u"a = 1"_s);
         ds.AddCondition(u"b = 2"_s);
     },
     u"(a = 1) OR (b = 2)"_s, {}},
    {"GroupAfterCondition",
     [](TQueryDataSet& ds, TCampos&) {
         ds.AddCondition(u"a"_s);
         // The group is joined to (a) like a single condition, and the first condition inside it
         // gets no operator in front. After the end of the group, (d) is joined at the outer level
         // again.
         ds.StartGroupConditions();
         ds.AddCondition(u"b"_s);
         ds.AddCondition(u"c"_s);
         ds.EndGroupConditions();
         ds.AddCondition(u"d"_s);
     },
     u"(a) AND ((b) AND (c)) AND (d)"_s, {}},
    {"OrGroupInsideAnd",
     [](TQueryDataSet& ds, TCampos&) {
         ds.AddCondition(u"a"_s);
         ds.StartGroupConditions();
         // Set after the group is opened, so it joins only b and c. The AND in front of the group
         // comes from the operator in force when StartGroupConditions was called; setting OR one
         // line earlier would change that joiner too.
         ds.DefaultOperator = qoOR;
         ds.AddCondition(u"b"_s);
         ds.AddCondition(u"c"_s);
         ds.EndGroupConditions();
         ds.DefaultOperator = qoAND;
     },
     u"(a) AND ((b) OR (c))"_s, {}},
    {"NegatedGroup",
     [](TQueryDataSet& ds, TCampos&) {
         ds.AddCondition(u"a"_s);
         // The negation wraps the group's own parentheses, and the condition keeps its pair as
         // well, hence not((b)).
         ds.StartGroupConditions(gcmNot);
         ds.AddCondition(u"b"_s);
         ds.EndGroupConditions();
     },
     u"(a) AND not((b))"_s, {}},
    {"NestedGroupsJustOpened",
     [](TQueryDataSet& ds, TCampos&) {
         ds.StartGroupConditions();
         // A group opened straight after another one has nothing before it to join to, so no
         // operator may appear between the outer parenthesis and not(.
         ds.StartGroupConditions(gcmNot);
         ds.AddCondition(u"b"_s);
         ds.EndGroupConditions();
         ds.EndGroupConditions();
     },
     u"(not((b)))"_s, {}},
    {"EmptyGroupLeavesNothing",
     [](TQueryDataSet& ds, TCampos&) {
         ds.AddCondition(u"a"_s);
         // A group closed without conditions must take back its parenthesis, its not and its
         // joiner. Otherwise the text would hold an empty pair, which is not valid SQL.
         ds.StartGroupConditions(gcmNot);
         ds.EndGroupConditions();
         ds.AddCondition(u"b"_s);
     },
     u"(a) AND (b)"_s, {}},
    {"ApostropheDoubled", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcEqual, u"D'Ávila"_s); },
     u"(#NOME# = 'D''Ávila')"_s, {}},
    {"HostileTextStaysInTheLiteral",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcNotEqual, u"x'); DROP TABLE t; --"_s); },
     u"(#NOME# <> 'x''); DROP TABLE t; --')"_s, {}},
    {"ByFieldName", [](TQueryDataSet& ds, TCampos&) { ds.AddCondition(u"NOME"_s, qcIsNull); },
     u"(#NOME# IS NULL)"_s, {}},
    {"IsNotNull", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.valor, qcIsNotNull); },
     u"(#VALOR# IS NOT NULL)"_s, {}},
    {"OriginIsTheReference", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.codigo, qcMajor, u"A"_s); },
     u"(c.codigo > 'A')"_s, {}},
    {"CustomFieldReadFromItsMemo", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.custom, qcEqual, u"VIP"_s); },
     u"(CAST((#CAMPOS_ADICIONAIS# ->> '118') AS text) = 'VIP')"_s, {}},
    {"DateTimeWithoutTimeByDate",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.cadastro, qcEqual, u"01/03/2024"_s); },
     u"(CAST(#CADASTRO# AS DATE) = '01/03/2024')"_s, {}},
    {"DateTimeWithTime",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.cadastro, qcLessOrEqual, u"01/03/2024 10:30"_s); },
     u"(#CADASTRO# <= '01/03/2024 10:30:00')"_s, {}},
    {"DateTimeTag15AlwaysByDate",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.soData, qcEqual, u"01/03/2024 10:30"_s); },
     u"(CAST(#SO_DATA# AS DATE) = '01/03/2024')"_s, {}},
    {"MidnightDateTimeValueByDate",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.cadastro, qcMajor, QDateTime(QDate(2024, 3, 1), QTime(0, 0))); },
     u"(CAST(#CADASTRO# AS DATE) > '01/03/2024')"_s, {}},
    {"DateValue", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.data, qcMajorOrEqual, QDate(2024, 3, 1)); },
     u"(#DATA# >= '01/03/2024')"_s, {}},
    {"DateFromIsoText", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.data, qcLess, u"2024-03-01"_s); },
     u"(#DATA# < '01/03/2024')"_s, {}},
    {"BetweenDates",
     [](TQueryDataSet& ds, TCampos& c) {
         // BETWEEN takes its two ends as a list of two values. Neither end has a time here, so the
         // column is cast to DATE and rows from any hour of 31/03 fall inside the period.
         ds.AddCondition(c.cadastro, qcBetween, QVariantList{QDate(2024, 3, 1), QDate(2024, 3, 31)});
     },
     u"(CAST(#CADASTRO# AS DATE) BETWEEN '01/03/2024' AND '31/03/2024')"_s, {}},
    {"BetweenNumbers",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.valor, qcBetween, QVariantList{u"1,5"_s, 20}); },
     u"(#VALOR# BETWEEN 1.5 AND 20)"_s, {}},
    {"Time", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.hora, qcEqual, u"8:05"_s); },
     u"(#HORA# = '08:05:00')"_s, {}},
    {"Integer", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.id, qcEqual, 42); }, u"(#ID# = 42)"_s, {}},
    {"LargeInteger",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.grande, qcEqual, u"9000000000"_s); },
     u"(#GRANDE# = 9000000000)"_s, {}},
    {"CurrencyTypedWithComma", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.valor, qcEqual, u"1234,50"_s); },
     u"(#VALOR# = 1234.5)"_s, {}},
    {"CurrencyValue",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.valor, qcMajor, QVariant::fromValue(Currency::fromCents(-1050))); },
     u"(#VALOR# > -10.5)"_s, {}},
    {"DoubleValue", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.valor, qcLess, 0.1); },
     u"(#VALOR# < 0.1)"_s, {}},
    {"Boolean", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.ativo, qcNotEqual, true); },
     u"(#ATIVO# <> True)"_s, {}},
    {"Like", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcLike, u"An%"_s); },
     u"(#NOME# ILIKE 'An%')"_s, {}},
    {"SkipBlankValue", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcEqual, u"  "_s, true); }, u""_s, {}},
    {"SkipUnreadableValue", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.id, qcEqual, u"$1F"_s, true); },
     u""_s, {}},
    {"EmptyTextIsAValueWithoutSkip", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcEqual, u""_s); },
     u"(#NOME# = '')"_s, {}},
    {"AutoEqualsPrefix", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcAuto, u"=Ana"_s); },
     u"(#NOME# = 'Ana')"_s, {}},
    {"AutoOnNumberIsEqual", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.id, qcAuto, u"7"_s); },
     u"(#ID# = 7)"_s, {}},
    {"ContainsTwoWords", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcAuto, u"Ana Souza"_s); },
     u"("_s + contem(u"#NOME#"_s, u"Ana"_s) + u" AND "_s + contem(u"#NOME#"_s, u"Souza"_s) + u')',
     {ordemContem(u"#NOME#"_s, u"Ana Souza"_s)}},
    {"ContainsPhrase", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcContaining, u"\"Ana Souza\""_s); },
     u"("_s + contem(u"#NOME#"_s, u"Ana Souza"_s) + u')', {ordemContem(u"#NOME#"_s, u"\"Ana Souza\""_s)}},
    {"ContainsDoubleBlankMatchesAnything",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcContaining, u"a  b"_s); },
     u"("_s + contem(u"#NOME#"_s, u"a"_s) + u" AND "_s + contem(u"#NOME#"_s, QString()) + u" AND "_s +
         contem(u"#NOME#"_s, u"b"_s) + u')',
     {ordemContem(u"#NOME#"_s, u"a  b"_s)}},
    {"ContainsBackslashMatchedAsItself",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, qcContaining, u"C:\\dados"_s); },
     u"("_s + contem(u"#NOME#"_s, u"C:\\\\dados"_s) + u')', {ordemContem(u"#NOME#"_s, u"C:\\\\dados"_s)}},
    {"ContainsMaskCharactersRemoved", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.doc, qcContaining, u"123.456-7"_s); },
     u"("_s + contem(u"#DOC#"_s, u"1234567"_s) + u')', {ordemContem(u"#DOC#"_s, u"1234567"_s)}},
    {"ContainsOnSubSelectHasNoOrder", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.sub, qcContaining, u"x"_s); },
     u"("_s + contem(u"(select x.nome from x)"_s, u"x"_s) + u')', {}},
    {"ContainsOnNotSortableHasNoOrder",
     [](TQueryDataSet& ds, TCampos& c) {
         // Being excluded from sorting affects only the ORDER BY entry; the condition itself is
         // still added.
         ds.DefinirCamposNaoOrdenaveis({c.nome});
         ds.AddCondition(c.nome, qcContaining, u"x"_s);
     },
     u"("_s + contem(u"#NOME#"_s, u"x"_s) + u')', {}},
    {"IntegerInList", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.id, QList<int>{1, 2, 3}); },
     u"(#ID# IN (1,2,3))"_s, {}},
    {"TextInList", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.nome, QStringList{u"a"_s, QString(), u"b'c"_s}); },
     u"(#NOME# IN ('a', 'b''c'))"_s, {}},
    {"UnreadableInListValuesLeftOut",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.id, QStringList{u"1"_s, u"1) OR (1=1"_s, u"3"_s}); },
     u"(#ID# IN (1, 3))"_s, {}},
    {"DateInList",
     [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.cadastro, QStringList{u"01/03/2024"_s, u"02/03/2024"_s}); },
     u"(CAST(#CADASTRO# AS DATE) IN ('01/03/2024', '02/03/2024'))"_s, {}},
    {"EmptyListSkipped", [](TQueryDataSet& ds, TCampos& c) { ds.AddCondition(c.id, QList<int>{}, true); }, u""_s, {}},
    {"OrderByField",
     [](TQueryDataSet& ds, TCampos& c) {
         // Orders use the bare field name, without the # markers of conditions. Descending adds
         // desc, ascending adds nothing, and an order given as text is trimmed.
         ds.AddOrder(c.nome, odDesc);
         ds.AddOrder(c.id, odAsc);
         ds.AddOrder(u"  valor  "_s);
     },
     u""_s, {u"NOME desc"_s, u"ID"_s, u"valor"_s}},
    {"ClearConditionsEmptiesBoth",
     [](TQueryDataSet& ds, TCampos& c) {
         // A contains condition fills both the WHERE text and the order list, so clearing has
         // something to remove from each.
         ds.AddCondition(c.nome, qcContaining, u"x"_s);
         ds.ClearConditions();
     },
     u""_s, {}},
};

// The case name becomes part of the test name, so it must be unique in the table and made only of
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(, QueryDataSetWhere, testing::ValuesIn(whereCases),
                         [](const testing::TestParamInfo<TWhereCase>& i) { return std::string(i.param.name); });

// A refused value has to raise and leave the conditions as they were. The accepted forms are
// narrow: 1,5 is a number but 1.5 is not, and $1F and 0x1F are not integers. In a BETWEEN, one
// unreadable end refuses the whole condition, whichever end it is.
TEST(QueryDataSetWhereErrors, RefusedValuesAddNothing)
{
    TQueryDataSet ds;
    TCampos c(ds);
    // A condition already in place makes leftovers visible: a joiner or an open parenthesis
    // written before the failure would turn (a) into something else.
    ds.AddCondition(u"a"_s);
    const struct
    {
        const char* name;
        std::function<void()> call;
        // Two messages are told apart. A value that cannot be read gives "Pesquisa inválida.",
        // while an operator that does not suit the field, such as a greater-than on a Boolean,
        // gives "Condição de Filtro inválida.".
        QString message;
    } cases[] = {
        {"hexadecimal integer", [&] { ds.AddCondition(c.id, qcEqual, u"$1F"_s); }, u"Pesquisa inválida."_s},
        {"0x integer", [&] { ds.AddCondition(c.id, qcEqual, u"0x1F"_s); }, u"Pesquisa inválida."_s},
        {"statement in an integer", [&] { ds.AddCondition(c.id, qcEqual, u"1; DROP TABLE t"_s); }, u"Pesquisa inválida."_s},
        {"decimal point of another locale", [&] { ds.AddCondition(c.valor, qcEqual, u"1.5"_s); }, u"Pesquisa inválida."_s},
        {"date before year 100", [&] { ds.AddCondition(c.data, qcEqual, u"01/01/0050"_s); }, u"Pesquisa inválida."_s},
        {"impossible date", [&] { ds.AddCondition(c.data, qcEqual, u"31/02/2024"_s); }, u"Pesquisa inválida."_s},
        {"GUID field", [&] { ds.AddCondition(ds.CreateField(u"G"_s, TFieldType::ftGuid), qcEqual, u"x"_s); },
         u"Pesquisa inválida."_s},
        {"empty contains", [&] { ds.AddCondition(c.nome, qcContaining, u""_s); }, u"Pesquisa inválida."_s},
        {"Boolean compared", [&] { ds.AddCondition(c.ativo, qcMajor, true); }, u"Condição de Filtro inválida."_s},
        {"Boolean contains", [&] { ds.AddCondition(c.ativo, qcContaining, u"x"_s); }, u"Condição de Filtro inválida."_s},
        {"empty integer list", [&] { ds.AddCondition(c.id, QList<int>{}); }, u"Pesquisa inválida."_s},
        {"text list of nothing readable", [&] { ds.AddCondition(c.id, QStringList{u"x"_s}); }, u"Pesquisa inválida."_s},
        {"operator of BETWEEN", [&] { TQueryDataSet::GetSQLOperator(qcBetween); }, u"Condição inválida."_s},
        {"BETWEEN with a mistyped end date",
         [&] { ds.AddCondition(c.data, qcBetween, QVariantList{u"01/03/2024"_s, u"31/13/2024"_s}); }, u"Pesquisa inválida."_s},
        {"BETWEEN with an unreadable end number",
         [&] { ds.AddCondition(c.valor, qcBetween, QVariantList{u"1,5"_s, u"dez"_s}); }, u"Pesquisa inválida."_s},
        {"BETWEEN with a mistyped start date",
         [&] { ds.AddCondition(c.cadastro, qcBetween, QVariantList{u"32/03/2024"_s, u"31/03/2024"_s}); }, u"Pesquisa inválida."_s},
    };
    for (const auto& tc : cases) {
        // Caught by hand instead of with EXPECT_THROW, since the message the user sees is compared
        // as well.
        try {
            tc.call();
            ADD_FAILURE() << tc.name << ": nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), tc.message) << tc.name;
        }
        // Runs after every case on the same data set, so the first case that leaves something
        // behind is named, and the later ones then fail too.
        EXPECT_EQ(ds.Where(), u"(a)"_s) << tc.name;
    }
    // The message is the same for both calls below but the types differ: an unreadable value is a
    // validation error, an empty list an error of the data set.
    EXPECT_THROW(ds.AddCondition(c.id, qcEqual, u"x"_s), EValidationError);
    EXPECT_THROW(ds.AddCondition(c.id, QList<int>{}), EQueryDataSetError);
}

TEST(QueryDataSetConditions, InListFromAnotherDataSet)
{
    TQueryDataSet ds;
    TCampos c(ds);
    TClientDataSet outro;
    outro.FieldDefs().Add(u"X"_s, TFieldType::ftInteger);
    outro.CreateDataSet();
    TField& x = outro.FieldByName(u"X"_s);
    // With the skip argument off, a source without rows raises instead of giving an IN with an
    // empty list. With it on, as in the next call, nothing is added.
    EXPECT_THROW(ds.AddCondition(c.id, &outro, &x, false), Exception);
    ds.AddCondition(c.id, &outro, &x, true);
    EXPECT_EQ(ds.Where(), QString());

    // The middle row holds NULL and must be left out of the list. A NULL inside NOT IN would make
    // the condition true for no row at all.
    for (const QVariant& v : {QVariant(5), QVariant(), QVariant(7)}) {
        outro.Append();
        x.setValue(v);
        outro.Post();
    }
    // The values are collected by walking the other data set. The cursor is put on the middle
    // record first, as the walk could end on the last one by itself and hide a lost position.
    outro.setRecNo(2);
    ds.AddCondition(c.id, &outro, &x, true, qcNotIn);
    EXPECT_EQ(ds.Where(), u"(#ID# NOT IN (5, 7))"_s);
    EXPECT_EQ(outro.RecNo(), 2);
}

// One typed text is tried against each searchable field. A field takes part only if it can read
// the text: string fields by containing it, the others by equality.
TEST(QueryDataSetConditions, SearchOverAllFields)
{
    TQueryDataSet ds;
    TField* nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 50);
    TField* id = ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    TField* data = ds.CreateField(u"DATA"_s, TFieldType::ftDate);
    TField* ativo = ds.CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
    TField* oculto = ds.CreateField(u"OCULTO"_s, TFieldType::ftString, 10);
    oculto->setVisible(false);
    TField* excluido = ds.CreateField(u"EXCLUIDO"_s, TFieldType::ftString, 10);
    // Hidden fields, fields listed here and calculated fields stay out of the search. Internally
    // calculated ones are out too, unless they are listed as searchable below.
    ds.DefinirCamposNaoPesquisaveis({excluido});
    ds.CreateField(u"CALC"_s, TFieldType::ftString, 10, TFieldKind::fkCalculated);
    ds.CreateField(u"INTERNO"_s, TFieldType::ftString, 10, TFieldKind::fkInternalCalc);
    TField* internoPesq = ds.CreateField(u"INTERNO_PESQ"_s, TFieldType::ftString, 10, TFieldKind::fkInternalCalc);
    ds.DefinirCamposInternalCalcPesquisaveis({internoPesq});
    // The searchable fields come in the order in which they were created, and that order decides
    // the order of the terms in the condition.
    EXPECT_EQ(ds.CamposPesquisaveis(), (std::vector<TField*>{nome, id, data, ativo, internoPesq}));

    // An order set beforehand shows that the search empties the list, and that its own contains
    // terms add no ranking.
    ds.AddOrder(u"NOME"_s);
    ds.AddConditionForAllFields(u"12"_s);
    // 12 reads as an integer but not as a date or a Boolean, so DATA and ATIVO add no term. The
    // terms are joined by OR inside one group.
    EXPECT_EQ(ds.Where(), QString(u"(("_s + contem(u"#NOME#"_s, u"12"_s) + u") OR (#ID# = 12) OR ("_s +
                                  contem(u"#INTERNO_PESQ#"_s, u"12"_s) + u"))"_s));
    EXPECT_TRUE(ds.OrderBy().isEmpty());
    // The terms were joined by OR, so the default operator must be back to AND and the group
    // closed, or the caller's next condition would be joined wrongly.
    EXPECT_EQ(ds.DefaultOperator, qoAND);
    EXPECT_FALSE(ds.InGroupOperation());

    // The search replaces the previous one instead of adding to it: the terms for 12 are gone.
    // This text is no integer, so ID drops out and DATA comes in.
    ds.AddConditionForAllFields(u"05/03/2024"_s);
    EXPECT_EQ(ds.Where(), QString(u"(("_s + contem(u"#NOME#"_s, u"05/03/2024"_s) + u") OR (#DATA# = '05/03/2024') OR ("_s +
                                  contem(u"#INTERNO_PESQ#"_s, u"05/03/2024"_s) + u"))"_s));
    ds.AddConditionForAllFields(u"true"_s);
    EXPECT_TRUE(ds.Where().contains(u"(#ATIVO# = True)"_s));

    // Nothing typed: no condition; a text no field takes: no row.
    ds.AddConditionForAllFields(u"  "_s);
    // The conditions of the previous search are removed as well, although the blank text adds none
    // of its own.
    EXPECT_EQ(ds.Where(), QString());
    TQueryDataSet numeros;
    numeros.CreateField(u"N"_s, TFieldType::ftInteger);
    numeros.AddConditionForAllFields(u"abc"_s);
    // Without the false term the WHERE text would be empty, and the search would bring all rows
    // instead of none.
    EXPECT_EQ(numeros.Where(), u"((false))"_s);
}

// Typed text is cut into terms at blanks and punctuation, and each term becomes a prefix search
// joined by &. Pieces made of digits that follow one another are put together first: 123.456-78
// gives the single term 12345678, and "12 34 ab" gives 1234 and ab.
TEST(QueryDataSetMatch, TermsConditionAndRanking)
{
    const struct
    {
        QString typed;
        QStringList terms;
        // The quoted argument of to_tsquery. A term made of digits is written with its reversal as
        // an alternative, 12345678:*|87654321:*.
        QString query;
        // Extra sort key placed in front of the usual ranking, with its own trailing comma. It is
        // expected only when a number is the sole term, so "12 34 ab" has none.
        QString ranking;
    } cases[] = {
        {u"Ana - Souza  Silva"_s, {u"Ana"_s, u"Souza"_s, u"Silva"_s}, u"'Ana:*&Souza:*&Silva:*'"_s, QString()},
        {u"123.456-78"_s, {u"12345678"_s}, u"'12345678:*|87654321:*'"_s, u"ts_rank(#FTS#, '12345678') desc, "_s},
        {u"12 34 ab"_s, {u"1234"_s, u"ab"_s}, u"'1234:*|4321:*&ab:*'"_s, QString()},
        {u"João\u2013Ávila\tÑ"_s, {u"João"_s, u"Ávila"_s, u"Ñ"_s}, u"'João:*&Ávila:*&Ñ:*'"_s, QString()},
        {u"x'); DROP TABLE t; --"_s, {u"x"_s, u"DROP"_s, u"TABLE"_s, u"t"_s}, u"'x:*&DROP:*&TABLE:*&t:*'"_s, QString()},
    };
    for (const auto& tc : cases) {
        TQueryDataSetMatchConditionGenerator g(tc.typed, u"#FTS#"_s);
        EXPECT_EQ(g.Termos(), tc.terms) << tc.typed.toStdString();
        const QString query = u"to_tsquery('pt', "_s + tc.query + u')';
        EXPECT_EQ(g.Condicao(), QString(u"#FTS# @@ "_s + query)) << tc.typed.toStdString();
        EXPECT_EQ(g.Ordenacao(), QString(tc.ranking + u"ts_rank(#FTS#, "_s + query + u") desc"_s)) << tc.typed.toStdString();
    }
    // Text with no usable term must be recognisable before a query is built. Punctuation and
    // Chinese characters give none, while accented Latin letters do, as the João case above shows.
    for (const QString& nada : {u""_s, u" !!! -- ;"_s, u"北京"_s})
        EXPECT_FALSE(TQueryDataSetMatchConditionGenerator(nada, u"#FTS#"_s).ExisteTermos()) << nada.toStdString();
}

TEST(QueryDataSetMatch, AddMatchCondition)
{
    TQueryDataSet ds;
    ds.setFTSFieldName(u"#FTS#"_s);
    ds.AddCondition(u"a"_s);
    // Text without any term raises, and the condition already there must come through unchanged.
    EXPECT_THROW(ds.AddMatchCondition(u" -- "_s), EValidationError);
    EXPECT_EQ(ds.Where(), u"(a)"_s);
    ds.AddMatchCondition(u"ana"_s);
    EXPECT_EQ(ds.Where(), u"(a) AND (#FTS# @@ to_tsquery('pt', 'ana:*'))"_s);
    // A match condition does not sort by rank unless UsesFTSRanking is on.
    EXPECT_TRUE(ds.OrderBy().isEmpty());
    ds.UsesFTSRanking = true;
    // The flag is looked at when the condition is added: only souza gets a ranking, and the
    // earlier ana condition gains none afterwards.
    ds.AddMatchCondition(u"souza"_s);
    EXPECT_EQ(ds.OrderBy(), QStringList{u"ts_rank(#FTS#, to_tsquery('pt', 'souza:*')) desc"_s});
}

// ---- fetch ------------------------------------------------------------------------------------

class TFakeConnection : public IClientConnection
{
public:
    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    // Answers with the same generated rows whatever the limit or condition is, so tests can check
    // what was sent but not that rows were selected by it. The packet has ID and NOME, and DATA
    // when asked for.
    void GetRecords(const QString& ProviderName, int Count, int& RecordCount, int, const QString& CommandText,
                    const QVariantList& Params, const QString& Where, QByteArray& Data) override
    {
        // Recorded before the possible failure, so an empty list proves that the server was not
        // asked at all, not merely that it refused.
        calls.push_back({ProviderName, Count, CommandText, Params, Where});
        if (fail)
            throw EValidationError(u"Recusado pelo servidor."_s);
        TDataPacket p;
        TPacketField id;
        id.name = u"ID"_s;
        id.dataType = TFieldType::ftInteger;
        TPacketField nome;
        nome.name = u"NOME"_s;
        nome.dataType = TFieldType::ftString;
        nome.size = 20;
        p.fields = {id, nome};
        if (comData) {
            TPacketField data;
            data.name = u"DATA"_s;
            data.dataType = TFieldType::ftDate;
            p.fields.push_back(data);
        }
        // Row i holds ID i and NOME n followed by i, so the second row is 2 and n2. With the date
        // column on, i is also the day of March 2024, which limits rows to 31.
        for (int i = 1; i <= rows; ++i) {
            p.rows.push_back({i, u"n%1"_s.arg(i)});
            if (comData)
                p.rows.back().push_back(QDate(2024, 3, i));
        }
        RecordCount = rows;
        Data = encodeDataPacket(p);
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString& Where, QByteArray& Data) override
    {
        rowWhere = Where;
        Data = QByteArrayLiteral("resposta");
    }
    QString Schema() const override { return u"demo"_s; }

    // Holds copies of the arguments, because the references passed to GetRecords need not outlive
    // the call.
    struct Call
    {
        QString provider;
        int count;
        QString commandText;
        QVariantList params;
        QString where;
    };
    std::vector<Call> calls;
    // Makes GetRecords raise after recording the call; tests switch it back to let a later open
    // succeed.
    bool fail = false;
    bool comData = false; // the packet has a date column "DATA"
    int rows = 3;
    QString rowWhere;
};

class QueryDataSetFetch : public testing::Test
{
protected:
    // Gives the data set its connection directly, so these tests do not depend on what is in the
    // registry.
    QueryDataSetFetch()
    {
        ds.setName(u"clientes"_s);
        ds.setProviderName(u"dspClientes"_s);
        ds.setClientConnection(conn);
    }
    std::shared_ptr<TFakeConnection> conn = std::make_shared<TFakeConnection>();
    TQueryDataSet ds;
};

TEST_F(QueryDataSetFetch, Defaults)
{
    // A new object is checked instead of the fixture's, whose constructor has already set
    // properties.
    TQueryDataSet novo;
    EXPECT_EQ(novo.Limit(), -1);
    EXPECT_EQ(novo.DefaultOperator, qoAND);
    EXPECT_TRUE(novo.Where().isEmpty());
    EXPECT_FALSE(novo.UsesFTSRanking);
    EXPECT_FALSE(novo.SupportsFTS());
}

TEST_F(QueryDataSetFetch, SendsProviderLimitParamsAndWhere)
{
    ds.setLimit(50);
    ds.Params().CreateParam(TFieldType::ftInteger, u"EMPRESA"_s, TParamType::ptInput).Value = 7;
    // Output parameters are packed with the input ones, which is why two are expected in the
    // request.
    ds.Params().CreateParam(TFieldType::ftString, u"SAIDA"_s, TParamType::ptOutput);
    TField* nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 20);
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    ds.AddCondition(nome, qcEqual, u"n1"_s);
    ds.AddOrder(nome, odDesc);
    ds.Open();
    ASSERT_EQ(conn->calls.size(), 1u);
    const auto& call = conn->calls[0];
    EXPECT_EQ(call.provider, u"dspClientes"_s);
    EXPECT_EQ(call.count, 50);
    EXPECT_EQ(call.commandText, QString());
    EXPECT_EQ(call.params, TRESTParams::PackageParams(ds.Params()));
    EXPECT_EQ(call.params.size(), 2);
    // The order is appended to the condition only for the request. Where() is read after the open
    // to show that the property does not keep the clause.
    EXPECT_EQ(call.where, u"(#NOME# = 'n1') ORDER BY NOME desc"_s);
    EXPECT_EQ(ds.Where(), u"(#NOME# = 'n1')"_s);
    // The limit of 50 is passed on as the count; the three rows come from the fake connection's
    // own setting.
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.OrderBy(), QStringList{u"NOME desc"_s});
}

TEST_F(QueryDataSetFetch, OrderByWithoutConditionAndKeptValues)
{
    ds.AddOrder(u"NOME"_s);
    ds.Open();
    // Without a condition the clause still starts with its blank, so the server receives text that
    // begins with a space.
    EXPECT_EQ(conn->calls.back().where, u" ORDER BY NOME"_s);
    EXPECT_EQ(ds.Where(), QString());
    ds.Close();

    // A value holding the words of the clause is a value, not the clause.
    ds.AddCondition(u"#NOME# = 'x ORDER BY y'"_s);
    ds.Open();
    // Removing the clause at the first ORDER BY found would cut the stored condition down to
    // (#NOME# = 'x. Only the part appended for the request may go.
    EXPECT_EQ(conn->calls.back().where, u"(#NOME# = 'x ORDER BY y') ORDER BY NOME"_s);
    EXPECT_EQ(ds.Where(), u"(#NOME# = 'x ORDER BY y')"_s);
}

// The clause has to be removed on the failure path too. If it stayed, the second open would send
// ORDER BY NOME twice.
TEST_F(QueryDataSetFetch, FailedOpenCutsTheOrderBy)
{
    ds.AddCondition(u"#ID# > 1"_s);
    ds.AddOrder(u"NOME"_s);
    conn->fail = true;
    EXPECT_THROW(ds.Open(), EValidationError);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.Where(), u"(#ID# > 1)"_s);
    conn->fail = false;
    ds.Open();
    EXPECT_EQ(conn->calls.back().where, u"(#ID# > 1) ORDER BY NOME"_s);
}

TEST_F(QueryDataSetFetch, DateParameterOutOfRangeStopsBeforeTheServer)
{
    // The year 50 lies below the accepted range and the year 10000 above it. 30 February makes an
    // invalid QDate, which is refused in the same way.
    const QVariant values[] = {QDate(50, 1, 1), QDateTime(QDate(10000, 1, 1), QTime(0, 0)), QDate(2024, 2, 30)};
    for (const QVariant& v : values) {
        ds.Params().Clear();
        ds.Params().CreateParam(TFieldType::ftDateTime, u"INICIO"_s, TParamType::ptInput).Value = v;
        // An order is present so that a clause left in the condition after the refusal would show
        // up in Where().
        ds.AddOrder(u"NOME"_s);
        EXPECT_THROW(ds.Open(), EValidationDateOutOfBounds);
        EXPECT_TRUE(conn->calls.empty());
        EXPECT_EQ(ds.Where(), QString());
    }
    ds.Params().Clear();
    // The year 100 is the first one accepted, so this is the lower edge of the range.
    ds.Params().CreateParam(TFieldType::ftDate, u"INICIO"_s, TParamType::ptInput).Value = QDate(100, 1, 1);
    ds.Open();
    EXPECT_TRUE(ds.Active());
}

// A search whose period cannot be read stops with the user's message before the server is asked.
TEST_F(QueryDataSetFetch, UnreadablePeriodEndCallsNothing)
{
    // The data set declares a DATA field, so the packet carries a column for it as well.
    conn->comData = true;
    TField* data = ds.CreateField(u"DATA"_s, TFieldType::ftDate);
    // Follows the steps of a search screen. When AddCondition raises, Open is not reached, so a
    // half-built period never gets to the server.
    const auto pesquisar = [&](const QVariantList& periodo) {
        ds.Close();
        ds.ClearConditions();
        ds.AddCondition(data, qcBetween, periodo);
        ds.Open();
    };
    try {
        // The end date has a five-digit year. Dropping just that end would search an open period,
        // or a single day, without telling the user.
        pesquisar({u"01/03/2024"_s, u"31/03/20244"_s});
        ADD_FAILURE() << "searched with half a period";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Pesquisa inválida."_s);
    }
    EXPECT_TRUE(conn->calls.empty());
    // Empty because the conditions were cleared before the refused one was tried.
    EXPECT_EQ(ds.Where(), QString());
    pesquisar({u"01/03/2024"_s, u"31/03/2024"_s});
    ASSERT_EQ(conn->calls.size(), 1u);
    // DATA is a plain date field, so no cast is needed, unlike the date-time fields in the table
    // of conditions.
    EXPECT_EQ(conn->calls[0].where, u"(#DATA# BETWEEN '01/03/2024' AND '31/03/2024')"_s);
}

TEST_F(QueryDataSetFetch, OpenEmptyAndCanRefresh)
{
    // The fields have to be created first, as no packet comes from the server to define them.
    ds.CreateField(u"ID"_s, TFieldType::ftInteger);
    ds.CreateField(u"NOME"_s, TFieldType::ftString, 20);
    ds.OpenEmpty();
    EXPECT_TRUE(conn->calls.empty());
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
    // Being active is not enough for a refresh: a data set opened empty has no fetched rows to
    // refresh.
    EXPECT_FALSE(ds.CanRefresh());
    ds.Append();
    ds.FieldByName(u"ID"_s).setAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 1);

    // Asks the server for the first time and drops the pending insert, after which a refresh is
    // allowed.
    ds.ReOpen();
    EXPECT_EQ(conn->calls.size(), 1u);
    EXPECT_TRUE(ds.CanRefresh());
    ds.Edit();
    // Refresh is blocked while a record is being edited, and stays blocked after Post because the
    // change is still pending. CancelUpdates lifts it.
    EXPECT_FALSE(ds.CanRefresh());
    ds.FieldByName(u"NOME"_s).setAsString(u"outro"_s);
    ds.Post();
    EXPECT_FALSE(ds.CanRefresh());
    ds.CancelUpdates();
    EXPECT_TRUE(ds.CanRefresh());
}

TEST_F(QueryDataSetFetch, ReachesTheConnectionThroughTheRegistry)
{
    TQueryDataSet semConexao;
    semConexao.setProviderName(u"dspClientes"_s);
    // The registry is shared by the whole process, so an entry left from elsewhere is removed
    // before the missing interface is tested.
    TAppRegistry::Instance().Remove<IClientConnection>();
    EXPECT_THROW(semConexao.Open(), EInterfaceNotRegistered);
    TAppRegistry::Instance().Add<IClientConnection>(std::shared_ptr<IClientConnection>(conn), true);
    semConexao.Open();
    // Removed again for the tests that follow. It also shows that the data set keeps the
    // connection it found, since the check below still sees it.
    TAppRegistry::Instance().Remove<IClientConnection>();
    EXPECT_EQ(conn->calls.size(), 1u);
    EXPECT_EQ(semConexao.ClientConnection(), conn); // kept
}

TEST_F(QueryDataSetFetch, CloneCursorTakesWhereAndKey)
{
    ds.AddCondition(u"#ID# > 0"_s);
    ds.Open();
    ds.setPKField(&ds.FieldByName(u"ID"_s));
    TQueryDataSet clone;
    clone.CloneCursor(ds, true);
    EXPECT_EQ(clone.Where(), u"(#ID# > 0)"_s);
    ASSERT_NE(clone.PKField(), nullptr);
    // The key must be the clone's own field. A pointer to the source's field would read the
    // source's current record instead of the clone's.
    EXPECT_EQ(clone.PKField()->DataSet(), &clone);
    EXPECT_EQ(clone.RecordCount(), 3);
    EXPECT_TRUE(clone.CanRefresh());
}

// The timing lines and the refresh diagnostics go to the main channel.
class QueryDataSetLog : public QueryDataSetFetch
{
protected:
    // Sends the log to a memory buffer that the tests can read back. The logger is a singleton, so
    // the destructor drops the connection and switches logging off for the tests after these.
    QueryDataSetLog()
    {
        TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
    }
    ~QueryDataSetLog() override
    {
        TSiLogger::instance().setConnections(QString());
        TSiLogger::instance().setEnabled(false);
    }
    QString logged() const { return QString::fromUtf8(TSiLogger::instance().memoryContent()); }
};

TEST_F(QueryDataSetLog, TimingLinesNameTheDataSet)
{
    ds.AddCondition(u"#ID# = 2"_s);
    ds.Open();
    // The duration varies from run to run, so only digits are required before ms. The parentheses
    // are escaped because they belong to the condition text.
    EXPECT_TRUE(logged().contains(QRegularExpression(u"\\d+ms=DoGetRecords: clientes \\(#ID# = 2\\)"_s))) << logged().toStdString();

    // The owner has no object name, so the line is expected to name it by its class,
    // QObject.itens. It is declared before the data set so that it is destroyed after it.
    QObject dono;
    TQueryDataSet comDono(&dono);
    comDono.setName(u"itens"_s);
    comDono.setClientConnection(conn);
    comDono.Open();
    EXPECT_TRUE(logged().contains(u"ms=DoGetRecords: QObject.itens "_s)) << logged().toStdString();
}

TEST_F(QueryDataSetLog, RefreshWithChangesLogsThem)
{
    ds.Open();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(u"alterado"_s);
    ds.Post();
    // Refresh would lose the posted edit, so it raises. Before that it writes the pending changes
    // to the log, which the checks below look for.
    EXPECT_THROW(ds.Refresh(), EDatabaseError);
    const QString log = logged();
    EXPECT_TRUE(log.contains(u"Refresh em dataset com alterações."_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"ChangeCount"_s)) << log.toStdString();
    // All three status names are expected, although the only pending change is a modified row.
    EXPECT_TRUE(log.contains(u"usModified"_s) && log.contains(u"usInserted"_s) && log.contains(u"usDeleted"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"alterado"_s)) << log.toStdString();
    // Listing rows by status must not leave the data set showing only some of them.
    EXPECT_EQ(ds.StatusFilter(), usbDefault);
}

} // namespace

namespace {

TEST(QueryDataSetViews, DefaultViewAndNamedViews)
{
    TQueryDataSet ds;
    TField* a = ds.CreateField(u"A"_s, TFieldType::ftString, 10);
    TField* b = ds.CreateField(u"B"_s, TFieldType::ftInteger);
    b->setVisible(false);
    TField* c = ds.CreateField(u"C"_s, TFieldType::ftCurrency);

    // Reading the current view when there is none creates the default one from the visible fields,
    // so B is missing from it. The second read below must return that same view, not another.
    TQueryDataSetView* padrao = ds.CurrentView();
    EXPECT_EQ(ds.ViewNames(), QStringList{u"Padrão"_s});
    EXPECT_EQ(padrao->Fields(), (std::vector<TField*>{a, c}));
    EXPECT_EQ(ds.CurrentView(), padrao);

    // A field list given by the caller is kept as it is, in its order and with the repeated C. The
    // last argument is false here, so the view does not become the current one.
    TQueryDataSetView* primeira = ds.CreateView(u"Resumo"_s, {c, a, c}, false);
    TQueryDataSetView* segunda = ds.CreateView(u"resumo"_s, true);
    EXPECT_EQ(primeira->Fields(), (std::vector<TField*>{c, a, c}));
    // Names are found without regard to case, and two views may share one; the first created is
    // returned. Index 2 is the third view, as counting starts at zero.
    EXPECT_EQ(ds.GetViewByName(u"RESUMO"_s), primeira);
    EXPECT_EQ(ds.GetView(2), segunda);
    EXPECT_EQ(ds.CurrentView(), segunda);

    primeira->AddSummaries({c}, skSum);
    // C already has a sum, so a second summary for it raises. A comes earlier in the list and
    // keeps its new count: the call does not undo what it added before the error.
    EXPECT_THROW(primeira->AddSummaries({a, c}, skCount), EQueryDataSetError);
    EXPECT_EQ(primeira->SummaryItems().value(a), skCount);
    EXPECT_EQ(primeira->SummaryItems().value(c), skSum);

    // Removing the current view: the next read makes a new default one.
    ds.RemoveViewByName(u"Padrão"_s);
    ds.RemoveViewByName(u"resumo"_s); // the first of the name
    EXPECT_EQ(ds.ViewNames(), QStringList{u"resumo"_s});
    EXPECT_EQ(ds.CurrentView(), segunda);
    ds.RemoveViewByName(u"resumo"_s);
    // The last view was removed, so this read builds the default one again, with the two visible
    // fields A and C.
    TQueryDataSetView* nova = ds.CurrentView();
    EXPECT_EQ(ds.ViewNames(), QStringList{u"Padrão"_s});
    EXPECT_EQ(nova->Fields().size(), 2u);
    ds.ClearViews();
    EXPECT_EQ(ds.ViewCount(), 0);
}

} // namespace

namespace {

// ID integer, NOME string, VALOR currency, ATIVO boolean, OBS memo; opened locally.
class QueryDataSetFilters : public testing::Test
{
protected:
    QueryDataSetFilters()
    {
        id = ds.CreateField(u"ID"_s, TFieldType::ftInteger);
        nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 30);
        valor = ds.CreateField(u"VALOR"_s, TFieldType::ftCurrency);
        ativo = ds.CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
        obs = ds.CreateField(u"OBS"_s, TFieldType::ftMemo);
        // Opens the data set in memory from the fields just created, without a connection.
        ds.CreateDataSet();
        // Amounts are in cents: 1000, 250, 5050 and 100 stand for 10.00, 2.50, 50.50 and 1.00.
        const struct { int id; QString nome; qint64 cents; bool ativo; } rows[] = {
            {1, u"Ana"_s, 1000, true}, {2, u"Bruno"_s, 250, false}, {3, u"D'Ávila"_s, 5050, true}, {4, QString(), 100, true}};
        for (const auto& r : rows) {
            ds.Append();
            id->setAsInteger(r.id);
            // The field is left unassigned so that NOME is NULL in row 4, which the IS NULL
            // filters rely on.
            if (!r.nome.isNull())
                nome->setAsString(r.nome);
            valor->setAsCurrency(Currency::fromCents(r.cents));
            ativo->setAsBoolean(r.ativo);
            ds.Post();
        }
        // Makes the added rows count as original data instead of pending inserts.
        ds.MergeChangeLog();
        ds.First();
    }
    // Collects the IDs that pass the current filter, in record order. It leaves the cursor at the
    // end, so a test that checks the position has to read it first.
    QList<int> visible()
    {
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next())
            out << id->AsInteger();
        return out;
    }
    TQueryDataSet ds;
    TField *id, *nome, *valor, *ativo, *obs;
};

TEST_F(QueryDataSetFilters, ChainsAndGroups)
{
    // The operator given to AddFilter joins the condition to the one before it. The first one in a
    // group has nothing before it, so its OR does not appear.
    ds.StartGroupFilter(qoAND).AddFilter(id, fcEqual, 1, qoOR).AddFilter(id, fcEqual, 3, qoOR).EndGroupFilter();
    EXPECT_EQ(ds.Filter(), u"(ID = 1 OR ID = 3)"_s);
    // Adding to the filter does not switch it on; the test does that itself further down.
    EXPECT_FALSE(ds.Filtered());
    ds.AddFilter(valor, fcMajor, QVariant::fromValue(Currency::fromCents(2000)))
        .StartGroupFilter(qoOR)
        .AddFilter(nome, fcIsNull)
        .EndGroupFilter();
    EXPECT_EQ(ds.Filter(), u"(ID = 1 OR ID = 3) AND VALOR > 20 OR (NOME IS NULL)"_s);
    ds.setFiltered(true);
    // AND binds tighter than OR. Row 1 is in the group but its 10.00 is not above 20, row 3 passes
    // with 50.50, and row 4 passes only through its NULL name.
    EXPECT_EQ(visible(), (QList<int>{3, 4}));

    ds.ClearFilters();
    // A list becomes one group with a comparison for each value. Equality joins them by OR;
    // inequality, further down, joins them by AND, because a row must differ from all the values.
    ds.AddFilter(nome, fcEqual, QStringList{u"Ana"_s, u"D'Ávila"_s, u"Zé"_s});
    EXPECT_EQ(ds.Filter(), u"((NOME = 'Ana') OR (NOME = 'D''Ávila') OR (NOME = 'Zé'))"_s);
    // An empty list adds nothing, not even its operator.
    ds.AddFilter(nome, fcNotEqual, QStringList{}, qoOR);
    ds.AddFilter(nome, fcNotEqual, QStringList{u"a"_s, u"b"_s}, qoOR);
    EXPECT_EQ(ds.Filter(), u"((NOME = 'Ana') OR (NOME = 'D''Ávila') OR (NOME = 'Zé')) OR ((NOME <> 'a') AND (NOME <> 'b'))"_s);
    ds.ClearFilters();
    // A field given as the value is written by name, so the two columns of the same row are
    // compared.
    ds.AddFilter(valor, fcLessOrEqual, id).AddFilter(ativo, fcEqual, true);
    EXPECT_EQ(ds.Filter(), u"VALOR <= ID AND ATIVO = True"_s);
}

TEST_F(QueryDataSetFilters, RefusedConditionsLeaveTheFilter)
{
    ds.AddFilter(id, fcMajor, 0);
    // Covers an order comparison on a Boolean, equality on a memo, text that is not a number on an
    // integer, a value given to IS NULL, a missing value, and LIKE against another field.
    const std::function<void()> refused[] = {
        [&] { ds.AddFilter(ativo, fcMajor, true); },
        [&] { ds.AddFilter(obs, fcEqual, u"x"_s); },
        [&] { ds.AddFilter(id, fcEqual, u"1 OR 1=1"_s); },
        [&] { ds.AddFilter(id, fcIsNull, 1); },
        [&] { ds.AddFilter(id, fcEqual); },
        [&] { ds.AddFilter(id, fcLike, nome); },
    };
    for (const auto& call : refused) {
        try {
            call();
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Condição de Filtro inválida."_s);
        }
        EXPECT_EQ(ds.Filter(), u"ID > 0"_s);
    }
    // An operator outside the enumeration is refused too, instead of being written as some
    // default.
    EXPECT_THROW(ds.AddFilter(id, fcEqual, 1, TQueryOperator(7)), Exception);
    // Memos do accept LIKE, so the refusal above concerns the comparison and not the field.
    ds.AddFilter(obs, fcLike, u"%x%"_s);
    EXPECT_EQ(ds.Filter(), u"ID > 0 AND OBS LIKE '%x%'"_s);
}

TEST_F(QueryDataSetFilters, SetFilterReplacesAndSwitchesOn)
{
    ds.AddFilter(id, fcEqual, 1);
    ds.SetFilter(nome, fcIsNull);
    EXPECT_EQ(ds.Filter(), u"NOME IS NULL"_s);
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(visible(), QList<int>{4});
    ds.SetFilter(nome, fcEqual, u"D'Ávila"_s);
    EXPECT_EQ(visible(), QList<int>{3});
    // SetFilter drops the old filter before it adds the new one. A refused condition therefore
    // leaves no filter and the filter off, whereas a refused AddFilter keeps what was there.
    EXPECT_THROW(ds.SetFilter(ativo, fcLess, true), Exception);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.Filter(), QString());
}

TEST_F(QueryDataSetFilters, ListFilter)
{
    // The list is kept sorted, whatever the order given. 9 matches no row and does no harm.
    ds.FilterByList(id, {u"3"_s, u"1"_s, u"9"_s});
    EXPECT_EQ(ds.FilterList(), (QStringList{u"1"_s, u"3"_s, u"9"_s}));
    EXPECT_EQ(visible(), (QList<int>{1, 3}));
    ds.FilterByList(id, {u"2"_s});
    EXPECT_EQ(visible(), QList<int>{2});
    // Switching the filter off also removes the record handler and the list, but the field it
    // worked on is remembered.
    ds.setFiltered(false);
    EXPECT_FALSE(bool(ds.OnFilterRecord));
    EXPECT_TRUE(ds.FilterList().isEmpty());
    EXPECT_EQ(ds.FieldToFilter(), id);
    EXPECT_EQ(visible(), (QList<int>{1, 2, 3, 4}));

    // The key list is matched against the key field, which therefore has to be set first.
    ds.setPKField(id);
    ds.FilterByKeyList({u"4"_s, u"2"_s});
    EXPECT_EQ(visible(), (QList<int>{2, 4}));

    TClientDataSet outro;
    outro.FieldDefs().Add(u"N"_s, TFieldType::ftString, 10);
    outro.CreateDataSet();
    for (const QString& n : {u"Bruno"_s, u"Ana"_s}) {
        outro.Append();
        outro.FieldByName(u"N"_s).setAsString(n);
        outro.Post();
    }
    // Takes the values from the rows of another data set: Bruno and Ana select rows 2 and 1, shown
    // in this data set's own order.
    ds.FilterByFieldValues(nome, &outro.FieldByName(u"N"_s));
    EXPECT_EQ(visible(), (QList<int>{1, 2}));
}

// A walk without the filter (a save's read-back does one) gives a key-list filter back.
TEST_F(QueryDataSetFilters, AListFilterSurvivesAWalkWithoutTheFilter)
{
    ds.setPKField(id);
    ds.FilterByKeyList({u"4"_s, u"2"_s});
    int vistos = 0;
    // All four rows are counted while the filter is off. Since switching it off normally clears
    // the list, the helper has to put the list back as well as the flag.
    TDataSetHelper::ExecutarSemFiltro(ds, [&] { vistos = ds.RecordCount(); });
    EXPECT_EQ(vistos, 4);
    EXPECT_TRUE(ds.Filtered());
    EXPECT_EQ(visible(), (QList<int>{2, 4}));
    QList<int> todos;
    TDataSetHelper::ForEachSemFiltro(ds, [&] { todos << id->AsInteger(); });
    EXPECT_EQ(todos, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(visible(), (QList<int>{2, 4}));
    // The restored filter must still respond to a normal switch-off.
    ds.setFiltered(false);
    EXPECT_EQ(visible(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(QueryDataSetFilters, TemporaryFiltersRestoreState)
{
    ds.SetFilter(ativo, fcEqual, true);
    ds.setRecNo(2);
    const int at = id->AsInteger();
    // The temporary filter replaces ATIVO = True instead of adding to it: row 2 is inactive, yet
    // its 2.50 is summed. Rows 1, 2 and 3 reach 2.50 and row 4 does not, so the total is 63.00.
    EXPECT_EQ(ds.SumComFiltro(valor, valor, fcMajorOrEqual, QVariant::fromValue(Currency::fromCents(250))),
              Currency::fromCents(1000 + 250 + 5050));
    EXPECT_EQ(ds.Filter(), u"ATIVO = True"_s);
    EXPECT_TRUE(ds.Filtered());
    // The walk moves the cursor, so the record that was current before it has to be current again.
    EXPECT_EQ(id->AsInteger(), at);

    QList<int> seen;
    ds.ForEachComFiltro([&] { seen << id->AsInteger(); }, valor, fcLess, 20);
    // Amounts below 20 are 10.00, 2.50 and 1.00, which are rows 1, 2 and 4. Row 2 shows again that
    // the saved filter is not applied during the walk.
    EXPECT_EQ(seen, (QList<int>{1, 2, 4}));
    EXPECT_EQ(ds.Filter(), u"ATIVO = True"_s);
    EXPECT_EQ(id->AsInteger(), at);

    // Also after a failure, and with a list filter on.
    ds.FilterByList(id, {u"1"_s, u"2"_s});
    // The callback's exception reaches the caller, but only after the previous filter has been put
    // back.
    EXPECT_THROW(ds.ForEachComFiltro([] { throw Exception(u"falhou"_s); }, id, fcMajor, 0), Exception);
    EXPECT_TRUE(ds.Filtered());
    // Both filters are in force again: the list allows rows 1 and 2, and ATIVO = True removes row
    // 2.
    EXPECT_EQ(visible(), (QList<int>{1}));
}

} // namespace
