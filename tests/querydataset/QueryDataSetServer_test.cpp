/*
 * Runs typed query conditions against the local server and compares the keys of the rows that come
 * back. TClientes describes the customer provider once, and every test here builds its own
 * instance, adds conditions, limits or an order, opens it and reads the keys. The table-driven
 * cases cover which rows match; the separate tests cover what one condition and one open cannot
 * show, such as row order, row limits, retry after a refused open, and refresh. Expected keys
 * depend on the twelve customers listed below, so a change to those rows changes the results here.
 */
#include "LoggedInServerTest.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The customers of the provider "dspConsultaCliente" (server/schema/02-consulta.sql), by key:
//  1 Ana Souza             2 João D'Ávila          3 Maria Conceição (nulls, inactive)
//  4 O'Brien'; DROP ... -- 5 C:\dados\arquivo      6 50% de desconto
//  7 nome_sublinhado       8 nomeXsublinhado       9 Ana Paula Souza
// 10 /* comentário */ texto 11 Ærøskøbing Café Ünter 北京  12 Souza Ana
const QString Hostil = u"O'Brien'; DROP TABLE consulta_cliente; --"_s;

// A dataset with the field layout the conditions need: one plain field per kind of value, plus two
// custom fields that have no column of their own.
class TClientes : public TQueryDataSet
{
public:
    TClientes()
    {
        setName(u"clientes"_s);
        setProviderName(u"dspConsultaCliente"_s);
        id = CreateField(u"CLIENTE_ID"_s, TFieldType::ftInteger);
        nome = CreateField(u"NOME"_s, TFieldType::ftString, 100);
        documento = CreateField(u"DOCUMENTO"_s, TFieldType::ftString, 20);
        cadastro = CreateField(u"CADASTRADO_EM"_s, TFieldType::ftDateTime);
        nascimento = CreateField(u"NASCIMENTO"_s, TFieldType::ftDate);
        quantidade = CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
        valor = CreateField(u"VALOR"_s, TFieldType::ftBCD);
        ativo = CreateField(u"ATIVO"_s, TFieldType::ftBoolean);
        memo = CreateField(u"CAMPOS_ADICIONAIS"_s, TFieldType::ftWideMemo);
        // The name of a custom field is the key under which its value sits in the memo, as in
        // {"118": "VIP"}. It is fkInternalCalc because the provider has no such column.
        categoria = CreateField(u"118"_s, TFieldType::ftWideString, 100, TFieldKind::fkInternalCalc);
        limite = CreateField(u"121"_s, TFieldType::ftCurrency, 0, TFieldKind::fkInternalCalc);
        // Tells the dataset which memo holds a custom field's value, nullptr for an ordinary
        // column. Fields are compared by address and the lambda keeps this, so it is good only for
        // the very object that created them.
        CustomFieldMemo = [this](const TField& f) { return &f == categoria || &f == limite ? memo : nullptr; };
        DefinirCamposNaoPesquisaveis({memo});
        // The placeholder that match conditions put in the clause; MatchRanking expects the same
        // #FTS# at the start of Where().
        setFTSFieldName(u"#FTS#"_s);
    }

    // Keys in the order the dataset holds them, for the tests where order is the point. The walk
    // moves the cursor and leaves it at the end.
    QList<int> keys()
    {
        QList<int> out;
        for (First(); !Eof(); Next())
            out << id->AsInteger();
        return out;
    }
    // For tests that ask only which rows came back: without an order clause the server promises no
    // order, so a comparison of the raw sequence could fail by chance.
    QList<int> sortedKeys()
    {
        QList<int> out = keys();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Filled by CreateField in the constructor and passed to AddCondition as handles, so the tests
    // name a field without repeating its column text.
    TField *id, *nome, *documento, *cadastro, *nascimento, *quantidade, *valor, *ativo, *memo, *categoria, *limite;
};

// Adds nothing to the base; it gives the suite its name and has the login done before a test body
// opens a dataset.
class QueryDataSetServer : public TLoggedInServerTest
{
};

struct TRowsCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    // Only adds conditions. It runs inside the test body, after the login, while the table itself
    // is built at program start, when there is no connection yet.
    std::function<void(TClientes&)> build;
    // Must be written in ascending order, since it is compared with sortedKeys() element by
    // element.
    QList<int> keys; // sorted
};

// Some cases explain each other. "100,50" with qcMajorOrEqual finds 1 and 9, while 100.5 with
// qcMajor finds only 9, so row 1 holds exactly 100.50 and the typed comma is read as the decimal
// mark. A date without a time stands for the whole day: 01/03/2024 finds 1 and 2, and adding 10:30
// leaves row 1. A key that does not exist, like 99 in IntegerInList, matches nothing and is no
// error.
const TRowsCase rowsCases[] = {
    // Hostile values find exactly the rows that hold them.
    {"EqualApostrophe", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, u"João D'Ávila"_s); }, {2}},
    {"EqualStatementText", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, Hostil); }, {4}},
    {"EqualBackslashes", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, u"C:\\dados\\arquivo"_s); }, {5}},
    {"EqualPercentIsNoWildcard", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, u"50% de desconto"_s); }, {6}},
    {"EqualUnderscoreIsNoWildcard", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, u"nome_sublinhado"_s); }, {7}},
    {"EqualCommentMarkers", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, u"/* comentário */ texto"_s); }, {10}},
    {"EqualNonAscii", [](TClientes& c) { c.AddCondition(c.nome, qcEqual, u"Ærøskøbing Café Ünter 北京"_s); }, {11}},
    {"NotEqualStatementText", [](TClientes& c) {
         c.AddCondition(c.nome, qcNotEqual, Hostil);
         // Keeps the expected list short: of keys 1 to 5 only row 4 holds the text, which leaves
         // 1, 2, 3 and 5.
         c.AddCondition(c.id, qcLess, 6);
     }, {1, 2, 3, 5}},
    {"ContainsIgnoresCaseAndAccents", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"d'avila"_s); }, {2}},
    {"ContainsStatementPhrase", [](TClientes& c) { c.AddCondition(c.nome, qcAuto, u"\"'; DROP\""_s); }, {4}},
    {"ContainsBackslash", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"\\dados\\"_s); }, {5}},
    {"ContainsCommentOpener", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"\"/* coment\""_s); }, {10}},
    {"ContainsCommentDashes", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"--"_s); }, {4}},
    {"ContainsSemicolon", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u";"_s); }, {4}},
    {"ContainsNonAscii", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"北京"_s); }, {11}},
    {"ContainsUnaccentedWords", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"cafe unter"_s); }, {11}},
    {"ContainsKeepsWildcards", [](TClientes& c) { c.AddCondition(c.nome, qcContaining, u"_sub"_s); }, {7, 8}},
    {"ContainsAllWordsAnyOrder", [](TClientes& c) { c.AddCondition(c.nome, qcAuto, u"souza ana"_s); }, {1, 9, 12}},
    {"ContainsEqualsPrefix", [](TClientes& c) { c.AddCondition(c.nome, qcAuto, u"=Ana Souza"_s); }, {1}},
    {"Like", [](TClientes& c) { c.AddCondition(c.nome, qcLike, u"nome_sub%"_s); }, {7, 8}},
    // Every kind of value.
    {"Integer", [](TClientes& c) { c.AddCondition(c.quantidade, qcEqual, 7); }, {4}},
    {"DecimalTyped", [](TClientes& c) { c.AddCondition(c.valor, qcMajorOrEqual, u"100,50"_s); }, {1, 9}},
    {"DecimalValue", [](TClientes& c) { c.AddCondition(c.valor, qcMajor, 100.5); }, {9}},
    {"Boolean", [](TClientes& c) { c.AddCondition(c.ativo, qcEqual, false); }, {3}},
    {"IsNull", [](TClientes& c) { c.AddCondition(c.quantidade, qcIsNull); }, {3}},
    {"IsNotNullByName", [](TClientes& c) { c.AddCondition(u"NASCIMENTO"_s, qcIsNotNull); }, {1, 2, 4, 9}},
    {"DateTimeByDate", [](TClientes& c) { c.AddCondition(c.cadastro, qcEqual, u"01/03/2024"_s); }, {1, 2}},
    {"DateTimeWithTime", [](TClientes& c) { c.AddCondition(c.cadastro, qcEqual, u"01/03/2024 10:30"_s); }, {1}},
    {"DateTimeBeforeADay", [](TClientes& c) { c.AddCondition(c.cadastro, qcLess, QDate(2024, 3, 1)); }, {4}},
    {"DateTimeBetweenDays", [](TClientes& c) {
         // One bound is typed text and the other a QDate, and both are accepted. The upper day
         // counts too: row 3, registered on 02/03/2024, is in the result.
         c.AddCondition(c.cadastro, qcBetween, QVariantList{u"01/03/2024"_s, QDate(2024, 3, 2)});
     }, {1, 2, 3}},
    {"Date", [](TClientes& c) { c.AddCondition(c.nascimento, qcEqual, QDate(1990, 5, 10)); }, {1, 9}},
    {"LeapDate", [](TClientes& c) { c.AddCondition(c.nascimento, qcEqual, u"29/02/2000"_s); }, {4}},
    {"IntegerInList", [](TClientes& c) { c.AddCondition(c.id, QList<int>{2, 4, 99}); }, {2, 4}},
    {"TextInList", [](TClientes& c) { c.AddCondition(c.nome, QStringList{u"Ana Souza"_s, Hostil}); }, {1, 4}},
    {"DateTimeInListByDate", [](TClientes& c) {
         c.AddCondition(c.cadastro, QStringList{u"02/03/2024"_s, u"28/02/2024"_s});
     }, {3, 4}},
    {"CustomText", [](TClientes& c) { c.AddCondition(c.categoria, qcEqual, u"VIP"_s); }, {1, 4, 9}},
    {"CustomContains", [](TClientes& c) { c.AddCondition(c.categoria, qcAuto, u"com"_s); }, {2}},
    {"CustomCurrency", [](TClientes& c) { c.AddCondition(c.limite, qcMajor, u"100"_s); }, {1}},
    {"OrGroup", [](TClientes& c) {
         c.AddCondition(c.ativo, qcEqual, true);
         c.StartGroupConditions();
         // Set after the group is opened, so OR joins the conditions inside it while the group as
         // a whole still has to hold together with the active flag. Row 3 is in the group but
         // inactive, which leaves 1 and 4; a group joined by OR would have let in the other active
         // rows.
         c.DefaultOperator = qoOR;
         c.AddCondition(c.id, qcEqual, 1);
         c.AddCondition(c.id, qcEqual, 3);
         c.AddCondition(c.id, qcEqual, 4);
         c.EndGroupConditions();
         // The operator is a setting of the dataset and outlives the group, so it is put back for
         // whatever is added next.
         c.DefaultOperator = qoAND;
     }, {1, 4}},
    {"NegatedGroup", [](TClientes& c) {
         c.AddCondition(c.nome, qcContaining, u"ana"_s);
         // "ana" alone finds 1, 9 and 12. The negated group then drops those with a quantity above
         // 8, which are 1 and 9.
         c.StartGroupConditions(gcmNot);
         c.AddCondition(c.quantidade, qcMajor, 8);
         c.EndGroupConditions();
     }, {12}},
    {"AllFieldsText", [](TClientes& c) { c.AddConditionForAllFields(u"souza"_s); }, {1, 9, 12}},
    {"AllFieldsStatementText", [](TClientes& c) { c.AddConditionForAllFields(u"'; DROP"_s); }, {4}},
    {"AllFieldsNumber", [](TClientes& c) { c.AddConditionForAllFields(u"7"_s); }, {1, 2, 4, 7}},
    {"AllFieldsDate", [](TClientes& c) { c.AddConditionForAllFields(u"29/02/2000"_s); }, {4}},
    {"AllFieldsCustom", [](TClientes& c) { c.AddConditionForAllFields(u"vip"_s); }, {1, 4, 9}},
    {"AllFieldsNothingTyped", [](TClientes& c) { c.AddConditionForAllFields(QString()); },
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"Match", [](TClientes& c) { c.AddMatchCondition(u"souza"_s); }, {1, 9, 12}},
    {"MatchAccentsAndPrefix", [](TClientes& c) { c.AddMatchCondition(u"joao d'ávi"_s); }, {2}},
    {"MatchDigitsReversed", [](TClientes& c) { c.AddMatchCondition(u"321.00"_s); }, {9, 12}},
    {"MatchStatementText", [](TClientes& c) { c.AddMatchCondition(u"brien'; drop --"_s); }, {4}},
};

class QueryDataSetServerRows : public QueryDataSetServer, public testing::WithParamInterface<TRowsCase> {};

TEST_P(QueryDataSetServerRows, FindsTheRows)
{
    TClientes c;
    GetParam().build(c);
    c.Open();
    // A failing case prints the clause that was built, which tells a wrong condition from wrong
    // data.
    EXPECT_EQ(c.sortedKeys(), GetParam().keys) << c.Where().toStdString();
}

// The empty prefix leaves names like QueryDataSetServerRows.FindsTheRows/Like, handy for a filter
// that runs one case.
INSTANTIATE_TEST_SUITE_P(, QueryDataSetServerRows, testing::ValuesIn(rowsCases),
                         [](const testing::TestParamInfo<TRowsCase>& i) { return std::string(i.param.name); });

TEST_F(QueryDataSetServer, InListFromAnotherDataSet)
{
    TClientes ativos;
    ativos.AddCondition(ativos.ativo, qcEqual, true);
    ativos.AddCondition(ativos.id, qcLessOrEqual, 10);
    ativos.Open();
    TClientes c;
    // The list comes from the rows of the other dataset, opened beforehand: the active customers
    // up to key 10, that is 1, 2 and 4 to 10. NOT IN leaves 3, which is inactive, and 11 and 12,
    // which lie above the bound.
    c.AddCondition(c.id, &ativos, ativos.id, false, qcNotIn);
    c.Open();
    EXPECT_EQ(c.sortedKeys(), (QList<int>{3, 11, 12}));
}

TEST_F(QueryDataSetServer, RowLimit)
{
    // -1 means no limit, so all twelve rows come; 20 is more than there are and gives the same
    // twelve.
    const struct
    {
        int limit;
        int rows;
    } cases[] = {{-1, 12}, {5, 5}, {1, 1}, {20, 12}};
    for (const auto& tc : cases) {
        TClientes c;
        c.setLimit(tc.limit);
        c.Open();
        EXPECT_EQ(c.RecordCount(), tc.rows) << tc.limit;
    }
    // A limit above the matching rows gives them all; the form tells a cut list by the count.
    TClientes c;
    // Three rows hold "souza", so this limit is just reached and cuts nothing. It counts matching
    // rows, not rows looked at: 9 and 12 are still found.
    c.setLimit(3);
    c.AddCondition(c.nome, qcContaining, u"souza"_s);
    c.Open();
    EXPECT_EQ(c.RecordCount(), 3);
    EXPECT_EQ(c.sortedKeys(), (QList<int>{1, 9, 12}));
}

TEST_F(QueryDataSetServer, OrderByAppendedForTheOpenOnly)
{
    TClientes c;
    c.AddCondition(c.id, QList<int>{1, 2, 3});
    c.AddOrder(c.nome, odDesc);
    c.Open();
    // By name descending: Maria, João, Ana.
    EXPECT_EQ(c.keys(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(c.Where(), u"(#CLIENTE_ID# IN (1,2,3))"_s);

    // The server refuses the provider: the clause goes all the same, and the next open sends
    // exactly one.
    TClientes falha;
    falha.setProviderName(u"dspNaoExiste"_s);
    falha.AddCondition(falha.id, QList<int>{1, 2, 3});
    falha.AddOrder(falha.nome, odDesc);
    // The exception must not leave the order clause behind in Where(), which the next check reads
    // straight after the failure.
    EXPECT_THROW(falha.Open(), Exception);
    EXPECT_EQ(falha.Where(), u"(#CLIENTE_ID# IN (1,2,3))"_s);
    falha.setProviderName(u"dspConsultaCliente"_s);
    // No condition or order is added again: both survive the refused open, and the rows still come
    // in descending name order.
    falha.Open();
    EXPECT_EQ(falha.keys(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(falha.Where(), u"(#CLIENTE_ID# IN (1,2,3))"_s);
}

TEST_F(QueryDataSetServer, ContainsRelevanceFirst)
{
    TClientes c;
    c.AddCondition(c.nome, qcAuto, u"ana souza"_s);
    c.Open();
    // "Ana Souza" starts with the text; the others only hold its words.
    ASSERT_EQ(c.RecordCount(), 3);
    // ASSERT above stops the test on a wrong count, since first() on an empty list is not allowed.
    // The order of 9 and 12 is left open.
    EXPECT_EQ(c.keys().first(), 1);
}

TEST_F(QueryDataSetServer, MatchRanking)
{
    TClientes c;
    c.UsesFTSRanking = true;
    c.AddMatchCondition(u"32100"_s);
    c.Open();
    // The number itself ranks above its reversed digits.
    EXPECT_EQ(c.keys(), (QList<int>{9, 12}));
    // Digits are searched as typed and reversed, each as a prefix: 32100 gives 00123 as the second
    // term. Only the start of the clause is compared, so what follows it is not fixed here.
    EXPECT_TRUE(c.Where().startsWith(u"(#FTS# @@ to_tsquery('pt', '32100:*|00123:*'))"_s));
}

TEST_F(QueryDataSetServer, OpenEmptyThenFetch)
{
    TClientes c;
    c.OpenEmpty();
    EXPECT_EQ(c.RecordCount(), 0);
    EXPECT_FALSE(c.CanRefresh());
    // Added while the dataset is already open, so it takes effect only with the ReOpen that
    // follows.
    c.AddCondition(c.id, qcEqual, 5);
    c.ReOpen();
    EXPECT_EQ(c.keys(), QList<int>{5});
    // keys() has run to the end, yet the field still reads the last row, here the only one. The
    // backslashes come back single, as they were stored.
    EXPECT_EQ(c.nome->AsString(), u"C:\\dados\\arquivo"_s);
    EXPECT_TRUE(c.CanRefresh());
    c.Refresh();
    EXPECT_EQ(c.RecordCount(), 1);
}

} // namespace
