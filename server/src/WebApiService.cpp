/*
 * Answers the requests of the web API: signs users in, hands out signed file addresses, runs
 * invoice and import work as pollable processes, and keeps simple collections in memory per
 * customer schema. handle is the way in; it logs and scripts failures for tests, parses the JSON
 * body, and passes a request with a valid bearer token to resource. That method tries the special
 * routes first and falls back to the in-memory store. The state shared between requests is guarded
 * by m_mutex, which handlers take for themselves, so they are called with it free, and slow work
 * is done outside it.
 */
#include "WebApiService.h"

#include "BoletosBancos.h"
#include "ImportedSales.h"
#include "InvoiceProcess.h"
#include "Jwt.h"
#include "RemessaRetornoBancos.h"
#include "platform/Exception.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <string_view>
#include <httplib.h>
#include <openssl/rand.h>

using json = nlohmann::ordered_json;

namespace {

// magicLink adds this to the current time and openLink compares against the sum, so a link made at
// second 1000 still opens at 1300 and is refused from 1301 on.
constexpr qint64 LinkLifetimeSeconds = 300;

// The texts the web API suggests for settings left blank ("config/defaults/<key>"), unless a
// test stored another.
const std::map<QString, std::string>& sugestoesPadrao()
{
    static const std::map<QString, std::string> s = {
        {QStringLiteral("TextoAutorizacaoDebito"),
         "O titular do cartão declara reconhecer o débito autorizado acima e que não o contestará junto à "
         "administradora do cartão. A autorização só vale com a assinatura do titular, igual à do documento "
         "apresentado."},
    };
    return s;
}

// A request's body as the test log keeps it; a form as its parts, by name.
QByteArray corpoRegistrado(const httplib::Request& req)
{
    // httplib leaves the body of a multipart form empty and puts its parts in req.files, so a form
    // has to be rebuilt from there to be logged.
    if (!req.is_multipart_form_data())
        return QByteArray::fromStdString(req.body);
    json partes = json::array();
    for (const auto& [nome, parte] : req.files)
        partes.push_back({{"name", nome}, {"filename", parte.filename}, {"content_type", parte.content_type},
                          {"content", parte.content}});
    return QByteArray::fromStdString(partes.dump());
}

// Returns void, as the handlers do, which lets them answer and leave in one statement: "return
// sendJson(...)".
void sendJson(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

// The one error shape of the API: a code for programs, a text for the user and a list that is
// empty unless given. The few bank routes that answer with another shape call sendJson themselves.
void sendApiError(httplib::Response& res, int status, const char* id, const QString& text, json errors = json::array())
{
    sendJson(res, status, {{"error_id", id}, {"error", text.toStdString()}, {"errors", std::move(errors)}});
}

// An absent member, one that is not a string, and a body that is no object at all give an empty
// text, so callers need no checks before asking.
QString textMember(const json& o, const char* name)
{
    const auto it = o.find(name);
    return it != o.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

QString randomCode()
{
    // 16 random bytes give a code of 32 hex characters, which fits a path segment without
    // escaping.
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1)
        throw Exception(QStringLiteral("Não foi possível gerar o código do link."));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex());
}

// "Contas a Pagar/Receber: edit", which the supplier-invoice conference asks.
const QString EditarLancamentoDireito = QStringLiteral("7de26e38-e704-4c8a-aff2-da475bcce086");

// Why an e-mail is refused; empty when it is taken. Header fields carry no line break or control
// character (nothing can add a header) and the addresses are plain addresses.
QString emailRefused(const json& body)
{
    const auto mail = body.find("mail");
    if (mail == body.end() || !mail->is_object())
        return QStringLiteral("O e-mail deve vir no membro \"mail\".");
    static const QRegularExpression endereco(QStringLiteral(R"(\A[^\s@<>,;"]+@[^\s@<>,;"]+\.[^\s@<>,;"]+\z)"));
    for (const char* campo : {"reply_to_name", "reply_to_email", "to_name", "to_email", "subject"}) {
        // Absent and null fields pass here; the one that is required, to_email, is asked for after
        // the loop.
        const auto it = mail->find(campo);
        if (it == mail->end() || it->is_null())
            continue;
        if (!it->is_string())
            return QStringLiteral("Campo %1 do e-mail inválido.").arg(QLatin1String(campo));
        const QString v = QString::fromStdString(it->get<std::string>());
        // Line breaks and tabs belong to this category too. Names and the subject get no other
        // check than this one.
        if (std::any_of(v.cbegin(), v.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return QStringLiteral("Campo %1 do e-mail inválido.").arg(QLatin1String(campo));
        // The recipients may be several, joined by ";" as the client joins them.
        const std::string_view nome(campo);
        const QStringList enderecos = nome == "to_email" ? v.split(u';') : nome == "reply_to_email" ? QStringList{v} : QStringList();
        for (const QString& e : enderecos)
            if (!v.isEmpty() && !endereco.match(e.trimmed()).hasMatch())
                return QStringLiteral("Endereço de e-mail inválido: %1").arg(e.trimmed());
    }
    if (textMember(*mail, "to_email").isEmpty())
        return QStringLiteral("Informe o destinatário do e-mail.");
    return {};
}

// authToken writes this issuer into the token and bearer demands it, so the two must go on using
// the same text. With the default settings it is "zinvo-local/web".
QString webIssuer(const TServerSettings& s) { return s.issuer + QStringLiteral("/web"); }

// A member's value as the text a query parameter is compared with.
QString asText(const json& v)
{
    // dump would put quotes around a string. Without them the number 12 and the text "12" compare
    // equal, so ids match whichever way a client wrote them.
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

} // namespace

// The user check is handed over here; the other hooks, such as m_invoiceWriter, may stay unset.
// resource tests them before use, and a route whose hook is missing is passed over.
TWebApiService::TWebApiService(const TServerSettings& settings, TCheckUser checkUser)
    : m_settings(settings), m_checkUser(std::move(checkUser)), m_storage(settings)
{
}

// Called first by the test controls, before they take the lock; it throws rather than ignoring the
// call, so a misplaced use shows at once.
void TWebApiService::requireTestMode() const
{
    if (!m_settings.testMode)
        throw Exception(QStringLiteral("Controle de testes disponível somente no modo de teste."));
}

// Queues a failure that handle gives out. With a count of 2 the next two matching requests fail; a
// count of 0 still fails one, as the count is lowered after the answer. An empty pathContains
// matches any path.
void TWebApiService::failNext(int status, int count, const QString& pathContains, const QByteArray& body)
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    m_failures.push_back({status, count, pathContains, body});
}

QStringList TWebApiService::requests() const
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int TWebApiService::requestCount(const QString& method, const QString& pathContains) const
{
    // Counting through requestBodies keeps one matching rule for both methods, and leaves the mode
    // check and the lock to it.
    return int(requestBodies(method, pathContains).size());
}

QList<QByteArray> TWebApiService::requestBodies(const QString& method, const QString& pathContains) const
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    QList<QByteArray> r;
    // m_requests and m_bodies run in step: entry i of one belongs to entry i of the other, so they
    // must grow and shrink together. An entry reads "GET api/v1/bills", with no slash before the
    // path, so a filter starting with "/api" finds nothing.
    for (qsizetype i = 0; i < m_requests.size(); ++i) {
        const QString& p = m_requests[i];
        if (p.startsWith(method + u' ') && p.mid(method.size() + 1).contains(pathContains))
            r.append(m_bodies.value(i));
    }
    return r;
}

QList<json> TWebApiService::sentEmails(const QString& schema) const
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    // Looked up with find, as this method is const and asking about a schema without e-mails must
    // not create an entry for it.
    const auto it = m_emails.find(schema);
    return it == m_emails.end() ? QList<json>() : it->second;
}

void TWebApiService::setCatalogo(const json& catalogo)
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    // A null document brings back the empty catalogue, since resource takes null to mean that none
    // was set.
    m_catalogo = catalogo;
}

// Brings the test-visible state back to the start. The byte counters are cleared together with
// what they measure, or the limits would count things that are gone. The id counters, the upload
// names and the session generations stay: numbers are not handed out again, and a session once
// ended does not come back to life.
void TWebApiService::reset()
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_bodies.clear();
    m_bodyBytes = 0;
    m_failures.clear();
    m_catalogo = nullptr;
    m_nextEnds.clear();
    m_store.clear();
    m_storeBytes.clear();
    m_processOrder.clear();
    m_emails.clear();
    m_emailBytes.clear();
    m_emailCount.clear();
    m_links.clear();
    m_processes.clear();
    m_processPolls = 0;
    m_processInterval = 1;
}

void TWebApiService::setProcessPolls(int polls, int intervalMs)
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    // The number is copied into a process when it starts, so a change affects later processes and
    // not those already running. Negative values become 0, which means the first poll gets the
    // end.
    m_processPolls = std::max(0, polls);
    m_processInterval = std::max(1, intervalMs);
}

void TWebApiService::startInvoice(const httplib::Request& req, const json& body, const TWebUser& user,
                                  httplib::Response& res)
{
    // An item named twice is a malformed request, refused before any process starts.
    if (body.is_object() && body.contains("items") && body["items"].is_array()) {
        // insert reports in second whether the id was new, so the first repetition is refused.
        // Items without a text id are passed over here and left to the writer.
        std::set<std::string> ids;
        for (const json& i : body["items"])
            if (i.is_object() && i.contains("id") && i["id"].is_string() && !ids.insert(i["id"].get<std::string>()).second)
                return sendApiError(res, 422, "invalid",
                                    QStringLiteral("O item %1 aparece mais de uma vez na fatura.")
                                        .arg(QString::fromStdString(i["id"].get<std::string>())));
    }
    // The lambda holds user and body by reference, which is right because startProcess runs it
    // before it returns.
    startProcess(req, user, res, [&] {
        return json{{"process_status", "finished"}, {"id", m_invoiceWriter(user, body).toStdString()}};
    });
}

// Runs the work, stores its end under a new id and answers 202 with the address to poll. A failure
// of the work is an end too, told by the poll and not by this answer. info, when given, is read
// after run, so run may fill the object it points to.
void TWebApiService::startProcess(const httplib::Request& req, const TWebUser& user, httplib::Response& res,
                                  const std::function<json()>& run, const char* resource, const json* info)
{
    // The work is done at once, outside the store's lock; the polls tell the end later.
    json end;
    try {
        // A TFailure carries a code and a text meant for the user. Another Exception is logged and
        // told as an internal error without its details. What is neither goes up to handle, which
        // answers 500, and no process is created.
        end = run();
    } catch (const TInvoiceProcess::TFailure& f) {
        end = {{"process_status", "error"}, {"error", f.error.toStdString()}, {"pretty_error", f.message.toStdString()}};
    } catch (const Exception& e) {
        qWarning("zinvo-server: web process: %s", qPrintable(e.message()));
        end = {{"process_status", "internal_error"},
               {"error", "internal_error"},
               {"pretty_error", "Erro interno ao executar o processo."}};
    }
    QString id;
    json start = {{"process_status", "processing"}};
    {
        std::lock_guard lock(m_mutex);
        id = QString::number(m_nextProcess++);
        // A scripted end replaces the real one although the work has been done by now: an invoice
        // written by run stays written even if the test reports an error.
        if (!m_nextEnds.empty()) {
            end = m_nextEnds.front();
            m_nextEnds.pop_front();
        }
        m_processes[id] = {user.schema, m_processPolls, std::move(end), info ? *info : json()};
        // Ends are polled once, soon: the oldest go first.
        m_processOrder.push_back(id);
        // The order list and the map hold the same ids and are trimmed together. A process pushed
        // out this way is answered as not found when polled later.
        while (m_processOrder.size() > ProcessesKept) {
            m_processes.erase(m_processOrder.front());
            m_processOrder.pop_front();
        }
        // Tells the test client how long to wait between polls; outside test mode the member is
        // left out and the client keeps its own pace.
        if (m_settings.testMode)
            start["task_request_interval"] = m_processInterval;
    }
    // The process is reached at the address the client used for the API.
    res.set_header("Location", QStringLiteral("http://%1/web/api/v1/%2/%3")
                                   .arg(QString::fromStdString(req.get_header_value("Host")), QLatin1String(resource), id)
                                   .toStdString());
    sendJson(res, 202, start);
}

// The collections the in-memory store accepts. Other names that reach the end of the special
// routes in resource are answered 404.
bool TWebApiService::storedCollection(const QString& name)
{
    static const std::set<QString> names = {QStringLiteral("bills"), QStringLiteral("sales"), QStringLiteral("products"),
                                            QStringLiteral("vendor_items")};
    return names.count(name) > 0;
}

void TWebApiService::invoiceItems(const std::string& method, const QStringList& segments, const httplib::Request& req,
                                  const json& body, const TWebUser& user, httplib::Response& res)
{
    TInvoiceCall call{user.schema, user.userId, user.fullAccess, method, segments, body, std::nullopt};
    // The upload is fetched here because the storage belongs to this class. If it cannot be read,
    // call.file stays empty and the hook has to deal with that.
    if (segments[0] == u"invoice_matching") {
        if (const auto file = m_storage.read(user.schema, textMember(body, "file")))
            call.file = *file;
    }
    // Work that may take long becomes a process, whose failures are told by polling; the rest is
    // answered below in the same request.
    if (TInvoiceItems::asynchronous(method, segments))
        return startProcess(req, user, res, [&] { return m_invoiceItems(call); });
    try {
        const json answer = m_invoiceItems(call);
        // A null answer means done with nothing to tell: status 200 with an empty body, not the
        // text "null" that sendJson would write.
        if (answer.is_null()) {
            res.status = 200;
            return res.set_content(std::string(), "application/json; charset=utf-8");
        }
        sendJson(res, 200, answer);
    } catch (const TInvoiceProcess::TFailure& f) {
        // Error codes ending in "not_found" become 404, "forbidden" becomes 403 and the others
        // 422, so a new code gets a fitting status by its ending.
        const int status = f.error.endsWith(u"not_found") ? 404 : f.error == u"forbidden" ? 403 : 422;
        sendApiError(res, status, f.error.toLatin1().constData(), f.message);
    }
}

void TWebApiService::importedSales(const std::string& method, const QStringList& segments, const httplib::Request& req,
                                   const json& body, const TWebUser& user, httplib::Response& res)
{
    TInvoiceCall call{user.schema, user.userId, user.fullAccess, method, segments, body, std::nullopt};
    // The asynchronous calls get a file and a process; the others are answered at once with
    // whatever the hook returns.
    if (TImportedSales::asynchronous(method, segments)) {
        // The XML file the client uploaded: its hash finds the sales it brought.
        if (body.contains("file"))
            if (const auto file = m_storage.read(user.schema, textMember(body, "file")))
                call.file = *file;
        // The hook returns two parts: "end" for the polls and "info" for async_process_info. The
        // lambda fills info while startProcess runs it, and startProcess reads it through the
        // pointer afterwards. If the hook throws, info stays null.
        json info;
        return startProcess(
            req, user, res,
            [&] {
                json r = m_importedSales(call);
                info = r["info"];
                return r["end"];
            },
            "async_process", &info);
    }
    try {
        sendJson(res, 200, m_importedSales(call));
    } catch (const TInvoiceProcess::TFailure& f) {
        sendApiError(res, f.error == u"not_found" ? 404 : 422, f.error.toLatin1().constData(), f.message);
    }
}

// Ends are queued and used in the order given, one for each process started, whatever its kind.
void TWebApiService::setNextProcessEnd(const json& end)
{
    requireTestMode();
    std::lock_guard lock(m_mutex);
    m_nextEnds.push_back(end);
}

// Answers a poll, or with info set the details of a process. The entry is not removed when its end
// is told, so a repeated poll gets the same end until newer processes push it out.
void TWebApiService::process(const QString& id, const TWebUser& user, httplib::Response& res, bool info)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_processes.find(id);
    // A process of another schema gets the same answer as an unknown id, so its existence is not
    // given away. The HTTP status stays 200; the outcome is in process_status.
    if (it == m_processes.end() || it->second.schema != user.schema)
        return sendJson(res, 200, {{"process_status", "not_found"},
                                   {"error", "not_found"},
                                   {"pretty_error", "Processo não encontrado."}});
    // Asking for the details does not use up a poll. A process without details is shown as
    // finished with no warnings.
    if (info)
        return sendJson(res, 200, it->second.info.is_null() ? json{{"process_status", "finished"}, {"warnings", json::array()}}
                                                            : it->second.info);
    // With two polls set, the first and second answers are "processing" and the third is the end.
    if (it->second.pollsLeft > 0) {
        --it->second.pollsLeft;
        return sendJson(res, 200, {{"process_status", "processing"}});
    }
    sendJson(res, 200, it->second.end);
}

// Checks the login and password of a request body. Whatever goes wrong, the result is empty, so
// callers give one and the same 401 and do not tell which part was wrong.
std::optional<TWebUser> TWebApiService::checkAuth(const json& body, const QString& address) const
{
    const auto auth = body.find("auth");
    if (auth == body.end() || !auth->is_object())
        return std::nullopt;
    // "<user>@<schema>.<login domain>": the user must belong to that schema.
    const QString login = textMember(*auth, "login");
    const qsizetype at = login.lastIndexOf(u'@');
    if (at <= 0)
        return std::nullopt;
    const QString schema = login.mid(at + 1).section(u'.', 0, 0);
    QByteArray password = textMember(*auth, "password").toUtf8();
    auto user = m_checkUser(login.left(at), password, address);
    // This copy of the password is overwritten as soon as it has been checked, before either way
    // out.
    password.fill('\0');
    if (!user || user->schema.compare(schema, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return user;
}

// Turns the Authorization header into the user it stands for, or nothing. The identity and the
// full-access mark come from the signed claims, as they were at sign-in; the user check is not
// asked again.
std::optional<TWebUser> TWebApiService::bearer(const httplib::Request& req) const
{
    const QByteArray h = QByteArray::fromStdString(req.get_header_value("Authorization")).trimmed();
    // The scheme is compared in lower case, so "Bearer" and "bearer" both work; mid(7) then skips
    // the seven characters of "bearer ".
    if (!h.toLower().startsWith("bearer "))
        return std::nullopt;
    const auto claims =
        TJwt::verify(h.mid(7).trimmed(), m_settings.signingKey, webIssuer(m_settings), QDateTime::currentSecsSinceEpoch());
    if (!claims || !claims->contains("uid") || !claims->contains("scm"))
        return std::nullopt;
    TWebUser user{textMember(*claims, "uid"), textMember(*claims, "scm"), textMember(*claims, "nam")};
    const auto adm = claims->find("adm");
    // Full access needs a true boolean; an absent claim or one of another type gives an ordinary
    // user.
    user.fullAccess = adm != claims->end() && adm->is_boolean() && adm->get<bool>();
    const auto ger = claims->find("ger");
    // A token without "ger" counts as generation 0, which is also the number of a user whose
    // sessions were not ended so far.
    const qint64 geracao = ger != claims->end() && ger->is_number_integer() ? ger->get<qint64>() : 0;
    if (geracao != sessionGeneration(user.schema, user.userId))
        return std::nullopt;
    return user;
}

// The number a user's tokens must carry to be accepted. It takes the lock itself, so it is called
// while the lock is free.
qint64 TWebApiService::sessionGeneration(const QString& schema, const QString& userId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_sessionGenerations.find(schema + u'/' + userId);
    return it == m_sessionGenerations.end() ? 0 : it->second;
}

void TWebApiService::authToken(const json& body, const QString& address, httplib::Response& res)
{
    const auto user = checkAuth(body, address);
    if (!user)
        return sendApiError(res, 401, "unauthorized", QStringLiteral("Usuário ou senha inválidos."));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // "ger" ties the token to the user's present generation, so raising that number ends it before
    // its time. "exp" is now plus the lifetime, 28800 seconds by default.
    const json claims = {{"iss", webIssuer(m_settings).toStdString()}, {"uid", user->userId.toStdString()},
                         {"scm", user->schema.toStdString()}, {"nam", user->login.toStdString()},
                         {"adm", user->fullAccess}, {"ger", sessionGeneration(user->schema, user->userId)}, {"iat", now}, {"nbf", now}, {"exp", now + m_settings.tokenLifetimeSeconds}};
    sendJson(res, 200, {{"token", TJwt::sign(claims, m_settings.signingKey).toStdString()},
                        {"user_id", user->userId.toStdString()}, {"name", user->login.toStdString()}});
}

void TWebApiService::magicLink(const json& body, const QString& address, httplib::Response& res)
{
    const auto user = checkAuth(body, address);
    if (!user)
        return sendApiError(res, 401, "unauthorized", QStringLiteral("Usuário ou senha inválidos."));
    const QString code = randomCode();
    {
        std::lock_guard lock(m_mutex);
        // The target address is kept here and not put in the link, so the link carries nothing but
        // the random code.
        m_links[code] = {user->schema, textMember(body, "redirect"), QDateTime::currentSecsSinceEpoch() + LinkLifetimeSeconds};
    }
    sendJson(res, 200, {{"url", "/magic/" + code.toStdString()}});
}

void TWebApiService::openLink(const QString& code, httplib::Response& res)
{
    TLink link;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_links.find(code);
        if (it == m_links.end())
            return sendApiError(res, 404, "not_found", QStringLiteral("Link inválido ou já utilizado."));
        // The link is copied and erased under one lock, so of two requests arriving together one
        // gets it and the other a 404. The expiry is checked afterwards, which means a late
        // attempt uses the link up too.
        link = it->second;
        m_links.erase(it); // one use only
    }
    if (link.expires < QDateTime::currentSecsSinceEpoch())
        return sendApiError(res, 404, "not_found", QStringLiteral("Link expirado."));
    res.status = 200;
    res.set_content(QStringLiteral("Sessão iniciada em %1: %2").arg(link.schema, link.redirect).toStdString(),
                    "text/plain; charset=utf-8");
}

// Routes what follows "api/v1". handle passes at least one segment, so segments[0] exists. Routes
// that read files, call hooks or take the lock themselves come first; from the lock on, the code
// works on memory alone.
void TWebApiService::resource(const std::string& method, const QStringList& segments, const httplib::Request& req,
                              const json& body, const TWebUser& user, httplib::Response& res)
{
    // Doubles as the key in the store: "bills/12" is an item and "bills/12/account_movements/7" a
    // movement under it.
    const QString key = segments.join(u'/');
    if (segments.size() == 1 && segments[0] == u"custom_fields" && m_customFields) {
        if (method != "GET")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        // Read from the customer's table, outside the store's lock.
        return sendJson(res, 200, m_customFields(user.schema, QString::fromStdString(req.get_param_value("module_id"))));
    }
    if (segments.size() == 1 && segments[0] == u"file")
        return file(method, req, body, user, res);
    if (segments.size() == 1 && segments[0] == u"invoices" && method == "POST" && m_invoiceWriter)
        return startInvoice(req, body, user, res);
    if (m_invoiceItems && TInvoiceItems::handles(method, segments))
        return invoiceItems(method, segments, req, body, user, res);
    // The integration catalogue: the document a test set, else an empty one.
    if (segments.size() == 2 && segments[0] == u"imported_sales" && segments[1] == u"metadata" && m_settings.testMode) {
        if (method != "GET")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        json catalogo;
        {
            // The document is copied under the lock and sent after it, so a test replacing it
            // meanwhile does no harm to this answer.
            std::lock_guard lock(m_mutex);
            catalogo = m_catalogo.is_null() ? json{{"integrations", json::array()}} : m_catalogo;
        }
        return sendJson(res, 200, catalogo);
    }
    if (m_importedSales && m_settings.testMode && TImportedSales::handles(method, segments))
        return importedSales(method, segments, req, body, user, res);
    // Both names lead to the same table of processes, since startProcess gives out the address
    // under either of them.
    if (segments.size() == 2 && (segments[0] == u"processes" || segments[0] == u"async_process") && method == "GET")
        return process(segments[1], user, res);
    if (segments.size() == 2 && segments[0] == u"async_process_info" && method == "GET")
        return process(segments[1], user, res, true);
    if (segments.size() == 2 && segments[0] == u"bancos" && segments[1] == u"dados_bancos")
        return dadosBancos(method, res);
    if (segments.size() == 2 && segments[0] == u"bancos" && segments[1] == u"boletos") {
        if (method != "POST")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        // ok is set by emitir, and its document is sent in both cases: the errors of a refused
        // request are in it.
        bool ok = false;
        const json resposta = TBoletosBancos::emitir(body, ok);
        return sendJson(res, ok ? 200 : 422, resposta);
    }
    if (segments.size() == 2 && segments[0] == u"bancos" && segments[1] == u"remessa") {
        if (method != "POST")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        int status = 200;
        const json resposta = TRemessaRetornoBancos::remessa(body, status);
        return sendJson(res, status, resposta);
    }
    if (segments.size() == 2 && segments[0] == u"bancos" && segments[1] == u"retorno") {
        if (method != "POST")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        if (!req.is_multipart_form_data() || !req.has_file("arquivo"))
            return sendJson(res, 422, {{"erros", "Informe o arquivo de retorno."}});
        // Form fields may be missing; they then reach retorno as empty texts, and the reader
        // decides what it needs. The file is the one part demanded here.
        auto parte = [&req](const char* nome) {
            return req.has_file(nome) ? QString::fromStdString(req.get_file_value(nome).content).trimmed() : QString();
        };
        const auto arquivo = req.get_file_value("arquivo");
        int status = 200;
        QStringList avisos;
        // fileName() drops folders from the name the client sent: "pasta/ret.txt" becomes
        // "ret.txt".
        const json resposta = TRemessaRetornoBancos::retorno(
            parte("tipo"), parte("codigo_banco"), parte("particularidades"), QByteArray::fromStdString(arquivo.content),
            QFileInfo(QString::fromStdString(arquivo.filename)).fileName(), status, avisos);
        // The warnings go to the server's log; the client sees what is in resposta.
        for (const QString& aviso : avisos)
            qInfo("zinvo-server: retorno: %s", qPrintable(aviso));
        return sendJson(res, status, resposta);
    }
    // "tax_invoices/companies/<id>": PUT refreshes the company at the invoice gateway; nothing to
    // refresh here but the answer.
    if (segments.size() == 3 && segments[0] == u"tax_invoices" && segments[1] == u"companies" && m_isCompany) {
        if (method != "PUT")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        if (!m_isCompany(user.schema, segments[2]))
            return sendApiError(res, 404, "not_found", QStringLiteral("Empresa não encontrada."));
        // 204 means success without a body, so no content is set.
        res.status = 204;
        return;
    }
    // Held until the method returns, because the references and iterators below point into the
    // shared maps. Code that takes this lock itself, such as process or file, has to be called
    // above this line.
    std::lock_guard lock(m_mutex);
    auto& store = m_store[user.schema];
    // The store is kept in memory for the server's run: bounded per schema, in items and bytes.
    qint64& bytes = m_storeBytes[user.schema];
    // The weight of an entry is its key plus its JSON text: "bills/12" with {"id":12} weighs 8 + 9
    // = 17. Adding and removing must use this same measure, or the running total drifts away from
    // the store.
    const auto peso = [](const QString& k, const json& v) { return qint64(k.size()) + qint64(v.dump().size()); };
    // Asked before storing, as guardar itself refuses nothing. The byte change may be negative,
    // when a smaller document replaces a larger one.
    const auto cabe = [&](qint64 novos, qint64 acrescimo) {
        return store.size() + size_t(std::max<qint64>(novos, 0)) <= StoreMaxItems && bytes + acrescimo <= StoreMaxBytes;
    };
    // Stores or replaces an entry and keeps bytes right: the old weight is taken off while the old
    // value is still there. Writing to store directly would leave the total wrong.
    const auto guardar = [&](const QString& k, const json& v) {
        const auto it = store.find(k);
        bytes += peso(k, v) - (it == store.end() ? 0 : peso(it->first, it->second));
        store[k] = v;
    };
    // The weight is taken off before the entry is gone. The next iterator is returned so that a
    // loop can go on while deleting.
    const auto apagar = [&](std::map<QString, json>::iterator it) {
        bytes -= peso(it->first, it->second);
        return store.erase(it);
    };
    const auto cheio = [&] {
        sendApiError(res, 413, "storage_full", QStringLiteral("Limite de armazenamento da API atingido."));
    };

    // "sessions/<user id>": DELETE ends every web session of that user of the caller's schema.
    if (!segments.isEmpty() && segments[0] == u"sessions") {
        if (segments.size() != 2 || method != "DELETE")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        // Ordinary users may end their own sessions, on all devices at once; ending another user's
        // takes full access.
        if (!user.fullAccess && segments[1].compare(user.userId, Qt::CaseInsensitive) != 0)
            return sendApiError(res, 403, "forbidden",
                                QStringLiteral("Você não possui permissão para encerrar as sessões de outro usuário."));
        // bearer compares the "ger" of a token with this number, so tokens signed before the
        // increase are refused and the next sign-in gets the new number.
        ++m_sessionGenerations[user.schema + u'/' + segments[1]];
        return sendJson(res, 200, json::object());
    }

    if (segments.size() == 1 && segments[0] == u"send_email") {
        if (method != "POST" || !body.is_object())
            return sendApiError(res, 400, "invalid", QStringLiteral("Envie o e-mail como um objeto JSON."));
        if (const QString motivo = emailRefused(body); !motivo.isEmpty())
            return sendApiError(res, 422, "invalid", motivo);
        // Kept, never sent: the latest ones, within the schema's share of the store.
        auto& emails = m_emails[user.schema];
        const qint64 tamanho = qint64(body.dump().size());
        // A message larger than the share is refused up front; otherwise the loop below would
        // throw out the older ones and then the new one itself.
        if (tamanho > StoreMaxBytes / 4)
            return cheio();
        emails.append(body);
        m_emailBytes[user.schema] += tamanho;
        // The oldest go first until both the number and the bytes fit. Their size is measured as
        // it was when added, which keeps the counter exact.
        while (emails.size() > qsizetype(EmailsKept) || m_emailBytes[user.schema] > StoreMaxBytes / 4) {
            m_emailBytes[user.schema] -= qint64(emails.front().dump().size());
            emails.removeFirst();
        }
        // The id counts the e-mails taken for the schema, not those still kept, so it goes on
        // rising as old ones are dropped.
        return sendJson(res, 200, {{"id", ++m_emailCount[user.schema]}, {"status", "stored"}});
    }
    if (segments.size() == 3 && segments[0] == u"config" && segments[1] == u"defaults") {
        if (method == "GET") {
            // A stored value wins over the built-in suggestion; a key with neither gets an empty
            // object and not a 404, so the client can simply leave the setting blank.
            const auto it = store.find(key);
            if (it != store.end())
                return sendJson(res, 200, it->second);
            const auto sugestao = sugestoesPadrao().find(segments[2]);
            return sendJson(res, 200, sugestao == sugestoesPadrao().end()
                                          ? json::object()
                                          : json{{"name", segments[2].toStdString()}, {"value", sugestao->second}});
        }
        if (method == "PUT" && body.is_object()) {
            // The schema's defaults (the debit authorisation's text among them) are the managers'.
            if (!user.fullAccess)
                return sendApiError(res, 403, "forbidden", QStringLiteral("Você não tem permissão para executar esta tarefa."));
            // A key already stored adds no item, so replacing a default still works when the store
            // has reached its number of items.
            if (!cabe(store.count(key) ? 0 : 1, peso(key, body)))
                return cheio();
            guardar(key, body);
            return sendJson(res, 200, body);
        }
        return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
    }

    // A movement of a mirrored entry travels inside its entry's document: deleting it takes it out
    // of there, and a movement never mirrored is deleted already.
    if (segments.size() == 4 && segments[0] == u"bills" && segments[2] == u"account_movements" && method == "DELETE") {
        // The first two segments are the entry's own key: "bills/12/account_movements/7" leads to
        // "bills/12".
        const auto bill = store.find(segments.mid(0, 2).join(u'/'));
        if (bill != store.end() && bill->second.contains("account_movements") &&
            bill->second["account_movements"].is_array()) {
            // A copy is changed and stored through guardar, which needs the old document intact to
            // take off its weight. Editing in place would lose that figure.
            json conta = bill->second;
            json& movimentos = conta["account_movements"];
            // erase returns the element after the removed one, so the loop steps forward itself
            // only when it keeps an element. Ids are compared as text, so 7 and "7" are the same
            // movement.
            for (auto m = movimentos.begin(); m != movimentos.end();)
                m = m->is_object() && m->contains("id") && asText((*m)["id"]) == segments[3] ? movimentos.erase(m) : m + 1;
            guardar(bill->first, conta);
        }
        // The movement may also have been stored under a key of its own; that copy goes as well.
        // The answer is the same whether something was found or not.
        if (const auto it = store.find(key); it != store.end())
            apagar(it);
        return sendJson(res, 200, json::object());
    }

    // Also the end of the road for special routes whose hook is not set or whose method did not
    // fit, unless they name a stored collection.
    if (!storedCollection(segments[0]))
        return sendApiError(res, 404, "not_found", QStringLiteral("Recurso desconhecido: %1").arg(segments[0]));

    // Keys alternate collection and id, so an odd number of segments names a collection ("bills",
    // "bills/12/account_movements") and an even one an item ("bills/12").
    if (segments.size() % 2 == 1) { // a collection
        if (method == "GET") {
            json list = json::array();
            const QString prefix = key + u'/';
            // The map is sorted, so the keys with this prefix lie side by side and the walk ends
            // at the first other one. What still has a "/" after the prefix belongs to a deeper
            // level: listing "bills" skips "bills/12/account_movements/7".
            for (auto it = store.lower_bound(prefix); it != store.end() && it->first.startsWith(prefix); ++it) {
                if (it->first.mid(prefix.size()).contains(u'/'))
                    continue;
                bool match = true;
                // The parameters are joined by "and", and an item lacking the member named does
                // not match.
                for (const auto& [name, value] : req.params) {
                    const auto m = it->second.find(name);
                    match = match && m != it->second.end() && asText(*m) == QString::fromStdString(value);
                }
                if (match)
                    list.push_back(it->second);
            }
            return sendJson(res, 200, list);
        }
        if (method != "POST")
            return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
        // One object and a list take the same path; many remembers which came, so that the answer
        // has the same form.
        const bool many = body.is_array();
        const json items = many ? body : json::array({body});
        // The items are checked before the first is stored, and so is the room below: a list is
        // taken whole or not at all.
        for (const json& item : items)
            if (!item.is_object())
                return sendApiError(res, 400, "invalid", QStringLiteral("Envie objetos JSON."));
        qint64 acrescimo = 0;
        // The final key is not known yet, so an item is weighed with the collection's key plus an
        // allowance of 24. guardar counts the exact weight later.
        for (const json& item : items)
            acrescimo += peso(key, item) + 24;
        if (!cabe(qint64(items.size()), acrescimo))
            return cheio();
        json stored = json::array();
        for (const json& item : items) {
            json value = item;
            QString id = item.contains("id") ? asText(item["id"]) : QString();
            // An id with a "/" would place the item at another level of the keys, so it is
            // replaced by a generated number, as a missing one is. A usable id is kept, and an
            // item already stored under it is replaced.
            if (id.isEmpty() || id.contains(u'/')) {
                id = QString::number(m_nextId++);
                // With m_nextId at 5, the key ends in "5", the counter moves to 6 and the document
                // gets the number 5. The other members follow in their order; the client's own
                // "id" is left out, or it would overwrite the new one.
                value = json{{"id", m_nextId - 1}};
                for (auto it = item.begin(); it != item.end(); ++it)
                    if (it.key() != "id")
                        value[it.key()] = it.value();
            }
            guardar(key + u'/' + id, value);
            stored.push_back(value);
        }
        return sendJson(res, 200, many ? stored : stored[0]);
    }

    // An item.
    const auto it = store.find(key);
    if (method == "PUT") {
        if (!body.is_object())
            return sendApiError(res, 400, "invalid", QStringLiteral("Envie um objeto JSON."));
        // PUT creates as well as replaces. For a replacement just the difference counts: a
        // document of 300 over one of 200 needs room for 100.
        if (!cabe(it == store.end() ? 1 : 0, peso(key, body) - (it == store.end() ? 0 : peso(it->first, it->second))))
            return cheio();
        guardar(key, body);
        return sendJson(res, 200, body);
    }
    // Placed after PUT, which may create the item; for the other methods a missing item is a 404,
    // even when the method itself is not supported.
    if (it == store.end())
        return sendApiError(res, 404, "not_found", QStringLiteral("Recurso não encontrado: %1").arg(key));
    if (method == "GET")
        return sendJson(res, 200, it->second);
    if (method == "DELETE") {
        // Deleting an item takes what lies beneath it too, movements for instance. The "/" at the
        // end of the prefix keeps "bills/123" out when "bills/12" is deleted.
        const QString prefix = key + u'/';
        apagar(it);
        for (auto d = store.lower_bound(prefix); d != store.end() && d->first.startsWith(prefix);)
            d = apagar(d);
        return sendJson(res, 200, json::object());
    }
    sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
}

// The order matters here: a request is logged before a scripted failure can answer it, so tests
// see failed ones too, and failures come before parsing and sign-in, so those steps can be made to
// fail as well.
void TWebApiService::handle(const std::string& method, const std::string& rawPath, const httplib::Request& req,
                            httplib::Response& res)
{
    const QString path = QString::fromStdString(rawPath);
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    {
        std::lock_guard lock(m_mutex);
        if (m_settings.testMode) {
            // Kept for the tests only, bounded, and never the bodies that carry a password nor stored files.
            constexpr qsizetype kMaxRequests = 10000;
            constexpr qint64 kMaxBodyBytes = 64ll << 20;
            // Such requests are still logged with their method and path; an empty body takes the
            // place of the real one, which keeps the two lists in step.
            const bool credenciais = path.contains(QStringLiteral("auth_token")) || path.contains(QStringLiteral("magic_link"));
            const bool arquivo = !segments.isEmpty() && segments[0] == QStringLiteral("storage");
            m_requests.append(QString::fromStdString(method) + u' ' + segments.join(u'/'));
            m_bodies.append(credenciais || arquivo ? QByteArray() : corpoRegistrado(req));
            m_bodyBytes += m_bodies.back().size();
            // The oldest entries go until both limits hold. The last one stays even if its body
            // alone is over the byte limit, so a test can still find the request it has just made.
            while (m_requests.size() > kMaxRequests || (m_bodyBytes > kMaxBodyBytes && m_requests.size() > 1)) {
                m_bodyBytes -= m_bodies.front().size();
                m_requests.removeFirst();
                m_bodies.removeFirst();
            }
        }
        // The first failure in the queue whose text occurs in the path is used, and one request
        // uses one failure. Outside test mode the list is empty, as failNext refuses to fill it.
        for (auto it = m_failures.begin(); it != m_failures.end(); ++it) {
            if (!path.contains(it->pathContains))
                continue;
            res.status = it->status;
            res.set_content(it->body.toStdString(), "application/json; charset=utf-8");
            if (--it->count <= 0)
                m_failures.erase(it);
            return;
        }
    }
    // Checked before the routes, because segments go on to become file names in the storage and
    // keys in the store.
    for (const QString& s : segments)
        if (s == QStringLiteral(".") || s == QStringLiteral(".."))
            return sendApiError(res, 400, "invalid", QStringLiteral("Caminho inválido."));

    // Storage requests carry file contents, not JSON, and a signature in the address instead of a
    // bearer token, so they leave before both steps.
    if (!segments.isEmpty() && segments[0] == QStringLiteral("storage"))
        return storage(method, segments, req, res);
    json body;
    if (!req.body.empty() && !req.is_multipart_form_data()) {
        // The last argument turns exceptions off; bad text gives a discarded value instead. A
        // request without a body keeps body null, which textMember and the is_object checks can
        // handle.
        body = json::parse(req.body, nullptr, false);
        if (body.is_discarded())
            return sendApiError(res, 400, "invalid_json", QStringLiteral("Corpo JSON inválido."));
    }
    const QString joined = segments.join(u'/');
    try {
        const QString address = QString::fromStdString(req.remote_addr);
        if (method == "POST" && joined == QStringLiteral("api/v1/auth/auth_token"))
            return authToken(body, address, res);
        if (method == "POST" && joined == QStringLiteral("magic_link"))
            return magicLink(body, address, res);
        if (method == "GET" && segments.size() == 2 && segments[0] == QStringLiteral("magic"))
            return openLink(segments[1], res);
        // Without test mode these two addresses are answered like unknown ones, at the end of the
        // list.
        if (method == "POST" && joined == QStringLiteral("test/catalogo") && m_settings.testMode) {
            setCatalogo(body);
            return sendJson(res, 200, json::object());
        }
        if (method == "POST" && joined == QStringLiteral("test/fail") && m_settings.testMode) {
            // The defaults give one failure with status 500. A body that is no object makes
            // value() throw, which the handler below answers with 500.
            failNext(body.value("status", 500), body.value("count", 1), textMember(body, "path"),
                     QByteArray::fromStdString(body.contains("body") ? body["body"].dump() : std::string()));
            return sendJson(res, 200, json::object());
        }
        // More than two segments are asked so that resource gets at least one after "api/v1".
        if (segments.size() > 2 && segments[0] == QStringLiteral("api") && segments[1] == QStringLiteral("v1")) {
            const auto user = bearer(req);
            if (!user)
                return sendApiError(res, 401, "unauthorized", QStringLiteral("Token inválido ou expirado."));
            return resource(method, segments.mid(2), req, body, *user, res);
        }
        sendApiError(res, 404, "not_found", QStringLiteral("Endereço desconhecido: %1").arg(joined));
    } catch (const Exception& e) {
        // The text of an Exception is written for users and goes to the client. Other exceptions
        // are technical: their text goes to the log and the client gets a general one.
        sendApiError(res, 500, "internal", e.message());
    } catch (const std::exception& e) {
        qWarning("zinvo-server: web %s: %s", rawPath.c_str(), e.what());
        sendApiError(res, 500, "internal", QStringLiteral("Erro interno do servidor."));
    }
}

void TWebApiService::dadosBancos(const std::string& method, httplib::Response& res) const
{
    if (method != "GET")
        return sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
    // The service's own catalogue; its wallets and layouts are not the customer's data.
    QFile arquivo(QDir(m_settings.shareDir).filePath(QStringLiteral("webapi/dados_bancos.json")));
    // The file is read at each request, so a changed catalogue counts without a restart.
    if (!arquivo.open(QIODevice::ReadOnly))
        return sendJson(res, 500, {{"error", "Catálogo de bancos indisponível."}});
    // Parsed before it is sent, so a damaged file gives a clear error and not broken JSON under
    // status 200.
    const json catalogo = json::parse(arquivo.readAll().toStdString(), nullptr, false);
    if (catalogo.is_discarded() || !catalogo.is_object())
        return sendJson(res, 500, {{"error", "Catálogo de bancos inválido."}});
    sendJson(res, 200, catalogo);
}

// Hands out addresses, not contents: POST names a new file and signs a PUT for it, GET signs the
// reading of an existing one. The client then goes to that address, where storage does the
// transfer.
void TWebApiService::file(const std::string& method, const httplib::Request& req, const json& body, const TWebUser& user,
                          httplib::Response& res)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The storage is reached at the address the client used for the API.
    const QString web = QStringLiteral("http://%1/web/").arg(QString::fromStdString(req.get_header_value("Host")));
    const auto recusar = [&] {
        sendApiError(res, 403, "forbidden", QStringLiteral("Você não tem permissão para executar esta tarefa."));
    };
    if (method == "POST") {
        const QString category = textMember(body, "category");
        // The name is made by the server from the category and extension; the client does not
        // choose it, and a pair that newName does not accept is refused.
        const auto name = m_storage.newName(category, textMember(body, "extension"));
        if (!name)
            return sendApiError(res, 422, "invalid", QStringLiteral("Categoria ou extensão de arquivo inválida."));
        // Integration files feed the supplier-invoice conference, which edits the entries' items.
        if (category == u"integration" && !(user.fullAccess || (m_holds && m_holds(user, EditarLancamentoDireito))))
            return recusar();
        {
            // Remembered so that the uploader can read the file back before an attachment names
            // it. The list is bounded per user, the oldest name going first.
            std::lock_guard lock(m_mutex);
            auto& meus = m_uploads[user.schema + u'/' + user.userId];
            meus.push_back(*name);
            while (meus.size() > UploadsKeptPerUser)
                meus.pop_front();
        }
        return sendJson(res, 200, {{"file", name->toStdString()},
                                   {"url", QString(web + m_storage.signedPath("PUT", user.schema, *name, now)).toStdString()}});
    }
    if (method == "GET") {
        const QString category = QString::fromStdString(req.get_param_value("category"));
        const QString name = QString::fromStdString(req.get_param_value("file"));
        // Only attachments are read back: the schema's, or one the caller uploaded and has not
        // saved yet. A file of another kind, or a name no attachment holds, is not handed out.
        const auto meu = [&] {
            // The lock lasts for this search alone, so it is free again when m_isAttachment is
            // asked.
            std::lock_guard lock(m_mutex);
            const auto it = m_uploads.find(user.schema + u'/' + user.userId);
            return it != m_uploads.end() && std::find(it->second.begin(), it->second.end(), name) != it->second.end();
        };
        // The cheap checks come first: the category, the form of the name, the caller's own
        // uploads, and the hook last. The refusals share one answer, which does not tell whether
        // the file exists.
        if (category != u"attachment" || !TFileStorage::validName(name, category) ||
            !(meu() || (m_isAttachment && m_isAttachment(user.schema, name))))
            return sendApiError(res, 404, "not_found", QStringLiteral("Arquivo não encontrado."));
        return sendJson(res, 200, {{"url", QString(web + m_storage.signedPath("GET", user.schema, name, now)).toStdString()}});
    }
    sendApiError(res, 405, "method_not_allowed", QStringLiteral("Operação não permitida."));
}

void TWebApiService::storage(const std::string& method, const QStringList& segments, const httplib::Request& req,
                             httplib::Response& res)
{
    // The path is "storage/<schema>/<name>", where the name may itself hold slashes. value(1)
    // gives an empty schema when the segment is missing, where an index would run past the end.
    const QString schema = segments.value(1);
    const QString name = segments.mid(2).join(u'/');
    // What was signed by signedPath comes back here as the query parameters "expira" and
    // "assinatura". The body is passed without a copy, so the array is valid only while req lives,
    // that is, during this call.
    TFileStorage::TAnswer a = m_storage.handle(
        QByteArray::fromStdString(method), schema, name, QString::fromStdString(req.get_param_value("expira")),
        QString::fromStdString(req.get_param_value("assinatura")),
        QByteArray::fromRawData(req.body.data(), qsizetype(req.body.size())), QDateTime::currentSecsSinceEpoch());
    res.status = a.status;
    // A large file is sent from its own buffer rather than copied into the response.
    const size_t size = size_t(a.body->size());
    // httplib asks for the data after this method has returned, in pieces given by offset and
    // length. The lambda therefore keeps its own copy of the pointer a.body, since a itself is
    // gone by then.
    res.set_content_provider(size, a.contentType.toStdString(),
                             [body = a.body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The result of write is passed on so that httplib stops when the
                                 // client has gone away.
                                 return sink.write(body->constData() + offset, length);
                             });
}
