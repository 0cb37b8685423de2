/*
 * Puts the application server, the web API and the event polls behind one HTTP listener. The
 * constructor wires the services to a shared connection pool and prepares the database; start()
 * registers the routes, binds the port and listens on a thread of its own, and stop() undoes that.
 * Requests under /rest go through call(), which turns results and exceptions into JSON; /web goes
 * to the web API object, and /events is a long poll on the event hub. Password checks from all
 * these ways meet in checkThrottled(). A session lives in its signed token, which authenticate()
 * turns back into user, schema and access right.
 */
#include "LocalServer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "ConnectionPool.h"
#include "CustomFieldDefinitions.h"
#include "InvoiceProcess.h"
#include "ImportedSales.h"
#include "InvoiceItems.h"
#include "HttpServer.h"
#include "Jwt.h"
#include "PasswordHash.h"
#include "ProviderRights.h"
#include "ServerDatabase.h"
#include "ServiceError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <dirent.h>
#include <exception>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

using json = nlohmann::ordered_json;

namespace {

// The message is nested under the called method and then under the error class: a refused session
// on DataSnap.Get gives {"errorCode":403,"error":{"DataSnap.Get":{"ESessionError":"..."}}}. The
// status is repeated in the body as errorCode.
void sendError(httplib::Response& res, int status, const std::string& where, const std::string& className,
               const QString& message)
{
    const json body = {{"errorCode", status}, {"error", {{where, {{className, message.toStdString()}}}}}};
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

// Outputs must be an array even for one value or none, since callers wrap them as such: a text "x"
// leaves as {"result":["x"]}, a method without a result as {"result":[]}.
void sendResult(httplib::Response& res, json outputs)
{
    res.status = 200;
    res.set_content(json{{"result", std::move(outputs)}}.dump(), "application/json; charset=utf-8");
}

void sendCustom(httplib::Response& res, TCustomAnswer a)
{
    std::string type = "application/octet-stream";
    // The header text holds one "Name: value" per line. Splitting at the first colon keeps later
    // colons in the value, and trimming also drops a carriage return left by the split at the
    // newline. Lines with no colon, or with nothing before it, are skipped.
    for (const QByteArray& line : a.header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const std::string name = line.left(colon).trimmed().toStdString();
        const std::string value = line.mid(colon + 1).trimmed().toStdString();
        // The content type is kept apart because set_content_provider takes it as an argument;
        // setting it as a header too would send it twice.
        if (QByteArray::fromStdString(name).compare("Content-Type", Qt::CaseInsensitive) == 0)
            type = value;
        else
            res.set_header(name, value);
    }
    res.status = a.status;
    // A large answer is sent from its own buffer rather than copied into the response.
    const size_t size = size_t(a.content.size());
    // The size had to be read beforehand, because the capture moves the bytes out of the answer.
    // The lambda owns them from here on: the library calls it after the handler has returned,
    // possibly several times with a growing offset. A failed write returns false, which ends the
    // transfer.
    res.set_content_provider(size, type,
                             [content = std::move(a.content)](size_t offset, size_t length, httplib::DataSink& sink) {
                                 return sink.write(content.constData() + offset, length);
                             });
}

// Positional arguments of a call.
struct TArgs
{
    // A reference, so the parsed body must outlive this object; call() keeps both in the same
    // block.
    const json& a;
    // Counts positions, not indexes: reading argument i asks for i + 1, so index 2 needs three
    // arguments. Surplus arguments are accepted.
    void need(size_t n) const
    {
        if (a.size() < n)
            throw EServiceError(QStringLiteral("Argumentos insuficientes."), "EValidationError", 400);
    }
    QString str(size_t i) const
    {
        need(i + 1);
        // A JSON null reads as a null string, but its position must still be present; a missing
        // argument is an error.
        if (a[i].is_null())
            return {};
        if (!a[i].is_string())
            throw EServiceError(QStringLiteral("Argumento %1 deve ser texto.").arg(i + 1), "EValidationError", 400);
        return QString::fromStdString(a[i].get<std::string>());
    }
    int integer(size_t i) const
    {
        need(i + 1);
        // A number written as 3.0 is parsed as floating point and refused, as is the text "3".
        if (!a[i].is_number_integer())
            throw EServiceError(QStringLiteral("Argumento %1 deve ser inteiro.").arg(i + 1), "EValidationError", 400);
        return a[i].get<int>();
    }
    QByteArray bytes(size_t i) const
    {
        const QString s = str(i);
        // With the abort option a character outside the alphabet fails the decoding; Qt would
        // otherwise skip it and return altered bytes. A null or empty argument decodes to empty
        // bytes.
        auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            throw EServiceError(QStringLiteral("Argumento %1 não é Base64.").arg(i + 1), "EValidationError", 400);
        return r.decoded;
    }
};

bool same(const std::string& a, const char* b) { return QByteArray::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0; }

// Whether the schema's table holds a row of the condition (one text parameter), read-only.
bool existeNoEsquema(TPgPool& pool, const QString& schema, const char* tabelaCondicao, const QString& valor)
{
    // An invalid name counts as "not found" instead of raising an error, and is turned away before
    // it takes part in any SQL.
    if (!TServerDatabase::validSchemaName(schema))
        return false;
    auto conn = pool.acquire();
    TServerDatabase::begin(*conn, schema, TServerDatabase::TAccess::Read, 30000);
    try {
        // An identifier cannot be a bound parameter, so the schema is quoted into the text, while
        // the value goes as $1. The table and condition are pasted in as they stand and must
        // therefore be constants of the program, as with "anexo WHERE objeto_id = $1".
        const bool found = conn->scalar("SELECT 1 FROM " + conn->quoteIdent(schema.toUtf8()) + '.' + tabelaCondicao +
                                            " LIMIT 1",
                                        {pgText(valor.toUtf8())})
                               .has_value();
        conn->exec("COMMIT");
        return found;
    } catch (...) {
        // The transaction is ended before the connection goes back to the pool, so the next
        // borrower does not start inside a failed one.
        TServerDatabase::rollback(*conn);
        throw;
    }
}

} // namespace

// The initialisers read m_settings, not the parameter, which has been moved from. Members are
// initialised in the order of their declaration, so m_settings must stay declared ahead of those
// built from it. The callbacks given to m_webApi capture this and must not be called once the
// object is gone.
TLocalServer::TLocalServer(TServerSettings settings)
    : m_settings(std::move(settings)), m_pool(TServerDatabase::requestConnInfo(m_settings.connInfo), m_settings.poolSize),
      m_dataSnap(m_pool, m_catalogue, m_events, m_settings),
      m_webApi(m_settings, [this](const QString& user, const QByteArray& password, const QString& address) {
          return checkUser(user, password, address);
      }),
      m_logins(m_settings.loginFreeFailures, m_settings.loginMaxDelayMs)
{
#ifdef __GLIBC__
    // Every large fetch frees a large query result; trimming the heap after each one costs a
    // TLB shoot-down per freed block, more than the query itself.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // A fixed trim threshold also stops glibc from raising the mmap threshold, so every large
    // buffer would be a fresh mapping: faulted in page by page and unmapped with a shoot-down.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    // The keys are settled before start() can let a request in: issueToken() signs and
    // authenticate() verifies with the same signingKey, and setUpDemoUsers() is given cardKey.
    m_settings.ensureSigningKey();
    m_settings.ensureCardKey();
    m_catalogue.loadFolder(QDir(m_settings.shareDir).filePath(QStringLiteral("providers")));
    m_webApi.setCustomFieldsSource([this](const QString& schema, const QString& moduleId) {
        return TCustomFieldDefinitions::list(m_pool, schema, moduleId);
    });
    m_webApi.setRightCheck([this](const TWebUser& user, const QString& right) {
        // TSession is filled by position, as user, schema, full access. verifyUser() and
        // authenticate() rely on the same order, so a change to its fields must be followed in all
        // three places.
        return TProviderRights::holds(m_pool, TSession{user.userId, user.schema, user.fullAccess}, right);
    });
    m_webApi.setAttachmentCheck([this](const QString& schema, const QString& name) {
        return existeNoEsquema(m_pool, schema, "anexo WHERE objeto_id = $1", name);
    });
    m_webApi.setCompanyCheck([this](const QString& schema, const QString& companyId) {
        return existeNoEsquema(m_pool, schema, "empresa WHERE empresa_id = $1", companyId);
    });
    m_webApi.setInvoiceWriter([this](const TWebUser& user, const nlohmann::ordered_json& body) {
        return TInvoiceProcess::write(m_pool, user.schema, user.userId, user.fullAccess, body);
    });
    m_webApi.setInvoiceItemsHandler([this](const TInvoiceCall& call) { return TInvoiceItems::run(m_pool, call); });
    m_webApi.setImportedSalesHandler([this](const TInvoiceCall& call) { return TImportedSales::run(m_pool, call); });
    // The superuser of --db prepares the database and provisions; no request ever runs on it.
    if (m_settings.waitDbSeconds > 0)
        TServerDatabase::waitUntilReady(m_settings.connInfo, m_settings.waitDbSeconds);
    // Runs after the optional wait, so the database is given time to come up first. The connection
    // closes when the constructor ends, and a failure here makes the construction itself fail.
    TPgConnection admin(m_settings.connInfo);
    TServerDatabase::prepare(admin);
}

// Destroying a std::thread that is still joinable would terminate the process; stop() joins it
// first and does nothing more if it already ran.
TLocalServer::~TLocalServer() { stop(); }

void TLocalServer::createCustomer(const QString& schema)
{
    TPgConnection admin(m_settings.connInfo);
    TServerDatabase::createCustomerSchema(admin, schema, QDir(m_settings.shareDir).filePath(QStringLiteral("schema")));
}

QString TLocalServer::createUser(const QString& login, const QByteArray& password, const QString& schema, bool fullAccess)
{
    TPgConnection admin(m_settings.connInfo);
    return TServerDatabase::createUser(admin, login, password, schema, fullAccess);
}

void TLocalServer::createCustomerWithDemoUsers(const QString& schema, const QByteArray& password, const QString& login)
{
    createCustomer(schema);
    createDemoUsers(schema, password, login);
}

void TLocalServer::createDemoUsers(const QString& schema, const QByteArray& password, const QString& login)
{
    // Every user costs a bcrypt hash in the register's trigger, a tenth of a second or more: the
    // users are made side by side rather than one after another.
    QString restrito, semGrupo;
    // The tasks write their results into the locals above by reference, which holds because the
    // threads are joined before this method goes on. Without a login there are three tasks, with
    // one there are four.
    std::vector<std::function<void(TPgConnection&)>> tasks{
        [&](TPgConnection& c) { restrito = TServerDatabase::createUser(c, QStringLiteral("restrito"), password, schema, false); },
        [&](TPgConnection& c) { semGrupo = TServerDatabase::createUser(c, QStringLiteral("sem-grupo"), password, schema, false); },
        [&](TPgConnection& c) { TServerDatabase::createDemoTraveller(c, schema, password); }};
    if (!login.isEmpty())
        tasks.push_back([&](TPgConnection& c) { TServerDatabase::createUser(c, login, password, schema, true); });
    // One slot per task: each thread writes just its own element and the vector is not resized
    // afterwards, so no lock is needed.
    std::vector<std::exception_ptr> errors(tasks.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < tasks.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                // A libpq connection cannot be used by two threads at once, so each task opens its
                // own.
                TPgConnection conn(m_settings.connInfo);
                tasks[i](conn);
            } catch (...) {
                // An exception leaving a thread's function would terminate the process; it is kept
                // here and thrown again after the joins.
                errors[i] = std::current_exception();
            }
        });
    for (std::thread& t : threads)
        t.join();
    // If several tasks failed, the first in task order is reported. The others may have succeeded,
    // and the users they made are not removed here.
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
    // Needs the ids of both restricted users, so it can run only once their tasks have finished
    // without error.
    TPgConnection admin(m_settings.connInfo);
    TServerDatabase::setUpDemoUsers(admin, schema, restrito, semGrupo, m_settings.cardKey);
}

QString TLocalServer::address() const { return m_settings.listenHost + u':' + QString::number(m_port); }

QByteArray TLocalServer::issueToken(const TSession& s) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The short names are the ones authenticate() reads back: uid, scm and adm for user, schema
    // and full access. The token is valid from the moment of issue; issued at 1000 with a lifetime
    // of 3600 seconds, it carries exp 4600.
    const json claims = {{"iss", m_settings.issuer.toStdString()}, {"uid", s.userId.toStdString()},
                         {"scm", s.schema.toStdString()}, {"adm", s.fullAccess}, {"iat", now},
                         {"nbf", now}, {"exp", now + m_settings.tokenLifetimeSeconds}};
    return TJwt::sign(claims, m_settings.signingKey);
}

// What a successful check by name yields. The login is the one the query returned, which may
// differ from the text typed.
struct TLocalServer::TUserRow
{
    TSession session;
    QString login;
};

// The slowing of failed attempts and the bcrypt check of every password the server is given;
// `storedHash` reads the hash to compare with (none: no such user, refused after as long a wait).
bool TLocalServer::checkThrottled(const QString& who, const QString& address, const QByteArray& password,
                                  const std::function<std::optional<QByteArray>(TPgConnection&)>& storedHash)
{
    // The wait comes before a pool connection is taken, so attempts being slowed do not use up
    // connections that other requests need.
    const auto delay = m_logins.delayFor(who, address);
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    bool ok = false;
    // crypt() would stop at a NUL and check only what comes before it.
    if (!password.contains('\0') && !who.contains(QChar(0))) {
        auto conn = m_pool.acquire();
        const auto hash = storedHash(*conn);
        if (!hash)
            TPasswordHash::spendVerifyTime(password);
        else
            ok = TPasswordHash::verify(password, *hash);
    }
    // A password or name refused for its NUL arrives here with ok still false and counts as a
    // failure. An exception from the database leaves earlier, so an outage counts neither for nor
    // against the user.
    if (ok)
        m_logins.succeeded(who, address);
    else
        m_logins.failed(who, address);
    return ok;
}

// The same users and check for the application server and the web API.
std::optional<TLocalServer::TUserRow> TLocalServer::verifyUser(const QString& user, const QByteArray& password,
                                                                const QString& address)
{
    TUserRow row;
    // Trimmed both here and in the query, so "ana" and " ana " share one count of failures and
    // find the same user.
    const bool ok = checkThrottled(user.trimmed(), address, password, [&](TPgConnection& conn) -> std::optional<QByteArray> {
        TPgResult r = conn.exec("SELECT senha_hash, esquema, usuario_id, acesso_total, login FROM zinvo_server.usuario_login($1)",
                                {pgText(user.trimmed())});
        if (PQntuples(r.get()) != 1)
            return std::nullopt;
        // Filled as soon as the user is found, before the password has been compared; that is why
        // the row is handed out below only when the check succeeded. Booleans arrive as the text
        // "t" or "f".
        row = TUserRow{{QString::fromUtf8(PQgetvalue(r.get(), 0, 2)), QString::fromUtf8(PQgetvalue(r.get(), 0, 1)),
                        PQgetvalue(r.get(), 0, 3)[0] == 't'},
                       QString::fromUtf8(PQgetvalue(r.get(), 0, 4))};
        return QByteArray(PQgetvalue(r.get(), 0, 0));
    });
    return ok ? std::optional<TUserRow>(std::move(row)) : std::nullopt;
}

// A refused login returns an empty array, not an exception, and call() passes it on as an empty
// string with status 200. Failures of the database still throw.
QByteArray TLocalServer::login(const QString& user, const QByteArray& password, const QString& address)
{
    const auto row = verifyUser(user, password, address);
    return row ? issueToken(row->session) : QByteArray();
}

// The token's own user, by the same check and slowing as a login (counted apart from logins by
// name), so a session's token is no way to guess its password faster.
bool TLocalServer::checkPassword(const TSession& session, const QByteArray& password, const QString& address)
{
    // The session holds an id and no login, so the id is the key of the failure count: user 42 is
    // counted under "#42".
    return checkThrottled(u'#' + session.userId, address, password, [&](TPgConnection& conn) {
        return conn.scalar("SELECT zinvo_server.senha_do_usuario($1, $2)", {pgText(session.userId), pgText(session.schema)});
    });
}

void TLocalServer::changePassword(const TSession& session, const QByteArray& current, const QByteArray& password,
                                  const QString& address)
{
    // The current password is asked for even though the session is valid, so holding a token is
    // not enough to replace it. The attempt is slowed and counted like any other.
    if (!checkPassword(session, current, address))
        throw EServiceError(QStringLiteral("A senha atual está incorreta."));
    // checkThrottled() refuses any password with a NUL, so a user given one could not log in
    // again.
    if (password.contains('\0'))
        throw EServiceError(QStringLiteral("A senha não pode conter o caractere nulo."));
    // Trimming serves this test alone: a password of nothing but spaces is refused, while spaces
    // around other characters are stored with it.
    if (password.trimmed().isEmpty())
        throw EServiceError(QStringLiteral("Informe a nova senha."));
    auto conn = m_pool.acquire();
    TServerDatabase::begin(*conn, session.schema, TServerDatabase::TAccess::Write, m_settings.statementTimeoutMs);
    try {
        const TPgResult r = conn->exec("UPDATE usuario SET senha = $2 WHERE usuario_id = $1",
                                       {pgText(session.userId), pgText(password)});
        // libpq gives the number of changed rows as text. "0" means the id matched no user in this
        // schema; throwing inside the try block makes the handler below roll back.
        if (QByteArray(PQcmdTuples(r.get())) != "1")
            throw EServiceError(QStringLiteral("Usuário não encontrado no cadastro de usuários."));
        conn->exec("COMMIT");
    } catch (...) {
        TServerDatabase::rollback(*conn);
        throw;
    }
}

// The web API's counterpart of login(): the same check, but it returns the user instead of a
// token.
std::optional<TWebUser> TLocalServer::checkUser(const QString& user, const QByteArray& password, const QString& address)
{
    const auto row = verifyUser(user, password, address);
    if (!row)
        return std::nullopt;
    return TWebUser{row->session.userId, row->session.schema, row->login, row->session.fullAccess};
}

QString TLocalServer::webApiBase() const
{
    QString host = m_settings.listenHost;
    if (host == u"0.0.0.0" || host == u"::")
        host = QStringLiteral("127.0.0.1");
    else if (host.contains(u':'))
        host = u'[' + host + u']';
    return QStringLiteral("http://%1:%2/web").arg(host).arg(m_port);
}

std::optional<TSession> TLocalServer::authenticate(const httplib::Request& req) const
{
    const std::string header = req.get_header_value("Authorization");
    const QByteArray h = QByteArray::fromStdString(header).trimmed();
    if (!h.startsWith("Bearer ") && !h.startsWith("BEARER ") && !h.toLower().startsWith("bearer "))
        return std::nullopt;
    // "Bearer " is seven characters long, so the token starts at index 7; further spaces are
    // trimmed. A missing header, another scheme and a token that fails verification all end as
    // nullopt.
    const auto claims = TJwt::verify(h.mid(7).trimmed(), m_settings.signingKey, m_settings.issuer,
                                     QDateTime::currentSecsSinceEpoch());
    if (!claims)
        return std::nullopt;
    TSession s{QString::fromStdString((*claims)["uid"].get<std::string>()),
               QString::fromStdString((*claims)["scm"].get<std::string>()),
               claims->value("adm", false)};
    // The schema name is checked even in a signed token, because the session's schema is what the
    // transactions are later opened with.
    if (!TServerDatabase::validSchemaName(s.schema))
        return std::nullopt;
    return s;
}

void TLocalServer::call(const httplib::Request& req, httplib::Response& res)
{
    // The route's two groups give service and method. They are compared without regard to case,
    // while error answers quote them as the client wrote them.
    const std::string service = req.matches[1], method = req.matches[2];
    const std::string where = service + "." + method;
    try {
        // An empty body means no arguments. Parsing without exceptions gives a discarded value for
        // malformed JSON; that is not an array either, so it meets the same 400 as an object or a
        // bare number.
        json body = req.body.empty() ? json::array() : json::parse(req.body, nullptr, false);
        if (!body.is_array())
            throw EServiceError(QStringLiteral("O corpo da chamada deve ser uma lista JSON de argumentos."), "EValidationError", 400);
        const TArgs args{body};
        if (same(service, "Login") && same(method, "Login")) {
            sendResult(res, json::array({login(args.str(0), args.str(1).toUtf8(), QString::fromStdString(req.remote_addr))
                                             .toStdString()}));
            return;
        }
        // The update service answers before any login: the client checks its version first.
        if (same(service, "Client")) {
            if (same(method, "Download")) {
                sendCustom(res, {QByteArrayLiteral("Content-Type: text/plain; charset=utf-8"),
                                 QByteArrayLiteral("Instalador indisponível no servidor local."), 404});
                return;
            }
            if (same(method, "Version")) {
                sendCustom(res, {QByteArrayLiteral("Content-Type: text/plain; charset=utf-8"), m_settings.latestVersion.toUtf8(), 200});
                return;
            }
            if (same(method, "CheckUpdate")) {
                const QString version = args.str(0);
                // Versions are compared for equality, not order: with "2.5" as the latest, "2.4"
                // and "2.6" are both told to update. With no latest version set, every client
                // counts as up to date and gets an empty address.
                const bool updated = m_settings.latestVersion.isEmpty() || version == m_settings.latestVersion;
                QString url = m_settings.downloadUrl;
                // A setting that starts with a slash is a path on this server, such as one under
                // /updates, and is completed with host and port. Anything else is passed on
                // unchanged.
                if (url.startsWith(u'/'))
                    url = QStringLiteral("http://") +
                          (m_settings.listenHost.contains(u':') ? u'[' + m_settings.listenHost + u']' : m_settings.listenHost) +
                          u':' + QString::number(m_port) + url;
                sendResult(res, json::array({{{"Updated", updated}, {"DownloadURL", updated ? std::string() : url.toStdString()}}}));
                return;
            }
        }
        // The line between public and protected methods: what is placed above runs without a
        // session, what is placed below may rely on one. An unknown method of the Client service
        // also ends up here, so it gets 403 without a session and 404 with one.
        const auto session = authenticate(req);
        if (!session) {
            sendError(res, 403, where, "ESessionError", QStringLiteral("Sessão inválida ou expirada."));
            return;
        }
        if (same(service, "Login") && same(method, "VerificarSenha")) {
            sendResult(res, json::array({checkPassword(*session, args.str(0).toUtf8(), QString::fromStdString(req.remote_addr))}));
            return;
        }
        if (same(service, "Login") && same(method, "AlterarSenha")) {
            args.need(2);
            changePassword(*session, args.str(0).toUtf8(), args.str(1).toUtf8(), QString::fromStdString(req.remote_addr));
            sendResult(res, json::array());
            return;
        }
        if (same(service, "DataSnap")) {
            TDataSnapService& d = m_dataSnap;
            if (same(method, "GetRecords")) {
                // Must precede body[4]: indexing a non-const JSON array past its end makes it grow
                // with nulls instead of failing. The fifth argument is handed over as raw JSON, so
                // TArgs does not check its type.
                args.need(6);
                sendCustom(res, d.getRecords(*session, args.str(0), args.integer(1), args.integer(2), args.str(3), body[4], args.str(5)));
                return;
            }
            if (same(method, "RowRequest")) {
                sendCustom(res, d.rowRequest(*session, args.str(0), args.bytes(1), args.integer(2), args.str(3)));
                return;
            }
            if (same(method, "ApplyDeltas")) {
                // The count is checked here for the same reason: body[0] on an empty array would
                // add a null.
                args.need(2);
                sendResult(res, json::array({d.applyDeltas(*session, body[0], args.integer(1))}));
                return;
            }
            if (same(method, "ExecuteSQL")) {
                d.executeSql(args.str(0));
                sendResult(res, json::array());
                return;
            }
            if (same(method, "GetServerDateTime")) {
                sendResult(res, json::array({d.serverDateTime().toStdString()}));
                return;
            }
            if (same(method, "Get")) {
                sendResult(res, json::array({d.get(args.str(0)).toStdString()}));
                return;
            }
            if (same(method, "Post")) {
                sendResult(res, json::array({d.post(*session, args.str(0), args.str(1)).toStdString()}));
                return;
            }
            if (same(method, "UltimaAtualizacaoTabela")) {
                sendResult(res, json::array({d.ultimaAtualizacaoTabela(*session, args.str(0)).toStdString()}));
                return;
            }
        }
        sendError(res, 404, where, "EServiceError", QStringLiteral("Método desconhecido: %1").arg(QString::fromStdString(where)));
    } catch (const EServiceError& e) {
        // Handlers are tried from top to bottom, so the specific ones must stay ahead of the
        // general ones. A service error brings its own status and class name.
        sendError(res, e.status(), where, e.className().toStdString(), e.message());
    } catch (const EPgError& e) {
        // Without its database the server is unavailable, not broken: the client offers to try again.
        sendError(res, e.isConnectionLost() ? 503 : 500, where, "EDatabaseError", e.message());
    } catch (const Exception& e) {
        sendError(res, 500, where, "EValidationError", e.message());
    } catch (const std::exception& e) {
        // The text of an unexpected exception goes to the log; the client gets a fixed message.
        qWarning("zinvo-server: %s: %s", where.c_str(), e.what());
        sendError(res, 500, where, "Exception", QStringLiteral("Erro interno do servidor."));
    }
}

void TLocalServer::events(const httplib::Request& req, httplib::Response& res)
{
    // Gives every outcome the same four fields, so a client can read a refusal, a timeout and a
    // list of events alike.
    auto answer = [&](int status, const QString& error, const QString& timeout, qint64 timestamp, json events) {
        res.status = status;
        res.set_content(json{{"error", error.toStdString()}, {"timeout", timeout.toStdString()}, {"timestamp", timestamp},
                             {"events", std::move(events)}}.dump(),
                        "application/json; charset=utf-8");
    };
    const auto session = authenticate(req);
    if (!session)
        return answer(403, QStringLiteral("Sessão inválida ou expirada."), {}, 0, json::array());
    // The category is the token's schema: no one reads another customer's events.
    const QString category = QString::fromStdString(req.get_param_value("category"));
    if (!category.isEmpty() && category != session->schema)
        return answer(403, QStringLiteral("Categoria não permitida."), {}, 0, json::array());
    bool ok = false;
    // A missing or malformed number falls back to 55 seconds, and the limit applies to that as
    // well: with a maximum of 30, no parameter means 30 and "-5" means 0. std::clamp requires the
    // maximum not to be below 0.
    int timeout = QString::fromStdString(req.get_param_value("timeout")).toInt(&ok);
    if (!ok)
        timeout = 55;
    timeout = std::clamp(timeout, 0, m_settings.maxPollSeconds);
    // Gives 0 when the parameter is missing or not a number.
    const qint64 since = QString::fromStdString(req.get_param_value("since_time")).toLongLong();
    // Polls have their share of the connections; past it a poll is told to come back later
    // (the client waits a moment after an error) rather than taking a call's place.
    qint64 position = 0;
    // The hub counts in milliseconds, so 55 becomes 55000. No value means that the share of polls
    // is used up; an empty list means that the time ran out without an event. The two must be kept
    // apart, as one is answered with 503 and the other with 200.
    const auto waited = m_events.waitInShare(session->schema, since, timeout * 1000, &position, m_settings.maxPolls);
    if (!waited)
        return answer(503, QStringLiteral("Servidor ocupado; tente novamente em instantes."), {}, 0, json::array());
    const std::vector<TEventHub::Event>& found = *waited;
    // Without events the timestamp is the position that the hub filled in; with events, as below,
    // it is that of the last one in the list.
    if (found.empty())
        return answer(200, {}, QStringLiteral("timeout"), position, json::array());
    json list = json::array();
    for (const TEventHub::Event& e : found)
        list.push_back({{"timestamp", e.timestamp}, {"category", e.category.toStdString()},
                        {"data", {{"UserID", e.userId.toStdString()}, {"Providers", e.providers.toStdString()}}}});
    answer(200, {}, {}, found.back().timestamp, std::move(list));
}

void TLocalServer::routes()
{
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { call(req, res); };
    // Service and method names consist of letters alone; a path with a digit or a further segment
    // does not match. The groups become matches[1] and matches[2] in call().
    m_http->Post(R"(/rest/([A-Za-z]+)/([A-Za-z]+))", handler);
    m_http->Get(R"(/rest/([A-Za-z]+)/([A-Za-z]+))", handler);
    // The library refuses to mount a folder that does not exist. Throwing makes start() fail at
    // once rather than leave downloads unanswered.
    if (!m_settings.updatesDir.isEmpty() && !m_http->set_mount_point("/updates", m_settings.updatesDir.toStdString()))
        throw Exception(QStringLiteral("Pasta de atualizações inexistente: %1").arg(m_settings.updatesDir));
    m_http->Get("/events", [this](const httplib::Request& req, httplib::Response& res) { events(req, res); });
    // Builds one handler per HTTP verb. The inner lambda copies this and the pointer to the verb;
    // the pointer stays valid because the verbs passed below are string literals. The group after
    // /web/ is the path given to the web API, so /web/a/b arrives as "a/b".
    const auto web = [this](const char* method) {
        return [this, method](const httplib::Request& req, httplib::Response& res) {
            m_webApi.handle(method, req.matches[1], req, res);
        };
    };
    m_http->Get(R"(/web/(.*))", web("GET"));
    m_http->Post(R"(/web/(.*))", web("POST"));
    m_http->Put(R"(/web/(.*))", web("PUT"));
    m_http->Patch(R"(/web/(.*))", web("PATCH"));
    m_http->Delete(R"(/web/(.*))", web("DELETE"));
}

int TLocalServer::start()
{
    // A second call while running changes nothing and returns the port in use.
    if (m_http)
        return m_port;
    // One descriptor per open connection: the soft limit (often 1024) would stop the server
    // before its connection bound does.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges. If either call
    // fails, the server goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    THttpServer::TLimits limits;
    // The lower bound of 1 keeps a zero or negative setting from becoming a zero or negative
    // timeout: 0 seconds is taken as 1000 ms.
    limits.idleTimeoutMs = std::max(1, m_settings.idleTimeoutSeconds) * 1000;
    limits.requestTimeoutMs = std::max(1, m_settings.requestTimeoutSeconds) * 1000;
    limits.ioTimeoutMs = limits.requestTimeoutMs;
    limits.maxBody = size_t(std::max<qint64>(1, m_settings.maxBodyBytes));
    m_http = std::make_unique<THttpServer>(limits);
    // A thread per open connection, up to the bound: polls and idle connections each hold their
    // own, beside those of the calls. The bound keeps room for calls past every poll allowed.
    const size_t connections = size_t(std::max(m_settings.maxConnections, m_settings.maxPolls + 64));
    // The library takes ownership of the queue it asks for, hence the bare new. The bound is
    // captured by copy, as the function is called after this method has returned.
    m_http->new_task_queue = [connections] { return new TConnectionPool(connections); };
    // Headers and body leave in separate writes: without this the second waits for a delayed ACK.
    m_http->set_tcp_nodelay(true);
    try {
        routes();
    } catch (...) {
        // A server object left behind would make the next start() return a port as if it were
        // listening.
        m_http.reset();
        throw;
    }
    const std::string host = m_settings.listenHost.toStdString();
    // A positive port is bound exactly or not at all; zero or less lets the system choose a free
    // one. Both ways report failure as -1.
    m_port = m_settings.port > 0 ? (m_http->bind_to_port(host, m_settings.port) ? m_settings.port : -1)
                                 : m_http->bind_to_any_port(host);
    if (m_port <= 0) {
        m_http.reset();
        throw Exception(QStringLiteral("Não foi possível escutar em %1:%2").arg(m_settings.listenHost).arg(m_settings.port));
    }
    m_http->widenBacklog();
    // The web API is served here too, unless the deployment names another.
    if (m_ownWebBase || !m_settings.published.contains(QStringLiteral("EnderecoZinvoWeb"))) {
        // Needs the bound port, so it comes after binding, and it is done before the thread can
        // serve requests. The flag remembers that the entry is this server's own: a restart may
        // get another port and must replace it, while an address named by the deployment is left
        // alone.
        m_settings.published.insert(QStringLiteral("EnderecoZinvoWeb"), webApiBase());
        m_ownWebBase = true;
    }
    // listen_after_bind() blocks until the server is stopped, so it needs a thread of its own.
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    // The library's stop() acts on a running server only. Returning earlier would let a quick
    // stop() go unnoticed and then wait in join() for a thread that keeps listening.
    while (!m_http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

namespace {

// The HTTP library's workers wait out the keep-alive time of an idle client connection before
// they end, and stopping joins them. Shutting down the accepted connections of this port ends
// those waits at once; the descriptors stay open, so none can be reused under a worker.
void shutdownAcceptedConnections(int port)
{
    DIR* dir = opendir("/proc/self/fd");
    // Without the list nothing is cut short: the workers end by themselves when their keep-alive
    // time is over, and stopping just takes longer.
    if (!dir)
        return;
    // Reading the folder opens a descriptor that is itself listed there; it is passed over.
    const int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        // Entries are named by descriptor number. For "." and ".." strtol stops at the first
        // character, so they are skipped.
        if (*end != '\0' || fd == own)
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0
            || getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
            continue;  // not a connected socket: the listening one, a file, a pipe
        // Stays -1 for other families, such as Unix sockets, and so cannot equal a bound port. The
        // port is stored in network byte order, hence ntohs.
        int localPort = -1;
        if (local.ss_family == AF_INET)
            localPort = ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
        else if (local.ss_family == AF_INET6)
            localPort = ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port);
        // Connections accepted by the listener share its local port, which tells them from
        // outgoing ones such as those to the database. After the shutdown a worker waiting to read
        // sees the end of the stream.
        if (localPort == port)
            shutdown(int(fd), SHUT_RDWR);
    }
    closedir(dir);
}

}  // namespace

void TLocalServer::stop()
{
    // The order matters. The hub goes first, because polls waiting in events() occupy workers that
    // must end before the listening thread can. Then the listener stops, and the connections it
    // had accepted are cut.
    m_events.shutdown();
    if (m_http) {
        m_http->stop();
        shutdownAcceptedConnections(m_port);
    }
    if (m_thread.joinable())
        m_thread.join();
    // Comes after the join, since the thread uses this object until it ends. Being empty again, it
    // lets start() begin anew and makes a repeated stop() skip the server.
    m_http.reset();
}
