#pragma once

#include "billing/BaseCobrancaRemessaZinvoBancos.h"
#include "billing/RemessaZinvoBancosVO.h"

#include <memory>

class TDmContaCobrancaClient;
class TDmFinanceiro;
class TDmPessoaClient;

// The bank-billing service's remittance request of the open entries (all of the billing account
// client's current record), their payers being open in Sacado. The boleto fee of a first issue is
// charged on the entries, left for the run's save.
class TConfiguradorRemessaZinvoBancos
{
public:
    TConfiguradorRemessaZinvoBancos(TDmFinanceiro& Financeiro, TDmPessoaClient& Sacado, TDmContaCobrancaClient& ContaCobranca);
    ~TConfiguradorRemessaZinvoBancos();

    TRemessaVO ConfigurarRemessa();

    // "baixa" for a pending write-off, "alteracao" for a pending change, else "entrada".
    static QString TipoOcorrencia(int Situacao);

private:
    TDmFinanceiro& FFinanceiro;
    TDmContaCobrancaClient& FContaCobranca;
    TDmPessoaClient& FSacado;
    std::unique_ptr<TDmPessoaClient> FCedente;
};

// The service's remittance with its request and the file written where the user chose: LF line
// ends as CR LF, UTF-8 without byte-order mark.
class TCobrancaRemessaZinvoBancos : public TBaseCobrancaRemessaZinvoBancos
{
public:
    TCobrancaRemessaZinvoBancos(TDmFinanceiro& Financeiro, TDmContaCobrancaClient& ContaCobranca);

    static void SalvarArquivo(const TInformacaoArquivo& Arquivo);
};
