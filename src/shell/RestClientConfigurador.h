#pragma once

#include "shell/RestClientZinvo.h"

enum class THttpConnectionKind { hctNetHttp };

// Prepares REST clients of the web API: time-outs (connect 60 s, send and receive 300 s), the
// system's proxy with the program's proxy credentials, and the proxy error message.
class TRestClientConfigurador
{
public:
    TRestClientConfigurador() = delete;

    static std::shared_ptr<TRestClientZinvo> NovoRestClient(THttpConnectionKind kind = THttpConnectionKind::hctNetHttp);
    // 407 raises EValidationError with the proxy message; any other error is left as it is.
    static void OnError(TRestClientZinvo::TErroRequisicao& erro);
    static QString MensagemErroProxy();
};
