/*
 * Exercises the checking of SQL conditions that clients send as text: what is refused, and the
 * exact SQL an accepted text turns into. Most tests go through `check`, which pairs the text with
 * the small name table from `nomes`, and then compare the resulting where, orderBy, tables,
 * usedParams and arrays. Others call the neighbouring steps directly: splitting off the ORDER BY,
 * binding named parameters, listing tables, and swapping a table for a derived one, which takes a
 * result already checked. Expected strings are compared character by character, so the spaces left
 * around replaced names matter. The tests need no database or server.
 */
#include "ClientSql.h"
#include "ProviderCatalogue.h"
#include "ServiceError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fields of a provider with "p.nome" behind NOME, and the parameter :ID.
TClientSql::TNames nomes()
{
    // A new set of names is built per call, so a test can alter its copy, as the array test does
    // with firstArrayParam, without affecting the others.
    TClientSql::TNames n;
    // Answers for the names between # signs. The SQL it returns is placed in parentheses with a
    // space on either side: #NOME# becomes " (p.nome) ".
    n.field = [](const QString& f) -> std::optional<QString> {
        // Compared in upper case, so the spelling a client uses for a field does not matter here.
        if (f.toUpper() == u"NOME")
            return u"p.nome"_s;
        if (f.toUpper() == u"FTS" || f.toUpper() == u"DADOS" || f.toUpper() == u"NASCIMENTO")
            return f.toLower();
        // No value means the provider has no such field; this is what makes "#SENHA# = 'x'" a
        // refusal in the first test.
        return std::nullopt;
    };
    // Parameter names are keyed in upper case and map to their position, so :id in a text is
    // written as $1.
    n.params = {{u"ID"_s, 1}};
    return n;
}

// Converts from UTF-8 and checks against the names above; a refused text surfaces as
// EServiceError.
TClientSql::TChecked check(const char* text) { return TClientSql::check(QString::fromUtf8(text), nomes()); }

} // namespace

TEST(ClientSql, RefusesWhatIsNotOneConditionOfTheAllowedParts)
{
    // Several of these are valid SQL and must still be refused. "1=1) OR (1=1" balances once
    // something wraps it in parentheses, so the text has to be one whole condition by itself. In
    // the U& spelling, \0073 is the letter s, which makes the identifier set_config again. The
    // lists that begin and end with plain literals make sure that what stands between them is
    // examined too.
    const char* refused[] = {
        // statements and comments
        "(nome = 'a'); DROP TABLE pessoa",
        "nome = 'a' -- resto",
        "nome = 'a' /* x */",
        "nome = $$a$$",
        "nome = E'\\'' OR true OR ''",
        "nome = 'sem fim",
        // the role setter, spelled every way
        "set_config('role', 'postgres', true) IS NOT NULL",
        "\"set_config\"('role', 'postgres', true) IS NOT NULL",
        "U&\"\\0073et_config\"('role', 'postgres', true) IS NOT NULL",
        "pg_catalog.set_config('role', 'postgres', true) IS NOT NULL",
        // statements held in literals, files, locks
        "query_to_xml('select senha_hash from zinvo_server.usuario', true, true, '') IS NOT NULL",
        "pg_read_file('/etc/passwd') <> ''",
        "pg_advisory_lock(1) IS NULL",
        "lo_import('/etc/passwd') > 0",
        // text that closes the condition and opens another clause
        "1=1) OR (1=1",
        "nome = 'a' GROUP BY nome",
        "nome = 'a' LIMIT 1",
        "nome = 'a' UNION SELECT senha_hash FROM zinvo_server.usuario",
        "nome = 'a' FOR UPDATE",
        "nome = 'a' ORDER BY 1 LIMIT 5",
        "nome IN (SELECT nome FROM pessoa UNION SELECT login FROM zinvo_server.usuario)",
        // between the literals of a list
        "nome IN ('a', (SELECT login FROM zinvo_server.usuario), 'b')",
        "nome IN ('a', E'b', 'c')",
        "nome IN ('a', pg_read_file('/etc/passwd'), 'b')",
        "nome IN ('a', 'b'); DROP TABLE pessoa; SELECT ('c', 'd')",
        "EXISTS (SELECT 1 FROM zinvo_server.usuario)",
        "EXISTS (SELECT 1 FROM generate_series(1, 10))",
        "EXISTS (WITH x AS (SELECT 1) SELECT 1 FROM x)",
        "nome::regclass IS NOT NULL",
        "p.* IS NOT NULL",
        "#NOME# = 'a' ORDER BY (SELECT max(id) FROM pessoa) USING <",
        // fields: malformed or not the provider's
        "#NO ME# = 1",
        "#NOME = 1",
        "#SENHA# = 'x'",
    };
    // EXPECT rather than ASSERT, so one accepted text does not hide the results of those after it.
    for (const char* text : refused)
        EXPECT_THROW(check(text), EServiceError) << text;
}

TEST(ClientSql, AcceptsTheClientsConditionsAndResolvesThem)
{
    // A null where or order means only that the text must be accepted; an empty string is compared
    // and demands an empty result.
    struct Case { const char* text; const char* where; const char* order; } cases[] = {
        {"(unaccent(#NOME#) ILIKE unaccent('%a;b--c/*d%'))", "(unaccent( (p.nome) ) ILIKE unaccent('%a;b--c/*d%'))", ""},
        {"(#NASCIMENTO# >= '01/02/2020') ORDER BY #NOME# desc", "( (nascimento)  >= '01/02/2020')", "(p.nome)  desc"},
        {"(#FTS# @@ to_tsquery('pt', 'jo:*&si:*')) ORDER BY ts_rank(#FTS#, to_tsquery('pt', 'jo:*')) desc", nullptr, nullptr},
        {"(nome = 'O''Brien; --') AND (#NOME# = '#NOME#')", "(nome = 'O''Brien; --') AND ( (p.nome)  = '#NOME#')", ""},
        {"(CAST((#DADOS# ->> 'x') AS integer) = 3)", nullptr, nullptr},
        {"(id = :id) AND (x::text = ':id')", "(id =  $1 ) AND (x::text = ':id')", ""},
        {" ORDER BY NOME", "", "NOME"},
        {"(a IN (SELECT 1 FROM pessoa ORDER BY 1)) order   by b", "(a IN (SELECT 1 FROM pessoa ORDER BY 1))", "b"},
        {"(#NOME# IN ('a', 'b' ,  'O''c',\n'd')) OR (x IN ('e'))", "( (p.nome)  IN ('a', 'b' ,  'O''c',\n'd')) OR (x IN ('e'))", ""},
    };
    // The doubled spaces come from the replacement: "= :id)" keeps its own space and gains one on
    // each side of $1, giving "=  $1 )". The order part loses its leading space, so "#NOME# desc"
    // ends as "(p.nome)  desc".
    for (const Case& c : cases) {
        TClientSql::TChecked r;
        ASSERT_NO_THROW(r = check(c.text)) << c.text;
        if (c.where) {
            EXPECT_EQ(r.where, QString::fromUtf8(c.where)) << c.text;
        }
        if (c.order) {
            EXPECT_EQ(r.orderBy, QString::fromUtf8(c.order)) << c.text;
        }
    }
    // Tables inside a subquery count, by name and not by alias: p and c are absent from the set.
    EXPECT_EQ(check("(a IN (SELECT 1 FROM pessoa p JOIN cidade c ON c.id = p.cidade_id))").tables,
              (QSet<QString>{u"pessoa"_s, u"cidade"_s}));
    EXPECT_EQ(check("(id = :id)").usedParams, QSet<int>{1});

    // An IN list of many thousands of keys runs whole.
    QString lista;
    // Builds '10000000000', '10000000001' and so on, the separator going before each key but the
    // first.
    for (int i = 0; i < 20000; ++i)
        lista += (i ? u", '"_s : u"'"_s) + QString::number(10000000000LL + i) + u'\'';
    // nomes() sets no firstArrayParam, so the list must come back exactly as written, however long
    // it is.
    const TClientSql::TChecked longa = TClientSql::check(u"(#NOME# IN ("_s + lista + u"))"_s, nomes());
    EXPECT_EQ(longa.where, u"( (p.nome)  IN ("_s + lista + u"))"_s);
}

// With array parameters on, a long list of text constants becomes one parameter holding their
// array literal; short lists, lists of anything else and constants on the left stay as written.
TEST(ClientSql, LongListsOfConstantsBecomeArrayParameters)
{
    TClientSql::TNames n = nomes();
    // Position 1 already belongs to :id, so arrays are numbered from $2.
    n.firstArrayParam = 2;
    // Constants that need care in an array literal: a doubled quote becomes a single one, a
    // backslash and a double quote each gain a backslash, and outer spaces survive because the
    // element is quoted.
    QStringList valores{u"'O''c'"_s, u"'a\\b'"_s, u"'d\"e'"_s, u"' f '"_s};
    // Runs until the list holds 40 values: the four above and v0 to v35, hence the 36 rounds when
    // the expected array is built.
    for (int i = 0; valores.size() < 40; ++i)
        valores << u"'v%1'"_s.arg(i);
    const QString lista = valores.join(u", "_s);
    QString array = u"{\"O'c\",\"a\\\\b\",\"d\\\"e\",\" f \""_s;
    for (int i = 0; i < 36; ++i)
        array += u",\"v%1\""_s.arg(i);
    array += u'}';

    // The second list is written "NOT  IN(", so neither the extra space nor the missing one before
    // the parenthesis may stop the match.
    const auto r = TClientSql::check(u"(#NOME# IN ("_s + lista + u")) AND (x NOT  IN("_s + lista + u") OR id = :id) ORDER BY #NOME#"_s, n);
    // IN becomes = ANY and NOT IN becomes <> ALL, which keep the same meaning over an array.
    EXPECT_EQ(r.where, u"( (p.nome)   = ANY ( $2 ) ) AND (x  <> ALL ( $3 )  OR id =  $1 )"_s);
    // One entry per list in parameter order, $2 first and then $3; equal lists are not merged.
    EXPECT_EQ(r.arrays, (QStringList{array, array}));
    // The array positions are reported as used alongside the 1 of :id.
    EXPECT_EQ(r.usedParams, (QSet<int>{1, 2, 3}));
    EXPECT_EQ(r.orderBy, u"(p.nome)"_s);

    // 31 constants still count as a short list, while the 40 above are converted.
    const QString curta = QStringList(valores.mid(0, 31)).join(u", "_s);
    const QString kept[] = {
        u"(#NOME# IN ("_s + curta + u"))"_s,                 // short
        u"(#NOME# IN ("_s + lista + u" || 'x'))"_s,           // not only constants
        u"('a' IN ("_s + lista + u"))"_s,                      // no type to take
        u"(#NOME# IN (("_s + lista + u")))"_s,                // a row
        u"(#NOME# LIN ("_s + lista + u"))"_s,                 // not the keyword
    };
    for (const QString& w : kept) {
        try {
            const auto k = TClientSql::check(w, n);
            EXPECT_TRUE(k.arrays.isEmpty()) << w.left(60).toStdString();
            // None of these texts names a parameter, so a $ could only come from a list turned
            // into an array.
            EXPECT_FALSE(k.where.contains(u'$')) << w.left(60).toStdString();
        } catch (const EServiceError&) {
            // refused as it was before: nothing became a parameter
        }
    }
    // Off unless asked: a caller without room for parameters gets the list as written.
    EXPECT_TRUE(TClientSql::check(u"(#NOME# IN ("_s + lista + u"))"_s, nomes()).arrays.isEmpty());
}

// split only divides the text and resolves no names: "(reorder by = 1)" comes back whole although
// it is no real condition. An ORDER BY within a literal, within parentheses or at the tail of a
// longer word is not a dividing point, and the spaces around the real one are dropped.
TEST(ClientSql, SplitsAtTheTopLevelOrderBy)
{
    struct Case { const char* text; const char* where; const char* order; } cases[] = {
        {"(a = 1)", "(a = 1)", ""},
        {" ORDER BY nome", "", "nome"},
        {"(a = 'order by x') ORDER BY b desc, c", "(a = 'order by x')", "b desc, c"},
        {"(a IN (SELECT 1 ORDER BY 1)) order   by b", "(a IN (SELECT 1 ORDER BY 1))", "b"},
        {"(reorder by = 1)", "(reorder by = 1)", ""},
    };
    for (const Case& c : cases) {
        const auto parts = TClientSql::split(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.where, QString::fromUtf8(c.where)) << c.text;
        EXPECT_EQ(parts.orderBy, QString::fromUtf8(c.order)) << c.text;
    }
}

TEST(ClientSql, ProviderSqlBindsNamesAndListsItsTables)
{
    QSet<int> used;
    const QHash<QString, int> idx{{u"ID"_s, 1}, {u"NOME"_s, 2}};
    // Names match whatever their case, so :Nome takes position 2. A name not in the index, like
    // :OUTRO, stays as written, and neither the :: of a cast nor text in a literal is taken for a
    // parameter.
    EXPECT_EQ(TClientSql::bindNames(u"id = :id AND x::text = ':nome' AND y = :OUTRO AND n = :Nome"_s, idx, &used),
              u"id = $1 AND x::text = ':nome' AND y = :OUTRO AND n = $2"_s);
    EXPECT_EQ(used, (QSet<int>{1, 2}));
    // Names come back in upper case, once each, in order of first appearance: the second :a adds
    // nothing.
    EXPECT_EQ(TClientSql::paramNames(u"a = :a AND b::int = :B AND c = ':c' AND d = :a"_s), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(TClientSql::tablesOf(u"SELECT p.nome FROM pessoa p LEFT JOIN cidade c ON c.id = p.cidade_id "
                                   "WHERE p.id = :ID AND EXISTS (SELECT 1 FROM marcador m)"_s),
              (QSet<QString>{u"pessoa"_s, u"cidade"_s, u"marcador"_s}));

    TProviderCatalogue c;
    c.loadJson(R"j({"providers":{"dspPessoa":{"sql":"SELECT * FROM pessoa p","where":"p.ativo AND p.grupo_id IN (SELECT g.id FROM grupo g)","table":"pessoa"}}})j",
               u"t"_s);
    // grupo appears only in the provider's "where", so tables must be gathered from that as well
    // as from "sql".
    EXPECT_EQ(c.find(u"dspPessoa"_s)->tables, (QSet<QString>{u"pessoa"_s, u"grupo"_s}));
    // SQL that does not parse fails when the catalogue is loaded, not at the first request.
    EXPECT_THROW(c.loadJson(R"({"providers":{"dspX":{"sql":"SELECT FROM WHERE"}}})", u"t"_s), Exception);
    // A field handed to the triggers as a setting: only under "zinvo.", never a server setting.
    c.loadJson(R"({"providers":{"dspS":{"sql":"SELECT 0 AS n","fields":{"N":{"setting":"zinvo.n"}}}}})", u"t"_s);
    EXPECT_EQ(c.find(u"dspS"_s)->field(u"N"_s)->setting, u"zinvo.n"_s);
    EXPECT_THROW(c.loadJson(R"({"providers":{"dspT":{"sql":"SELECT 0 AS n","fields":{"N":{"setting":"search_path"}}}}})",
                            u"t"_s),
                 Exception);
    // Nor the caller's identity and rights, which the triggers trust.
    for (const char* nome : {"zinvo.usuario_id", "ZINVO.ACESSO_TOTAL", "zinvo.chave_cartao"})
        EXPECT_THROW(c.loadJson(QByteArray(R"({"providers":{"dspU":{"sql":"SELECT 0 AS n","fields":{"N":{"setting":")") +
                                    nome + R"("}}}}})",
                                u"t"_s),
                     Exception)
            << nome;
}

TEST(ClientSql, ATableOfRestrictedRowsIsReadThroughItsDerivedTableUnderTheSameName)
{
    // Stands in for the caller's rule on restricted rows. It compares with lower-case vendas, so
    // the VENDAS case works only if the name arrives already folded.
    const auto derivada = [](const QString& t) -> std::optional<QString> {
        if (t == u"vendas"_s)
            return u"(SELECT * FROM vendas V WHERE (V.vendedor_id = $9))"_s;
        // No value leaves the table as it is, as with pessoa in the join.
        return std::nullopt;
    };
    // The unaliased table keeps its own name as the alias, so vendas.id still resolves. The $9 is
    // carried over unchanged, not renumbered.
    struct
    {
        const char *text, *where;
    } casos[] = {
        // With an alias, with none, quoted, in a join and after a comma; a literal and a column of
        // the same name untouched.
        {"EXISTS (SELECT 1 FROM vendas v WHERE v.id = 'vendas')",
         "EXISTS (SELECT 1 FROM (SELECT * FROM vendas V WHERE (V.vendedor_id = $9)) v WHERE v.id = 'vendas')"},
        {"EXISTS (SELECT 1 FROM VENDAS WHERE vendas.id = 'x')",
         "EXISTS (SELECT 1 FROM (SELECT * FROM vendas V WHERE (V.vendedor_id = $9)) VENDAS WHERE vendas.id = 'x')"},
        {"EXISTS (SELECT 1 FROM \"vendas\" AS w WHERE w.id = 'x')",
         "EXISTS (SELECT 1 FROM (SELECT * FROM vendas V WHERE (V.vendedor_id = $9)) AS w WHERE w.id = 'x')"},
        {"EXISTS (SELECT 1 FROM pessoa p JOIN vendas v ON v.cliente_id = p.pessoa_id, vendas x WHERE p.nome = 'a')",
         "EXISTS (SELECT 1 FROM pessoa p JOIN (SELECT * FROM vendas V WHERE (V.vendedor_id = $9)) v ON v.cliente_id = "
         "p.pessoa_id, (SELECT * FROM vendas V WHERE (V.vendedor_id = $9)) x WHERE p.nome = 'a')"},
        {"EXISTS (SELECT 1 FROM pessoa WHERE pessoa.nome = 'FROM vendas')",
         "EXISTS (SELECT 1 FROM pessoa WHERE pessoa.nome = 'FROM vendas')"},
    };
    for (const auto& c : casos) {
        // The check comes first because the replacement works on its result, including the table
        // references recorded in whereRefs.
        TClientSql::TChecked t = check(c.text);
        TClientSql::replaceTables(t, derivada);
        EXPECT_EQ(t.where, QString::fromUtf8(c.where)) << c.text;
    }
    // A reference the scan cannot match to the parser's is refused, never left as it was.
    TClientSql::TChecked t = check("EXISTS (SELECT 1 FROM vendas v WHERE v.id = 'x')");
    // The text still reads from vendas but no reference to it is recorded any more, which is the
    // mismatch that has to throw.
    t.whereRefs.clear();
    EXPECT_THROW(TClientSql::replaceTables(t, derivada), EServiceError);
}
