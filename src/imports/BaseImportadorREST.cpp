/*
 * Gives an importer its own REST client and answers that client's request errors by renewing the
 * token and asking for one repeat.
 */
#include "imports/BaseImportadorREST.h"

#include "shell/BaseAutenticacaoREST.h"
#include "shell/RestClientConfigurador.h"

TBaseImportadorREST::TBaseImportadorREST(const TDadosIntegracao& ConfiguracaoIntegracao)
    : TBaseImportador(ConfiguracaoIntegracao),
      FRestClient(TRestClientConfigurador::NovoRestClient(THttpConnectionKind::hctNetHttp))
{
    // The lambda calls a virtual method, so a subclass's override handles the error.
    FRestClient->SetOnError([this](TRestClientZinvo::TErroRequisicao& e) { TratarErroHTTP(e); });
}

TBaseImportadorREST::~TBaseImportadorREST()
{
    // The handler points at this object.
    FRestClient->SetOnError(nullptr);
}

void TBaseImportadorREST::TratarErroHTTP(TRestClientZinvo::TErroRequisicao& Erro)
{
    const int codigo = Erro.Response.StatusCode;
    if (codigo == 407)
        TRestClientConfigurador::OnError(Erro);
    const auto autenticacao = FRestClient->Autenticacao();
    // Tentativa above 0 means the repeat failed too; returning without Repetir prevents an endless
    // renewal.
    if (!autenticacao || !TBaseAutenticacaoREST::FalhaAutenticacao(codigo) || Erro.Tentativa > 0)
        return;
    autenticacao->GerarToken();
    // The rejected token goes with the old headers before the new one is set.
    Erro.Resource.ClearHeaders();
    Erro.Resource.SetHeader("Authorization", autenticacao->Token().Token.toUtf8());
    Erro.Repetir = true;
}
