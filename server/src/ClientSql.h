#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The SQL fragments a client sends with a fetch (conditions and ORDER BY): split, resolved
// against the provider and judged by PostgreSQL's own grammar before they reach the database.
class TClientSql
{
public:
    struct Parts { QString where; QString orderBy; };
    // Splits "cond ORDER BY terms" (either part may be empty) at the top-level ORDER BY.
    static Parts split(const QString& text);

    struct TNames
    {
        // The expression "#FIELD#" stands for; nullopt when the provider has no such field.
        std::function<std::optional<QString>(const QString& field)> field;
        // ":NAME" (upper case) → the number of its statement parameter.
        QHash<QString, int> params;
        // When above 0, a long IN list of text constants becomes "= ANY ($n)" with one array
        // parameter, numbered from this one on (see TChecked::arrays).
        int firstArrayParam = 0;
    };
    struct TChecked
    {
        QString where;         // ready to be ANDed in parentheses; empty when none
        QString orderBy;       // the terms after ORDER BY; empty when none
        QSet<QString> tables;  // tables the text's subqueries read
        // Each table reference of the conditions and of the ordering, in the order of the text.
        struct TTableRef
        {
            QString name;
            bool aliased = false;
        };
        std::vector<TTableRef> whereRefs, orderRefs;
        QSet<int> usedParams;
        // The array literal of each parameter from TNames::firstArrayParam on, in order; its
        // type is left to the database to infer from the expression it is compared with.
        QStringList arrays;
    };
    // Throws EServiceError when the conditions are not one expression, or the ordering not one
    // list of terms, made only of what TConditionCheck allows; or when the text names a field the
    // provider does not have.
    static TChecked check(const QString& text, const TNames& names);
    // Every reference of the checked text's subqueries to a table `derived` gives a text for
    // becomes that derived table ("(SELECT ...)"), under the reference's own alias or, without
    // one, the table's name. Throws EServiceError when the references found in the text to run
    // are not exactly those the parser saw.
    static void replaceTables(TChecked& checked, const std::function<std::optional<QString>(const QString& table)>& derived);

    // ":NAME" outside literals becomes "$n" for the names in `indexes` (1-based). For the
    // provider's own SQL, which is trusted.
    static QString bindNames(const QString& text, const QHash<QString, int>& indexes, QSet<int>* used = nullptr);
    // The distinct ":NAME"s of trusted SQL, upper case, in order of first use.
    static QStringList paramNames(const QString& text);
    // Tables that trusted SQL (a provider's SELECT) reads; throws EServiceError when it does
    // not parse.
    static QSet<QString> tablesOf(const QString& sql);
    // The alias of the first reference of trusted SQL to table, or the table's name.
    static QString aliasOf(const QString& sql, const QString& table);
};
