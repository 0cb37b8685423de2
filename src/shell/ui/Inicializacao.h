#pragma once

#include <QString>

#include <functional>

class TClientConnectionRest;
class TFormMain;
class TParamManager;
struct TConfigNotificacoes;

// The program's run after the libraries registered themselves: the session start, the
// environment of the main window (current company, permission sets, modules, the other
// libraries' start-up steps, the session-invalidation callback, the menu categories), the main
// window with the tasks tab, the notification client, the event loop and the notification
// client's stop, whatever ends the loop.
class TInicializacao
{
public:
    TInicializacao() = delete;

    // The deployment's notification server: its address and its "Authorization" value (kept
    // enciphered), local, empty by default; empty: the application server with the session's
    // token. The environment ("NOTIFICATION_SERVER_URL") goes before both.
    static QString ParamEnderecoNotificacoes() { return QStringLiteral("NotificacaoEndereco"); }
    static QString ParamAutorizacaoNotificacoes() { return QStringLiteral("NotificacaoAutorizacao"); }
    static void RegistrarParametros(TParamManager& Params);

    // The program's exit code: 0 also when the login was cancelled or refused (no main window
    // then) or an update was started.
    static int Executar();

    // Where the notifications are polled for the logged-in connection.
    static TConfigNotificacoes ConfigNotificacoes(TClientConnectionRest& Conexao, TParamManager& Params);

    // What a run depends on besides the process's objects (tests).
    struct TAmbiente
    {
        std::function<void(TConfigNotificacoes&)> AjustarNotificacoes;
        // The main window, right after it is shown.
        std::function<void(TFormMain&)> JanelaCriada;
    };
    static void SetAmbiente(TAmbiente Ambiente);

    static QString PermissaoTarefas() { return QStringLiteral("{118573DF-B0F8-4D97-ACDD-0156FE707C5E}"); }
};
