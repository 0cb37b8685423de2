#include "ServerDatabase.h"

#include "PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The connection string of an open connection, for another one to the same database as the same role.
QByteArray conexaoIgual(PGconn* conn)
{
    PQconninfoOption* options = PQconninfo(conn);
    if (!options)
        throw EPgError(QStringLiteral("Sem memória para a conexão do banco de dados."));
    QByteArray out;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val)
            continue;
        QByteArray v(o->val);
        v.replace('\\', "\\\\").replace('\'', "\\'");
        out += QByteArray(o->keyword) + "='" + v + "' ";
    }
    PQconninfoFree(options);
    return out;
}

} // namespace

bool TServerDatabase::validSchemaName(const QString& schema)
{
    static const QRegularExpression re(QStringLiteral("\\A[a-z_][a-z0-9_]{0,40}\\z"));
    return re.match(schema).hasMatch() && !schema.startsWith(u"pg_") && schema != u"public" && schema != u"zinvo_server";
}

QByteArray TServerDatabase::readerRole(const QString& schema) { return "zinvo_leitor_" + schema.toUtf8(); }

QByteArray TServerDatabase::writerRole(const QString& schema) { return "zinvo_escritor_" + schema.toUtf8(); }

QByteArray TServerDatabase::requestConnInfo(const QByteArray& connInfo)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connInfo.constData(), &error);
    if (!options) {
        const QString message = QString::fromUtf8(error ? error : "").trimmed();
        PQfreemem(error);
        throw EPgError(QStringLiteral("Conexão do banco de dados inválida: %1").arg(message));
    }
    QByteArray out;
    auto quoted = [](QByteArray v) -> QByteArray {
        v.replace('\\', "\\\\").replace('\'', "\\'");
        return QByteArray("'") + v + QByteArray("'");
    };
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        const QByteArray key(o->keyword);
        // The superuser's password never travels with the request sessions.
        if (!o->val || key == "user" || key == "password" || key == "passfile")
            continue;
        out += key + '=' + quoted(QByteArray(o->val)) + ' ';
    }
    PQconninfoFree(options);
    if (!out.contains("client_encoding="))
        out += "client_encoding='UTF8' ";
    return out + "user=" + requestRole();
}

void TServerDatabase::prepare(TPgConnection& conn)
{
    // Serialised: two servers starting on one database must not race on CREATE ... IF NOT EXISTS.
    conn.exec("BEGIN");
    conn.exec("SET LOCAL client_min_messages TO warning");
    conn.exec("SELECT pg_advisory_xact_lock(7301)");
    conn.exec("CREATE EXTENSION IF NOT EXISTS unaccent SCHEMA public");
    // Stored card numbers are encrypted at rest (schema file of the cards).
    conn.exec("CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA public");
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
    conn.exec("REVOKE ALL ON ALL TABLES IN SCHEMA zinvo_server FROM PUBLIC");

    // The role of every request session: it logs in, and holds nothing but the memberships in
    // the customers' roles and the login lookup below. Its session settings come back with every
    // RESET ALL between calls.
    const QByteArray role = conn.quoteIdent(requestRole());
    conn.exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + requestRole() +
              "') THEN CREATE ROLE " + role + " LOGIN; END IF; END $$");
    conn.exec("ALTER ROLE " + role +
              " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS CONNECTION LIMIT -1");
    conn.exec("ALTER ROLE " + role + " SET DateStyle TO 'ISO, DMY'");
    conn.exec("ALTER ROLE " + role + " SET standard_conforming_strings TO on");
    // English messages keep the markers the client classifies errors by.
    conn.exec("ALTER ROLE " + role + " SET lc_messages TO 'C'");
    // No membership leads upward: nothing but the customers' own roles.
    conn.exec(R"(DO $$ DECLARE r record; BEGIN
  FOR r IN SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
            JOIN pg_roles u ON u.oid = m.member
           WHERE u.rolname = 'zinvo_servidor' AND g.rolname NOT LIKE 'zinvo\_leitor\_%' AND g.rolname NOT LIKE 'zinvo\_escritor\_%'
  LOOP EXECUTE format('REVOKE %I FROM zinvo_servidor', r.rolname); END LOOP;
END $$)");
    // The login lookup: one user's row by login, never the table.
    conn.exec(R"(CREATE OR REPLACE FUNCTION zinvo_server.usuario_login(p_login text)
  RETURNS TABLE (senha_hash text, esquema text, usuario_id text, acesso_total boolean, login text)
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
  $f$ SELECT u.senha_hash, u.esquema, u.usuario_id, u.acesso_total, u.login FROM zinvo_server.usuario u
       WHERE u.login = lower(p_login) AND u.ativo $f$)");
    conn.exec(R"(CREATE OR REPLACE FUNCTION zinvo_server.senha_do_usuario(p_usuario_id text, p_esquema text)
  RETURNS text LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS
  $f$ SELECT u.senha_hash FROM zinvo_server.usuario u
       WHERE u.usuario_id = p_usuario_id AND u.esquema = p_esquema AND u.ativo $f$)");
    conn.exec("REVOKE ALL ON FUNCTION zinvo_server.usuario_login(text) FROM PUBLIC");
    conn.exec("REVOKE ALL ON FUNCTION zinvo_server.senha_do_usuario(text, text) FROM PUBLIC");
    conn.exec("GRANT USAGE ON SCHEMA zinvo_server TO " + role);
    conn.exec("GRANT EXECUTE ON FUNCTION zinvo_server.usuario_login(text) TO " + role);
    conn.exec("GRANT EXECUTE ON FUNCTION zinvo_server.senha_do_usuario(text, text) TO " + role);
    // Nothing a request runs may reach files, large objects, other statements held in text,
    // session-wide locks or temporary tables.
    conn.exec(R"(DO $$ DECLARE f record; BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
           WHERE n.nspname = 'pg_catalog' AND (p.proname LIKE 'lo\_%' OR p.proname IN ('loread', 'lowrite')
                 OR p.proname LIKE '%\_to\_xml%' OR p.proname LIKE 'pg\_advisory%' OR p.proname LIKE 'pg\_try\_advisory%'
                 OR p.proname LIKE 'pg\_read\_%file' OR p.proname LIKE 'pg\_ls\_%' OR p.proname = 'pg_stat_file'
                 OR p.proname IN ('dblink', 'pg_terminate_backend', 'pg_cancel_backend', 'pg_reload_conf'))
  LOOP EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f.sig); END LOOP;
END $$)");
    // The reset between calls, as the login role, lets go of session locks (none of the request
    // roles can take one).
    conn.exec("GRANT EXECUTE ON FUNCTION pg_advisory_unlock_all() TO " + role);
    conn.exec("REVOKE TEMPORARY ON DATABASE " + conn.quoteIdent(PQdb(conn.handle())) + " FROM PUBLIC");
    conn.exec("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    conn.exec("COMMIT");
}

bool TServerDatabase::waitUntilReady(const QByteArray& connInfo, int seconds)
{
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(0, seconds));
    for (;;) {
        // Refused while it starts, no answer while its socket is not there yet; anything else
        // (ready, or a setting it can never take) is left to the connection to tell.
        const PGPing p = PQping(connInfo.constData());
        if (p != PQPING_REJECT && p != PQPING_NO_RESPONSE)
            return true;
        if (std::chrono::steady_clock::now() >= fim)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void TServerDatabase::createCustomerSchema(TPgConnection& conn, const QString& schema, const QString& schemaDir)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Nome de esquema inválido: %1").arg(schema));
    const QByteArray s = conn.quoteIdent(schema.toUtf8());
    const QByteArray reader = conn.quoteIdent(readerRole(schema));
    const QByteArray writer = conn.quoteIdent(writerRole(schema));
    const QByteArray request = conn.quoteIdent(requestRole());
    // A file that begins "-- Independent:" needs nothing of the others: it loads in a transaction
    // of its own on a second connection, side by side with them (the list's 100,000 rows take a
    // third of the whole). That connection needs the schema committed first.
    const QDir dir(schemaDir);
    std::vector<QByteArray> arquivos, independentes;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler %1").arg(f.fileName()));
        QByteArray sql = f.readAll();
        (sql.startsWith("-- Independent:") ? independentes : arquivos).push_back(std::move(sql));
    }
    // The second connection leaves the schema's row alone: it would wait for the first one's
    // commit, which waits for it.
    const auto abrirEsquema = [&](TPgConnection& c, const char* trava, bool criar) {
        c.exec("BEGIN");
        c.exec("SET LOCAL client_min_messages TO warning");
        c.exec(QByteArray("SELECT pg_advisory_xact_lock(") + trava + ")");
        if (criar) {
            c.exec("CREATE SCHEMA IF NOT EXISTS " + s);
            c.exec("REVOKE ALL ON SCHEMA " + s + " FROM PUBLIC");
        }
        c.exec("SET LOCAL search_path TO " + s + ", public");
    };
    std::exception_ptr erroParalelo;
    std::thread paralelo;
    const auto esperarParalelo = [&] {
        if (paralelo.joinable())
            paralelo.join();
        if (erroParalelo)
            std::rethrow_exception(std::exchange(erroParalelo, nullptr));
    };
    try {
        if (!independentes.empty()) {
            abrirEsquema(conn, "7302", true);
            conn.exec("COMMIT");
            paralelo = std::thread([&, info = conexaoIgual(conn.handle())] {
                try {
                    TPgConnection outra(info);
                    abrirEsquema(outra, "7303", false);
                    for (const QByteArray& sql : independentes)
                        outra.exec(sql);
                    outra.exec("COMMIT");
                } catch (...) {
                    erroParalelo = std::current_exception();
                }
            });
        }
        abrirEsquema(conn, "7302", true);
        // All in one round trip: the statements run one after another as they would file by file.
        QByteArray juntos;
        for (const QByteArray& sql : arquivos)
            juntos += sql + "\n;\n";
        if (!juntos.isEmpty())
            conn.exec(juntos);
        esperarParalelo();
        // Keys of committed applies, so that a retried call is answered, not applied again.
        conn.exec("CREATE TABLE IF NOT EXISTS zinvo_apply_log (chave text PRIMARY KEY, resposta text NOT NULL, "
                  "usuario_id text, criado_em timestamp NOT NULL DEFAULT localtimestamp)");
        for (const QByteArray& r : {readerRole(schema), writerRole(schema)})
            conn.exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + r +
                      "') THEN CREATE ROLE " + conn.quoteIdent(r) + " NOLOGIN NOINHERIT; END IF; END $$");
        for (const QByteArray& r : {reader, writer})
            conn.exec("ALTER ROLE " + r + " NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS");
        // Reading: the customer's tables and views, not the apply log. Writing: the tables, their
        // sequences and the apply log. Tables made later by this role get the same.
        conn.exec("GRANT USAGE ON SCHEMA " + s + " TO " + reader + ", " + writer);
        conn.exec("GRANT SELECT ON ALL TABLES IN SCHEMA " + s + " TO " + reader);
        conn.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + s + " TO " + writer);
        conn.exec("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA " + s + " TO " + writer);
        conn.exec("ALTER DEFAULT PRIVILEGES IN SCHEMA " + s + " GRANT SELECT ON TABLES TO " + reader);
        conn.exec("ALTER DEFAULT PRIVILEGES IN SCHEMA " + s + " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + writer);
        conn.exec("ALTER DEFAULT PRIVILEGES IN SCHEMA " + s + " GRANT USAGE, SELECT ON SEQUENCES TO " + writer);
        conn.exec("REVOKE ALL ON " + s + ".zinvo_apply_log FROM " + reader);
        // The apply's own serialisation of an idempotency key, for this transaction only.
        conn.exec("GRANT EXECUTE ON FUNCTION pg_advisory_xact_lock(bigint) TO " + writer);
        conn.exec("GRANT " + reader + ", " + writer + " TO " + request);
        conn.exec("COMMIT");
    } catch (...) {
        if (paralelo.joinable())
            paralelo.join();
        rollback(conn);
        throw;
    }
}

QString TServerDatabase::createUser(TPgConnection& conn, const QString& login, const QByteArray& password,
                                    const QString& schema, bool fullAccess)
{
    if (password.contains('\0'))
        throw Exception(QStringLiteral("A senha não pode conter o caractere nulo."));
    const bool naEmpresa = validSchemaName(schema);
    const QByteArray s = conn.quoteIdent(schema.toUtf8());
    conn.exec("BEGIN");
    try {
        const auto existe = [&](const char* tabela) {
            return naEmpresa && conn.scalar("SELECT to_regclass($1)::text", {pgText(s + '.' + tabela)}).has_value();
        };
        const bool pessoa = existe("pessoa"), cadastro = existe("usuario");
        // The register's trigger hashes the password and writes that hash into the directory: a
        // hash made here would be replaced before anyone sees it. Meanwhile the row holds a value
        // no password matches.
        const QByteArray hash = cadastro ? QByteArrayLiteral("*") : TPasswordHash::hash(password);
        auto id = conn.scalar("INSERT INTO zinvo_server.usuario (login, senha_hash, esquema, usuario_id, acesso_total) "
                              "VALUES (lower($1), $2, $3, gen_random_uuid()::text, $4) "
                              "ON CONFLICT (login) DO UPDATE SET senha_hash = excluded.senha_hash, esquema = excluded.esquema, "
                              "acesso_total = excluded.acesso_total RETURNING usuario_id",
                              {pgText(login), pgText(hash), pgText(schema), pgText(QByteArray(fullAccess ? "true" : "false"))});
        const QString userId = QString::fromUtf8(id.value_or(QByteArray()));
        // A system user is a person: the person row shares the user's id.
        if (!userId.isEmpty() && pessoa)
            conn.exec("INSERT INTO " + s + ".pessoa (pessoa_id, nome, tipo, usuario_id) "
                      "VALUES ($1::text, $2, 'F', $1::text) ON CONFLICT (pessoa_id) DO UPDATE SET usuario_id = excluded.usuario_id",
                      {pgText(userId), pgText(login.left(50))});
        // And the customer's users register holds it, active; its triggers hash the password and
        // keep the login directory in step.
        if (!userId.isEmpty() && cadastro) {
            conn.exec("INSERT INTO " + s + ".usuario (usuario_id, login, senha, ativo) "
                      "VALUES ($1::text, lower($2), $3, '1') ON CONFLICT (usuario_id) DO UPDATE SET login = excluded.login, "
                      "senha = $3, ativo = '1'",
                      {pgText(userId), pgText(login), pgText(password)});
            // A register that did not write its hash leaves the directory to hash, as without one.
            const auto guardado = conn.scalar("UPDATE zinvo_server.usuario SET acesso_total = $2 WHERE usuario_id = $1 "
                                              "RETURNING senha_hash",
                                              {pgText(userId), pgText(QByteArray(fullAccess ? "true" : "false"))});
            if (guardado == hash)
                conn.exec("UPDATE zinvo_server.usuario SET senha_hash = $2 WHERE usuario_id = $1",
                          {pgText(userId), pgText(TPasswordHash::hash(password))});
        }
        conn.exec("COMMIT");
        return userId;
    } catch (...) {
        rollback(conn);
        throw;
    }
}

void TServerDatabase::createDemoTraveller(TPgConnection& conn, const QString& schema, const QByteArray& password)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Nome de esquema inválido: %1").arg(schema));
    const QByteArray s = conn.quoteIdent(schema.toUtf8());
    // The demonstration traveller (schema file of the persons' sales) is a user with the
    // demonstration password, unless another customer took her login.
    conn.exec("INSERT INTO " + s + ".usuario (usuario_id, login, senha, ativo) SELECT $1::text, 'beatriz', $2, '1' "
              "WHERE EXISTS (SELECT 1 FROM " + s + ".pessoa WHERE pessoa_id = $1::text) "
              "AND NOT EXISTS (SELECT 1 FROM zinvo_server.usuario d WHERE d.login = 'beatriz') "
              "ON CONFLICT DO NOTHING", {pgText(demoTravellerId()), pgText(password)});
}

void TServerDatabase::createDemoUsers(TPgConnection& conn, const QString& schema, const QByteArray& password,
                                      const QByteArray& cardKey)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Nome de esquema inválido: %1").arg(schema));
    const QString restrito = createUser(conn, QStringLiteral("restrito"), password, schema, false);
    const QString semGrupo = createUser(conn, QStringLiteral("sem-grupo"), password, schema, false);
    createDemoTraveller(conn, schema, password);
    setUpDemoUsers(conn, schema, restrito, semGrupo, cardKey);
}

void TServerDatabase::setUpDemoUsers(TPgConnection& conn, const QString& schema, const QString& restrito,
                                     const QString& semGrupo, const QByteArray& cardKey)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Nome de esquema inválido: %1").arg(schema));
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
        // The demonstration agency is already set up: its users go straight to the main window
        // (the first-run assistant would also refuse the four-letter login "demo").
        conn.exec("INSERT INTO " + s + ".param (nome, valor) SELECT 'PrimeiroAcesso', 'False' "
                  "WHERE NOT EXISTS (SELECT 1 FROM " + s + ".param WHERE nome = 'PrimeiroAcesso' "
                  "AND empresa_id IS NULL AND usuario_id IS NULL)");
        conn.exec("INSERT INTO " + s + ".param (nome, usuario_id, valor) SELECT 'PrimeiroAcessoUsuario', u.usuario_id, 'False' "
                  "FROM " + s + ".usuario u WHERE NOT EXISTS (SELECT 1 FROM " + s + ".param p "
                  "WHERE p.nome = 'PrimeiroAcessoUsuario' AND p.empresa_id IS NULL AND p.usuario_id = u.usuario_id)");
        // Nor does the main window stop to ask a demonstration user for an e-mail.
        conn.exec("UPDATE " + s + ".pessoa SET email = lower(u.login) || '@agenciacentral.com.br' FROM " + s +
                  ".usuario u WHERE pessoa.usuario_id = u.usuario_id AND coalesce(pessoa.email, '') = ''");
        // The persons' custom field "Categoria" (118) is required: a demonstration person without
        // it could not be saved until the clerk found the tab.
        conn.exec("UPDATE " + s + ".pessoa SET campos_adicionais = coalesce(campos_adicionais, '{}'::jsonb) || "
                  "'{\"118\": \"Comum\"}'::jsonb WHERE NOT coalesce(campos_adicionais, '{}'::jsonb) ? '118'");
        // The demonstration traveller keeps a card.
        const QByteArray beatriz = demoTravellerId();
        conn.exec("UPDATE " + s + ".pessoa SET usuario_id = pessoa_id WHERE pessoa_id = $1::text AND usuario_id IS NULL "
                  "AND EXISTS (SELECT 1 FROM " + s + ".usuario u WHERE u.usuario_id = $1::text)", {pgText(beatriz)});
        if (cardKey.size() >= 32) {
            // The card triggers name the schema's own functions.
            conn.exec("SET LOCAL search_path TO " + s + ", public");
            conn.exec("SELECT set_config('zinvo.chave_cartao', $1, true)", {pgText(cardKey)});
            // The card of the debit-authorisation demo sale (schema file 97), encrypted here.
            conn.exec("UPDATE " + s + ".financeiro_item_pagamento SET numero = '4111111111111111' "
                      "WHERE financeiro_item_pagamento_id = md5('autorizacao-debito-cartao')::uuid::text AND numero IS NULL");
            conn.exec("INSERT INTO " + s + ".cartao_credito (id, nome, numero, validade, operadora, pessoa_id) "
                      "SELECT md5('demo-cartao-beatriz')::uuid::text, 'BEATRIZ A PRADO', '4111111111111111', "
                      "(date_trunc('month', current_date) + interval '3 years')::date, 'Visa', $1::text "
                      "WHERE EXISTS (SELECT 1 FROM " + s + ".pessoa WHERE pessoa_id = $1::text) ON CONFLICT DO NOTHING",
                      {pgText(beatriz)});
            // The demo payer of the demo sale: a current Visa with its ticket-card code and a
            // MasterCard that expired long ago.
            conn.exec("INSERT INTO " + s + ".cartao_credito (id, nome, numero, validade, operadora, pessoa_id, cartao_passagem) "
                      "SELECT v.id, 'MARCOS V CAMPOS', v.numero, v.validade::date, v.operadora, p.pessoa_id, v.passagem "
                      "FROM " + s + ".pessoa p, (VALUES (md5('demo-cartao-marcos-visa')::uuid::text, '4556737586899855', "
                      "'2028-02-29', 'Visa', 'CTA'), (md5('demo-cartao-marcos-master')::uuid::text, '5555555555554444', "
                      "'2019-08-31', 'MasterCard', NULL)) AS v (id, numero, validade, operadora, passagem) "
                      "WHERE p.pessoa_id = md5('demo-financeiro-venda-marcos')::uuid::text ON CONFLICT DO NOTHING");
        }
        conn.exec("COMMIT");
    } catch (...) {
        rollback(conn);
        throw;
    }
}

void TServerDatabase::rollback(TPgConnection& conn)
{
    conn.dropLater();
    PQclear(PQexec(conn.handle(), "ROLLBACK"));
}

void TServerDatabase::beginLater(TPgConnection& conn, const QString& schema, TAccess access, int timeoutMs,
                                 const std::vector<std::pair<QByteArray, QByteArray>>& settings)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Esquema inválido."));
    conn.later(access == TAccess::Read ? "BEGIN READ ONLY" : "BEGIN", {});
    // The settings in one prepared statement, as SET LOCAL would make them: its text depends only
    // on how many there are.
    QByteArray sql = "SELECT set_config('statement_timeout', $1, true), set_config('role', $2, true), "
                     "set_config('search_path', $3, true)";
    std::vector<TPgParam> params{pgText(QByteArray::number(std::max(0, timeoutMs))),
                                 pgText(access == TAccess::Read ? readerRole(schema) : writerRole(schema)),
                                 pgText(conn.quoteIdent(schema.toUtf8()) + ", public")};
    for (const auto& [name, value] : settings) {
        sql += ", set_config($" + QByteArray::number(params.size() + 1) + ", $" + QByteArray::number(params.size() + 2) +
               ", true)";
        params.push_back(pgText(name));
        params.push_back(pgText(value));
    }
    conn.laterPrepared(sql, std::move(params));
}

void TServerDatabase::begin(TPgConnection& conn, const QString& schema, TAccess access, int timeoutMs)
{
    if (!validSchemaName(schema))
        throw Exception(QStringLiteral("Esquema inválido."));
    // One round trip: the settings hold only inside the transaction they open.
    try {
        conn.exec(QByteArray(access == TAccess::Read ? "BEGIN READ ONLY" : "BEGIN") + "; SET LOCAL statement_timeout TO " +
                  QByteArray::number(std::max(0, timeoutMs)) + "; SET LOCAL ROLE " +
                  conn.quoteIdent(access == TAccess::Read ? readerRole(schema) : writerRole(schema)) +
                  "; SET LOCAL search_path TO " + conn.quoteIdent(schema.toUtf8()) + ", public");
    } catch (...) {
        rollback(conn);
        throw;
    }
}
