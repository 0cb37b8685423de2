#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <functional>

class IFinanceiro;
class TDmConta;
class TDmFaturaCartaoVencimentos;
class TDmFormaPagamento;
class TDmLogClient;
class TDmMoedaClient;
class TField;

// A transfer between two accounts as the transfer form edits it.
struct TDadosTransferencia
{
    QString MovimentoOrigemID;
    QString MovimentoDestinoID;
    QString Descricao;
    QString ContaOrigemID;
    QString ContaDestinoID;
    QDate Data;
    Currency Valor; // positive
    int ChequeNumero = -1; // -1: none
};

// The account movements (provider "dspContaMovimento") of one finance entry: the payments that
// settle it, on any account and in any currency, with card fees and cheque data; or, without an
// entry, transfers between accounts. Values are kept signed (negative on a payable) and as
// magnitudes, in the account's currency (VALOR) and in the entry's (VALOR_ORIGEM).
class TDmFinanceiroContaMovimento : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoEditarTransferencia = "{FFDF1505-F23A-4D9E-9661-BB7CBCD9E3A3}";
    static constexpr const char* PermissaoExcluirTransferencia = "{3748D14B-CB49-4578-921C-3EDEAB64B471}";
    static constexpr const char* OrigemLog = "CONTA_MOVIMENTO";

    Q_INVOKABLE explicit TDmFinanceiroContaMovimento(QObject* owner = nullptr);
    ~TDmFinanceiroContaMovimento() override;

    // Without an accounts client the movements use a private clone of the shared one; without an
    // entry the client serves transfers only.
    static TDmFinanceiroContaMovimento* Criar(QObject* owner, TDmConta* ContaLookup, IFinanceiro* Financeiro);

    IFinanceiro* Financeiro() const { return FFinanceiro; }
    // The accounts client, asked on first use: the entry's own (filtered to its company), else a
    // private clone of the shared one.
    TDmConta* ContaLookup();
    std::function<TDmConta*()> FonteContaLookup;
    // Over the same accounts client.
    TDmFaturaCartaoVencimentos* FaturaCartaoVencimentos();

    // The movements of one entry, fetched by FINANCEIRO_ID (a reader of the entry's payments
    // needs no entry module).
    void AbrirPorFinanceiro(const QString& FinanceiroID);

    // A new movement on the account, with the entry's open balance, left in insert state.
    void Adicionar(const QString& ContaID, const QString& FormaPagamentoID = QString());
    // |sum of VALOR_ORIGEM| over the dated movements, rounded to cents.
    Currency ValorAdicionadoPagamentos();
    bool ExisteMovimentacao() const;
    // Leaves the cursor on the first movement whose currencies differ.
    bool TemMovimentacaoComMoedaDiferente();
    // The latest date; null without movements or dates.
    QDate MaiorDataDeMovimentacao();
    // The current movement is a stored one whose account changed.
    bool ContaAlterada() const;
    void DeletarTodas();
    void LimparDadosCartaoCheque();
    void ZerarControlesTaxaCartao() { FValorTaxaCartaoAnterior = Currency(); }
    // Puts the first card movement with a fee in edit with the fee zeroed (the caller posts).
    void ZerarValorTaxaCartao();
    void CalcularValoresOriginaisTaxaCartao();

    // Classification of the current movement (all false without an account).
    bool IsContaCorrente();
    bool IsContaCorrenteAReceber();
    bool IsContaCorrenteAReceberBoleto();
    bool IsContaCorrenteAReceberCartaoCreditoOuDebito();
    bool IsContaCorrenteAReceberFinanceiroCartaoCreditoOuDebito();
    bool IsCartaoComTaxa() const;
    bool IsFormaPagamentoCartao() const;

    // Transfers between accounts, each saved at once with its change-log row.
    void Transferir(const TDadosTransferencia& Dados);
    void AtualizarTransferencia(const TDadosTransferencia& Dados);
    TDadosTransferencia InformacoesTransferencia(const QString& MovimentoID);
    bool ExcluirTransferencia(const QString& MovimentoID);
    TDmLogClient* Log();

    std::function<void()> BeforeApplyUpdates;
    std::function<void()> AtualizarCategoriaTaxaCartao;
    std::function<void()> RemoverCategoriaTaxaBanco;
    std::function<void()> OnAdicionarMovimento;
    // A usage event of the transfers; to the analytics unless replaced.
    std::function<void(const QString& Evento)> RegistrarEvento;

    TQueryDataSet* cds = nullptr;
    TField *CONTA_MOVIMENTO_ID, *FORMA_PAGAMENTO_ID, *FINANCEIRO_ID, *TRANSFERENCIA_ID, *DATA, *DESCRICAO, *CONTA_ID,
        *CONTA_DESCRICAO, *FORMA_PAGAMENTO_NOME, *CHEQUE_NUMERO, *MOEDA_CONTA, *VALOR, *VALOR_ABSOLUTO, *CAMBIO,
        *MOEDA_FINANCEIRO, *VALOR_ORIGEM, *VALOR_ORIGEM_ABSOLUTO, *CAMBIO_REFERENCIA, *FATURA_CARTAO_ID, *PARCELAS,
        *PARCELA_NUMERO, *PAGAMENTO_ID, *ATUALIZADO_EM, *CARTAO_CREDITO, *BANCO, *CPF_CNPJ, *DOCUMENTO,
        *AUTORIZACAO_CARTAO, *CARTAO_NUMERO, *CARTAO_NOME, *CARTAO_VALIDADE, *CARTAO_OPERADORA, *CARTAO_PASSAGEM,
        *CARTAO_ULTIMOS_DIGITOS, *VALOR_TAXA_BANCO, *VALOR_TAXA_CARTAO, *PERCENTUAL_TAXA_CARTAO, *PRIMEIRO_MOVIMENTO,
        *VALOR_ORIGINAL_TAXA_CARTAO, *TAXA_CARTAO_ORIGEM_CATEGORIA;

private:
    void SetFinanceiro(IFinanceiro* v) { FFinanceiro = v; }
    void SetContaLookup(TDmConta* v);
    void criarCampos();
    void abrirLookups();
    void ligarEventos();
    void novoRegistro();
    void antesDeGravar();
    void aposGravar();
    void antesDeExcluir();
    void parcelar();
    // Signed as the entry moves: negative on a payable.
    Currency comSinal(Currency Valor) const;
    void passoBruto();
    void passoLiquido();
    void passoPercentual();
    void passoValorOrigem();
    void passoValorConta();
    QString contaDescricao(const QString& ContaID);
    void verificarPermissaoLiquidado();
    void aplicarTransferencia(const QString& Evento);

    IFinanceiro* FFinanceiro = nullptr;
    TDmConta* FContaLookup = nullptr;
    TDmMoedaClient* FMoedaLookup = nullptr;
    TDmFormaPagamento* FFormasPagamento = nullptr;
    TDmFaturaCartaoVencimentos* FFaturaCartaoVencimentos = nullptr;
    TDmLogClient* FLog = nullptr;
    Currency FValorTaxaCartaoAnterior;
    bool FParcelando = false;
};
