#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

// PostgreSQL's own grammar (libpg_query, the parser of PostgreSQL 15) for the SQL text the server
// has to judge: the parse tree as libpg_query's JSON, and what a trusted statement reads.
class TPgParseTree
{
public:
    // The tree of sql: {"version":..,"stmts":[{"stmt":{...}}, ...]}. Throws EServiceError with
    // the parser's message on a syntax error.
    static nlohmann::ordered_json parse(const QByteArray& sql);
    // The relation names (lower-case as the parser leaves them) of every table reference in the
    // tree, at any depth.
    static QSet<QString> tables(const nlohmann::ordered_json& tree);
    // The alias of the first reference to table in the tree; the table's name when it has none.
    static QString aliasOf(const nlohmann::ordered_json& tree, const QString& table);
};
