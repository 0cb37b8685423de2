#pragma once

#include "DataSnapService.h"
#include "EventHub.h"
#include "LoginThrottle.h"
#include "PgPool.h"
#include "ProviderCatalogue.h"
#include "ServerSettings.h"
#include "WebApiService.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace httplib { struct Request; struct Response; }
class THttpServer;

// The local application server: the client's protocol over HTTP on a loopback port, backed by
// PostgreSQL. See docs/protocol.md.
class TLocalServer
{
public:
    // Loads the catalogue, prepares the database and the signing key; throws Exception on failure.
    explicit TLocalServer(TServerSettings settings);
    ~TLocalServer();

    // Binds (port 0: a free one) and serves on a thread of its own; returns the port.
    int start();
    void stop();
    int port() const { return m_port; }
    // Address as "ClientConnection.ini" holds it: host:port.
    QString address() const;

    // Provisioning.
    void createCustomer(const QString& schema);
    QString createUser(const QString& login, const QByteArray& password, const QString& schema, bool fullAccess);
    // The demonstration's users of a schema, all with the given password (TServerDatabase), and
    // the full-access user `login` when given, each on a connection of its own at once.
    void createDemoUsers(const QString& schema, const QByteArray& password, const QString& login = {});
    // createCustomer and then createDemoUsers.
    void createCustomerWithDemoUsers(const QString& schema, const QByteArray& password, const QString& login = {});
    // A session token as Login issues it.
    QByteArray issueToken(const TSession& session) const;

    const TServerSettings& settings() const { return m_settings; }
    const TProviderCatalogue& catalogue() const { return m_catalogue; }
    TEventHub& events() { return m_events; }
    TWebApiService& webApi() { return m_webApi; }
    // The web API's base address, as DataSnap.Get("EnderecoZinvoWeb") answers it.
    QString webApiBase() const;
    // The request sessions' pool (the request role, never the superuser of --db).
    TPgPool& pool() { return m_pool; }

private:
    TServerSettings m_settings;
    TProviderCatalogue m_catalogue;
    TPgPool m_pool;
    TEventHub m_events;
    TDataSnapService m_dataSnap;
    TWebApiService m_webApi;
    TLoginThrottle m_logins;
    std::unique_ptr<THttpServer> m_http;
    std::thread m_thread;
    int m_port = 0;
    bool m_ownWebBase = false;

    void routes();
    std::optional<TSession> authenticate(const httplib::Request& req) const;
    void call(const httplib::Request& req, httplib::Response& res);
    void events(const httplib::Request& req, httplib::Response& res);
    QByteArray login(const QString& user, const QByteArray& password, const QString& address);
    std::optional<TWebUser> checkUser(const QString& user, const QByteArray& password, const QString& address);
    struct TUserRow;
    bool checkThrottled(const QString& who, const QString& address, const QByteArray& password,
                        const std::function<std::optional<QByteArray>(TPgConnection&)>& storedHash);
    std::optional<TUserRow> verifyUser(const QString& user, const QByteArray& password, const QString& address);
    // Login.VerificarSenha: the password of the token's own user.
    bool checkPassword(const TSession& session, const QByteArray& password, const QString& address);
    // Login.AlterarSenha: the token's own user, by the current password; the users register's
    // trigger hashes the new one as for every login and copies it to the directory. The token
    // stays valid.
    void changePassword(const TSession& session, const QByteArray& current, const QByteArray& password,
                        const QString& address);
};
