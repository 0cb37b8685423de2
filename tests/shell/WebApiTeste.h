#pragma once

#include "LocalTestServer.h"

#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

// The local server's web API with its state, address and token forgotten, as in a new run; and
// its token and addresses forgotten again at the end.
inline void reiniciarWebApiTeste()
{
    LocalTestServer::instance().server().webApi().reset();
    TZinvoWeb::SetFonteEndereco(nullptr);
    TZinvoApiAutenticacao::Instance()->SetFonteCredenciais(nullptr);
    TZinvoApiAutenticacao::Instance()->LimparToken();
    TZinvoApiAutenticacao::SetDominioLogin(QStringLiteral("web.zinvo.test"));
}
inline void encerrarWebApiTeste()
{
    TZinvoApiAutenticacao::Instance()->LimparToken();
    TZinvoWeb::LimparCache();
}
