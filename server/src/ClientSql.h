#pragma once

#include <QHash>
#include <QSet>
#include <QString>

struct TProviderDef;

// The SQL fragments a client sends with a fetch (conditions and ORDER BY): checked, split and
// resolved against the provider before they reach the database.
class TClientSql
{
public:
    // Throws EServiceError when the text holds a statement separator, a comment, dollar quoting,
    // an escape string, an unterminated literal or a call that changes the session's role.
    static void check(const QString& text);
    struct Parts { QString where; QString orderBy; };
    // Splits "cond ORDER BY terms" (either part may be empty) at the top-level ORDER BY.
    static Parts split(const QString& text);
    // "#FIELD#" outside literals becomes the provider's expression for the field.
    static QString resolveFields(const QString& text, const TProviderDef& provider);
    // ":NAME" outside literals becomes "$n" for the names in `indexes` (1-based).
    static QString bindNames(const QString& text, const QHash<QString, int>& indexes, QSet<int>* used = nullptr);
};
