/*
 * Copies the system's proxy settings into a client configuration, and leaves that configuration
 * untouched when no proxy is active.
 */
#include "shell/IdHTTPConfigurador.h"

#include "shell/ProxyHelper.h"

void TIdHTTPConfigurador::Configurar(THttpClientConfig& Config)
{
    TProxyInfo proxy;
    TProxyHelper::InformacoesProxy(proxy);
    if (!proxy.Ativo)
        return;
    Config.proxyHost = proxy.ServidorHTTP;
    Config.proxyPort = proxy.PortaHTTP;
    Config.noProxy = proxy.Override;
    Config.proxyUser = proxy.Usuario;
    Config.proxyPassword = proxy.Senha;
}
