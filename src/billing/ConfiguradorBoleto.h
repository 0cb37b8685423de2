#pragma once

#include "billing/BoletoZinvoBancosVO.h"

#include <QString>
#include <memory>

class TDmContaCobrancaClient;
class TDmFinanceiro;
class TDmPessoaClient;

// Builds the bank-billing service's request item of the current entry from the entry, its payer
// and its billing account. On a first issue of an unregistered boleto it charges the payer's fee
// (applied) before the item is read.
class TConfiguradorBoleto
{
public:
    // The billing accounts are the shared lookup unless given.
    TConfiguradorBoleto(TDmFinanceiro& Financeiro, TDmPessoaClient& Sacado, TDmContaCobrancaClient* ContaCobranca = nullptr);
    ~TConfiguradorBoleto();

    TBoletoVO ObterBoleto();

private:
    struct TPessoa
    {
        QString Nome, Documento, Endereco;
    };
    // The holder or guarantor of that id, read in its own client (kept for the next entry).
    TPessoa pessoa(std::unique_ptr<TDmPessoaClient>& Cliente, const QString& Id);

    TDmFinanceiro& FFinanceiro;
    TDmContaCobrancaClient& FContaCobranca;
    TDmPessoaClient& FSacado;
    std::unique_ptr<TDmPessoaClient> FTitular;
    std::unique_ptr<TDmPessoaClient> FAvalista;
};
