#pragma once

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "platform/Currency.h"
#include "sales/CamposGuardados.h"
#include "sales/CursorPorChave.h"
#include "sales/PessoaPassageiro.h"
#include "sales/RegistrosVenda.h"
#include "sales/VendaConsts.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IAutorizacao;
class TDmAnexo;
class TDmComissoesVendas;
class TDmDocumentoDuplicadoProdutoDataClient;
class TDmFinanceiro;
class TDmFinanceiroItemCliente;
class TDmFinanceiroItemFornecedor;
class TDmFinanceiroItemPagamento;
class TDmMoedaClient;
class TDmPessoaProdutoImpostoClient;
class TDmProduto;
class TDmProdutoVendaDataClient;
class TDmTrechoAereoClient;
class TDmVendaFinanceiroCliente;
class TDmVendaFinanceiroFornecedor;
class TDmVendedor;
class TClientDataSet;
class TField;
struct TTermosComissaoVenda;
class TParamManager;

// The one in-memory owner of sales: the headers, their product lines and, below each line, its
// passengers, air segments, client and supplier items and the payment being entered; beside
// them the finance entries written from the sale, its commissions and attachments. Editor,
// lists, payments, prints and imports all go through one instance, so a sale with every detail
// is fetched and saved in one call.
class TDmBaseVendaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDVendas = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";

    // Permissions of the sales module.
    static constexpr const char* PermissaoFecharVenda = "{5626DBAE-27C3-41C8-A56F-EACD48BD7671}";
    static constexpr const char* PermissaoReabrirVenda = "{B1EA8DA7-C65B-4552-AC43-19E7C54A48BE}";
    static constexpr const char* PermissaoConsultarVendasOutrosVendedores = "{B759FDC2-BE77-4A37-88D8-2A06AD5D91F0}";
    static constexpr const char* PermissaoEditarVendasOutrosVendedores = "{40B903D7-7B66-4102-9417-F87D4B569A14}";
    static constexpr const char* PermissaoAlterarVendedorVendaAberta = "{1FD00773-6488-411F-BA17-9C9FAD3A10B1}";
    static constexpr const char* PermissaoAlterarVendedorVendaFechada = "{8D700AA7-BEF9-4EFF-B9B8-427C980072D0}";
    static constexpr const char* PermissaoAlterarSolicitanteVendaFechada = "{B470EE58-C7D3-4C37-9043-2EF3E3C9DC92}";
    static constexpr const char* PermissaoAlterarDataVenda = "{3D66EE94-323C-4130-9B25-DF712B9BDC8D}";
    static constexpr const char* PermissaoAlterarEmpresaVenda = "{D195B6AA-C3AD-41FE-803F-F69F2D8557D6}";
    static constexpr const char* PermissaoAlterarCamposPersonalizadosVendaFechada =
        "{2D370CD4-5EF9-440F-908C-C7C44BF4ADC8}";
    static constexpr const char* PermissaoTrocarPassageiroVendaFechada = "{3AC9EE37-F55D-4879-9F16-8D40226F16BE}";
    static constexpr const char* PermissaoAlterarProdutoVendaFechada = "{65506B5B-52D1-44ED-B62F-A2C918E615C5}";
    static constexpr const char* PermissaoVisualizarComissoes = "{F03E605C-33A7-48D7-94C7-CA506F238E47}";
    static constexpr const char* PermissaoAlterarVendaReciboImpresso = "{1C725B5E-2495-4712-A74A-AA7C24816DC2}";
    static constexpr const char* PermissaoImprimirRecibo = "{E42B8DFE-B2C0-4EC9-81BF-5190482EE02F}";
    static constexpr const char* PermissaoCancelarProduto = "{F614965B-5296-415C-860F-4409143C9B78}";
    static constexpr const char* PermissaoExcluirProduto = "{50B7F66F-7427-48E1-B425-70FE44F2EABF}";
    static constexpr const char* PermissaoRestaurarProduto = "{9D6F48E2-256D-4531-B03B-41F10B4929FC}";
    static constexpr const char* PermissaoVerFaturaCliente = "{B4886DA7-EF61-4A15-B28A-F7C09F9AD00C}";

    Q_INVOKABLE explicit TDmBaseVendaClient(QObject* owner = nullptr);
    ~TDmBaseVendaClient() override;

    // Start-up: the module as a lookup and the sale settings (server-stored: registered once the
    // store is set; a setting another library registered first is left as it is).
    static void Registrar(TParamManager& Params);

    // A company change discards the module: the owner makes a new one for the new company.
    void CompanyChanged(bool& Destroy) override;

    // --- virtual operations, in slot order ----------------------------------------------------
    virtual void CriarDadosFinanceiros();
    virtual void CriarViews();
    virtual void ExecutarReabertura();
    virtual void AtualizarItensProduto();
    virtual Currency CalcularReceitaProduto();
    virtual Currency CalcularFaturamentoProduto();
    virtual Currency CalcularTotalClienteMoedaOrigem();
    virtual Currency CalcularTotalCliente();
    virtual Currency CalcularBaseComissao();
    virtual Currency CalcularComissaoIntermediario();
    virtual Currency CalcularOverIntermediario();
    virtual Currency CalcularValorTotalMoedaOrigem();
    virtual Currency CalcularValorTotal();
    virtual QString ObterPaganteID();
    virtual Currency CalcularValorFornecedor();
    virtual void ValidarAlteracaoTrecho();
    virtual void ValidarExclusaoTrecho();
    virtual void ValidarAlteracaoVenda();
    virtual void ValidarExclusaoPassageiro();
    virtual void PrepararFechamentoProduto() {}
    virtual Currency ValorSaldoPagante();
    virtual void ValidarFechamento();
    virtual void AtualizarFinanceiroFornecedor();
    // Every pending change of the sale tree.
    virtual void CancelUpdates();
    virtual QString MoedaPagamentoFornecedor();

    // --- values of the current line and the sale totals (BaseVendaValores.cpp) ------------------
    // Change events of the converted pairs: the twin follows, then the line.
    void ValorComCambioProdutoChange(TField& Sender);
    void ValorMoedaOrigemProdutoChange(TField& Sender);
    Currency ObterReceitaProdutoFornecedor();
    void AtualizarValorReceitasProduto();
    void AtualizarValoresProduto();
    void AtualizarValoresProdutoComQuantidade();
    void AtualizarValoresProdutoComPassageiro();
    void AtualizarValoresProdutoComCambio();
    void AplicarCambioProduto();
    // The commission terms of the line's supply or representation (the products lookup's
    // current rows), or given ones; an unknown kind raises "Tipo de comissão inválido.".
    void LerComissoesDoFornecedor();
    void LerComissoesDoRepresentante();
    void LerComissoes(const TTermosComissaoVenda& Termos);
    // The supply of the line pays a fixed commission amount.
    virtual bool FornecedorComissaoValorFixo();
    void AtualizarRetencoes();
    void AtualizarRetencoesProdutos();
    void AtualizarTotalRetencao();
    bool ProdutoRetemISS();
    // Boarding taxes of the current air line: TAXA1 of its passengers.
    Currency TotalTaxaEmbarque();
    void AtualizarValoresVenda();
    void AtualizarValorTotalVenda();

    // --- passengers (BaseVendaPassageiros.cpp) ---------------------------------------------------
    // The person of the current passenger changed: checked, copied and, unless it is the payer,
    // given the sale's salesperson.
    void PessoaPassageiroAlterada();
    // Also forgets the persons read for passengers during the import.
    void EndImport() override;
    // Salespeople given to persons by the sale (PESSOA_ID, VENDEDOR_ID), saved with it.
    TQueryDataSet* cdsVendaPessoaVendedor = nullptr;

    // --- state of the current sale and line -----------------------------------------------------
    bool Aberta() const;
    bool Fechada() const;
    bool Excluida() const;
    bool ReciboImpresso() const;

    // --- editing rules (BaseVendaRegras.cpp) ----------------------------------------------------
    bool VendedorPreenchido() const;
    bool IsProdutoAtivo() const;
    bool IsProdutoCancelado() const;
    bool IsProdutoExcluido() const;
    bool IsProdutoCVC() const;
    bool IsProdutoAtualOperacaoPropria() const;
    QString TipoProduto() const;
    bool IsVendaOperacaoPropria() const;
    QString OperacaoPropriaID() const;
    QString OperacaoPropriaDescricao() const;
    bool ProdutoSemPassageiro() const;
    // Some passenger of the current line is cancelled.
    bool ExistePassageiroCancelado() const;
    // Deleting is offered on an open sale for an active line without cancelled passengers;
    // restoring for a deleted line.
    bool ExibirBotaoExcluirProduto() const;
    bool ExibirBotaoRestaurarProduto() const;
    // The sale has an own operation, or the products register has an active one to choose.
    bool PermiteSelecionarOperacaoPropria();
    // The setting of automatic supplier invoices, as the supplier items read it.
    bool FaturaFornecedorAutomaticaHabilitada() const;
    QString RepresentanteOuFornecedor() const;
    QString RepresentanteOuFornecedorID() const;
    // Caption of the line's start date for its product type.
    QString DataInicioCaption() const;
    // Some line not deleted is an own operation.
    bool ExisteProdutoOperacaoPropria();
    // Some line of the sale is active / cancelled; false while the lines are closed.
    bool ExisteProdutoAtivo();
    bool ExisteProdutoCancelado();
    // Some cancelled line is supplied through that person: as its representative, or as its
    // supplier when it has none.
    bool ExisteProdutoCanceladoFornecedor(const QString& PessoaID);
    bool ExcluirSaldoFornecedor() const;
    bool NotaFiscalGerada() const;
    // Some line, own operations aside, has no revenue (zero or less).
    bool ProdutoSemReceita();
    // "PRODUTO (DOCUMENTO)" of the current line, "Sem documento" when it has none.
    QString DescricaoProdutoAtual() const;
    // The description of every active line, own operations aside, whose revenue is zero or less.
    QStringList ProdutosSemReceita();
    // A new line of that product (own-operation checks first); unless importing, its details and
    // the company as supplier of an own operation.
    void AdicionarProduto(const QString& ProdutoID);
    void AdicionarEmpresaComoFornecedor();
    void FetchDetailsLookupProduto();
    void CarregarDadosOperacaoPropria();
    // Lines deleted are hidden.
    void FiltrarProdutosAtivos();
    // Search conditions of the sales list; an id that is not one is refused.
    void AdicionarCondicaoFiltrarPorProduto(const QString& ProdutoID);
    void AdicionarCondicaoFiltrarPorFornecedorRepresentante(const QString& FornecedorRepresentanteID);
    void AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(const QString& VendedorID,
                                                                  const QString& IntermediarioID);
    // The same group on any list of sales or sale lines whose sale columns are V.VENDEDOR_ID and
    // V.INTERMEDIARIO_ID: without "Consultar vendas de outros vendedores/intermediários", or with
    // a salesperson given, that salesperson's rows, else the intermediary's.
    static void AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(TQueryDataSet& DataSet,
                                                                         IAutorizacao& Autorizacao,
                                                                         const QString& VendedorID,
                                                                         const QString& IntermediarioID);
    // A commission row of the closed sale, left in insert for the caller.
    void AdicionarComissao(const QString& FuncaoID, const QString& PessoaID);
    // "Adicione ao menos um produto." when the lines are open and there is none.
    void ValidarVendaComProdutoAdicionado();
    // Payer registration of a new sale (setting ValidarPagante) and its usage counters.
    void ValidarGravacaoVenda();
    void CheckPermissaoReciboImpresso();
    // "Alterar dados do produto em vendas fechadas" in the sale's company.
    void CheckPermissaoAlterarProdutoVendaFechada();
    // The line's card fees within its RAV and DU fees.
    void ValidarTaxasCC();
    // The line's "LEI" supplier items (the supplier items are filtered to the line).
    Currency SomaItensFaturarLeiKandir();
    // Run first by every payment of the client: only an open sale takes one, a refund ("RMB")
    // aside; then the printed-receipt right.
    void ValidarAdicaoPagamento(const QString& Tipo);
    virtual void ValidarEdicaoProduto();
    virtual void ValidarAlteracaoPassageiro();
    // The line's supplier items follow a new supplier, then its automatic items are recomputed.
    virtual void FecharProdutoAtual();
    // Whether the document typed on the current line is used on another line of the same product
    // and supply; an empty document asks nothing.
    bool DocumentoDuplicado(const QString& Documento);
    TDmDocumentoDuplicadoProdutoDataClient* DocumentoDuplicadoProduto() const { return FDocumentoDuplicado; }
    bool ImprimindoRecibo() const { return FImprimindoRecibo; }
    void setImprimindoRecibo(bool v) { FImprimindoRecibo = v; }
    void setFechando(bool v) { FFechando = v; }
    // The server's date and time (the local clock without a connection).
    static QDateTime DataHoraServidor();

    // --- payments and refunds (BaseVendaPagamentos.cpp) -------------------------------------------
    // A client item of the current line; zero writes nothing, a balance ("SAL") joins the line's
    // open balance item when there is one.
    void AdicionarItemCliente(Currency Valor, const QString& Tipo);
    // A supplier item of the current line (with Atualizar, merged into the open one of the type);
    // zero writes nothing but a "CVC" item. Without an item the result is empty.
    TItemPagamento AdicionarItemFornecedor(Currency Valor, const QString& Tipo, TPessoaSaldo Pessoa,
                                           const QString& Descricao, bool Atualizar, const QDate& Emissao);
    // One client "FAT" item per line, due on the sale date, of that payer (the sale's when empty).
    std::vector<TItemPagamento> AdicionarPagamentoFaturar(const std::vector<TProdutoPagamento>& Produtos,
                                                          const QString& PaganteID);
    std::vector<TItemPagamento> AdicionarPagamentoFaturar(const std::vector<TProdutoPagamento>& Produtos,
                                                          const TDadosPagamento& Dados);
    void AdicionarPagamentoRetidoIntermediario(const std::vector<TProdutoPagamento>& Produtos);
    // Kinds that complete the payment record the payment form filled (it is in insert or edit).
    void AdicionarPagamentoCreditoAgencia(const std::vector<TProdutoPagamento>& Produtos, const QString& PaganteID);
    void AdicionarPagamentoCreditoFornecedor(const std::vector<TProdutoPagamento>& Produtos);
    void AdicionarPagamentoCartaoFornecedor(const std::vector<TProdutoPagamento>& Produtos, const QString& PaganteID);
    void AdicionarPagamentoOutrosFornecedor(const std::vector<TProdutoPagamento>& Produtos);
    // One payment record per cheque, each over its own lines; Produtos is not read.
    void AdicionarPagamentoChequeFornecedor(const std::vector<TProdutoPagamento>& Produtos,
                                            const std::vector<TParcelaVenda>& Parcelas);
    // A refund of 0 writes nothing and gives an empty item.
    TItemPagamento AdicionarReembolsoCliente(const TDadosReembolso& Dados);
    TItemPagamento AdicionarReembolsoFornecedor(const TDadosReembolso& Dados);
    void AtualizarPagamentoFaturar(const QString& IDs, const TDadosPagamento& Dados);
    // Runs Proc on every client item of the sale whose key is listed (comma-separated), with
    // its line and the item current.
    void PercorrerItensPagamento(const QString& IDs, const std::function<void()>& Proc);
    // The current payment record, a client cheque over the listed client items, becomes a cheque
    // paid straight to the supplier.
    void MarcarPagamentoComoEnviadoAoFornecedor(const QString& IDs);
    // The same over the client items of the current client payment row.
    void MarcarPagamentoComoEnviadoAoFornecedor();
    // Items of the current supplier-side payment record lose their link to it.
    void ExcluirDadosPagamento();
    // The payment records of the current line's items paid straight to the supplier take the
    // line's representative or supplier.
    void AtualizarPessoaDadosPagamento();
    void AtualizarFinanceiro();
    // The client and supplier items of every line, fetched again.
    void AtualizarFaturaItem();
    // The client payment rows of the sale's client items, fetched again.
    void AtualizarFinanceiroCliente();
    // The rows the sale reloads with its client items: its own client payments unless others
    // are set. Not owned: whoever sets them keeps them alive while set (nullptr: the own again).
    void setPagamentosCliente(TQueryDataSet* ds);
    // "fi.financeiro_item_id in (...)" with each key quoted.
    static QString CondicaoItensCliente(const QStringList& Chaves);
    void LimparDadosPagamento();
    void ValidarAlteracaoFormaPagamentoVendaFechada();
    // --- balances and payment queries (BaseVendaSaldos.cpp) ------------------------------------
    // SALDO and PAGAMENTOS of the header from the client items of every line; the header is
    // left in edit and the two do not count as a change of the sale.
    virtual void AtualizarSaldoPagamentos();
    Currency SaldoCliente();
    Currency SaldoFornecedor();
    Currency SaldoProdutoAtualCliente();
    Currency SaldoProdutoAtualFornecedor();
    Currency SaldoExcluidoCliente();
    Currency SaldoMaisReceitasFornecedorProduto();
    TSaldoCliente ExisteSaldoCliente();
    // Some line that is not an own operation still has a client balance to pay.
    bool ExisteProdutoDiferenteOperacaoPropriaComSaldo();
    // An id the sale does not hold raises "Registro não encontrado: %s".
    Currency TotalPagamentosProduto(const QString& ProdutoID);
    Currency TotalPagamentosAgenciasProduto(const QString& ProdutoID);
    std::vector<TItemPagamento> ItensPagamentoCliente();
    QStringList ProdutosVinculadosAoPagamento(const QString& FinanceiroItemIDs);
    // The distinct payers of the payment rows (sorted), those whose rows are all cancelled out.
    std::vector<TInformacoesPessoa> Pagantes();
    bool MultiplosPagantes();
    std::vector<TPagamentoAutorizacaoDebito> PagamentosAutorizacaoDebito();
    bool VendaSemPagamento();
    bool ExistePagamentoCartao();
    bool ExistemPagamentosVinculados();
    // A client invoice row needs the right to see client invoices in some company.
    void VerificarPermissaoVerFatura();
    // Card fees are recomputed at the next line close.
    bool DeveCalcularTaxas() const { return FDeveCalcularTaxas; }

    // --- life cycle (BaseVendaCicloVida.cpp) ----------------------------------------------------
    void Fechar();
    void FecharProduto(const QString& ProdutoID);
    void ValidarSaldoCliente();
    void Reabrir();
    void ProcessarCancelamento(const TDadosCancelamento& Dados, TOpcoesCancelarProduto Opcoes);
    void MarcarProdutoComoExcluido();
    void ValidarExclusaoProduto();
    void RestaurarProduto();
    void ValidarImpressaoRecibo();
    void MarcarReciboImpresso();

    // --- opening and saving ---------------------------------------------------------------------
    // The sale of that id with every detail; false when there is none.
    bool AbrirVenda(const QString& VendaID);
    // A new empty sale tree to insert into.
    void NovaVenda();
    // Attachments and commissions join the sale (and its save) when first opened.
    void AbrirAnexos();
    void AbrirComissoes();
    // Saves the sale with every detail in one call; then the values the server gave (number,
    // stamps, who registered) reach the open rows. Returns the refused row count.
    int ApplyUpdates();
    // The connection's apply of the sale; a stale row (another user saved first) becomes the
    // message to reopen the sale, every change kept.
    int AplicarAlteracoes();

    // The segments changed: the line's period follows them (cleared without segments).
    void AtualizarPeriodoPorTrechos();
    // The edit permissions of the header fields for the sale's state.
    void ConfigurarPermissoesCampos();
    // Commission figures only for users allowed to see them in some company.
    void ConfigurarVisibilidadeComissoes();
    // Captions of the additional line fields from their settings; an empty one hides the field.
    void ConfigurarCamposAdicionais();

    // --- sub-modules ----------------------------------------------------------------------------
    TDmTrechoAereoClient* TrechoAereo() const { return FTrechoAereo; }
    TDmFinanceiroItemCliente* ItensCliente() const { return FItensCliente; }
    TDmFinanceiroItemFornecedor* ItensFornecedor() const { return FItensFornecedor; }
    TDmFinanceiroItemPagamento* DadosPagamento() const { return FDadosPagamento; }
    TDmVendaFinanceiroCliente* PagamentosCliente() const { return FVendaFinanceiroCliente; }
    TDmVendaFinanceiroFornecedor* FinanceiroFornecedorVenda() const { return FVendaFinanceiroFornecedor; }
    TDmFinanceiro* FinanceiroCliente() const { return FFinanceiroCliente; }
    TDmFinanceiro* FinanceiroFornecedor() const { return FFinanceiroFornecedor; }
    TDmComissoesVendas* Comissao() const { return FComissao; }
    TDmProdutoVendaDataClient* Produto() const { return FProduto; }
    TDmAnexo* Anexos() const { return FAnexos; }
    // The shared lookups, reached on first use.
    TDmProduto* ProdutoLookup();
    TDmMoedaClient* MoedaLookup();
    // The payers' tax rules; null where the program has none.
    TDmPessoaProdutoImpostoClient* RegrasImpostos();

    // --- properties -----------------------------------------------------------------------------
    bool PermitirAlterarPassageiro = false;
    bool PermitirAlterarProduto = false;
    bool PermitirAlterarVendaFechada = false;
    bool RestaurarUltimoCambio = false;
    std::function<void(const QString& IntegracaoID, const QString& VendaID, const QString& ZinvoAPIVendaID)>
        OnAtualizarVinculoZinvoAPI;
    std::function<void()> OnPeriodoAtualizado;
    std::function<void()> OnErroValidacaoAoExcluir;
    // The payer's person id when set, then the person ids of the current line's passengers.
    QStringList PassageirosID() const;

    TQueryDataSet *cdsVendas = nullptr, *cdsVendasProdutos = nullptr, *cdsVendasProdutosFornecimento = nullptr;
    // Sale header.
    TField *ID = nullptr, *VENDEDOR_ID = nullptr, *PAGANTE_ID = nullptr, *NUMERO = nullptr, *DATA_VENDA = nullptr,
           *LOJA_NOME = nullptr, *SITUACAO = nullptr, *EMPRESA_ID = nullptr, *RECIBO_IMPRESSO = nullptr,
           *SOLICITANTE_ID = nullptr, *PROMOTOR = nullptr, *ATUALIZADO_EM = nullptr, *SALDO = nullptr,
           *PAGAMENTOS = nullptr, *OPERACAO_PROPRIA_ID = nullptr, *OPERACAO_PROPRIA_NOME = nullptr,
           *CAMPOS_ADICIONAIS = nullptr, *CADASTRADO_EM = nullptr, *CADASTRADO_POR = nullptr,
           *CADASTRADO_POR_NOME = nullptr;
    // Product line.
    TField *VP_VENDAS_PRODUTOS_ID = nullptr, *VP_VENDAS_ID = nullptr, *VP_DATA_INICIO = nullptr,
           *VP_DATA_FIM = nullptr, *VP_HORA_INICIO = nullptr, *VP_HORA_FIM = nullptr, *VP_ADICIONAL1 = nullptr,
           *VP_ADICIONAL2 = nullptr, *VP_NUMERO_EXTERNO = nullptr, *VP_NUMERO_CABINE = nullptr, *VP_STATUS = nullptr,
           *VP_DATA_VENCIMENTO = nullptr, *VP_ATUALIZADO_EM = nullptr;

    // The sixteen commission, over and revenue figures of the header and the lines.
    QList<TField*> CamposComissao() const;
    // A field of the lines by name, held while the lines' fields stay the same.
    TField& CampoProduto(const char* Nome) const { return FCamposLinha.CampoPorNome(*cdsVendasProdutos, Nome); }
    // The same for a name written in the code, on the lines and on the header.
    TField& CampoLinha(TNomeCampo Nome) const { return vp(Nome); }
    TField& CampoVenda(TNomeCampo Nome) const { return campoVenda(Nome); }

protected:
    void DataModuleCreate() override;
    // Off while a new line takes its defaults: the value rules of a subclass wait as well.
    bool RegrasValoresAtivas() const { return FRegrasValoresAtivas; }
    // Common body of the client-side payments: open sale (refunds aside), then one item per
    // line paid, completed from Dados; lines paid 0 are skipped.
    std::vector<TItemPagamento> AdicionarItensPagamentoCliente(const QString& Tipo,
                                                               const std::vector<TProdutoPagamento>& Produtos,
                                                               const TDadosPagamento& Dados);
    // Common body of the kinds paid straight to the supplier; the payment record is in edit and
    // is posted with the total unless nothing was paid.
    void AdicionarPagamentoFornecedor(const QString& Tipo, const std::vector<TProdutoPagamento>& Produtos);
    // A field of the line by its name, as written in the code.
    TField& vp(TNomeCampo Nome) const { return FCamposLinha.Campo(*cdsVendasProdutos, Nome); }

private:
    // The line's sums of its passengers, given or taken now, and the values that follow them.
    void atualizarValoresComSomasPassageiros(const Currency* Prontas);
    void atualizarValoresComCambio(const Currency* SomasPassageirosProntas);
    std::vector<TField*> camposSomadosPassageiros() const;
    void configurarEventosValores();
    void configurarPessoaVendedor();
    // Persons read for passengers while an import lasts: it names the same ones sale after sale.
    QHash<QString, TPessoaPassageiro::TDados> FPessoasPassageiros;
    void AtualizarValorComissao();
    void AtualizarPercentualComissao();
    void atualizarComissaoIntermediario();
    void atualizarPercentualComissaoIntermediario();
    void atualizarValorOver(TNomeCampo Valor, TNomeCampo Percentual, TNomeCampo Sobre);
    void atualizarPercentualOver(TNomeCampo Valor, TNomeCampo Percentual, TNomeCampo Sobre);
    void atualizarTotaisCliente();
    void atualizarTotaisLinha();
    void cambioAlterado();
    void configurarFormatosPassageiros();
    void moedaOrigemAlterada();
    // Where vp found each name while the line's fields stay the same: the rules read them many
    // times a sale.
    mutable TCamposGuardados FCamposLinha;
    // The same for the header's fields, read by the sale's totals after every line saved.
    TField& campoVenda(TNomeCampo Nome) const { return FCamposVenda.Campo(*cdsVendas, Nome); }
    mutable TCamposGuardados FCamposVenda;
    // The line's kind compared in place, without its text.
    bool tipoProdutoE(QLatin1StringView Tipo) const;
    // Money fields of the current line, read in one call.
    template <size_t N> std::array<Currency, N> valoresLinha(const TNomeCampo (&Nomes)[N]) const
    {
        TField* campos[N];
        for (size_t i = 0; i < N; ++i)
            campos[i] = &vp(Nomes[i]);
        std::array<Currency, N> valores;
        cdsVendasProdutos->fieldCurrencies(campos, valores.data());
        return valores;
    }
    // Which fields the save rules' name lists hold, by field index (BaseVendaRegras.cpp).
    struct TMarcasRegras;
    std::shared_ptr<TMarcasRegras> FMarcasRegras;
    void configurarVendas();
    void configurarProdutos();
    void ConfigurarEventosPassageiro();
    void operacaoPropriaAlterada();
    void atualizarValoresServidor();
    void configurarRegrasEdicao();
    void configurarRegrasCabecalho();
    void configurarRegrasProdutos();
    void novaVendaPadroes();
    void novoProdutoPadroes();
    void vendaAntesGravar();
    void produtoAntesGravar();
    void ValidarTrocaEmpresa();
    void validarTrocaPagante();
    // The module holds other sales than the current one (the statement imports, the sales list).
    bool variasVendas() const;
    // The ids of the current sale's lines, those the filters hide too.
    QStringList linhasDaVenda();
    // Proc on each item of that dataset (client or supplier items) of the current sale's lines,
    // on Cursor, a cursor of its own over them; Parar ends the walk.
    void paraCadaItemDaVenda(TClientDataSet& Itens, TCursorPorChave& PorLinha,
                             const std::function<void(TClientDataSet& Cursor, bool& Parar)>& Proc);
    void situacaoAlterada();
    // Every line of the open sale, those the filters hide too. A module of the sales list holds
    // the lines of every sale listed: the other sales' lines are left out.
    void forEachLinhaDaVenda(const std::function<void(bool& parar)>& proc);
    void forEachLinhaDaVenda(const std::function<void()>& proc);
    // Some line of the sale meets the condition (the position comes back).
    bool existeLinha(const std::function<bool()>& condicao);
    void ValidarAdicaoOperacaoPropria(const QString& ProdutoID);
    void validarFornecedorItens();
    void ValidarExclusao();
    void ValidarRestauracaoOperacaoPropria();
    void AtualizarItemSaldoCliente();
    void AtualizarItemMultaFornecedor();
    void AtualizarItemFaturarFornecedor();
    void AtualizarItemLeiKandir();
    void registrarEventoOperacaoPropria(const QString& Descricao);
    void cancelarDetalhes();
    void adicionarChequesFornecedor(const std::vector<TParcelaVenda>& Parcelas);
    void editarDadosPagamento();
    void copiarDadosPagamento(TField& ItemPagamento, TField& FormaPagamento);
    // Refund totals of the current line, the current item found again by key.
    void AtualizarReembolsoCliente();
    void AtualizarReembolsoFornecedor();
    void AtualizarValorReembolsoProduto(TField& Campo, Currency Total);
    bool ExistemFaturasFornecedorVinculadas();
    void configurarEventosItens();
    // Searches over the records of every sale the module holds.
    TCursorPorChave FItensClientePorVenda{QStringLiteral("VENDA_ID")};
    TCursorPorChave FLinhasPorVenda{QStringLiteral("VENDAS_ID")};
    TCursorPorChave FItensClientePorLinha{QStringLiteral("VENDAS_PRODUTOS_ID")};
    TCursorPorChave FItensFornecedorPorLinha{QStringLiteral("VENDAS_PRODUTOS_ID")};
    TQueryDataSet* FPagamentosCliente = nullptr;
    TDmVendaFinanceiroCliente* FVendaFinanceiroCliente = nullptr;
    TDmVendaFinanceiroFornecedor* FVendaFinanceiroFornecedor = nullptr;
    TDmVendedor* FVendedoresAtivos = nullptr;
    // How far the server's clock runs from ours, asked once per import.
    std::optional<qint64> FRelogioServidorImportacao;
    TDmDocumentoDuplicadoProdutoDataClient* FDocumentoDuplicado = nullptr;

    TDmTrechoAereoClient* FTrechoAereo = nullptr;
    TDmFinanceiroItemCliente* FItensCliente = nullptr;
    TDmFinanceiroItemFornecedor* FItensFornecedor = nullptr;
    TDmFinanceiroItemPagamento* FDadosPagamento = nullptr;
    TDmFinanceiro* FFinanceiroCliente = nullptr;
    TDmFinanceiro* FFinanceiroFornecedor = nullptr;
    TDmComissoesVendas* FComissao = nullptr;
    TDmProdutoVendaDataClient* FProduto = nullptr;
    TDmAnexo* FAnexos = nullptr;
    TDmProduto* FProdutoLookup = nullptr;
    TDmMoedaClient* FMoedaLookup = nullptr;
    bool FDeveCalcularTaxas = true;
    QString FFornecedorIDAnterior;
    bool FImprimindoRecibo = false;
    // Off while a new line takes its defaults: no rule runs on half-filled figures.
    bool FRegrasValoresAtivas = true;
    bool FFechando = false;
    // Lines fetched only to delete the sale's payments with it.
    bool FFecharLinhasAposGravar = false;
};
