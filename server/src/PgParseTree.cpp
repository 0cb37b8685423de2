/*
 * Parses SQL with libpg_query into a JSON tree and answers questions about the tables it names.
 * parse() comes first, and tables() and aliasOf() then walk its result recursively, looking for
 * RangeVar nodes at any depth, subqueries included.
 */
#include "PgParseTree.h"

#include "ServiceError.h"

#include <pg_query.h>

using json = nlohmann::ordered_json;

namespace {

// Collects bare relation names: the schema is not kept, repeats collapse in the set, and a
// reference to a WITH name counts too, being a RangeVar like the others.
void collectTables(const json& node, QSet<QString>& out)
{
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "RangeVar" && it->is_object() && it->contains("relname"))
                out.insert(QString::fromStdString((*it)["relname"].get<std::string>()));
            collectTables(*it, out);
        }
    } else if (node.is_array()) {
        for (const json& item : node)
            collectTables(item, out);
    }
}

// Depth first, in the tree's own order. The pointer leads into the tree and is valid only as long
// as that is. The match is exact, so the name must be spelt as the parser stores it, with unquoted
// names in lower case.
const json* firstRef(const json& node, const std::string& table)
{
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (it.key() == "RangeVar" && it->is_object() && it->value("relname", std::string()) == table)
                return &*it;
            if (const json* found = firstRef(*it, table))
                return found;
        }
    } else if (node.is_array()) {
        for (const json& item : node)
            if (const json* found = firstRef(item, table))
                return found;
    }
    return nullptr;
}

} // namespace

json TPgParseTree::parse(const QByteArray& sql)
{
    PgQueryParseResult r = pg_query_parse(sql.constData());
    if (r.error) {
        // Copied before the free below, which releases the message.
        const QString message = QString::fromUtf8(r.error->message);
        pg_query_free_parse_result(r);
        throw EServiceError(QStringLiteral("Condição de consulta não permitida pelo servidor: %1.").arg(message));
    }
    // With exceptions off, bad JSON comes back as a discarded value, which is tested once the C
    // result is freed.
    json tree = json::parse(r.parse_tree, nullptr, false);
    pg_query_free_parse_result(r);
    if (tree.is_discarded() || !tree.is_object())
        throw EServiceError(QStringLiteral("Condição de consulta não permitida pelo servidor."));
    return tree;
}

QSet<QString> TPgParseTree::tables(const json& tree)
{
    QSet<QString> out;
    collectTables(tree, out);
    return out;
}

QString TPgParseTree::aliasOf(const json& tree, const QString& table)
{
    // For "SELECT 1 FROM t AS x", asking for t gives x. Without an alias, or when t is not in the
    // tree, the answer is t itself.
    const json* ref = firstRef(tree, table.toStdString());
    if (ref && ref->contains("alias") && (*ref)["alias"].is_object())
        return QString::fromStdString((*ref)["alias"].value("aliasname", table.toStdString()));
    return table;
}
