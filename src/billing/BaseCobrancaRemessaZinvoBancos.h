#pragma once

#include "billing/RemessaZinvoBancosVO.h"

#include <QString>
#include <functional>
#include <memory>

#include <QStringList>
class TDmContaCobrancaClient;
class TDmFinanceiro;
class TDmPessoaClient;
class TZinvoBancosRESTClient;
struct TErroZinvoBancos;

// A remittance file to save: its folder, name and content.
struct TInformacaoArquivo
{
    QString Diretorio;
    QString Nome;
    QString Conteudo;
};

// The bank service's remittance run over the open entries of one billing account (the account
// client's current record): the service builds the file and numbers the boletos; the numbers,
// the entries' new state and the account's next remittance number are saved in one apply, and
// only then is the file written. Any failure drops the account's pending change.
class TBaseCobrancaRemessaZinvoBancos
{
public:
    TBaseCobrancaRemessaZinvoBancos(TDmFinanceiro& Financeiro, TDmContaCobrancaClient& ContaCobranca);
    virtual ~TBaseCobrancaRemessaZinvoBancos();
    TBaseCobrancaRemessaZinvoBancos(const TBaseCobrancaRemessaZinvoBancos&) = delete;
    TBaseCobrancaRemessaZinvoBancos& operator=(const TBaseCobrancaRemessaZinvoBancos&) = delete;

    // Resultado gets the three lines of the result; it is left alone when the entries could not
    // be saved.
    void GerarRemessa(const QString& Diretorio, TDmPessoaClient& Sacado, QStringList& Resultado);

    std::function<void(const TInformacaoArquivo&)> FOnSalvarArquivoRemessa;
    std::function<TRemessaVO(TDmPessoaClient& Sacado)> FOnConfigurarRemessa;

    // The usage event of a generated remittance (event, description, amount, details); the
    // process's tracker unless set.
    static inline std::function<void(const QString&, const QString&, int, const QString&)> OnTrackEvent;
    // "Remessa Gerada" of that back-end with the number of titles.
    static void RegistrarRemessaGerada(const QString& Descricao, int Quantidade);
    // The service's file name as a base name only; "Nome de arquivo de remessa inválido: %s" for
    // an empty one, one with a path separator or "..".
    static QString NomeArquivoRemessa(const QString& Nome);

protected:
    TZinvoBancosRESTClient& RESTClient() { return *FZinvoBancosRESTClient; }

    TDmFinanceiro& FFinanceiro;
    TDmContaCobrancaClient& FContaCobranca;

private:
    void tratarErro(const TErroZinvoBancos& Erro);
    // Stands on the entry of that slip number; false when there is none.
    bool localizarBoleto(qint64 Numero);

    std::unique_ptr<TZinvoBancosRESTClient> FZinvoBancosRESTClient;
};
