#pragma once

#include "PgConnection.h"

#include <QString>

// What the database behind the server holds besides the customers' data: the text-search and
// accent support the client's SQL uses, the server's own users table, and one schema per customer
// with a reading role limited to it.
class TServerDatabase
{
public:
    // Idempotent: extensions, the "pt" text-search configuration and the server schema.
    static void prepare(TPgConnection& conn);
    // Creates (or completes) a customer's schema from the .sql files of schemaDir, in name order.
    static void createCustomerSchema(TPgConnection& conn, const QString& schema, const QString& schemaDir);
    // Adds or replaces a user; returns the user id.
    static QString createUser(TPgConnection& conn, const QString& login, const QByteArray& password,
                              const QString& schema, bool fullAccess);
    // The users a demonstration needs beside its full-access one, both with the given password:
    // "restrito" (the group "Atendimento" with the rights of persons, tasks and sales, in every
    // company) and "sem-grupo" (in no group: no company to work in). Idempotent.
    static void createDemoUsers(TPgConnection& conn, const QString& schema, const QByteArray& password);
    // Name of the role a fetch of that schema runs under.
    static QByteArray readerRole(const QString& schema);
    static bool validSchemaName(const QString& schema);
};
