#include "billing/FaturaClienteDataClient.h"

TDmFaturaClienteClient::TDmFaturaClienteClient(QObject* owner) : TCustomDM(owner) {}

TDmFaturaClienteClient::~TDmFaturaClienteClient() = default;

TCategoriasConfig TDmFaturaClienteClient::Configuracao()
{
    return TCategoriasConfig::Criar("CategoriaPagamentoCliente", "CategoriaFinanceiroPadrao", "CategoriaReembolso",
                                    "CategoriaReembolsoCliReceber", "cliente");
}

void TDmFaturaClienteClient::Registrar(TParamManager& Params)
{
    TCategoriasConfig::RegistrarParametros(Params, {"CategoriaFinanceiroPadrao", "CategoriaPagamentoCliente",
                                                    "CategoriaReembolso", "CategoriaReembolsoCliReceber",
                                                    "CategoriaPadraoLeiKandir"});
}
