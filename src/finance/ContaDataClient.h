#pragma once

#include "data/CustomDataModule.h"
#include "finance/TipoConta.h"
#include "shell/ContasLookupIntf.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class TDataSet;
class TDmContaCobrancaClient;
class TDmContaPorEmpresaClient;
class TDmContaPorUsuarioClient;
class TField;

// The agency's finance accounts: current, credit-card, cash and cheque accounts with their bank
// data, the companies where each may be used and the billing accounts of current accounts.
//
// As the shared accounts lookup it serves clones only (TDmConta::Clonar): each consumer filters
// its own clone to a company or some companies and reads the per-kind lookups and the boleto
// lookup built from that view. cdsConta is the record of the account editor.
class TDmConta : public TCustomDM, public IContasLookup
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDConta = "{AB65687F-E64E-406C-946F-EC3F9D922861}";

    Q_INVOKABLE explicit TDmConta(QObject* owner = nullptr);
    ~TDmConta() override;

    // A clone of the shared lookup with its per-kind and boleto lookups built (unfiltered).
    static TDmConta* Clonar(QObject* AOwner);

    // --- lookups over cdsContaLookup's current view (the dataset's not-found error for an
    // absent id unless said otherwise) ---------------------------------------------------------
    QString Descricao(const QString& ContaID);
    QString ObterMoedaCodigo(const QString& ContaID);
    // An absent id raises EValidationError "A conta selecionada está inativa ou não está
    // disponível para esta empresa."; a code of no kind raises "Tipo de conta inválido: %s".
    TTipoConta GetTipoConta(const QString& ContaID);
    // The field's old value names a credit-card account and its new value another kind.
    bool ContaAlteradaDeCartaoParaOutroTipo(TField* Field);
    bool ContaDisponivelParaEmpresa(const QString& ContaID, const QString& EmpresaID);
    // The number of the account's bank; empty for an account without a bank.
    QString BancoNumero(const QString& ContaID);
    int DiaFechamentoFatura(const QString& ContaCartaoID);
    int DiaVencimentoFatura(const QString& ContaCartaoID);
    // Whether some billing account can issue boletos for the company (a fresh clone), or for
    // this module's current filter.
    static bool PossuiContaBoleto(const QString& EmpresaID);
    bool PossuiContaBoleto();
    // Deposit instructions of a current account, lines joined by CR LF (a fresh clone); empty
    // for an empty id, an account not in the lookup or one of another kind.
    static QString DadosParaDeposito(const QString& ContaID);
    // The same from this module's lookup.
    QString DadosParaDepositoLookup(const QString& ContaID);

    // --- filters (each rebuilds the per-kind lookups and the boleto lookup) ---------------------
    // The accounts of one company (a blank id: the accounts of no company).
    void FiltrarContasEmpresa(const QString& EmpresaID);
    // The same, unless the lookups are still as the last FiltrarContasEmpresa of that company
    // left them: neither they nor what they are built from changed since (cursor moves aside).
    void FiltrarContasEmpresaSeAlterado(const QString& EmpresaID);
    // The accounts of any of the companies, each once.
    void FiltrarContasEmpresas(const QStringList& Empresas) override;
    // The accounts available in every one of the companies, each once; none raises
    // EValidationError and leaves the lookup unfiltered.
    void FiltrarContasCompartilhadas(const QStringList& Empresas);
    // The company's accounts, the boleto lookup kept to billing accounts that issue without
    // registration.
    void FiltrarContasEmissaoBoletoSemRegistro(const QString& EmpresaID);
    void ConfigurarLookupsTiposConta(const QString& EmpresaID);
    // Appends the current billing account of ContaCobranca to cdsContaBoleto.
    void AdicionarDadosContaCobrancaAoLookupBoletos(TDmContaCobrancaClient& ContaCobranca);

    // --- editing --------------------------------------------------------------------------------
    void AbrirEmpresas(const QString& ContaID);
    QStringList FiltrarEmpresasPorConta(const QString& ContaID);
    // Fetches a credit-card account into cdsConta and checks that it names the company of its
    // invoices.
    void AbrirContaCartaoCredito(const QString& ContaID);
    bool Ativa();
    bool SaldoInicialAlterado();
    // cdsConta with its billing accounts and the account's companies, in one call.
    int ApplyUpdates(int MaxErrors);

    // --- hooks ----------------------------------------------------------------------------------
    void CompanyChanged(bool& Destroy) override;
    void OpenLookups() override;
    // Adds conditions of its own while filtering for one company.
    virtual void FiltrarTiposContaEmpresa(const QString& EmpresaID);
    // Accounts hold the national currency.
    virtual bool MultiplasMoedas();

    TQueryDataSet* cdsContaLookup() const override { return FCdsContaLookup; }
    TDmContaCobrancaClient* Cobranca() const { return FCobranca; }
    TDmContaPorEmpresaClient* ContaPorEmpresa() const { return FContaPorEmpresa; }
    TDmContaPorUsuarioClient* ContaPorUsuario() const { return FContaPorUsuario; }
    // The boleto lookup includes fintech billing accounts.
    bool AdicionarFintechs = true;

    // The account record.
    TQueryDataSet* cdsConta = nullptr;
    TField *CONTA_ID, *DESCRICAO, *TIPO, *ATIVA, *BANCO_ID, *BANCO_NUMERO, *BANCO_NOME, *AGENCIA, *AGENCIA_DIGITO,
        *NUMERO, *DIGITO, *OPERACAO_CAIXA, *TITULAR_ID, *TITULAR_NOME, *TITULAR_RAZAO, *VENCIMENTO_FATURA,
        *FECHAMENTO_FATURA, *OPERADORA_CARTAO_ID, *OPERADORA_CARTAO, *EMPRESA_CARTAO_ID, *FECHAMENTO_CAIXA,
        *SALDO_INICIAL, *MOEDA, *MOEDA_DESCRICAO, *SEQUENCE, *PROXIMO_BOLETO;

    // A row per account and company.
    TQueryDataSet* FCdsContaLookup = nullptr;
    TField *LOOKUP_CONTA_ID, *LOOKUP_EMPRESA_ID, *LOOKUP_DESCRICAO, *LOOKUP_TIPO, *LOOKUP_MOEDA, *LOOKUP_BANCO_ID,
        *LOOKUP_VENCIMENTO_FATURA, *LOOKUP_FECHAMENTO_FATURA;

    TQueryDataSet* cdsBanco = nullptr;
    TField *BANCO_BANCO_ID, *BANCO_NUMERO_BANCO, *BANCO_NOME_BANCO;

    // Clones of the lookup by kind, and the billing accounts that can issue boletos.
    TQueryDataSet *cdsContaCorrente = nullptr, *cdsContaCaixa = nullptr, *cdsContaCartao = nullptr,
                  *cdsContaCorrenteCaixa = nullptr;
    TQueryDataSet* cdsContaBoleto = nullptr;
    TField *BOLETO_CONTA_ID, *BOLETO_DESCRICAO, *BOLETO_TIPO, *BOLETO_CONTA_COBRANCA_ID, *BOLETO_REGISTRADA,
        *BOLETO_PERMITE_EMISSAO_SEM_REGISTRO;

private:
    struct TPorTipo
    {
        TQueryDataSet* ds;
        TField* tipo;
        QStringList codigos;
    };
    TQueryDataSet* criarPorTipo(const QString& nome, bool cartao);
    void limparFiltro();
    void filtrarPorUsuario();
    // Each account of the lookup's view with the company of its first row there.
    QHash<QString, QString> primeiraEmpresaDaVisao();
    // The kind lookups and the boleto lookup of the accounts of the pairs (account, company).
    void configurarLookupsDosPares(const QHash<QString, QString>& Pares);
    void validarAntesDeGravar();
    // Refuses deleting or deactivating an account a default receiving setting names.
    void validarContaPadrao(const QString& ContaID);
    void filtrarPorPares(QHash<QString, QString> Pares);
    // The step with the lookup's controls off, on again whatever happens.
    void semControles(const std::function<void()>& Passo);
    // What the last FiltrarContasEmpresa read, kept while every dataset it read or built stays
    // unchanged: any event of theirs but a cursor move makes it stale.
    struct TFiltroEmpresa
    {
        bool intacto = false;
        QString empresa;
        bool fintechs = true;
        bool restrito = false;
        const TDataSet* cobrancas = nullptr;
    };
    void marcarFiltroEmpresa(const QString& EmpresaID);
    bool filtroEmpresaIntacto(const QString& EmpresaID);
    void observar(TDataSet& DataSet);
    TFiltroEmpresa FFiltro;
    std::vector<std::pair<TDataSet*, int>> FObservados;

    TDmContaCobrancaClient* FCobranca = nullptr;
    TDmContaPorEmpresaClient* FContaPorEmpresa = nullptr;
    TDmContaPorUsuarioClient* FContaPorUsuario = nullptr;
    // (account, company) of the one row each account shows with after FiltrarContasEmpresas.
    QHash<QString, QString> FContaEmpresaList;
    std::vector<TPorTipo> FPorTipo;
};
