#pragma once

#include "PgConnection.h"

#include <QString>

// What the database behind the server holds besides the customers' data: the text-search and
// accent support the client's SQL uses, the server's own users table, the login role of the
// request sessions, and one schema per customer with a reading and a writing role limited to it.
//
// Request sessions log in as `requestRole()`: no superuser, no right of its own on any customer
// (NOINHERIT), a member only of the customers' reading and writing roles, which every request
// takes with SET LOCAL ROLE before it touches a customer's tables.
class TServerDatabase
{
public:
    // Idempotent: extensions, the "pt" text-search configuration, the server schema, the request
    // role and the revokes that keep file, large-object and statement-running functions from it.
    // Needs a superuser connection (the server's --db).
    static void prepare(TPgConnection& conn);
    // Waits up to `seconds` for the database of connInfo to take connections (a cluster still
    // starting, or whose socket is not there yet); false when it did not in time.
    static bool waitUntilReady(const QByteArray& connInfo, int seconds);
    // Creates (or completes) a customer's schema from the .sql files of schemaDir, in name order.
    static void createCustomerSchema(TPgConnection& conn, const QString& schema, const QString& schemaDir);
    // Adds or replaces a user, at once (one transaction); returns the user id. Refuses a password
    // holding NUL. Needs a connection outside a transaction.
    static QString createUser(TPgConnection& conn, const QString& login, const QByteArray& password,
                              const QString& schema, bool fullAccess);
    // The users a demonstration needs beside its full-access one, both with the given password:
    // "restrito" (the group "Atendimento" with the rights of persons, tasks and sales, in every
    // company) and "sem-grupo" (in no group: no company to work in); the demonstration traveller
    // "beatriz" as a user without rights, and her card when the card key is given. Idempotent.
    static void createDemoUsers(TPgConnection& conn, const QString& schema, const QByteArray& password,
                                const QByteArray& cardKey = {});
    // The pieces of createDemoUsers, for a caller that makes the users on connections of its own
    // at once: the traveller's user, and the group, settings and cards of users already made.
    static void createDemoTraveller(TPgConnection& conn, const QString& schema, const QByteArray& password);
    static void setUpDemoUsers(TPgConnection& conn, const QString& schema, const QString& restritoId,
                               const QString& semGrupoId, const QByteArray& cardKey = {});
    static QByteArray demoTravellerId() { return QByteArrayLiteral("9f5df17e-25e0-11a6-76c5-7131c8ecdb43"); }
    // Names of the roles a request of that schema runs under.
    static QByteArray readerRole(const QString& schema);
    static QByteArray writerRole(const QString& schema);
    static QByteArray requestRole() { return QByteArrayLiteral("zinvo_servidor"); }
    static bool validSchemaName(const QString& schema);
    // The connection string of the request sessions: connInfo with the request role as user.
    static QByteArray requestConnInfo(const QByteArray& connInfo);

    enum class TAccess { Read, Write };
    // Opens a request's transaction on a pooled connection: read-only under the schema's reading
    // role, or read-write under its writing role; the schema first on the search path and the
    // statement time-out for every statement. Rolls back and rethrows on failure.
    static void begin(TPgConnection& conn, const QString& schema, TAccess access, int timeoutMs);
    // The same statements queued on the connection (TPgConnection::later): they open the
    // transaction in the pipeline of its first statement, a failure among them raised there.
    // The given settings (name, value) are made for the transaction in the same statement.
    static void beginLater(TPgConnection& conn, const QString& schema, TAccess access, int timeoutMs,
                           const std::vector<std::pair<QByteArray, QByteArray>>& settings = {});
    static void rollback(TPgConnection& conn);
};
