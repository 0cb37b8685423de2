#pragma once

#include "FileStorage.h"
#include "InvoiceItems.h"
#include "ServerSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace httplib { struct Request; struct Response; }

struct TWebUser
{
    QString userId;
    QString schema;
    QString login;
    // Full-access users may end other users' web sessions.
    bool fullAccess = false;
};

// The web API the client reaches at "<server>/web": tokens, one-time login links, e-mail capture
// (kept, never sent), configuration defaults and a generic JSON store of resources per customer
// schema, kept in memory for the server's run. See docs/protocol.md, "Web API".
class TWebApiService
{
public:
    // What the in-memory store keeps per schema, and how many process ends are kept.
    static constexpr size_t StoreMaxItems = 20000;
    static constexpr qint64 StoreMaxBytes = 64ll << 20;
    static constexpr size_t ProcessesKept = 1000;
    static constexpr size_t EmailsKept = 1000;
    static constexpr size_t UploadsKeptPerUser = 1000;
    using TCheckUser =
        std::function<std::optional<TWebUser>(const QString& login, const QByteArray& password, const QString& address)>;
    // The custom-field definitions of a schema ("custom_fields"), of one module or (empty) all.
    using TCustomFieldsSource = std::function<nlohmann::ordered_json(const QString& schema, const QString& moduleId)>;

    TWebApiService(const TServerSettings& settings, TCheckUser checkUser);

    // A request under the prefix; path is what follows "/web/" (decoded).
    void handle(const std::string& method, const std::string& path, const httplib::Request& req, httplib::Response& res);

    void setCustomFieldsSource(TCustomFieldsSource source) { m_customFields = std::move(source); }
    // Whether the user holds the right (a permission id), judged in the user's schema.
    using TRightCheck = std::function<bool(const TWebUser& user, const QString& right)>;
    void setRightCheck(TRightCheck check) { m_holds = std::move(check); }
    // Whether a stored file (its name in the storage) is one of the schema's attachments.
    using TAttachmentCheck = std::function<bool(const QString& schema, const QString& name)>;
    void setAttachmentCheck(TAttachmentCheck check) { m_isAttachment = std::move(check); }
    // Whether a company (its key) is one of the schema's, for the gateway's company refresh.
    using TCompanyCheck = std::function<bool(const QString& schema, const QString& companyId)>;
    void setCompanyCheck(TCompanyCheck check) { m_isCompany = std::move(check); }
    // The collections of the generic store: the client's mirrors of entries, sales, sale lines and
    // supplier items. Any other name is unknown.
    static bool storedCollection(const QString& name);
    // Writes the one-off invoice of "POST api/v1/invoices" and answers its key; throws
    // TInvoiceProcess::TFailure when the process is to end with "error".
    using TInvoiceWriter = std::function<QString(const TWebUser& user, const nlohmann::ordered_json& body)>;
    void setInvoiceWriter(TInvoiceWriter writer) { m_invoiceWriter = std::move(writer); }
    // The invoice-item operations (TInvoiceItems): the answer, or the end of a process; throws
    // TInvoiceProcess::TFailure to refuse (a process then ends with "error").
    using TInvoiceItemsHandler = std::function<nlohmann::ordered_json(const TInvoiceCall& call)>;
    void setInvoiceItemsHandler(TInvoiceItemsHandler handler) { m_invoiceItems = std::move(handler); }
    // The imported-sales operations (TImportedSales): a refresh answers {"end", "info"}; throws
    // TInvoiceProcess::TFailure to refuse.
    void setImportedSalesHandler(TInvoiceItemsHandler handler) { m_importedSales = std::move(handler); }

    // --- test mode only (Exception otherwise) --------------------------------------------------
    // The next `count` requests whose path contains `pathContains` answer `status` with `body`.
    void failNext(int status, int count, const QString& pathContains = {}, const QByteArray& body = {});
    // Requests seen, as "<METHOD> <path>" (path as after "/web/"): the latest 10 000, with at
    // most 64 MiB of bodies.
    QStringList requests() const;
    int requestCount(const QString& method, const QString& pathContains) const;
    // Bodies of the requests seen whose path (as in requests()) starts with "<method> " and
    // contains pathContains, in arrival order; those of credentials are not kept.
    QList<QByteArray> requestBodies(const QString& method, const QString& pathContains) const;
    QList<nlohmann::ordered_json> sentEmails(const QString& schema) const;
    // Processes started from then on answer "processing" to that many polls before their end
    // (0 after reset); their start answers ask for a poll every intervalMs milliseconds.
    void setProcessPolls(int polls, int intervalMs = 1);
    // The next process started ends with that answer instead of its own (e.g. "error", "not_found").
    void setNextProcessEnd(const nlohmann::ordered_json& end);
    // Forgets requests, failures, resources, e-mails, links and processes.
    void reset();
    // Test mode: the integration catalogue "imported_sales/metadata" answers (null: an empty one).
    void setCatalogo(const nlohmann::ordered_json& catalogo);

private:
    struct TFailure
    {
        int status;
        int count;
        QString pathContains;
        QByteArray body;
    };
    // A web-API process: the end it answers once its polls of "processing" are spent.
    struct TProcess
    {
        QString schema;
        int pollsLeft = 0;
        nlohmann::ordered_json end;
        nlohmann::ordered_json info; // "async_process_info/<id>"
    };
    struct TLink
    {
        QString schema;
        QString redirect;
        qint64 expires;
    };

    std::optional<TWebUser> checkAuth(const nlohmann::ordered_json& body, const QString& address) const;
    std::optional<TWebUser> bearer(const httplib::Request& req) const;
    qint64 sessionGeneration(const QString& schema, const QString& userId) const;
    void authToken(const nlohmann::ordered_json& body, const QString& address, httplib::Response& res);
    void magicLink(const nlohmann::ordered_json& body, const QString& address, httplib::Response& res);
    void openLink(const QString& code, httplib::Response& res);
    void resource(const std::string& method, const QStringList& segments, const httplib::Request& req,
                  const nlohmann::ordered_json& body, const TWebUser& user, httplib::Response& res);
    void requireTestMode() const;
    void startInvoice(const httplib::Request& req, const nlohmann::ordered_json& body, const TWebUser& user,
                      httplib::Response& res);
    // Runs the process at once and answers 202 with its address ("<resource>/<id>"); the polls
    // tell its end later. info, when given, is filled by run: the process information.
    void startProcess(const httplib::Request& req, const TWebUser& user, httplib::Response& res,
                      const std::function<nlohmann::ordered_json()>& run, const char* resource = "processes",
                      const nlohmann::ordered_json* info = nullptr);
    void importedSales(const std::string& method, const QStringList& segments, const httplib::Request& req,
                       const nlohmann::ordered_json& body, const TWebUser& user, httplib::Response& res);
    void invoiceItems(const std::string& method, const QStringList& segments, const httplib::Request& req,
                      const nlohmann::ordered_json& body, const TWebUser& user, httplib::Response& res);
    void process(const QString& id, const TWebUser& user, httplib::Response& res, bool info = false);
    // "bancos/dados_bancos": the bank-billing service's catalogue (webapi/dados_bancos.json).
    void dadosBancos(const std::string& method, httplib::Response& res) const;
    // "file": upload slots and download addresses of the storage.
    void file(const std::string& method, const httplib::Request& req, const nlohmann::ordered_json& body,
              const TWebUser& user, httplib::Response& res);
    void storage(const std::string& method, const QStringList& segments, const httplib::Request& req,
                 httplib::Response& res);

    const TServerSettings& m_settings;
    TCheckUser m_checkUser;
    TFileStorage m_storage;
    TCustomFieldsSource m_customFields;
    TRightCheck m_holds;
    TAttachmentCheck m_isAttachment;
    TCompanyCheck m_isCompany;
    TInvoiceWriter m_invoiceWriter;
    TInvoiceItemsHandler m_invoiceItems;
    TInvoiceItemsHandler m_importedSales;
    mutable std::mutex m_mutex;
    nlohmann::ordered_json m_catalogo; // test mode: the integration catalogue served
    // Test mode only, and only the latest ones: the request log and its bodies.
    QStringList m_requests;
    QList<QByteArray> m_bodies; // beside m_requests
    qint64 m_bodyBytes = 0;
    std::deque<TFailure> m_failures;
    // schema → resource path → value
    std::map<QString, std::map<QString, nlohmann::ordered_json>> m_store;
    std::map<QString, qint64> m_storeBytes; // schema → its resources' keys and JSON text, in bytes
    std::deque<QString> m_processOrder;     // process ids, oldest first
    std::map<QString, QList<nlohmann::ordered_json>> m_emails;
    std::map<QString, qint64> m_emailBytes; // beside m_emails
    std::map<QString, qint64> m_emailCount; // e-mails ever stored per schema: their ids
    std::map<QString, TLink> m_links;
    // schema + "/" + user id → the latest names of the upload slots handed to that user, so that
    // he reads back an attachment he has not saved yet.
    std::map<QString, std::deque<QString>> m_uploads;
    // schema + "/" + user id → generation of the user's web tokens; "sessions/<id>" raises it, so
    // every token issued before no longer passes.
    std::map<QString, qint64> m_sessionGenerations;
    qint64 m_nextId = 1;
    std::map<QString, TProcess> m_processes;
    qint64 m_nextProcess = 1;
    int m_processPolls = 0;
    int m_processInterval = 1;
    std::deque<nlohmann::ordered_json> m_nextEnds;
};
