#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>

struct TDeltaPacket;
class TPgConnection;
class TPgPool;
class TProviderCatalogue;
struct TProviderDef;
struct TSession;

// The server's side of the rights: a provider that names a permission is served only to callers
// who hold it, by the rights of the caller's schema (view "direitos_usuario"): full access in the
// token, a full-access membership, or the permission itself, in any company. Which company a row
// belongs to is judged by the tables' triggers and row policies where docs/protocol.md ("Rights by
// table") says so; here the server keeps out users who hold the right nowhere.
class TProviderRights
{
public:
    enum class TAccess { Read, Apply };

    // Throws EServiceError (EValidationError) when the caller lacks the provider's permission.
    static void require(TPgPool& pool, const TSession& s, const TProviderDef& p, TAccess access);
    // The same on the request's own connection, already in its transaction.
    static void require(TPgConnection& conn, const TSession& s, const TProviderDef& p, TAccess access);
    // The check of an apply, before anything runs; an unknown provider is left to the call's own
    // error.
    static void requireApply(TPgPool& pool, const TProviderCatalogue& catalogue, const TSession& s,
                             const nlohmann::ordered_json& deltas);
    // The per-kind permissions of the provider for the row kinds of one delta (inserted,
    // modified, deleted), on the apply's connection; throws as require does.
    static void requireKinds(TPgConnection& conn, const TSession& s, const TProviderDef& p, bool inserts,
                             bool updates, bool deletes);
    // A delta of a provider with "ownRow" from a caller without its apply permission: every row
    // an insert or a modification of the caller's own row that leaves that field alone; throws
    // as require.
    static void requireOwnRows(TPgConnection& conn, const TSession& s, const TProviderDef& p, const TDeltaPacket& delta);
    static bool holds(TPgPool& pool, const TSession& s, const QString& permission);
    // The same on a connection already in a request transaction of the caller's schema.
    static bool holds(TPgConnection& conn, const TSession& s, const QString& permission);
    // A condition's subqueries read only tables that some provider the caller may read reads
    // too: a guarded provider's tables stay out of reach through another provider's condition.
    // A table whose provider restricts this caller's rows ("restrictRows") is read only as those
    // rows: the providers that do, for each such table (the caller must read it through them).
    static QHash<QString, QList<const TProviderDef*>> requireTables(TPgConnection& conn, const TProviderCatalogue& catalogue,
                                                                    const TSession& s, const QSet<QString>& tables);

    // The caller of a writing transaction, for the defaults and triggers that record who did it
    // ("zinvo.usuario_id") and those that judge his rights ("zinvo.acesso_total": "1" for a
    // full-access login), both transaction-local.
    static void setCaller(TPgConnection& conn, const TSession& s);

    static inline const QString FullAccessOnly = QStringLiteral("acesso_total");
};
