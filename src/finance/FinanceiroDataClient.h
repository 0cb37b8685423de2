#pragma once

#include "data/CustomDataModule.h"
#include "finance/CobrancaConsts.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroIntf.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TClientDataSet;
class TDmAnexo;
class TDmConta;
class TDmContaCobrancaClient;
class TDmFaturaCartaoVencimentos;
class TDmFaturaItemClient;
class TDmFinanceiroContaMovimento;
class TDmFinanceiroDadosPagamento;
class TDmFinanceiroCategoriaClient;
class TDmFinanceiroItemFornecedor;
class TField;
class TParamManager;

// Where a card movement goes: the invoice of the month before or after; the selected instalment
// or every instalment of its purchase.
enum TMoverParaFatura { mpfAnterior, mpfProxima };
enum TMoverParcelas { mpAtual, mpTodas };

// Every finance entry is read and written through this module: payables and receivables, the
// entries of a sale, client and supplier invoices, card invoices and commissions, with their
// category lines, cost centres, apportionment, card-invoice details and attachments. An entry
// is saved with all of its details in one call.
class TDmFinanceiro : public TCustomDM, public IFinanceiro
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFinanceiro = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";
    // The entry-edit permission of the finance module.
    static constexpr const char* PermissaoEditarLancamento = "{7DE26E38-E704-4C8A-AFF2-DA475BCCE086}";
    static constexpr const char* PermissaoLiquidarContaReceber = "{A4A3B299-0F69-4F6F-90D8-4F92AFF387A0}";
    static constexpr const char* PermissaoLiquidarContaPagar = "{7D201873-8850-419F-ADEC-6A5E2753A84C}";
    static constexpr const char* PermissaoEditarLancamentoLiquidado = "{8624E2E4-C6FB-4B5D-AE9B-DEC1CEB29893}";

    Q_INVOKABLE explicit TDmFinanceiro(QObject* owner = nullptr);
    ~TDmFinanceiro() override;

    // Start-up: the module as a lookup and the finance entry settings (stored on the server:
    // registered once its store is set).
    static void Registrar(TParamManager& Params);

    // --- IFinanceiro -------------------------------------------------------------------------
    bool GetEditandoPelaVenda() const override { return FEditandoPelaVenda; }
    void SetEditandoPelaVenda(bool Valor) override { FEditandoPelaVenda = Valor; }
    QString TipoMovimento() const override;
    bool IsLiquidado() const override;
    bool IsContaReceber() const override;
    QString EmpresaID() const override;
    QDateTime Liquidacao() const override;
    Currency ValorFinal() const override;
    QString Moeda() const override;
    QString PessoaID() const override;
    bool IsVinculadoVenda() const override;
    bool IsPagamentoCartao() const override;

    // --- virtual steps ----------------------------------------------------------------------
    virtual void ConfigurarDisplayLabels();
    virtual void VerificarAlteracaoEmpresa();
    bool PossuiRecursoCamposCustomizaveis() override { return true; }
    // After a post of a partial payment or an instalment request: the entry's instalments, or the
    // open balance of an invoice or a sale's entry carried into a new invoice.
    virtual void GerarParcelas();
    // What GerarParcelas runs: the instalments of a plain entry and the balance of an invoice
    // (nothing while unassigned).
    std::function<void()> GerarParcelasLancamento, LancarSaldoPendenteFatura;

    // --- opening, refreshing, saving --------------------------------------------------------
    // The entry of that id with its categories and payment data; raises when it does not exist.
    void AbrirComCategoriasEMovimentacoes(const QString& FinanceiroID);
    // The same, on the movement of that id ("Registro não encontrado: %s" when absent).
    void AbrirFinanceiroEMovimentacao(const QString& FinanceiroID, const QString& MovimentacaoID);
    void Atualizar();
    // Reopens with the current entry kept in the set, whatever the conditions; false when it is
    // gone.
    bool ReOpenRestaurandoRegistroSelecionado();
    void AdicionarCondicaoPorEmpresa(const QString& EmpresaID);
    // Settled entries paid from an account the user may not see are left out.
    void AdicionarFiltroPorPermissaoNaConta();
    void CarregarContaPrevisaoPadrao();
    bool DeveSolicitarConfirmacaoRecorrentes();
    // Saves the card-invoice buffer, the entries with every detail and the extra datasets in
    // one call; false when the server refused (every dataset keeps its changes).
    bool ApplyUpdates();
    bool ApplyUpdates(const QList<TQueryDataSet*>& DataSetsAdicionais);
    // A save reads back what the server wrote on the saved records (stamps, numbers), so that the
    // next save of the same records is not taken for another user's change. A run that saves many
    // entries one by one turns it off and reads its entries back once at the end.
    void setReleituraAposGravar(bool v) { FReleituraAposGravar = v; }
    void RelerLancamentos(const QStringList& IDs);

    // The final value of an entry being edited follows its category lines (after each line is
    // saved or deleted). Turning an invalid invoice over comes with the invoice items.
    void AtualizarValorFinalPelasCategorias();

    // --- settlement and balances -------------------------------------------------------------
    // VALOR_FINAL minus every movement's origin value.
    Currency GetSaldoPagamento() const;
    Currency GetSaldoCategorias() const;
    Currency GetPagamentosMenosCategoriaAdicionada() const;
    bool PagamentoSuperiorAoTotalLancamento() const;
    bool PagamentoInferiorAoTotalLancamento() const;
    void ValidarPagamentoSuperiorAoTotalLancamento() const;
    bool PagamentoMenorQueCategoriasAdicionadas() const;
    bool DeveAdicionarMovimentacao() const;
    // "R" or "D": the kind of category that takes the difference between entry and payments, and
    // the setting that holds its default category.
    QString GetTipoCategoriaSaldo() const;
    QString GetParametroCategoriaAcrescimoDesconto() const;
    void SalvarCategoriaPadraoSaldo(const QString& CategoriaID);
    // A manual line of the category with the open difference; the final value becomes the payments.
    void LancarAcrescimoDesconto(const QString& CategoriaID);
    void AtualizarValor();
    void AtualizarValorFinal();
    void LocalizarMaiorCategoria();
    // A payment on the account with the entry's card and cheque data (the entry's account and
    // method without arguments), left in insert state.
    void AdicionarMovimentacao();
    void AdicionarMovimentacao(const QString& ContaID, const QString& FormaPagamentoID);
    void RemoverDadosLiquidacao();
    // Every pending change of the entries, their categories and their movements dropped.
    void DescartarAlteracoes();
    // The settlement removed and saved at once; a refused save gives the stored state back.
    bool Reabrir();
    // The first instalment's number: "123" becomes "123-1"; a number with "-" stays.
    void PreencherNumeroParcela(const QString& Numero);
    void VerificarPermissaoTodasEmpresas(const QString& Permissao);
    // "Liquidar conta a receber" or "a pagar" in the current entry's company; raises the refusal.
    void VerificarPermissaoLiquidarLancamento() { verificarPermissaoLiquidarLancamento(); }
    // For a receivable, the card-fee line goes; the final value follows the categories.
    void DeletarCategoriaTaxaCartao();

    // --- credit-card invoices -----------------------------------------------------------------
    // A new card invoice of the account in this module's entries (the buffer), worth the
    // purchase's value; a payable when the value is negative.
    QString InserirFaturaCartao(const QString& ContaID, Currency Valor, const QDate& Vencimento);
    // Save steps: every new or changed card movement goes to its invoice (created in the buffer
    // when missing), instalments to the following invoices; movements moved off a card are
    // unlinked. A settled invoice refuses to gain or lose movements.
    void VincularMovimentosFaturaCartao();
    void DesvincularMovimentosDaFaturaCartaoCredito();
    // On an open card invoice with a card detail selected: saves it, then moves the movement (or
    // all of its purchase's) to the invoice of the month before or after and saves that.
    void MoverMovimentoCartaoFatura(TMoverParaFatura MoverPara, TMoverParcelas MoverParcelas);
    // The unpaid balance of a card invoice as a card movement on its due date, which the next save
    // puts on the next open invoice.
    void LancarSaldoProximaFaturaCartao();
    void AtualizarDetalhesFaturaCartaoRestaurandoRegistroSelecionadoItensCartao();
    // Closes or reopens a client invoice and saves it (nothing when it already is so).
    void AtualizarFechamentoFatura(bool FaturaFechada);
    void ValidarRegistroAguardandoExclusao();
    static constexpr const char* PermissaoFecharFatura = "{66487711-8091-406F-BB92-08572B2CB8C6}";
    static constexpr const char* PermissaoReabrirFatura = "{6513B55E-FCCF-4930-A5AF-D05D5A1F7F63}";

    // --- bank slip: the billing state of the entry's boleto ------------------------------------
    TCobrancaSituacao SituacaoCobranca() const;
    // The stored state; the state before the latest change (both 0 when they do not convert).
    TCobrancaSituacao SituacaoCobrancaOldValue() const;
    TCobrancaSituacao SituacaoCobrancaAnterior() const;
    bool BoletoEmitido() const;
    bool BoletoRegistrado() const;
    // The billing account is an online bank's.
    bool IsContaCobrancaFintech();
    bool PermiteAlterarContaBoleto();
    bool PodeEnviarRemessa();
    bool PodeReenviarRemessa();
    bool PodeImprimirBoleto();
    QString DocumentoBoletoRemessa() const;
    // Both post without validation nor transitions.
    void PrepararCobrancaParaReemissao();
    void RestaurarSituacaoAnteriorCobranca();
    // The entries waiting for the bank's answer go back one state and are saved (the entries
    // alone); a refusal cancels the local changes and raises the server's message.
    void ReenviarRemessa();
    // The transition a post causes when a registered slip's data change.
    void AtualizarSituacaoCobranca();
    void ValidarDadosBoleto();
    // The module's own clone of the billing accounts.
    TDmContaCobrancaClient* ContaCobranca();

    // --- validation -------------------------------------------------------------------------
    void ValidarDadosLancamento();

    // --- kind and state queries --------------------------------------------------------------
    TFinanceiroTipo Tipo() const;
    bool IsNormal() const;
    bool IsAvulsoVenda() const;
    bool IsAvulsoFornecedor() const;
    bool IsFaturaCartao() const;
    bool IsComissao() const;
    bool IsFaturaCliente() const;
    bool IsFaturaFornecedor() const;
    bool IsFaturaClienteFornecedor() const;
    bool IsFaturaAutomatica() const;
    bool IsFaturaClienteAutomatica() const;
    bool IsAvulsoCliente() const;
    bool IsFaturaFornecedorAutomatica() const;
    bool IsFaturaFornecedorManual() const;
    bool IsAvulsoFornecedorManual() const;
    bool IsFaturaSemItens();
    bool IsFaturaControladaPeloSistema();
    bool IsFaturaFornecedorCVC() const;
    bool IsContaPagar() const;
    bool SomenteContasReceber();
    bool IsCancelado() const;
    bool IsCancelando() const;
    bool IsReativando() const;
    // A client invoice settled without an issued slip.
    bool FaturaLiquidadaSemBoleto() const;
    // A client or supplier invoice being cancelled in this edit.
    bool IsCancelamentoFaturaClienteFornecedor() const;
    bool IsRecorrente() const;
    bool IsVinculadoOperacaoPropria() const;
    bool IsPagamentoParcial() const;
    bool LancamentoJaParcelado() const;
    bool IsBoletoAtivo() const { return IsContaReceber(); }
    bool ExibirRecorrencia();
    bool DeveUtilizarNavegacaoEntreFaturas() const;
    bool DevePermitirMovimentacaoDosItens() const;
    bool DatasModificadas() const;
    int DiasAtraso() const;
    QString SituacaoFatura() const;

    // --- properties ---------------------------------------------------------------------------
    TTipoLancamento TipoLancamento() const { return FTipoLancamento; }
    void setTipoLancamento(TTipoLancamento v) { FTipoLancamento = v; }
    bool NaoValidarCategorias() const { return FNaoValidarCategorias; }
    void setNaoValidarCategorias(bool v) { FNaoValidarCategorias = v; }
    bool PermitirAlterarLiquidacao() const { return FPermitirAlterarLiquidacao; }
    void setPermitirAlterarLiquidacao(bool v) { FPermitirAlterarLiquidacao = v; }
    TDmAnexo* Anexos() const { return FAnexos; }
    TDmFinanceiroDadosPagamento* DadosPagamento() const { return FDadosPagamento; }
    bool PossuiDadosPagamento() const;
    // The module's own clone of the shared account lookup, made on first use.
    TDmConta* ContaLookup();
    TDmFinanceiroCategoriaClient* Categorias() const { return FCategorias; }
    // The payments of the entry (a detail).
    TDmFinanceiroContaMovimento* Movimentacoes() const { return FMovimentacoes; }
    bool LancandoSaldoFaturaCartao() const { return FLancandoSaldoFaturaCartao; }
    bool AllowApplyUpdates() const { return FAllowApplyUpdates; }
    void setAllowApplyUpdates(bool v) { FAllowApplyUpdates = v; }
    bool ProcessandoRetorno() const { return FProcessandoRetorno; }
    void setProcessandoRetorno(bool v) { FProcessandoRetorno = v; }
    bool EditandoPelaVenda() const { return FEditandoPelaVenda; }
    void setEditandoPelaVenda(bool v) { FEditandoPelaVenda = v; }
    bool InserindoPelaVenda() const;
    bool PermitirAlterarPagante() const { return FPermitirAlterarPagante; }
    void setPermitirAlterarPagante(bool v) { FPermitirAlterarPagante = v; }
    bool PermitirAlterarEmpresa() const { return FPermitirAlterarEmpresa; }
    void setPermitirAlterarEmpresa(bool v) { FPermitirAlterarEmpresa = v; }
    void setUsuarioEditandoRegistro(bool v);
    // The card-invoice buffer, made by the first save.
    TDmFinanceiro* BufferFaturaCartao() const { return FBufferFaturaCartao; }
    // The items of an invoice (a detail), the item search (not linked) and the items carried as
    // pending balance (linked by SALDO_PENDENTE_FINANCEIRO_ID).
    TDmFaturaItemClient* FaturaItem() const { return FFaturaItem; }
    TDmFaturaItemClient* FaturaItemPesquisa() const { return FFaturaItemPesquisa; }
    TDmFinanceiroItemFornecedor* ItemSaldo() const { return FItemSaldo; }
    // The due dates of the card invoices, over the module's accounts.
    TDmFaturaCartaoVencimentos* FaturaCartaoVencimentos();

    // --- cost-centre and apportionment shares -------------------------------------------------
    void CalcularValor(TField* FieldPercentual, TField* FieldValor, TField* FieldValorFinal);
    void CalcularPercentual(TField* FieldPercentual, TField* FieldValor, TField* FieldValorFinal);
    void CalcularValorCentroCusto();
    void CalcularValorRateio();

    std::function<void()> OnLiquidacaoAlterada;
    std::function<void()> OnSaldoPendenteAoLiquidar;
    std::function<void()> OnConfirmarFaturaSeraCancelada;
    std::function<void()> OnFecharTela;
    std::function<void()> OnEmissaoAtualizada;
    std::function<void()> OnDadosBoletoAlterados;
    std::function<void()> OnMovimentoChanged;
    std::function<void()> OnFaturaInvalidaChanged;
    std::function<void()> OnFaturaFechadaAtualizada;

    // Where the rules of later parts of the entry plug into the validation (each raises its
    // refusal): card invoices; cost-centre and apportionment totals; bank slips; settlement;
    // payments against the final value; settlement date against the movements.
    std::function<void()> ValidarFaturaCartaoCredito, ValidarCentrosCustoERateio, ValidarBoleto, ValidarLiquidacao,
        ValidarPagamentos, ValidarDataLiquidacaoMovimentos;

    // The companies where the user may edit entries, the count of the user's companies and the
    // session's company (the registers' and the settings' unless replaced).
    std::function<QStringList(const QString& PermissaoID)> EmpresasComPermissao;
    std::function<int()> TotalEmpresas;
    std::function<QString()> EmpresaAtual;

    TQueryDataSet *cdsFinanceiro = nullptr, *cdsFinanceiroCentroCusto = nullptr, *cdsFinanceiroRateio = nullptr,
                  *cdsFaturaCartaoDetalhes = nullptr, *cdsComissoesDetalhes = nullptr;
    std::unique_ptr<TClientDataSet> cdsParcelas;

    TField *FINANCEIRO_ID, *EMPRESA_ID, *EMPRESA_NOME, *PESSOA_NOME, *RAZAO_SOCIAL, *CONTA_ID, *CONTA_DESCRICAO,
        *DOCUMENTO, *NUMERO, *DESCRICAO, *VENCIMENTO, *VALOR, *LIQUIDACAO, *MOVIMENTO, *VALOR_FINAL, *CANCELADO,
        *BOLETO_NUMERO, *NOTA_FISCAL_ID, *PESSOA_ID, *OBSERVACOES, *EMISSAO, *CADASTRADO_EM, *CADASTRADO_POR,
        *BOLETO_DEMONSTRATIVO, *VENDEDOR_NOME, *CADASTRADO_POR_NOME, *CONTA_BOLETO_ID, *ATUALIZADO_EM, *MOEDA,
        *BOLETO_CAMBIO, *BOLETO_VALOR, *BOLETO_NOSSO_NUMERO, *PESSOA_CODIGO, *REGISTRO_REJEICAO, *BOLETO_EMITIDO,
        *VENDA_ID, *VENDA_NUMERO, *FATURA_NUMERO, *BOLETO_VALIDO, *ERRO_REMESSA, *COBRANCA_SITUACAO,
        *COBRANCA_SITUACAO_ANTERIOR, *STATUS_PAGAMENTO, *PESSOA_EMAIL, *PERIODICIDADE, *ALTERAR_RELACIONADOS,
        *PARCELAS, *TIPO_RECORRENCIA, *FORMA_PAGAMENTO_ID, *OPERACAO_PROPRIA_ID, *OPERACAO_PROPRIA_NOME,
        *GERADO_SISTEMA, *CAMPOS_ADICIONAIS, *CONFERIDO, *TIPO, *BOLETO_LINHA_DIGITAVEL,
        *FINANCEIRO_RELACIONAMENTO_ID, *FORMAS_PAGAMENTOS_NOMES, *FATURA_INVALIDA, *FATURA_FECHADA,
        *BILLET_IDENTIFIER_AT_EMITTER, *QRCODE;
    // Cost centres and apportionment.
    TField *CC_FINANCEIRO_CENTRO_CUSTO_ID, *CC_FINANCEIRO_ID, *CC_CENTRO_CUSTO_ID, *CC_DESCRICAO, *CC_PERCENTUAL,
        *CC_ATUALIZADO_EM, *CC_VALOR;
    TField *RT_FINANCEIRO_RATEIO_ID, *RT_FINANCEIRO_ID, *RT_EMPRESA_ID, *RT_EMPRESA, *RT_PERCENTUAL, *RT_ATUALIZADO_EM,
        *RT_VALOR;

    // Sum of PERCENTUAL over the cost centres / the apportionment.
    double TotalPercentualCentroCusto();
    double TotalPercentualRateio();

private:
    void novoRegistro();
    void aposEditar();
    void antesDeGravar();
    void aposGravar();
    void empresaAlterada();
    void valorAlterado();
    void vencimentoAlterado();
    void validarCategorias();
    void validarVendaVinculada();
    void validarExclusaoRestauracao();
    void validarBloqueios();
    void restaurarContaBoleto();
    void filtrarContas();
    void verificarPermissaoLiquidarLancamento();
    void registrarEventosGravacao();
    void ligarPercentuais();
    void ligarMovimentacoes();
    void ligarCobranca();
    void contaBoletoAlterada();
    void situacaoCobrancaAlterada();
    void boletoEmitidoAlterado();
    void boletoCambioAlterado();
    void boletoValorAlterado();
    void valorFinalAlterado();
    bool baixaNecessaria();
    void dadosBoletoAlteradosAposGravar();
    bool FaturaPossuiOutrosMovimentos();
    void desfazerVinculosFaturaCartao();
    void comAcessoTotal(const std::function<void()>& Proc);
    void atualizarCategoriaTaxaCartao();
    Currency valorPagamentos() const;
    void liquidacaoAlterada();
    bool liquidacaoAlteradaOuInserida() const;
    void validarLiquidacao();
    void validarPagamentos();
    void validarDataLiquidacaoMovimentos();
    void ajustarRemocaoLiquidacao();
    TDmFinanceiro& bufferFaturaCartao();
    double somaPercentual(TQueryDataSet& ds, TField& campo);

    TDmAnexo* FAnexos = nullptr;
    TDmFinanceiroDadosPagamento* FDadosPagamento = nullptr;
    TDmConta* FContaLookup = nullptr;
    TDmContaCobrancaClient* FContaCobranca = nullptr;
    // (movement, previous invoice) of the links made by a save not yet stored.
    std::vector<std::pair<QString, QVariant>> FVinculosFaturaCartao;
    TDmFinanceiroCategoriaClient* FCategorias = nullptr;
    TDmFinanceiroContaMovimento* FMovimentacoes = nullptr;
    TDmFinanceiro* FBufferFaturaCartao = nullptr;
    TDmFaturaItemClient* FFaturaItem = nullptr;
    TDmFaturaItemClient* FFaturaItemPesquisa = nullptr;
    TDmFinanceiroItemFornecedor* FItemSaldo = nullptr;
    TDmFaturaCartaoVencimentos* FFaturaCartaoVencimentos = nullptr;
    TTipoLancamento FTipoLancamento = tlReceber;
    QDate FUltimaLiquidacao;
    bool FNaoValidarCategorias = false;
    bool FPermitirAlterarLiquidacao = true;
    bool FLancandoSaldoFaturaCartao = false;
    bool FAllowApplyUpdates = false;
    bool FReleituraAposGravar = true;
    bool FProcessandoRetorno = false;
    bool FEditandoPelaVenda = false;
    bool FPermitirAlterarPagante = false;
    bool FPermitirAlterarEmpresa = false;
    bool FInserindo = false;
    // The pending balance was handed to OnSaldoPendenteAoLiquidar in this post.
    bool FSaldoPendenteTratado = false;
};
