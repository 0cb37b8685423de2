/*
 * Decides whether a client's condition or ordering may run, using allow-lists over the parser's
 * JSON tree: a node type, operator or cast type that is not listed ends in refuse(). topSelect()
 * strips the statement around the text and hands its one clause to expression(), or item by item
 * to sortBy(). expression() calls itself for operands and subselect() for a subquery, whose tables
 * and joins go through fromItem() and whose other parts come back to expression(). The walk shares
 * one depth counter and leaves behind the table names and references it met, for tables() and
 * takeRefs().
 */
#include "ConditionCheck.h"

#include "ServiceError.h"

#include <algorithm>
#include <initializer_list>

using json = nlohmann::ordered_json;

namespace {

// Deep enough for any condition a screen builds; a deeper tree is an attack on the stack.
constexpr int kMaxDepth = 400;


// Anything but a string reads as empty, so a missing member reaches the caller's own test instead
// of raising a JSON type error.
QString str(const json& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString(); }

// A member of a node, or null: a reference into the tree, never to a temporary.
const json& member(const json& node, const char* key)
{
    // Static, so the reference stays valid after the return. The null is neither object nor array,
    // so lookups can be chained over missing members.
    static const json none;
    if (!node.is_object())
        return none;
    const auto it = node.find(key);
    return it == node.end() ? none : *it;
}

// Gives the loops below an lvalue to pair with member() in a conditional expression; with a
// temporary array on one side, the list would be copied.
const json& emptyList()
{
    static const json list = json::array();
    return list;
}

// Every member of a node must be one of the names given: a member this check does not know could
// carry a part of the statement it never looked at.
void onlyKeys(const json& body, const char* type, std::initializer_list<const char*> keys)
{
    for (auto it = body.begin(); it != body.end(); ++it) {
        // A location is only the node's offset in the text, so it is accepted on every node
        // without being listed.
        bool known = it.key() == "location";
        for (const char* k : keys)
            known = known || it.key() == k;
        if (!known)
            TConditionCheck::refuse(QStringLiteral("%1 com %2").arg(QLatin1String(type), QString::fromStdString(it.key())));
    }
}

// The sval of each {"String":{"sval":..}} of a name list.
QStringList names(const json& list)
{
    QStringList out;
    if (!list.is_array())
        return out;
    for (const json& n : list) {
        // An element that is not a String node is refused rather than skipped, so the result has
        // as many parts as the list.
        if (!n.is_object() || !n.contains("String"))
            TConditionCheck::refuse(QStringLiteral("nome"));
        out << str(member(n["String"], "sval"));
    }
    return out;
}

// Built-in names come qualified with pg_catalog when the grammar spells them (EXTRACT, TRIM,
// INTEGER); no other schema is named by a client.
QString unqualified(QStringList n, const char* what)
{
    // {"pg_catalog", "int4"} becomes "int4"; {"public", "f"} keeps two parts and is refused, as is
    // an empty list.
    if (n.size() == 2 && n.first() == u"pg_catalog")
        n.removeFirst();
    if (n.size() != 1)
        TConditionCheck::refuse(QLatin1String(what) + u' ' + n.join(u'.'));
    return n.first().toLower();
}

// Compares case and all: names from unqualified() are already in lower case, and node kinds are
// spelled as the parser writes them.
bool oneOf(const QString& v, std::initializer_list<const char*> list)
{
    for (const char* s : list)
        if (v == QLatin1String(s))
            return true;
    return false;
}

// Entries must be in lower case, because allowedFunction() lowers the name it looks up. COALESCE,
// GREATEST, LEAST and NULLIF need no entry: the parser gives them nodes of their own, which
// expression() handles.
const QSet<QString>& functions()
{
    // What the client's condition builders and the screens' own conditions call: accents and
    // case, text pieces, dates, full-text search and the aggregates of subqueries.
    static const QSet<QString> list = [] {
        QSet<QString> s;
        for (const char* f : {"unaccent", "lower", "upper", "btrim", "ltrim", "rtrim", "trim", "substring", "substr",
                              "position", "strpos", "length", "char_length", "concat", "concat_ws", "replace", "left",
                              "right", "lpad", "rpad", "to_char", "to_date", "to_timestamp", "to_number", "date_trunc",
                              "date_part", "extract", "age", "now", "timezone", "to_tsquery", "plainto_tsquery",
                              "phraseto_tsquery", "websearch_to_tsquery", "to_tsvector", "ts_rank", "ts_rank_cd",
                              "count", "sum", "min", "max", "avg", "abs", "round", "trunc", "floor", "ceil", "mod"})
            s.insert(QLatin1String(f));
        return s;
    }();
    return list;
}

// Operators as the parser names them: LIKE arrives as ~~ and ILIKE as ~~*, their negations with a
// leading "!". The regular-expression matches ~ and ~* are not listed and so are refused.
const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "%", "||", "@@", "->>", "->",
                                  "~~", "!~~", "~~*", "!~~*"};

bool allowedOperator(const QString& op)
{
    for (const char* o : kOperators)
        if (op == QLatin1String(o))
            return true;
    return false;
}

void typeName(const json& t)
{
    if (!t.is_object())
        TConditionCheck::refuse(QStringLiteral("tipo"));
    // An array type such as text[] carries an arrayBounds member, which is not listed, so it is
    // refused here before its name is looked at.
    onlyKeys(t, "tipo", {"names", "typemod", "typmods"});
    const QString name = unqualified(names(member(t, "names")), "tipo");
    if (!oneOf(name, {"date", "time", "timetz", "timestamp", "timestamptz", "interval", "text", "varchar", "bpchar",
                      "char", "int2", "int4", "int8", "integer", "smallint", "bigint", "numeric", "decimal", "float4",
                      "float8", "bool", "boolean", "uuid", "json", "jsonb", "regconfig"}))
        TConditionCheck::refuse(QStringLiteral("tipo %1").arg(name));
    // varchar(20) carries the 20 as an A_Const; any other node in its place is refused.
    if (t.contains("typmods"))
        for (const json& m : t["typmods"])
            if (!m.is_object() || !m.contains("A_Const"))
                TConditionCheck::refuse(QStringLiteral("tamanho do tipo %1").arg(name));
}

} // namespace

// Never returns, and the checks depend on that: the code after a call uses what the failed test
// was guarding, as unqualified() does with n.first().
void TConditionCheck::refuse(const QString& why)
{
    throw EServiceError(why.isEmpty() ? QStringLiteral("Condição de consulta não permitida pelo servidor.")
                                      : QStringLiteral("Condição de consulta não permitida pelo servidor: %1.").arg(why));
}


// False for regexp_replace, which is not in the set: expression() admits it in a branch of its
// own, under stricter rules.
bool TConditionCheck::allowedFunction(const QString& name) { return functions().contains(name.toLower()); }

// The result is a reference into tree, which must outlive its use. With whereClause asked for, "a
// = 1 ORDER BY b" leaves a sortClause beside it, and onlyKeys() refuses the text.
const json& TConditionCheck::topSelect(const json& tree, const char* clause)
{
    const json& stmts = member(tree, "stmts");
    // The parser sets stmt_len on a statement closed by a semicolon, so "a = 1;" is refused even
    // with nothing after it.
    if (!stmts.is_array() || stmts.size() != 1 || !stmts[0].is_object() || stmts[0].contains("stmt_len"))
        TConditionCheck::refuse(QStringLiteral("mais de um comando"));
    const json& stmt = member(stmts[0], "stmt");
    if (!stmt.is_object() || !stmt.contains("SelectStmt"))
        TConditionCheck::refuse(QStringLiteral("comando"));
    const json& body = stmt["SelectStmt"];
    // Only the clause asked for: text that closes the condition and opens another clause (a
    // GROUP BY, a LIMIT, a UNION) is not a condition.
    onlyKeys(body, "consulta", {"targetList", clause, "limitOption", "op"});
    if (body.value("op", std::string("SETOP_NONE")) != "SETOP_NONE" ||
        body.value("limitOption", std::string("LIMIT_OPTION_DEFAULT")) != "LIMIT_OPTION_DEFAULT" || !body.contains(clause))
        TConditionCheck::refuse(QStringLiteral("cláusula"));
    return body[clause];
}

void TConditionCheck::where(const json& tree) { expression(topSelect(tree, "whereClause")); }

// where() and orderBy() only append to m_refs, so the references must be taken after each check,
// or the offsets of two texts mix. m_tables is not cleared here and keeps growing over the calls.
std::vector<TConditionCheck::TTableRef> TConditionCheck::takeRefs()
{
    std::vector<TTableRef> out = std::move(m_refs);
    m_refs.clear();
    // The walk does not follow the text: in a CASE, expression() visits the ELSE before the WHENs,
    // so a table read in the ELSE is recorded first. Sorting by offset restores the written order.
    std::stable_sort(out.begin(), out.end(), [](const TTableRef& a, const TTableRef& b) { return a.location < b.location; });
    return out;
}

void TConditionCheck::orderBy(const json& tree)
{
    const json& list = topSelect(tree, "sortClause");
    if (!list.is_array())
        TConditionCheck::refuse(QStringLiteral("ordenação"));
    for (const json& item : list)
        sortBy(item);
}

// Serves the top-level ordering, ordered aggregates and subqueries alike. ORDER BY x USING >
// brings a useOp member, which is not listed, so the sort operator cannot be chosen by the client.
void TConditionCheck::sortBy(const json& node)
{
    if (!node.is_object() || !node.contains("SortBy"))
        TConditionCheck::refuse(QStringLiteral("ordenação"));
    const json& b = node["SortBy"];
    onlyKeys(b, "ordenação", {"node", "sortby_dir", "sortby_nulls"});
    expression(member(b, "node"));
}

// A node is an object with a single member, whose key is its type. The null that member() gives
// for an absent part is refused, so required parts are passed here directly and optional ones
// through sub(). m_depth counts the calls still open here and in fromItem(), so each normal way
// out must take its increment back.
void TConditionCheck::expression(const json& node)
{
    if (!node.is_object() || node.size() != 1)
        TConditionCheck::refuse(QStringLiteral("expressão"));
    // Level 400 passes and level 401 is refused, before the walk goes any deeper.
    if (++m_depth > kMaxDepth)
        TConditionCheck::refuse(QStringLiteral("expressão aninhada demais"));
    const std::string& type = node.begin().key();
    const json& b = node.begin().value();
    // An absent operand is skipped: -x has an rexpr but no lexpr.
    auto sub = [&](const char* key) {
        if (b.contains(key))
            expression(b[key]);
    };
    // An absent list is accepted, as for now(), which has no args; one that is present but not an
    // array is refused.
    auto subList = [&](const char* key) {
        if (!b.contains(key))
            return;
        if (!b[key].is_array())
            TConditionCheck::refuse(QString::fromStdString(type));
        for (const json& item : b[key])
            expression(item);
    };
    if (type == "A_Const") {
        onlyKeys(b, "constante", {"ival", "fval", "sval", "bsval", "boolval", "isnull"});
    } else if (type == "ColumnRef") {
        onlyKeys(b, "coluna", {"fields"});
        const json& fields = member(b, "fields");
        // One to three parts: column, table.column or schema.table.column.
        if (!fields.is_array() || fields.empty() || fields.size() > 3)
            TConditionCheck::refuse(QStringLiteral("coluna"));
        // The star of t.* is an A_Star node, not a String. count(*) is not affected, since it is
        // marked by agg_star on the FuncCall.
        for (const json& f : fields)
            if (!f.is_object() || !f.contains("String"))
                TConditionCheck::refuse(QStringLiteral("coluna *"));
    } else if (type == "ParamRef") {
        onlyKeys(b, "parâmetro", {"number"});
    } else if (type == "A_Expr") {
        onlyKeys(b, "operador", {"kind", "name", "lexpr", "rexpr"});
        const QString kind = str(member(b, "kind"));
        const QStringList name = names(member(b, "name"));
        // The kind alone does not settle the operator: NOT LIKE is AEXPR_LIKE named !~~, and NOT
        // IN is AEXPR_IN named <>. BETWEEN carries a keyword in place of an operator, so it goes
        // by its kind. Other kinds, such as SIMILAR TO, are refused.
        if (kind == u"AEXPR_OP" || kind == u"AEXPR_LIKE" || kind == u"AEXPR_ILIKE" || kind == u"AEXPR_DISTINCT" ||
            kind == u"AEXPR_NOT_DISTINCT" || kind == u"AEXPR_NULLIF" || kind == u"AEXPR_IN" || kind == u"AEXPR_OP_ANY" ||
            kind == u"AEXPR_OP_ALL") {
            if (name.size() != 1 || !allowedOperator(name.first()))
                TConditionCheck::refuse(QStringLiteral("operador %1").arg(name.join(u'.')));
        } else if (!oneOf(kind, {"AEXPR_BETWEEN", "AEXPR_NOT_BETWEEN"})) {
            TConditionCheck::refuse(QStringLiteral("operador %1").arg(kind));
        }
        sub("lexpr");
        sub("rexpr");
    } else if (type == "List") {
        // The values of IN (1, 2, 3) arrive as a List in the rexpr of the A_Expr.
        onlyKeys(b, "lista", {"items"});
        subList("items");
    } else if (type == "BoolExpr") {
        onlyKeys(b, "expressão lógica", {"boolop", "args"});
        subList("args");
    } else if (type == "NullTest") {
        onlyKeys(b, "teste de nulo", {"arg", "nulltesttype", "argisrow"});
        sub("arg");
    } else if (type == "BooleanTest") {
        onlyKeys(b, "teste lógico", {"arg", "booltesttype"});
        sub("arg");
    } else if (type == "TypeCast") {
        onlyKeys(b, "conversão", {"arg", "typeName"});
        typeName(member(b, "typeName"));
        sub("arg");
    } else if (type == "FuncCall") {
        // FILTER, OVER and VARIADIC each bring a member that is not listed, so window calls are
        // refused even for the aggregates in functions().
        onlyKeys(b, "função", {"funcname", "args", "agg_order", "agg_star", "agg_distinct", "funcformat"});
        const QString name = unqualified(names(member(b, "funcname")), "função");
        if (name.compare(QLatin1String("regexp_replace"), Qt::CaseInsensitive) == 0) {
            // A pattern from outside could be made to take forever: only the text may be an
            // expression, the pattern, replacement and flags are literal texts (a run of them
            // reaches the parser as its first one).
            const json& args = member(b, "args");
            if (!args.is_array() || args.size() < 2 || args.size() > 4 || b.contains("agg_order") ||
                b.value("agg_star", false) || b.value("agg_distinct", false))
                TConditionCheck::refuse(QStringLiteral("função %1").arg(name));
            // Starts at 1: in regexp_replace(nome, '[^0-9]', '', 'g') the column is args[0], and
            // args[1] to args[3] must be string constants.
            for (size_t i = 1; i < args.size(); ++i)
                if (!args[i].is_object() || !args[i].contains("A_Const") || !args[i]["A_Const"].contains("sval"))
                    TConditionCheck::refuse(QStringLiteral("argumento de %1").arg(name));
            expression(args[0]);
            // This return bypasses the decrement at the end of the method. Without it each
            // regexp_replace would use up one level for good, and a long but flat condition would
            // reach kMaxDepth.
            --m_depth;
            return;
        }
        if (!allowedFunction(name))
            TConditionCheck::refuse(QStringLiteral("função %1").arg(name));
        subList("args");
        if (b.contains("agg_order"))
            for (const json& s : b["agg_order"])
                sortBy(s);
    } else if (type == "CoalesceExpr" || type == "MinMaxExpr") {
        onlyKeys(b, "função", {"args", "op"});
        subList("args");
    } else if (type == "CaseExpr") {
        onlyKeys(b, "CASE", {"arg", "args", "defresult"});
        sub("arg");
        sub("defresult");
        for (const json& w : (member(b, "args").is_array() ? member(b, "args") : emptyList())) {
            if (!w.is_object() || !w.contains("CaseWhen"))
                TConditionCheck::refuse(QStringLiteral("CASE"));
            const json& cw = w["CaseWhen"];
            onlyKeys(cw, "WHEN", {"expr", "result"});
            // Both halves of a WHEN are required: a missing one comes as null, which expression()
            // refuses.
            expression(member(cw, "expr"));
            expression(member(cw, "result"));
        }
    } else if (type == "SQLValueFunction") {
        onlyKeys(b, "data corrente", {"op", "typmod"});
        const QString op = str(member(b, "op"));
        // Prefixes take in the longer forms: SVFOP_CURRENT_TIME also matches
        // SVFOP_CURRENT_TIMESTAMP and the variants with a precision. CURRENT_USER and
        // CURRENT_SCHEMA match none of them and are refused.
        if (!op.startsWith(u"SVFOP_CURRENT_DATE") && !op.startsWith(u"SVFOP_CURRENT_TIME") && !op.startsWith(u"SVFOP_LOCAL"))
            TConditionCheck::refuse(op);
    } else if (type == "SubLink") {
        onlyKeys(b, "subconsulta", {"subLinkType", "testexpr", "operName", "subselect"});
        const QString kind = str(member(b, "subLinkType"));
        // IN and = ANY are both ANY_SUBLINK, and a scalar subquery is EXPR_SUBLINK. ALL and ARRAY
        // subqueries are refused.
        if (!oneOf(kind, {"EXISTS_SUBLINK", "ANY_SUBLINK", "EXPR_SUBLINK"}))
            TConditionCheck::refuse(QStringLiteral("subconsulta %1").arg(kind));
        // A plain IN has no operName; x > ANY (SELECT ...) has one, held to the same operator list
        // as A_Expr.
        if (b.contains("operName")) {
            const QStringList op = names(b["operName"]);
            if (op.size() != 1 || !allowedOperator(op.first()))
                TConditionCheck::refuse(QStringLiteral("operador %1").arg(op.join(u'.')));
        }
        sub("testexpr");
        const json& s = member(b, "subselect");
        if (!s.is_object() || !s.contains("SelectStmt"))
            TConditionCheck::refuse(QStringLiteral("subconsulta"));
        subselect(s["SelectStmt"]);
    } else {
        TConditionCheck::refuse(QString::fromStdString(type));
    }
    --m_depth;
}

// WITH, INTO, FOR UPDATE, WINDOW and VALUES bring members that are not listed. Refusing WITH also
// means that a name in FROM cannot stand for a query defined in the text, so the names fromItem()
// collects can be judged as relations.
void TConditionCheck::subselect(const json& b)
{
    onlyKeys(b, "subconsulta", {"targetList", "fromClause", "whereClause", "groupClause", "groupDistinct",
                                "havingClause", "sortClause", "limitCount", "limitOffset", "limitOption", "op",
                                "distinctClause"});
    if (b.value("op", std::string("SETOP_NONE")) != "SETOP_NONE")
        TConditionCheck::refuse(QStringLiteral("UNION"));
    for (const json& t : (member(b, "targetList").is_array() ? member(b, "targetList") : emptyList())) {
        if (!t.is_object() || !t.contains("ResTarget"))
            TConditionCheck::refuse(QStringLiteral("coluna da subconsulta"));
        const json& rt = t["ResTarget"];
        onlyKeys(rt, "coluna da subconsulta", {"val", "name"});
        // SELECT * gets here as a ColumnRef holding an A_Star and is refused; EXISTS (SELECT 1
        // ...) passes.
        expression(member(rt, "val"));
    }
    for (const json& f : (member(b, "fromClause").is_array() ? member(b, "fromClause") : emptyList()))
        fromItem(f);
    for (const char* key : {"whereClause", "havingClause", "limitCount", "limitOffset"})
        if (b.contains(key))
            expression(b[key]);
    // A bare DISTINCT is a list with one empty node, which has no expression to check; DISTINCT ON
    // (a) lists a.
    for (const char* key : {"groupClause", "distinctClause"})
        for (const json& g : b.value(key, json::array()))
            if (!g.empty())
                expression(g);
    for (const json& s : (member(b, "sortClause").is_array() ? member(b, "sortClause") : emptyList()))
        sortBy(s);
}

// Subqueries and functions in FROM are node types of their own and fall to the final refusal.
// Joins nest to the left, so "a JOIN b JOIN c" is two JoinExpr levels, each counted in m_depth.
void TConditionCheck::fromItem(const json& node)
{
    if (!node.is_object() || node.size() != 1)
        TConditionCheck::refuse(QStringLiteral("origem"));
    if (++m_depth > kMaxDepth)
        TConditionCheck::refuse(QStringLiteral("expressão aninhada demais"));
    const std::string& type = node.begin().key();
    const json& b = node.begin().value();
    if (type == "RangeVar") {
        // A plain table of the customer's schema: no schema, catalogue or function in its place.
        onlyKeys(b, "tabela", {"relname", "inh", "relpersistence", "alias"});
        const QString name = str(member(b, "relname"));
        if (name.isEmpty())
            TConditionCheck::refuse(QStringLiteral("tabela"));
        m_tables.insert(name);
        // The offset is what takeRefs() sorts by; a node without one counts as 0.
        m_refs.push_back({name, b.contains("alias"), b.value("location", 0)});
    } else if (type == "JoinExpr") {
        onlyKeys(b, "junção", {"jointype", "larg", "rarg", "quals", "usingClause", "isNatural"});
        fromItem(member(b, "larg"));
        fromItem(member(b, "rarg"));
        // A CROSS JOIN or a join with USING has no quals.
        if (b.contains("quals"))
            expression(b["quals"]);
        // Called for its check alone: each USING entry must be a plain name, and the list returned
        // is dropped.
        names(member(b, "usingClause"));
    } else {
        TConditionCheck::refuse(QString::fromStdString(type));
    }
    --m_depth;
}
