/*
 * Reads a customer's custom-field rows in one read transaction and turns them into JSON.
 */
#include "CustomFieldDefinitions.h"

#include "ServerDatabase.h"
#include "platform/Exception.h"

using json = nlohmann::ordered_json;

json TCustomFieldDefinitions::list(TPgPool& pool, const QString& schema, const QString& moduleId)
{
    // The schema name becomes part of the SQL text, where a parameter cannot stand, so it is
    // checked before a connection is taken and quoted below.
    if (!TServerDatabase::validSchemaName(schema))
        throw Exception(QStringLiteral("Esquema inválido."));
    auto conn = pool.acquire();
    TServerDatabase::begin(*conn, schema, TServerDatabase::TAccess::Read, 30000);
    const QByteArray table = conn->quoteIdent(schema.toUtf8()) + ".campo_customizavel";
    TPgResult r;
    try {
        // An empty $1 makes the first condition true for each row, so every module is listed. A
        // null choices becomes an empty text.
        r = conn->exec("SELECT id, module_id, name, kind, required, active, coalesce(choices, ''), "
                             "to_char(created_at, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') FROM " + table +
                                 " WHERE $1 = '' OR module_id = $1 ORDER BY id",
                             {pgText(moduleId)});
        conn->exec("COMMIT");
    } catch (...) {
        // Ends the open transaction before the error leaves and the connection's lease with it.
        TServerDatabase::rollback(*conn);
        throw;
    }
    json list = json::array();
    // The rows are already in the client's memory, so they can be read after the COMMIT. Values
    // come as text: a boolean is "t" or "f".
    const auto value = [&](int row, int col) { return std::string(PQgetvalue(r.get(), row, col)); };
    for (int i = 0; i < PQntuples(r.get()); ++i)
        list.push_back({{"id", std::stoll(value(i, 0))},
                        {"module_id", value(i, 1)},
                        {"name", value(i, 2)},
                        {"kind", value(i, 3)},
                        {"required", value(i, 4) == "t"},
                        {"active", value(i, 5) == "t"},
                        {"choices", value(i, 6)},
                        {"created_at", value(i, 7)}});
    return list;
}
