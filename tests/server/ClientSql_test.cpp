#include "ClientSql.h"
#include "ProviderCatalogue.h"
#include "ServiceError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TProviderDef pessoa()
{
    TProviderCatalogue c;
    c.loadJson(R"({"providers":{"dspPessoa":{"sql":"SELECT * FROM pessoa p","fields":{"NOME":{"expr":"p.nome"}}}}})", u"t"_s);
    return *c.find(u"DSPPESSOA"_s);
}

} // namespace

TEST(ClientSql, RefusesWhatCouldEndOrHideAStatement)
{
    const char* refused[] = {
        "(nome = 'a'); DROP TABLE pessoa",
        "nome = 'a' -- resto",
        "nome = 'a' /* x */",
        "nome = $$a$$",
        "nome = E'\\'' OR true OR ''",
        "nome = 'sem fim",
        "set_config('role', 'postgres', true) IS NOT NULL",
        "\"SET_CONFIG\"('role', 'postgres', true) IS NOT NULL",
    };
    for (const char* text : refused)
        EXPECT_THROW(TClientSql::check(QString::fromUtf8(text)), EServiceError) << text;

    const char* accepted[] = {
        "(unaccent(#NOME#) ILIKE unaccent('%a;b--c/*d%'))",
        "(#NASCIMENTO# >= '01/02/2020') ORDER BY #NOME# desc",
        "(#FTS# @@ to_tsquery('pt', 'jo:*&si:*')) ORDER BY ts_rank(#FTS#, to_tsquery('pt', 'jo:*')) desc",
        "(nome = 'O''Brien; --')",
        "(CAST((#DADOS# ->> 'x') AS integer) = 3)",
    };
    for (const char* text : accepted)
        EXPECT_NO_THROW(TClientSql::check(QString::fromUtf8(text))) << text;
}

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

TEST(ClientSql, ResolvesFieldsAndBindsNamesOutsideLiterals)
{
    const TProviderDef p = pessoa();
    EXPECT_EQ(TClientSql::resolveFields(u"#NOME# = '#NOME#' AND #CPF# IS NULL"_s, p), u"p.nome = '#NOME#' AND CPF IS NULL"_s);
    EXPECT_THROW(TClientSql::resolveFields(u"#NO ME# = 1"_s, p), EServiceError);
    EXPECT_THROW(TClientSql::resolveFields(u"#NOME = 1"_s, p), EServiceError);

    QSet<int> used;
    const QHash<QString, int> idx{{u"ID"_s, 1}, {u"NOME"_s, 2}};
    EXPECT_EQ(TClientSql::bindNames(u"id = :id AND x::text = ':nome' AND y = :OUTRO AND n = :Nome"_s, idx, &used),
              u"id = $1 AND x::text = ':nome' AND y = :OUTRO AND n = $2"_s);
    EXPECT_EQ(used, (QSet<int>{1, 2}));
}
