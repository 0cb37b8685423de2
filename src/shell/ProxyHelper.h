#pragma once

#include <QString>

struct TProxyInfo
{
    bool Ativo = false;
    QString Servidor;  // "host:port", or per protocol "http=host:port;https=host:port"
    QString Override;  // hosts that bypass the proxy
    QString ServidorHTTP;
    int PortaHTTP = 0;
    QString Usuario;
    QString Senha;
};

// The system's proxy as the user configured it: the environment (https_proxy, http_proxy,
// no_proxy, either case) first, else the desktop's settings (GNOME, then KDE). Only the proxy's
// user and password are the program's own settings ("ProxyUsuario", "ProxySenha").
class TProxyHelper
{
public:
    TProxyHelper() = delete;

    static void InformacoesProxy(TProxyInfo& info);

    // What the system holds: active flag, server text and bypass list, in TProxyInfo's form.
    struct TProxySistema
    {
        bool Ativo = false;
        QString Servidor;
        QString Override;
    };
    static TProxySistema LerProxySistema();
    static TProxySistema LerProxyAmbiente();

    // The HTTP proxy's host and port out of a server text (0 for a port that is not a number).
    static void InterpretarServidor(const QString& servidor, QString& host, int& porta);
    // Fills info from a system reading, with user and password from the given values.
    static void Preencher(const TProxySistema& sistema, const QString& usuario, const QString& senha, TProxyInfo& info);
};
