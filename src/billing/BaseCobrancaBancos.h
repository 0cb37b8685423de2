#pragma once

#include "finance/CobrancaConsts.h"
#include "platform/Currency.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDmBoleto;
class TDmContaCobrancaClient;
class TDmFinanceiro;
class TDmPessoaClient;

// A back-end that builds the boletos of checked entries into the boleto dataset, writing back to
// the entries what it must (number, issued flag). One is made per run for the kind of the run's
// billing accounts (TCobrancaBoleto::ClasseCobranca).
class TBaseCobrancaBancos
{
public:
    TBaseCobrancaBancos(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo, TDmContaCobrancaClient& ContaCobranca,
                        TDmBoleto& Boletos);
    virtual ~TBaseCobrancaBancos();
    TBaseCobrancaBancos(const TBaseCobrancaBancos&) = delete;
    TBaseCobrancaBancos& operator=(const TBaseCobrancaBancos&) = delete;

    // The base opens the payers and beneficiaries and answers false; back-ends call it first.
    virtual bool GerarBoletos(const QStringList& KeyList);
    bool ExistemBoletosEmitidos() const { return FQtBoletosEmitidos > 0; }
    // The boleto's number on the current entry, marked issued (counted when it was not).
    void AtualizarDadosBoletoFinanceiro(const QString& NossoNumero);
    // The current entry's boleto value: its final value while none was set apart for the boleto.
    Currency ValorBoleto() const;

protected:
    // The entries' persons and the holders of their billing accounts.
    void AbrirSacadoCedente(const QStringList& KeyList);

    TDmFinanceiro& FFinanceiro;
    TTipoImpressaoCobranca FTipo;
    TDmContaCobrancaClient& FContaCobranca;
    TDmBoleto& FBoleto;
    // Null when there is no such person.
    std::unique_ptr<TDmPessoaClient> FSacado;
    std::unique_ptr<TDmPessoaClient> FCedente;
    int FQtBoletosEmitidos = 0;
};
