#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDmContaCobrancaClient;
class TDmFinanceiro;
class TDmPessoaClient;

// One remittance run over the entries open in a finance data module: they are checked, given the
// chosen billing account (saved at once), and the account's back-end writes the bank's file into
// the chosen folder.
class TBaseGerarRemessa
{
public:
    using TOnGerarRemessa = std::function<void()>;

    explicit TBaseGerarRemessa(TDmFinanceiro& Financeiro);
    virtual ~TBaseGerarRemessa();
    TBaseGerarRemessa(const TBaseGerarRemessa&) = delete;
    TBaseGerarRemessa& operator=(const TBaseGerarRemessa&) = delete;

    void Gerar(const QString& ContaCobrancaID, const QString& Diretorio);
    QString MensagemResultado() const { return FResultado.join(u"\r\n"); }

    TOnGerarRemessa OnGerarRemessaUsandoZinvoBancos;
    TOnGerarRemessa OnGerarRemessaUsandoCobreBem;

protected:
    TDmFinanceiro& FFinanceiro;
    std::unique_ptr<TDmPessoaClient> FPessoa;
    std::unique_ptr<TDmContaCobrancaClient> FContaCobranca;
    QString FContaCobrancaID;
    QString FDiretorio;
    QStringList FResultado;

private:
    void validarTitulos();
    void definirContaCobranca();
};

// The run with its two back-ends: the boleto engine for "cobre_bem" accounts, the bank-billing
// service for the others.
class TGerarRemessa : public TBaseGerarRemessa
{
public:
    explicit TGerarRemessa(TDmFinanceiro& Financeiro);
};
