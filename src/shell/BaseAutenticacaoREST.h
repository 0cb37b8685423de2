#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <mutex>

class TRestClientZinvo;

struct TToken
{
    QString UsuarioID;
    QString Nome;
    QString Token; // the whole header value, "Bearer …"
    QDateTime Criacao;
};

// A token source for REST clients. The token is kept until replaced; holders of a REST client
// share one source, from any thread (obtaining a token is serialised).
class TBaseAutenticacaoREST
{
public:
    TBaseAutenticacaoREST();
    virtual ~TBaseAutenticacaoREST();
    TBaseAutenticacaoREST(const TBaseAutenticacaoREST&) = delete;
    TBaseAutenticacaoREST& operator=(const TBaseAutenticacaoREST&) = delete;

    // Obtains a token through NovoToken, keeps it and stamps Criacao.
    void GerarToken();
    TToken Token() const;
    bool TokenInvalido() const;
    // Forgets (and wipes) the token held.
    void LimparToken();
    static bool FalhaAutenticacao(int responseCode) { return responseCode == 401 || responseCode == 403; }

    virtual QString URLAutenticada() { return {}; }

protected:
    virtual TToken NovoToken() { return {}; }
    virtual std::shared_ptr<TRestClientZinvo> CriarRestClient();
    // The client that obtains tokens, made on first use.
    std::shared_ptr<TRestClientZinvo> RestClient();

private:
    mutable std::mutex FMutex;
    std::mutex FGerando;
    TToken FToken;
    std::shared_ptr<TRestClientZinvo> FRestClient;
};
