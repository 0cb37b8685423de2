#pragma once

#include "imports/BaseImportador.h"
#include "shell/RestClientZinvo.h"

// An importer over an authenticated REST client of its own, which renews its token once per
// failing request.
class TBaseImportadorREST : public TBaseImportador
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBaseImportadorREST(const TDadosIntegracao& ConfiguracaoIntegracao);
    ~TBaseImportadorREST() override;

    const std::shared_ptr<TRestClientZinvo>& RestClient() const { return FRestClient; }

protected:
    // 401 or 403 with a token source: a new token and the request once more; anything else is
    // left to the caller.
    virtual void TratarErroHTTP(TRestClientZinvo::TErroRequisicao& Erro);

    std::shared_ptr<TRestClientZinvo> FRestClient;
};
