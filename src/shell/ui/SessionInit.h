#pragma once

#include <QString>
#include <functional>

struct TInfoTela;
class TBaseClientConnection;
class TFormLogin;
class TParamManager;

// The session start: from a started program to a logged-in session. It makes sure a server is
// configured, moves a login remembered by the old settings into the credential store, logs in
// with the saved login or through the login dialog (the update check before each attempt), and
// refuses a user who has no company to work in.
//
// The program's start-up calls, in this order: RegistrarParametros and RegistrarClasses during
// initialisation, then Login once; false ends the program (cancelled, refused, or an update was
// started). The connection-error and invalid-session handlers are not installed here: until the
// main window installs them a lost server is an error shown by the loop.
class TSessionInit
{
public:
    TSessionInit() = delete;

    // "LembrarUsuario" and "LembrarSenha" (local, per user, the second encrypted), and the
    // login dialogs' footer and password-page settings.
    static void RegistrarParametros(TParamManager& params);
    // TFormLogin and TFormLoginZinvo in the service registry's class list.
    static void RegistrarClasses();

    // True when a session is open and the program may go on. Uses the connection registered as
    // IClientConnection (Exception when there is none).
    static bool Login();
    // The update dialog (TFormAtualizacao, "Atualização"), modal, downloading from URLDownload.
    static void Update(const QString& URLDownload);

    // What a run depends on besides the connection; the program's own unless set (tests).
    struct TAmbiente
    {
        std::function<QString()> Versao;              // TVersaoUtils::VersaoAtual
        std::function<QString()> LinhaComando;        // TLinhaComando::LinhaComando
        std::function<void(const QString&)> Atualizar; // Update
    };
    static void SetAmbiente(TAmbiente ambiente);

    // The steps, for the start-up and the tests.
    // Moves "LembrarUsuario"/"LembrarSenha" into the credential store when it holds nothing and
    // both are set; both settings are emptied only when the store took them.
    static void MoverLoginAntigo();
    // Whether an update was started (the run then ends): the version is sent to the server; an
    // outdated one runs Atualizar with the download address, unless an internal build was
    // started with "/noupdate".
    static bool AtualizacaoIniciada(TBaseClientConnection& Conexao);
    // False (and the user told why) when no company is available to the user.
    static bool VerificarEmpresas(const QString& Usuario, bool LoginLembrado);
    // The messages of the loop: a refused login, a server that cannot be reached (the error's
    // text as its title, the advice and the help link), a user without companies.
    static TInfoTela InfoLoginRecusado(const QString& Mensagem);
    static TInfoTela InfoSemConexao(const QString& Mensagem);
    static TInfoTela InfoSemEmpresas(const QString& Usuario, bool LoginLembrado);
    // The latest registered login dialog class (TFormLoginZinvo when none is registered).
    static TFormLogin* CriarFormLogin();
    // The server ended the session and the kept password no longer opens one: the user is told
    // and logs in again as the same user, the screens keeping what is not saved. True once logged
    // in; false when the user gave up.
    static bool EntrarNovamente(TBaseClientConnection& Conexao);
    // Installs EntrarNovamente as the connection's answer to an ended session (main window).
    static void OferecerEntrarNovamente(TBaseClientConnection& Conexao);

    static QString ParamLembrarUsuario() { return QStringLiteral("LembrarUsuario"); }
    static QString ParamLembrarSenha() { return QStringLiteral("LembrarSenha"); }
    // The name of the last user who logged in on this computer, kept apart from the credential
    // store so the dialog offers it even when the store cannot keep the password.
    static QString ParamUltimoUsuario() { return QStringLiteral("UltimoUsuario"); }
};
