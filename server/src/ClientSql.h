#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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
        QSet<int> usedParams;
        // The array literal of each parameter from TNames::firstArrayParam on, in order; its
        // type is left to the database to infer from the expression it is compared with.
        QStringList arrays;
    };
    // Throws EServiceError when the conditions are not one expression, or the ordering not one
    // list of terms, made only of what TConditionCheck allows; or when the text names a field the
    // provider does not have.
    static TChecked check(const QString& text, const TNames& names);

    // ":NAME" outside literals becomes "$n" for the names in `indexes` (1-based). For the
    // provider's own SQL, which is trusted.
    static QString bindNames(const QString& text, const QHash<QString, int>& indexes, QSet<int>* used = nullptr);
    // The distinct ":NAME"s of trusted SQL, upper case, in order of first use.
    static QStringList paramNames(const QString& text);
    // Tables that trusted SQL (a provider's SELECT) reads; throws EServiceError when it does
    // not parse.
    static QSet<QString> tablesOf(const QString& sql);
};
