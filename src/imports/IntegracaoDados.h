#pragma once

#include "data/Singleton.h"
#include "imports/DadosIntegracao.h"

// The configuration of one integration merged with the current user's own login for it, read
// from the shared lookups of the configurations and of the user's integration logins.
class TIntegracaoDados : public TSingleton<TIntegracaoDados>
{
    friend class TSingleton<TIntegracaoDados>;

public:
    // "Registro não encontrado: …" for an unknown configuration. URL is the extra field "url_ws",
    // else "url"; Usuario and Senha stay empty when the user has no login for it.
    TDadosIntegracao Configuracao(const QString& IntegracaoID);
    // Whether the user has a login for that configuration (the logins lookup is left on it).
    bool UsuarioIntegracaoConfigurado(const QString& IntegracaoID);

private:
    TIntegracaoDados() = default;
};
