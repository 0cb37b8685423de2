/*
 * Builds clients with time-outs, an error handler and, when one is active, the system's proxy.
 * While the handler set here is in place, the client's default one does not run, so 401 and 403
 * bring no new token.
 */
#include "shell/RestClientConfigurador.h"

#include "data/ValidationError.h"
#include "shell/ProxyHelper.h"
#include "data/SecureString.h"

using namespace Qt::StringLiterals;

QString TRestClientConfigurador::MensagemErroProxy()
{
    return u"Falha na autenticação do proxy.|Certifique-se que as configurações de usuário e senha do proxy estão "
           u"corretas nas configurações do sistema.\r\nSe o problema persistir, contate nossa equipe de suporte"_s;
}

std::shared_ptr<TRestClientZinvo> TRestClientConfigurador::NovoRestClient(THttpConnectionKind)
{
    auto client = TRestClientZinvo::NovaInstancia();
    client->SetOnError(&TRestClientConfigurador::OnError);
    client->ConnectTimeout = 60000;
    client->SendTimeout = 300000;
    client->ReceiveTimeout = 300000;
    TProxyInfo proxy;
    TProxyHelper::InformacoesProxy(proxy);
    // Without an active proxy the client's proxy host stays empty, and Transporte then leaves out
    // all proxy settings.
    if (proxy.Ativo)
        client->SetProxy(proxy.ServidorHTTP, proxy.PortaHTTP, proxy.Override, proxy.Usuario, proxy.Senha);
    WipeString(proxy.Senha);
    return client;
}

void TRestClientConfigurador::OnError(TRestClientZinvo::TErroRequisicao& erro)
{
    // For other codes Repetir and Ignorar stay false, so Executar raises ERestHttpError.
    if (erro.Response.StatusCode == 407)
        throw EValidationError(MensagemErroProxy());
}
