/*
 * Fetches the bank catalogue from the billing service when it is first needed and answers later
 * calls from the kept copy.
 */
#include "billing/DadosBancos.h"

#include "billing/ZinvoBancosRESTClient.h"

void TDadosBancos::Carregar()
{
    if (FListaBancos)
        return;
    TZinvoBancosRESTClient client;
    client.SetOnErro(&TZinvoBancosRESTClient::VerificarErros);
    FListaBancos = client.CarregarDadosBancos();
}

// The pointer leads into FListaBancos, so it must not be used after this object is gone.
const TBancoVO* TDadosBancos::ObterDadosDoBanco(const QString& CodigoBanco)
{
    Carregar();
    if (FListaBancos)
        for (const TBancoVO& b : FListaBancos->bancos)
            if (b.codigo == CodigoBanco)
                return &b;
    return nullptr;
}

const TListaBancosVO* TDadosBancos::GetListaBancos()
{
    Carregar();
    return FListaBancos ? &*FListaBancos : nullptr;
}
