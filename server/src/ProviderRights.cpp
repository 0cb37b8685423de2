/*
 * Judges what a session may read and write, by the permissions the catalogue attaches to each
 * provider. Every check comes down to holds, which asks the rights view of the caller's schema;
 * the require functions turn a negative answer into an EServiceError. requireApply runs before an
 * apply starts, while requireKinds and requireOwnRows need the decoded delta and the apply's own
 * connection. requireTables guards the tables named in a condition's subqueries.
 */
#include "ProviderRights.h"

#include "DataSnapService.h"
#include "PgPool.h"
#include "ProviderCatalogue.h"
#include "ServerDatabase.h"
#include "ServiceError.h"
#include "platform/DataPacket.h"

namespace {

// Statement limit, in milliseconds, for the short transaction the pool version of holds opens.
constexpr int kRightsTimeoutMs = 30000;

[[noreturn]] void semPermissao() { throw EServiceError(QStringLiteral("Você não tem permissão para executar esta tarefa.")); }

} // namespace

// The third argument of set_config ties both values to the current transaction. It therefore has
// to run after the transaction begins, and the values are gone at its end, before the connection
// serves another caller.
void TProviderRights::setCaller(TPgConnection& conn, const TSession& s)
{
    conn.exec("SELECT set_config('zinvo.usuario_id', $1, true), set_config('zinvo.acesso_total', $2, true)",
              {pgText(s.userId), pgText(QByteArray(s.fullAccess ? "1" : "0"))});
}

bool TProviderRights::holds(TPgConnection& conn, const TSession& s, const QString& permission)
{
    // No permission named, or full access in the session, is settled without a query.
    if (permission.isEmpty() || s.fullAccess)
        return true;
    // An identifier cannot be a bound parameter, so the schema is quoted into the text while the
    // user and the ids are bound.
    const QByteArray view = conn.quoteIdent(s.schema.toUtf8()) + ".direitos_usuario";
    // The comma-joined list is split in SQL, so "a,b" is satisfied by a row for either id. For
    // FullAccessOnly no id is sent, which leaves acesso_total = '1' as the sole way to match.
    const auto found = conn.scalar("SELECT EXISTS (SELECT 1 FROM " + view +
                                       " WHERE usuario_id = $1 AND (acesso_total = '1' OR direito_id = ANY (string_to_array($2, ','))))",
                                   {pgText(s.userId), pgText(permission == FullAccessOnly ? QString() : permission)});
    return found && *found == "t";
}

// Takes a connection of its own. Code that already holds a lease should use the other version: in
// a pool that is fully taken, this one would wait for a connection while keeping one busy.
bool TProviderRights::holds(TPgPool& pool, const TSession& s, const QString& permission)
{
    if (permission.isEmpty() || s.fullAccess)
        return true;
    auto conn = pool.acquire();
    TServerDatabase::begin(*conn, s.schema, TServerDatabase::TAccess::Read, kRightsTimeoutMs);
    try {
        const bool ok = holds(*conn, s, permission);
        conn->exec("COMMIT");
        return ok;
    } catch (...) {
        // The transaction must be closed before the lease ends, as the pool drops a connection
        // that is not idle.
        TServerDatabase::rollback(*conn);
        throw;
    }
}

void TProviderRights::require(TPgPool& pool, const TSession& s, const TProviderDef& p, TAccess access)
{
    if (!holds(pool, s, access == TAccess::Read ? p.readPermission : p.applyPermission))
        semPermissao();
}

void TProviderRights::require(TPgConnection& conn, const TSession& s, const TProviderDef& p, TAccess access)
{
    if (!holds(conn, s, access == TAccess::Read ? p.readPermission : p.applyPermission))
        semPermissao();
}

// A kind that does not occur in the delta is not checked, and one without a permission of its own
// passes. The apply permission is not looked at here.
void TProviderRights::requireKinds(TPgConnection& conn, const TSession& s, const TProviderDef& p, bool inserts,
                                   bool updates, bool deletes)
{
    if ((inserts && !holds(conn, s, p.insertPermission)) || (updates && !holds(conn, s, p.updatePermission)) ||
        (deletes && !holds(conn, s, p.deletePermission)))
        semPermissao();
}

// Entries without a usable provider name are passed over, not refused. Each guarded entry is
// checked in its own short transaction.
void TProviderRights::requireApply(TPgPool& pool, const TProviderCatalogue& catalogue, const TSession& s,
                                   const nlohmann::ordered_json& deltas)
{
    if (!deltas.is_array())
        return;
    for (const auto& d : deltas) {
        if (!d.is_object() || !d.contains("Provider") || !d["Provider"].is_string())
            continue;
        const TProviderDef* p = catalogue.find(QString::fromStdString(d["Provider"].get<std::string>()));
        // Own rows are told apart row by row, once the delta is read (requireOwnRows).
        if (p && p->ownRowField.isEmpty())
            require(pool, s, *p, TAccess::Apply);
    }
}

// Each table needs one readable provider that lists it; one refusal ends the whole call. The
// result holds just the tables whose rows are limited for this caller, with the providers whose
// conditions must then be applied.
QHash<QString, QList<const TProviderDef*>> TProviderRights::requireTables(TPgConnection& conn, const TProviderCatalogue& catalogue,
                                                                          const TSession& s, const QSet<QString>& tables)
{
    QHash<QString, QList<const TProviderDef*>> limited;
    // Shared by both loops below, so a permission used by many providers is queried once per call.
    QHash<QString, bool> decided; // permission → held
    for (const QString& table : tables) {
        const QString minuscula = table.toLower();
        bool readable = false;
        for (auto it = catalogue.providers().cbegin(); it != catalogue.providers().cend() && !readable; ++it) {
            if (!it->tables.contains(minuscula))
                continue;
            const QString& permission = it->readPermission;
            auto known = decided.constFind(permission);
            readable = known != decided.constEnd() ? *known : *decided.insert(permission, holds(conn, s, permission));
        }
        if (!readable)
            semPermissao();
        // A table whose provider limits this caller to some of its rows (his own entries, his own
        // sales) is read by a subquery of a condition only as those rows: the rest would answer
        // through it.
        for (auto it = catalogue.providers().cbegin(); it != catalogue.providers().cend(); ++it) {
            // What counts is the provider's updatable table, not the others its SELECT joins.
            if (it->restrictWhere.isEmpty() || it->table.toLower() != minuscula)
                continue;
            auto known = decided.constFind(it->restrictUnless);
            if (!(known != decided.constEnd() ? *known : *decided.insert(it->restrictUnless, holds(conn, s, it->restrictUnless))))
                limited[minuscula] << &*it;
        }
    }
    return limited;
}

void TProviderRights::requireOwnRows(TPgConnection& conn, const TSession& s, const TProviderDef& p,
                                     const TDeltaPacket& delta)
{
    // Providers with an own-row field were skipped by requireApply, so this is where their apply
    // permission is tested.
    if (p.ownRowField.isEmpty() || holds(conn, s, p.applyPermission))
        return;
    // The size stands for "not found". A delta without the field is refused if it has rows, since
    // their owner cannot be told.
    size_t campo = delta.fields.size();
    for (size_t i = 0; i < delta.fields.size(); ++i)
        if (delta.fields[i].name.compare(p.ownRowField, Qt::CaseInsensitive) == 0)
            campo = i;
    if (campo == delta.fields.size() && !delta.rows.empty())
        semPermissao();
    const auto proprio = [&](const QVariant& v) { return v.toString().trimmed().compare(s.userId, Qt::CaseInsensitive) == 0; };
    for (const TDeltaRow& row : delta.rows) {
        // The value lists may be shorter than the field list, hence the bounds test before
        // indexing.
        const bool novoAtribuido = campo < row.newValues.size() && row.newValues[campo].assigned;
        // An insert must write the field (a client may clear its update flag, and the column's
        // default would make someone else's row).
        const bool escrito = campo < delta.fields.size() && (delta.fields[campo].providerFlags & pfInUpdate);
        // For caller U, an insert passes if it writes U into the field. A modification passes if
        // the old value is U and the field is not assigned, not even to U again. Deletions match
        // neither branch and are refused.
        const bool ok = row.status == TUpdateStatus::usInserted
                            ? novoAtribuido && escrito && proprio(row.newValues[campo].value)
                            : row.status == TUpdateStatus::usModified && campo < row.oldValues.size() &&
                                  proprio(row.oldValues[campo]) && !novoAtribuido;
        if (!ok)
            semPermissao();
    }
}
