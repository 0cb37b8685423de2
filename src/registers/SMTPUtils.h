#pragma once

#include <QString>

class TClienteSMTP;
class TParamManager;

// The SMTP settings of the company and the user's own ones, and how a client is prepared and
// connected from them. The personal server wins when its host is filled; the credentials follow
// the personal login when it is filled, except that a personal server is never given the
// company's password.
class TSMTPUtils
{
public:
    TSMTPUtils() = delete;

    static inline const QString ParamHost = QStringLiteral("SMTP_HOST");
    static inline const QString ParamAut = QStringLiteral("SMTP_AUT");
    static inline const QString ParamUsuario = QStringLiteral("SMTP_USUARIO");
    static inline const QString ParamSenha = QStringLiteral("SMTP_SENHA");
    static inline const QString ParamPorta = QStringLiteral("SMTP_PORTA");
    static inline const QString ParamRemetente = QStringLiteral("SMTP_REMETENTE");
    static inline const QString ParamRemetenteNome = QStringLiteral("SMTP_REMETENTE_NOME");
    static inline const QString ParamSSL = QStringLiteral("SMTP_SSL");
    static inline const QString ParamHostUsuario = QStringLiteral("SMTP_HOST_USUARIO");
    static inline const QString ParamAutUsuario = QStringLiteral("SMTP_AUT_USUARIO");
    static inline const QString ParamUsuarioUsuario = QStringLiteral("SMTP_USUARIO_USUARIO");
    static inline const QString ParamSenhaUsuario = QStringLiteral("SMTP_SENHA_USUARIO");
    static inline const QString ParamPortaUsuario = QStringLiteral("SMTP_PORTA_USUARIO");
    static inline const QString ParamRemetenteUsuario = QStringLiteral("SMTP_REMETENTE_USUARIO");
    static inline const QString ParamRemetenteNomeUsuario = QStringLiteral("SMTP_REMETENTE_NOME_USUARIO");
    static inline const QString ParamSSLUsuario = QStringLiteral("SMTP_SSL_USUARIO");
    static inline const QString ParamAssinaturaEmail = QStringLiteral("AssinaturaEmail");

    static inline const QString MsgUsuarioNaoEspecificado =
        QStringLiteral("Usuário para envio de e-mail não especificado.");
    static inline const QString MsgNaoAutenticou = QStringLiteral(
        "Não foi possível autenticar com o servidor. Verifique se o servidor requer conexão segura (SSL).");
    static inline const QString MsgUsuarioSenhaInvalidos = QStringLiteral("Usuário e/ou senha inválidos.");

    // The 17 settings in the server's store (the two passwords encrypted); once, at start-up; a
    // name already registered is left as it is.
    static void RegistrarParametros(TParamManager& Params);

    // Host, port, TLS, authentication and credentials of a fresh client from the settings.
    static void Configurar(TClienteSMTP& SMTP);
    static void Configurar(TClienteSMTP& SMTP, const TParamManager& Params);
    // Connects and, when authentication is on, logs in: AUTH LOGIN, then PLAIN when the server
    // offers it. EErroAoConectarSMTP for a missing user and a refused login; transport failures
    // pass as the client's ESMTPErro.
    static void Conectar(TClienteSMTP& SMTP);

    static QString ObterEnderecoRemetente();
    static QString ObterEnderecoRemetente(const TParamManager& Params);
    static QString ObterNomeRemetente();
    static QString ObterNomeRemetente(const TParamManager& Params);

    // Loopback addresses, which an unencrypted login may reach without a warning.
    static bool HostLocal(const QString& Host);
};
