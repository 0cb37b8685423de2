#pragma once

#include <QString>

class TDmNotificacao;
class TParamManager;

// Once per program version the user gets a news notification pointing to the page of what is
// new; run after the main window is shown.
class TNotificacaoNovidades
{
public:
    TNotificacaoNovidades() = delete;

    static QString ParamUltimaVersaoComNovidades() { return QStringLiteral("UltimaVersaoComNovidades"); }
    static QString ChaveAjuda() { return QStringLiteral("administracao-desktop-novidades-master"); }
    static QString Titulo() { return QStringLiteral("Confira as novidades!"); }
    static QString Descricao()
    {
        return QStringLiteral("Clique aqui para conhecer os novos recursos e melhorias do Zinvo.");
    }

    // Per user, stored on the server, empty by default.
    static void RegistrarParametros(TParamManager& Params);

    // The shared notifications, the process's settings, user and version.
    static void Notificar();
    // Announces the first unseen news, then adds the news notification when Versao (the running
    // version) is newer than the one stored; never for an internal build.
    static void Notificar(TDmNotificacao& Notificacoes, TParamManager& Params, const QString& UsuarioID,
                          const QString& Versao);
};
