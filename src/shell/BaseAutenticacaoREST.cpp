/*
 * Keeps the current token behind two locks. FGerando lets one generation run at a time, while
 * FMutex guards just the stored token, so readers still get the old one while a new one is being
 * obtained.
 */
#include "shell/BaseAutenticacaoREST.h"

#include "shell/RestClientZinvo.h"
#include "data/SecureString.h"

TBaseAutenticacaoREST::TBaseAutenticacaoREST() = default;

TBaseAutenticacaoREST::~TBaseAutenticacaoREST()
{
    WipeString(FToken.Token);
}

std::shared_ptr<TRestClientZinvo> TBaseAutenticacaoREST::CriarRestClient()
{
    return TRestClientZinvo::NovaInstancia();
}

std::shared_ptr<TRestClientZinvo> TBaseAutenticacaoREST::RestClient()
{
    // Called only while FGerando is held.
    if (!FRestClient)
        FRestClient = CriarRestClient();
    return FRestClient;
}

void TBaseAutenticacaoREST::GerarToken()
{
    std::lock_guard gerando(FGerando);
    // Runs before FMutex is taken; if it throws, the token held stays unchanged. Two simultaneous
    // callers each obtain one, and the later replaces the earlier.
    TToken novo = NovoToken();
    novo.Criacao = QDateTime::currentDateTime();
    std::lock_guard lock(FMutex);
    WipeString(FToken.Token);
    FToken = std::move(novo);
}

TToken TBaseAutenticacaoREST::Token() const
{
    std::lock_guard lock(FMutex);
    return FToken;
}

bool TBaseAutenticacaoREST::TokenInvalido() const
{
    std::lock_guard lock(FMutex);
    return FToken.Token.isEmpty();
}

void TBaseAutenticacaoREST::LimparToken()
{
    std::lock_guard lock(FMutex);
    WipeString(FToken.Token);
    FToken = TToken();
}
