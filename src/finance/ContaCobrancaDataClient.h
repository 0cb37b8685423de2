#pragma once

#include "data/CustomDataModule.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaConsts.h"

#include <QList>
#include <QStringList>

class TField;

// One wallet the bank-billing service offers for a bank.
struct TCarteira
{
    QString Codigo;
    QString Descricao;
    bool Registrada = false;
};

// The billing accounts (provider "dspContaCobranca"): how a current account issues boletos. One
// instance is the shared lookup of every billing account; the accounts module owns another as
// the detail of the account it edits.
class TDmContaCobrancaClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmContaCobrancaClient(QObject* owner = nullptr);

    void OpenLookups() override;

    // --- one billing account by id (the dataset's not-found error for an unknown id) ---------
    QString ContaID(const QString& ContaCobrancaID);
    // The name of its account.
    QString Descricao(const QString& ContaCobrancaID);
    // Unregistered accounts always may; registered ones when they allow it.
    bool PermiteEmissaoSemRegistro(const QString& ContaCobrancaID);
    TTipoCobranca TipoCobranca(const QString& ContaCobrancaID);
    // The state of a new boleto of the account.
    TCobrancaSituacao SituacaoPadraoCobranca(const QString& ContaCobrancaID);

    // --- the current record --------------------------------------------------------------------
    // "<account> <bank number><suffix>", " (Inativa)" appended for an inactive one.
    QString Descricao();
    TCobrancaSituacao SituacaoPadraoRegistro();
    // "pjbank" and "cobre_bem" by their codes; any other code is the bank service.
    TContaCobrancaTipo Tipo();
    bool IsCobreBem();
    bool IsZinvoBancos();
    bool IsFintech();
    bool BancoCobraTaxaPorBoleto();
    bool TaxaDeCobrancaConfiguradaEmCobrancaRegistrada();

    TField* BancoIDField() const { return FBancoIDField; }
    void setBancoIDField(TField* v) { FBancoIDField = v; }

    // --- the bank-billing service's options for the owning account's bank ----------------------
    // Asked of a fresh catalogue only when the bank differs from the last load's; a bank the
    // service does not know leaves every list empty.
    void CarregarDadosBancos();
    bool EmissaoBoletosDisponivelParaBanco();
    const QList<TCarteira>& Carteiras();
    QStringList Remessas();
    QStringList Retornos();
    QStringList OutrasConfiguracoes();

    TQueryDataSet* cds = nullptr;
    TField *CONTA_COBRANCA_ID, *CONTA_ID, *TIPO, *ATIVA, *CARTEIRA, *REGISTRADA, *PERMITE_EMISSAO_SEM_REGISTRO,
        *CEDENTE_CODIGO, *CODIGO_CEB, *CONVENIO, *VARIACAO, *MODALIDADE, *ESPECIE_DOCUMENTO, *ACEITE, *ULTIMA_REMESSA,
        *LAYOUT_REMESSA, *LAYOUT_RETORNO, *OUTRAS_CONFIGURACOES, *JUROS_ATRASO, *MULTA_ATRASO, *DIAS_PROTESTO,
        *TAXA_BOLETO, *TAXA_BANCO, *INSTRUCOES_BOLETO, *LOCAL_PAGAMENTO, *BANCO_GERA_NUMERO, *BANCO_EMITE_BOLETO,
        *BANCO_ID, *BANCO_NUMERO, *TITULAR_ID, *AGENCIA, *AGENCIA_DIGITO, *CONTA_NUMERO, *CONTA_DIGITO,
        *CONTA_DESCRICAO, *FORMATO_CEDENTE, *FORMATO_NOSSO_NUMERO, *AVALISTA_ID, *AVALISTA_NOME, *COBRE_BEM_CONFIG[5],
        *COBRE_BEM_LAYOUT_REMESSA, *COBRE_BEM_LAYOUT_RETORNO, *COBRE_BEM_LAYOUT_BOLETO, *COBRE_BEM_LAYOUT_CARNE,
        *COBRE_BEM_HTML_RECIBO, *COBRE_BEM_TIPO_DOCUMENTO, *COBRE_BEM_NAO_GERAR_DETALHE2, *COBRE_BEM_NAO_GERAR_DETALHE3,
        *COBRE_BEM_INSTRUCAO_COBRANCA[3], *COBRE_BEM_INST_COBRANCA_VALOR[3], *COBRE_BEM_REMESSA_ACEITE,
        *COBRE_BEM_PROP_ESP_TITULO, *COBRE_BEM_PROP_ESP_CONTA;

private:
    void localizar(const QString& ContaCobrancaID);
    TField* FBancoIDField = nullptr;
    bool FDadosCarregados = false;
    QString FBancoIDCarregado;
    QList<TCarteira> FCarteiras;
    QStringList FRemessas, FRetornos, FOutrasConfiguracoes;
};
