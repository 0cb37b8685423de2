#pragma once

#include "platform/FieldType.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// One field a provider knows more about than its result column says.
struct TProviderField
{
    QString expression;     // what "#FIELD#" in client text stands for; empty: the field name
    QString column;         // column of the updatable table; empty: the field name in lower case
    std::optional<TProviderFlags> flags;
    bool readOnly = false;  // never written by an apply (joined or computed columns)
    QString origin;
    QString label;          // the field's caption in change-log lines; empty: its name
    bool logged = true;     // "log": false leaves it out of change-log lines
    bool secret = false;    // its values never reach a change-log line (also by name, TLogMask)
    // "setting": "zinvo.<name>": never a column; an apply hands the row's value to the table's
    // triggers as that transaction-local setting before the row's statement runs.
    QString setting;
};

// A named data source: the SELECT a fetch runs and the table an apply writes.
struct TProviderDef
{
    QString name;
    QString sql;          // SELECT ... FROM ... without WHERE / ORDER BY; ":NAME" are parameters, "$CALLER" (here and in
                          // "where") the session's user
    QString where;        // fixed condition, ANDed with the client's
    QString orderBy;      // default order when the client sends none
    QString table;        // updatable table; empty: read-only provider
    QStringList keyFields;
    QHash<QString, TProviderField> fields; // by upper-case field name
    // Permission ids (lower case, no braces) the caller must hold to read or to apply; empty: none.
    // "permission": "<id>" guards both, {"read": "<id>", "apply": "<id>"} each. The id
    // "acesso_total" admits only users with full access. A list of ids (kept joined by ",")
    // admits the holders of any of them. "insert", "update" and "delete" guard
    // the rows of that kind in an apply, besides "apply".
    QString readPermission;
    QString applyPermission;
    QString insertPermission;
    QString updatePermission;
    QString deletePermission;
    // "mergePermission": "<id>": records of the provider's table may be merged ("UnificadorDados")
    // by callers holding it; empty: the provider merges nothing.
    QString mergePermission;
    // "ownRow": "<FIELD>": a caller without the apply permission may still insert and modify (not
    // delete) the rows whose FIELD is his own user id, and never change that field (a user's own
    // person, user and picture records).
    QString ownRowField;
    // Tables its SELECT (and fixed condition) reads, and its updatable table: what a caller who
    // may read it may also read in the subqueries of a condition.
    QSet<QString> tables;
    // "log": true: every applied row is written to the change log (table "log").
    bool log = false;
    // "afterInsert": a statement of the catalogue run after each inserted row, in the same
    // transaction; ":FIELD" stands for the row's new value of that field (a bound parameter).
    QString afterInsert;
    // "updateWhere": ["FIELD", ...]: an update or delete matches the record by its key and these
    // fields only (a stamp the server renews on every write), instead of every old value.
    // "updateWhere": "changed": an update matches it by its key and the old values of the fields
    // the row writes, a delete by its key alone (the own-row field binds both all the same): two
    // users editing different fields of one record both save; the same field, the second is stale.
    QStringList updateWhere;
    bool updateWhereChanged = false;
    // "staleMessage": the text a row gets when its record was changed or removed since it was
    // read; empty: the generic "Record not found or changed by another user".
    QString staleMessage;
    // "restrictRows": {"unless": "<id>", "where": "<condition>"}: a caller who holds the permission
    // in no company reads only the rows of the condition (ANDed with every other one, in fetches
    // and row requests alike). "$CALLER" in it stands for the caller's user id, bound by the
    // server; nothing the client sends reaches it.
    QString restrictUnless;
    QString restrictWhere;
    // The name `table` goes by in the provider's SQL, which restrictWhere uses.
    QString restrictAlias;

    const TProviderField* field(const QString& name) const;
    QString columnOf(const QString& fieldName) const;
    QString expressionOf(const QString& fieldName) const;
};

// The providers of every subsystem, read from the JSON files of a folder.
class TProviderCatalogue
{
public:
    // Throws Exception with the file and the fault on a malformed file or a duplicated provider.
    void loadFolder(const QString& folder);
    void loadJson(const QByteArray& json, const QString& source);
    const TProviderDef* find(const QString& name) const;
    QStringList names() const { return m_providers.keys(); }
    const QHash<QString, TProviderDef>& providers() const { return m_providers; }

private:
    QHash<QString, TProviderDef> m_providers; // by lower-case name: provider names are case-insensitive
};
