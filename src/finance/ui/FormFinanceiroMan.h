#pragma once

#include "finance/CobrancaConsts.h"
#include "forms/ui/FormBaseEditDx.h"
#include "platform/Currency.h"

#include <QDate>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TAnalytics;
class TControleFatura;
class IImpressaoChequeFinanceiro;
class TCurrencyEdit;
class TCustomDmReport;
class TFinanceiroRelatorio;
class TDateEditNulo;
class TDmFinanceiro;
class TFiltroRegistrosGrid;
class TFormSaldoPendentePagamento;
class TFinanceiroAlteracao;
class TFrameAnexoS3;
class TFrameCategoriaSelecao;
class TFrameLookupV2;
class TFrameSelecaoCliente;
class TGrid;
class TGridColumn;
class TGridBandedTableView;
class TGridTableView;
class TDmFaturaItemClient;
class TImageComboBox;
class TLookupComboBox;
class TPrintControlWrapper;
class QToolBar;

// The editor of one finance entry of a TDmFinanceiro: payables and receivables, the entries of a
// sale, client, supplier and card invoices and commission entries, each kind showing what it
// needs. It binds to the module of its opener: one editor at a time, its reactions installed in
// the module's events while bound and every one of them removed when it goes.
class TFormFinanceiroMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    // The finance module's access and the attachment permissions of the finance entries.
    static constexpr const char* PermissaoModuloFinanceiro = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";
    static constexpr const char* PermissaoAdicionarAnexo = "{3E5A72BB-672B-49C9-84C6-ED5AB1F9F4E2}";
    static constexpr const char* PermissaoRestaurarAnexo = "{5B87259B-069D-4115-A3BC-2A8B2F94B32E}";
    static constexpr const char* PermissaoExcluirAnexo = "{2A5633B4-66A5-4B7B-810E-E77D0BE828ED}";
    static constexpr const char* PermissaoExcluirAnexoDefinitivo = "{33F9ECDD-3362-43A6-976E-B33AA49784B4}";
    // The sales module that edits the linked sale.
    static constexpr const char* ModuleIDVendas = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";
    // The franchise statements, where a statement's items come from.
    static constexpr const char* ModuleIDExtratoCVC = "{E3EFAC6E-2D68-46A1-B143-C7EBF39BD7F6}";

    Q_INVOKABLE explicit TFormFinanceiroMan(QWidget* parent = nullptr);
    ~TFormFinanceiroMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    using TFormBaseEditDx::SetDataModule;
    TDmFinanceiro* Financeiro() const;

    // The entry of that id, opening on the movement of MovimentacaoID when the entry holds it.
    bool Editar(const QString& ID, const QString& MovimentacaoID);
    void AbrirAbaMovimentacao();
    void ValidarEntradas() override;
    void ExibirMensagemRestaurarComissao();
    // The caption by the entry's kind (after show, a reload and a move between invoices).
    void AtualizarTitulo();
    // The pages and actions each kind shows.
    void ConfigurarVisibilidade();
    // The linked sale: the entry saved, the sale edited, the entry read again.
    void AbrirVenda();
    void ActionParcelasExecute();
    void ActionRestaurarExecute();

    // The details of a client invoice (the billing library's data module), or null.
    TCustomDM* Fatura() const { return FFatura; }
    TFinanceiroAlteracao* FinanceiroAlteracao() const { return FFinanceiroAlteracao.get(); }
    TControleFatura* ControleFatura() const { return FControleFatura.get(); }

    // --- controls ----------------------------------------------------------------------------
    QLabel* LabelAviso = nullptr;
    QLineEdit* EditNumero = nullptr;
    TDateEditNulo* DateEmissao = nullptr;
    TLookupComboBox* ComboEmpresa = nullptr;
    TFrameSelecaoCliente* FramePessoa = nullptr;
    QLineEdit* EditDescricao = nullptr;
    QLineEdit* EditDocumento = nullptr;
    TLookupComboBox* ComboConta = nullptr;
    TDateEditNulo* DateVencimento = nullptr;
    TCurrencyEdit* EditValor = nullptr;
    TDateEditNulo* DateLiquidacao = nullptr;
    TCurrencyEdit* EditValorFinal = nullptr;
    QLabel* LabelVendaNumero = nullptr;
    QLineEdit* EditFaturaNumero = nullptr;
    QLabel* LabelSituacao = nullptr;
    QPlainTextEdit* MemoObservacoes = nullptr;
    QGroupBox* GroupRecorrencia = nullptr;
    QCheckBox* CheckRepetir = nullptr;
    QRadioButton* RadioRecorrente = nullptr;
    QRadioButton* RadioParcelado = nullptr;
    TImageComboBox* ComboPeriodicidade = nullptr;
    QSpinBox* SpinQuantidade = nullptr;
    QTabWidget* TabGroup = nullptr;
    QWidget* TabItensFatura = nullptr;
    QWidget* TabCategorias = nullptr;
    QWidget* TabMovimentacoes = nullptr;
    TFrameCategoriaSelecao* FrameCategoria = nullptr;
    TGrid* GridCategorias = nullptr;
    TGridTableView* GridViewCategorias = nullptr;
    TGrid* GridMovimentacoes = nullptr;
    TGridTableView* GridViewMovimentacoes = nullptr;
    TLookupComboBox* ComboContaMovimentacao = nullptr;
    QLabel* LabelSaldo = nullptr;
    QAction* ActionAbrirFatura = nullptr;
    TGrid* GridItensFatura = nullptr;
    TGridTableView* GridViewItensFatura = nullptr;
    QLabel* LabelCadastradoPor = nullptr;
    QLabel* LabelCadastradoEm = nullptr;
    QLabel* LabelDiasAtraso = nullptr;

    QWidget* TabComissoes = nullptr;
    QWidget* TabItens = nullptr;
    QWidget* TabBoleto = nullptr;
    QWidget* TabRateios = nullptr;
    QWidget* TabAnexos = nullptr;
    TGrid* GridComissoes = nullptr;
    TGridTableView* GridViewComissoes = nullptr;
    TGrid* GridItens = nullptr;
    TGridTableView* GridViewItens = nullptr;
    QWidget* GroupNavegacaoItens = nullptr;
    QWidget* GroupBotoesItens = nullptr;
    TFrameAnexoS3* FrameAnexos = nullptr;

    QLineEdit* EditBoletoNumero = nullptr;
    QLineEdit* EditNossoNumero = nullptr;
    TLookupComboBox* ComboContaBoleto = nullptr;
    QLineEdit* EditSituacaoCobranca = nullptr;
    QPlainTextEdit* MemoRejeicao = nullptr;
    QPlainTextEdit* MemoDemonstrativo = nullptr;

    TLookupComboBox* ComboOperacaoPropria = nullptr;
    QGroupBox* GroupEntreEmpresas = nullptr;
    TLookupComboBox* ComboEmpresaRateio = nullptr;
    TGrid* GridRateio = nullptr;
    TGridTableView* GridViewRateio = nullptr;
    QGroupBox* GroupEntreCentrosCusto = nullptr;
    TFrameLookupV2* FrameCentroCusto = nullptr;
    TGrid* GridCentroCusto = nullptr;
    TGridTableView* GridViewCentroCusto = nullptr;

    QToolButton* ButtonEnviarEmail = nullptr;
    QToolButton* ButtonImprimir = nullptr;
    QPushButton* ButtonFecharFatura = nullptr;
    QPushButton* ButtonReabrirFatura = nullptr;
    QPushButton* ButtonReenviarRemessa = nullptr;
    QToolButton* ButtonOkOpcoes = nullptr;
    QAction* ActionParcelas = nullptr;
    QAction *ActionImprimirRecibo = nullptr, *ActionImprimirBoleto = nullptr, *ActionImprimirCarne = nullptr,
            *ActionImprimirCheque = nullptr, *ActionImprimirFatura = nullptr;
    QAction *ActionEmailBoleto = nullptr, *ActionEmailFatura = nullptr, *ActionEmailBoletoFatura = nullptr;

    // --- user actions the controls run (tests call them) ---------------------------------------
    void CategoriaEscolhida(const QString& CategoriaID);
    void EditarCategoria();
    void CentroCustoEscolhido(const QVariant& CentroCustoID);
    void EditarCentroCusto();
    void EmpresaRateioEscolhida(const QVariant& EmpresaID);
    void EditarRateio();
    void RepetirAlterado();
    void TipoRecorrenciaAlterado();
    // The net value of the entry's category lines (the footer of the categories grid).
    Currency TotalCategorias() const;
    // The companies the "Empresa:" picker lists.
    QStringList EmpresasListadas() const;
    void RateiosShow();

    // --- settling: the movements tab ------------------------------------------------------------
    // "Selecione a conta:" chose an account: a new movement on it, the picker empty again.
    void ContaMovimentacaoEscolhida(const QVariant& ContaID);
    // A new movement on the account, edited in the payment form; false when it was cancelled.
    bool AdicionarMovimentacao(const QString& ContaID);
    // The focused movement in the payment form.
    void EditarMovimentacao();
    // The card invoice of the focused movement in its own editor.
    void AbrirFaturaCartao();
    void AtualizarSaldo();
    void AtualizarVisibilidadeMovimentacoes();
    // The pending-balance dialog of this editor (made at the first partial settlement).
    TFormSaldoPendentePagamento* FormSaldo() const { return FFormSaldo; }
    // The class name of the payment form a movement opens in (registered by the payment screens).
    static constexpr const char* ClasseFormPagamento = "TFormContaPagamentoGeral";

    // --- invoice items page ------------------------------------------------------------------
    static constexpr const char* PermissaoAlterarTaxasCC = "{A9AE9E89-620B-49CE-B827-8F77F941C0E4}";
    static constexpr const char* PermissaoExportar = "{29A5D2FF-6AFA-438E-BE75-5585680EDBDF}";
    QLabel *LabelNumeroFatura = nullptr, *LabelVencimentoFatura = nullptr, *LabelSituacaoFatura = nullptr;
    QPushButton *ButtonFaturaAnterior = nullptr, *ButtonProximaFatura = nullptr;
    QLineEdit* EditPesquisar = nullptr;
    QGroupBox *GroupAdicionarItens = nullptr, *GroupFaturaAtual = nullptr;
    TGrid* GridFaturaItemPesquisa = nullptr;
    TGridBandedTableView* GridViewFaturaItemPesquisa = nullptr;
    TGridTableView *GridViewPassageiros = nullptr, *GridViewPassageirosPesquisa = nullptr;
    QLabel* LabelValorConferido = nullptr;
    QMenu* MenuItens = nullptr;
    QMenu* MenuItensFatura = nullptr;
    QAction *ActionVoltar = nullptr, *ActionPesquisar = nullptr, *ActionAdicionarItens = nullptr,
            *ActionRemoverItens = nullptr, *ActionConferenciaArquivo = nullptr, *ActionFaturarAvulso = nullptr,
            *ActionSelecionarTodos = nullptr, *ActionLimparSelecao = nullptr, *ActionMoverItens = nullptr,
            *ActionMoverSelecionados = nullptr, *ActionFaturarAvulsoSelecionados = nullptr,
            *ActionRecalcularVencimento = nullptr, *ActionAlterarTaxas = nullptr, *ActionExportar = nullptr,
            *ActionExportarExcel = nullptr, *ActionExportarTexto = nullptr;
    QAction *ActionMoverCartaoAnterior = nullptr, *ActionMoverCartaoProxima = nullptr,
            *ActionMoverCartaoParcelasAnterior = nullptr, *ActionMoverCartaoParcelasProxima = nullptr;

    // The page's first visit: grids, columns, layouts and the invoice's neighbours.
    void PrepararItens();
    bool ItensPreparados() const { return FItensPreparados; }
    bool ModoAdicionarItens() const { return FPesquisaItensAdicionarFaturaAtiva; }
    bool Exportando() const { return FExportando; }
    void AtualizarAcoesItens();
    void AtualizarColunasEditaveis();
    void SelecionarTodosItens();
    void LimparSelecaoItens();
    // What the context menu does before it opens on the focused item.
    void MenuItensAbrindo();
    // The footer of the items grid: the ticked items while any is ticked.
    Currency TotalRodapeItens() const;
    void EntrarModoAdicionarItens();
    void SairModoAdicionarItens();
    void PesquisarItens(const QString& Texto);
    // The "Adicionar" click of the focused search item, run once the click completed.
    void AdicionarItemAFatura();
    void AlterarTaxasCCComissoes();
    void ExportarItens(int Tipo);
    // Before an item change: false when the user declined to touch a conferred item.
    bool ConfirmarItensConferidos(TDmFaturaItemClient& Itens);
    void ItemDuploClique(TDmFaturaItemClient& Itens);
    void AtualizarValorConferido();
    void AtualizarLabelsNavegacao();
    void RecarregarPassageiros();

    // --- invoice operations ----------------------------------------------------------------------
    void FecharFatura();
    void ReabrirFatura();
    // Before printing and e-mailing a client invoice: false when it stays open.
    bool ExigirFaturaFechada();
    bool RespostaFaturaLiquidada();
    bool RespostaFaturaFechada();
    void FaturaSemItens();
    void AtualizarAviso();
    void AvisoClicado();
    QString TextoFaturaInvalida() const;
    void NavegarFatura(bool Proxima);
    void MoverItens();
    void ReprocessarItens(const QString& Acao);
    void FaturarAvulso();
    void ConferirViaArquivo();
    void MoverItemCartao(bool Proxima, bool Parcelas);
    void DetalheCartaoDuploClique();
    // The file "Conferência via arquivo" sends (tests set it; empty asks the user).
    std::function<QString()> EscolherArquivoConferencia;
    // The new ad-hoc invoice, in its own module, handed to the finance module's editor.
    std::function<bool(TDmFinanceiro& Nova)> EditarFaturaAvulsa;
    // Fills the add-items search instead of the server (pictures of the screen).
    std::function<void(TDmFaturaItemClient& Pesquisa)> OnAbrirPesquisaItens;
    // The due date "Mover itens" moves to (tests set it; empty asks the user).
    std::function<QDate()> EscolherDataMover;
    // The usage events of the invoice operations go here (null: the program's tracker).
    void SetAnalytics(TAnalytics* Analytics) { FAnalytics = Analytics; }
    // Runs inside an export, before the file is written (tests look at the grid then).
    std::function<void()> OnAntesExportarItens;

    // --- commissions page --------------------------------------------------------------------
    QToolBar* BarraComissoes = nullptr;
    QAction *ActionExportarComissoes = nullptr, *ActionExportarComissoesExcel = nullptr,
            *ActionImprimirComissoes = nullptr;
    // The visibility pass of a commission entry: the lines fetched, the columns made once (with
    // the saved layout and the footer).
    void PrepararComissoes();
    // The focused line's sale in the sales module; the entry is not saved.
    void ComissaoDuploClique();
    void ExportarComissoes();
    void ImprimirComissoes();
    // "Comissões - <salesperson> - <mm/yyyy of the issue date>".
    QString TituloRelatorioComissoes() const;
    // Runs the preview instead of the print-preview window (tests; null: the window).
    std::function<void(TPrintControlWrapper& Impressao, const QString& Titulo)> OnVisualizarComissoes;

    // --- documents: boletos, carnês, receipt, cheque, invoice, e-mail, resending ---------------
    // The parts "Enviar por e-mail" attaches, a set of them.
    enum TParteEmail { peBoleto = 1, peFatura = 2 };
    // "Imprimir" > "Boleto" / "Carnê" (the "Imprimir" button itself prints the boleto).
    void ImprimirBoleto(TTipoImpressaoCobranca Tipo);
    void ImprimirRecibo();
    void ImprimirCheque();
    void ImprimirFatura();
    void EnviarPorEmail(int Partes);
    // "Reenviar Remessa" / "Reemitir Boleto".
    void ReenviarRemessa();
    // "Conta:" of the "Boleto" page took a billing account.
    void ContaBoletoEscolhida();
    // The print and e-mail items with their buttons, the resend button and the "Boleto" page rows
    // by the entry's kind and billing state.
    void AtualizarAcoesDocumentos();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void DoAfterShow() override;
    bool AplicarAlteracoes() override;
    void Excluir() override;
    void ConfigurarEdicao() override;
    void AtualizarAbaCamposPersonalizados() override;
    void DetalhesEvento(TOperacaoRegistro Operacao, QVariant& Detalhes) override;
    bool MostrarExcluirRestaurar() override;
    void MarcarComoExcluido() override;
    bool ConfirmarExclusao() override { return false; }
    bool DeveRegistrarEvento(TOperacaoRegistro Operacao) override;
    // The balance a partial settlement leaves, by the entry's kind; EAbort stops the save.
    virtual void TratarSaldoPendente();

private:
    void criarDetalhes();
    void criarPaginas();
    void criarRodape();
    void vincularCampos();
    void FormShow();
    void DoShow();
    void configurarEmpresa();
    void empresaAlterada();
    void configurarContaPrevisao();
    void configurarRecorrencia();
    void lerRecorrencia();
    void aplicarTamanhoDescricao();
    void atualizarDiasAtraso();
    void atualizarCores();
    void atualizarRotulos();
    void prepararGrids();
    void desligarEventos();
    void salvarLayouts();
    QString layoutItens() const;
    bool acessoModuloFinanceiro() const;
    bool possuiPermissao(const QString& PermissaoID, const QString& EmpresaID) const;
    void setTabVisivel(QWidget* Pagina, bool Visivel);
    bool executar(const std::function<void()>& Acao);
    void criarMovimentacoes(QWidget* Pagina);
    void configurarContasMovimentacao();
    void liquidacaoAlterada();
    void validarLiquidacao();
    void validarNovaMovimentacao();
    bool abrirFormPagamento(bool Novo);
    void registrarLiquidacaoParcial();

    // An action of the form whose trigger runs Acao through the form's error handling.
    QAction* novaAcao(QAction*& Acao, const QString& Nome, const QString& Texto, std::function<void()> Executar);
    // A drop-down action on Barra whose menu holds Itens, in order.
    void acaoComMenu(QToolBar* Barra, QAction*& Acao, const QString& Nome, const QString& Texto,
                     std::initializer_list<QAction*> Itens);
    void criarComissoes(QWidget* Pagina);
    void salvarLayoutComissoes();
    void exigirPermissaoComissoes();
    void criarItens(QWidget* Pagina);
    void criarMenuItensFatura();
    void configurarFaturaEventos();
    void configurarPassageiros(TGrid* Grid, TGridTableView*& View, QObject*& Modulo, TDmFaturaItemClient& Itens);
    void recarregarPassageiros(QObject* Modulo, TDmFaturaItemClient& Itens);
    void prepararPesquisa();
    void aposCarregarFatura();
    void verificarFaturaSemItens();
    void valorAlterado();
    void conferidoAlterado();
    void centroCustoAlterado();
    bool salvarAntesDaAPI();
    void atualizarFaturaDoServidor();
    // The entry saved, then a client invoice closed (the closing requirement); false when it stays open.
    bool salvarEExigirFaturaFechada();
    // The closing requirement right after a save.
    bool exigirFaturaFechadaAposSalvar();
    void criarAcoesDocumentos();
    // Boleto steps: checks, save, the billing class issues and previews, or exports to Arquivo;
    // false when the client invoice stays open.
    bool gerarBoleto(TTipoImpressaoCobranca Tipo, const QString& Arquivo);
    // The report "Fatura" prints for the saved entry, ready for one action; null when the choice
    // of a client invoice's report was cancelled.
    std::unique_ptr<TCustomDmReport> relatorioFatura(TFinanceiroRelatorio& Lancamento);
    // Acao, then the entry back in edit whatever happened.
    void voltandoAEdicao(const std::function<void()>& Acao);
    bool faturaCliente() const;
    void aplicarEstiloEdicao(bool Edicao);
    TAnalytics& analytics() const;
    bool perguntarEAtualizarFechamento(const QString& Titulo, const QString& Texto, const QString& Botao, bool Fechar);

    // The module may die first (owned elsewhere): the handlers are then gone with it.
    QPointer<TDmFinanceiro> FFinanceiro;
    QPointer<TCustomDM> FFatura;
    std::unique_ptr<TFinanceiroAlteracao> FFinanceiroAlteracao;
    std::unique_ptr<TControleFatura> FControleFatura;
    QString FMovimentacaoID;
    QString FOpcaoRecorrentes;
    bool FPesquisaItensAdicionarFaturaAtiva = false;
    bool FPesquisaItensAdicionarFaturaConfigurada = false;
    bool FExportando = false;
    bool FRateiosConfigurado = false;
    bool FLendoRecorrencia = false;
    bool FAlterandoEmpresa = false;
    bool FPessoaConfigurada = false;
    int FEmpresasListadas = 0;
    TGridColumn* FColunaCategoriaValor = nullptr;
    QFormLayout* FLayoutEsquerda = nullptr;
    QFormLayout* FLayoutDireita = nullptr;
    QFormLayout* FLayoutOperacao = nullptr;
    TFiltroRegistrosGrid* FFiltroMovimentacoesPendentes = nullptr;
    TFormSaldoPendentePagamento* FFormSaldo = nullptr;
    bool FAdicionandoMovimentacao = false;
    bool FItensPreparados = false;
    TAnalytics* FAnalytics = nullptr;
    bool FFechadaRespondida = false;
    QObject* FPassageiros = nullptr;
    QObject* FPassageirosPesquisa = nullptr;
    // Made on the first cheque, owned by the form.
    IImpressaoChequeFinanceiro* FImpressaoCheque = nullptr;
    bool FEscolhendoContaBoleto = false;
};
