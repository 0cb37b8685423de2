#include "ServerDatabase.h"

#include "PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

bool TServerDatabase::validSchemaName(const QString& schema)
{
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,40}$"));
    return re.match(schema).hasMatch() && !schema.startsWith(u"pg_") && schema != u"public" && schema != u"zinvo_server";
}

QByteArray TServerDatabase::readerRole(const QString& schema) { return "zinvo_leitor_" + schema.toUtf8(); }

void TServerDatabase::prepare(TPgConnection& conn)
{
    // Serialised: two servers starting on one database must not race on CREATE ... IF NOT EXISTS.
    conn.exec("BEGIN");
    conn.exec("SELECT pg_advisory_xact_lock(7301)");
    conn.exec("CREATE EXTENSION IF NOT EXISTS unaccent SCHEMA public");
    conn.exec(R"(DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_ts_config WHERE cfgname = 'pt') THEN
    CREATE TEXT SEARCH CONFIGURATION public.pt (COPY = pg_catalog.portuguese);
    ALTER TEXT SEARCH CONFIGURATION public.pt
      ALTER MAPPING FOR hword, hword_part, word WITH public.unaccent, portuguese_stem;
  END IF;
END $$)");
    conn.exec("CREATE SCHEMA IF NOT EXISTS zinvo_server");
    conn.exec("REVOKE ALL ON SCHEMA zinvo_server FROM PUBLIC");
    conn.exec(R"(CREATE TABLE IF NOT EXISTS zinvo_server.usuario (
  login text PRIMARY KEY CHECK (login = lower(login)),
  senha_hash text NOT NULL,
  esquema text NOT NULL,
  usuario_id text NOT NULL UNIQUE,
  acesso_total boolean NOT NULL DEFAULT false,
  ativo boolean NOT NULL DEFAULT true))");
    conn.exec("COMMIT");
}

void TServerDatabase::createCustomerSchema(TPgConnection& conn, const QString& schema, const QString& schemaDir)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Nome de esquema inválido: %1").arg(schema));
    const QByteArray s = conn.quoteIdent(schema.toUtf8());
    const QByteArray role = conn.quoteIdent(readerRole(schema));
    conn.exec("BEGIN");
    try {
        conn.exec("SELECT pg_advisory_xact_lock(7302)");
        conn.exec("CREATE SCHEMA IF NOT EXISTS " + s);
        conn.exec("SET LOCAL search_path TO " + s + ", public");
        const QDir dir(schemaDir);
        for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Não foi possível ler %1").arg(f.fileName()));
            conn.exec(f.readAll());
        }
        // Keys of committed applies, so that a retried call is answered, not applied again.
        conn.exec("CREATE TABLE IF NOT EXISTS zinvo_apply_log (chave text PRIMARY KEY, resposta text NOT NULL, "
                  "usuario_id text, criado_em timestamp NOT NULL DEFAULT localtimestamp)");
        conn.exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = " +
                  QByteArray("'") + readerRole(schema) + "') THEN CREATE ROLE " + role +
                  " NOLOGIN NOINHERIT; END IF; END $$");
        conn.exec("GRANT USAGE ON SCHEMA " + s + " TO " + role);
        conn.exec("GRANT SELECT ON ALL TABLES IN SCHEMA " + s + " TO " + role);
        conn.exec("REVOKE ALL ON " + s + ".zinvo_apply_log FROM " + role);
        conn.exec("COMMIT");
    } catch (...) {
        PQclear(PQexec(conn.handle(), "ROLLBACK"));
        throw;
    }
}

QString TServerDatabase::createUser(TPgConnection& conn, const QString& login, const QByteArray& password,
                                    const QString& schema, bool fullAccess)
{
    const QByteArray hash = TPasswordHash::hash(password);
    auto id = conn.scalar("INSERT INTO zinvo_server.usuario (login, senha_hash, esquema, usuario_id, acesso_total) "
                          "VALUES (lower($1), $2, $3, gen_random_uuid()::text, $4) "
                          "ON CONFLICT (login) DO UPDATE SET senha_hash = excluded.senha_hash, esquema = excluded.esquema, "
                          "acesso_total = excluded.acesso_total RETURNING usuario_id",
                          {pgText(login), pgText(hash), pgText(schema), pgText(QByteArray(fullAccess ? "true" : "false"))});
    return QString::fromUtf8(id.value_or(QByteArray()));
}

void TServerDatabase::createDemoUsers(TPgConnection& conn, const QString& schema, const QByteArray& password)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Nome de esquema inválido: %1").arg(schema));
    const QString restrito = createUser(conn, QStringLiteral("restrito"), password, schema, false);
    const QString semGrupo = createUser(conn, QStringLiteral("sem-grupo"), password, schema, false);
    const QByteArray s = conn.quoteIdent(schema.toUtf8());
    const QByteArray grupo = "a7e1f0c2-5b3d-4e8a-9c61-0d2f4b6a8e10";
    conn.exec("BEGIN");
    try {
        conn.exec("INSERT INTO " + s + ".grupo_usuario (grupo_usuario_id, nome, acesso_total) "
                  "VALUES ($1, 'Atendimento', '0') ON CONFLICT DO NOTHING", {pgText(grupo)});
        // Persons, tasks and sales: the modules a front-desk clerk opens.
        for (const char* direito : {"b1c96ce9-2acd-438e-9f6c-d038bf6df411", "118573df-b0f8-4d97-acdd-0156fe707c5e",
                                    "86847829-6ac9-4fbc-84d5-ef0093dee800"})
            conn.exec("INSERT INTO " + s + ".direito (direito_id, grupo_usuario_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                      {pgText(QByteArray(direito)), pgText(grupo)});
        conn.exec("INSERT INTO " + s + ".usuario_por_grupo (usuario_id, grupo_usuario_id) SELECT $1::text, $2::text "
                  "WHERE NOT EXISTS (SELECT 1 FROM " + s + ".usuario_por_grupo WHERE usuario_id = $1::text AND grupo_usuario_id = $2::text)",
                  {pgText(restrito), pgText(grupo)});
        conn.exec("DELETE FROM " + s + ".usuario_por_grupo WHERE usuario_id = $1", {pgText(semGrupo)});
        conn.exec("COMMIT");
    } catch (...) {
        PQclear(PQexec(conn.handle(), "ROLLBACK"));
        throw;
    }
}
