#pragma once

#include "shell/BaseAutenticacaoREST.h"
#include "data/SecureString.h"

#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>

// "auth" of the token and magic-link requests.
struct TAuthentication
{
    QString login;
    QString password;
    QString platform;
    nlohmann::ordered_json ToJSON() const;
    ~TAuthentication();
};

// Error answer of the web API: {"error_id", "error", "errors": [...]}.
struct TAPIV1ErrorResponse
{
    QString error_id;
    QString error;
    QStringList errors;
    // Members that are missing or not text stay empty; a body that is not a JSON object gives
    // an empty answer.
    static TAPIV1ErrorResponse FromJSON(const QByteArray& body);
};

enum TMagicLinkTratamentos : unsigned {
    mloRemoverSchemaRedirect = 0x1,
};
using TMagicLinkOpcoes = unsigned;

// The token of the web API, one per process and shared by every resource client, and the
// one-time login link of the web application. Credentials are the logged-in user's of the
// application server: "<user>@<schema>.<login domain>" and the password.
class TZinvoApiAutenticacao : public TBaseAutenticacaoREST
{
public:
    struct TCredenciais
    {
        std::shared_ptr<ISecureString> Usuario;
        std::shared_ptr<ISecureString> Senha;
        QString Schema;
    };
    using TFonteCredenciais = std::function<TCredenciais()>;

    static std::shared_ptr<TZinvoApiAutenticacao> Instance();

    // POST <web>/magic_link; the address that opens the web application logged in on Redirect.
    // With mloRemoverSchemaRedirect the first "/<schema>" path piece is left out of Redirect.
    QString MagicLink(const QString& Redirect, TMagicLinkOpcoes Opcoes = 0);
    TAuthentication GerarCredenciais() const;
    static TAuthentication GerarCredenciais(const TCredenciais& credenciais);

    // Default: the connection registered as IClientConnection.
    void SetFonteCredenciais(TFonteCredenciais fonte);
    // The web application's login domain (deployment setting); from the environment variable
    // ZINVO_WEB_LOGIN_DOMAIN unless set here. Empty: the login is "<user>@<schema>".
    static QString DominioLogin();
    static void SetDominioLogin(const QString& dominio);

    static QString RemoverSchemaRedirect(const QString& redirect, const QString& schema);

protected:
    TToken NovoToken() override;

private:
    TZinvoApiAutenticacao() = default;
    TCredenciais ObterCredenciais() const;
    // Sends the credentials; maps the errors to the user's messages.
    nlohmann::ordered_json PostCredenciais(std::shared_ptr<TRestClientZinvo> cliente, const QString& url,
                                           nlohmann::ordered_json corpo);

    mutable std::mutex FFonteMutex;
    TFonteCredenciais FFonte;
};
