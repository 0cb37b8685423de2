#pragma once

#include "platform/HttpClient.h"

// Prepares plain HTTP clients (downloads) with the system's proxy and the proxy's credentials.
// TLS 1.2 or newer with verification and redirects are the client's own behaviour.
class TIdHTTPConfigurador
{
public:
    TIdHTTPConfigurador() = delete;

    static void Configurar(THttpClientConfig& Config);
};
