#pragma once

#include "forms/ui/FormBaseEditDx.h"
#include "sales/VendaEditorServicosIntf.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QDateTime;
class QVariant;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class TDateEditNulo;
class TDisplayEmptyLookupComboBox;
class TDmBaseVendaClient;
class TDmConta;
class TDmProduto;
class TDmVendaRepositorio;
class TDmVendedor;
class TFiltroRegistrosGrid;
class TFrameAnexoS3;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;
class TLookupComboBox;
class TProdutoVendaHelper;
class TValidacaoPaganteVenda;
class TVendaManComissoes;
class TVendaManFinanceiro;
class TcxGridDBTableStatus;

// "Venda": the editor of one sale over its sale data module, the sales module's edit form. The
// details tab holds the header, the totals, the products and the client payments; then the
// notes, the supplier items and finance entries, the commissions, the attachments, the custom
// fields and the log. Almost every operation on products saves the whole sale at once and the
// editor stays open.
class TFormVendaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    static constexpr const char* PermissaoVerAbaFinanceiro = "{9F029ECF-E2EC-47C8-8179-0DF59973F312}";
    static constexpr const char* PermissaoVerAbaComissoes = "{C0AAF605-599E-400E-82C1-A77EC88CA2E7}";
    static constexpr const char* PermissaoAdicionarAnexos = "{B9F87314-6C16-4584-A31B-25FF8E707D46}";
    static constexpr const char* PermissaoRestaurarAnexos = "{203B17E7-EFF1-44DA-B979-DF24C3DB80E0}";
    static constexpr const char* PermissaoExcluirAnexos = "{B79B3198-1741-41EE-B872-0D1020159440}";
    static constexpr const char* PermissaoExcluirAnexosDefinitivamente = "{1DEABD01-B28E-4C1D-A706-1AF9A6DA0DA1}";

    Q_INVOKABLE explicit TFormVendaMan(QWidget* parent = nullptr);
    ~TFormVendaMan() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    TDmBaseVendaClient* Venda() const { return FVenda; }

    // --- own virtual operations, in slot order ------------------------------------------------------
    // Adds a line of the product chosen in "Novo:" and opens its form; saved when confirmed.
    virtual void AdicionarProdutoSelecionado();
    virtual void AtualizarAcoesPagamento();

    // The finance views read again; the grids keep their focus, selection and expansion.
    void AtualizarPagamentos();
    void AtualizarAcoesProduto();
    void AtualizarBotoesRodape();
    void AtualizarPeriodo();
    // "%s %s": the embarkation date, a blank, "-" glued to the return date; empty without it.
    static QString TextoPeriodo(const QDate& Embarque, const QDate& Retorno);
    // True on an open sale; a closed one is reopened when the user agrees.
    bool ValidarVendaAberta();

    // --- product and footer operations ----------------------------------------------------------------
    void EditarProduto();
    void ExcluirProduto();
    void RestaurarProduto();
    void ExecutarCancelamento();
    // Before closing: a sale with products of no revenue closes only when the user agrees;
    // otherwise the close is abandoned silently.
    void ConfirmarProdutosSemReceita();
    void FecharVenda();
    void ReabrirVenda();
    void ImprimirMantendoGrids(TTipoImpressaoVenda Tipo);
    // Proc with the client payments' and the products' grid states kept by their keys.
    void ExecutarMantendoGrids(const std::function<void()>& Proc);
    // The import menu: the integrations of the sale's company and of none.
    void CarregarIntegracoes();
    // Bookings of the menu item's integration into the open sale; saved when lines came in.
    void ImportarVenda(int Indice);
    static QString MensagemImpressaoIndisponivel()
    {
        return QStringLiteral("A impressão da venda ainda não está disponível nesta versão.");
    }

    // --- parts of the window ------------------------------------------------------------------------
    QWidget* TabObservacoes() const { return FTabObservacoes; }
    QWidget* TabFinanceiro() const { return FTabFinanceiro; }
    QWidget* cxTabSheetComissoes() const { return FTabComissoes; }
    QWidget* TabAnexos() const { return FTabAnexos; }
    // Whether the page control lists the tab.
    bool AbaVisivel(QWidget* Aba) const;
    QLabel* LabelNumero() const { return FLabelNumero; }
    TLookupComboBox* ComboEmpresa() const { return FComboEmpresa; }
    QLabel* LabelEmpresa() const { return FLabelEmpresa; }
    bool ItemEmpresaVisivel() const;
    bool LabelEmpresaVisivel() const;
    // The companies the user may choose for sales (by default those of the sales module's rights).
    std::function<QStringList(const QString& PermissaoID)> EmpresasComPermissao;
    TDisplayEmptyLookupComboBox* ComboVendedor() const { return FComboVendedor; }
    QLabel* LabelSituacao() const { return FLabelSituacao; }
    TDateEditNulo* EditDataVenda() const { return FEditDataVenda; }
    QLabel* LabelPeriodo() const { return FLabelPeriodo; }
    QLabel* LabelRecibo() const { return FLabelRecibo; }
    TFrameSelecaoCliente* FramePagante() const { return FFramePagante; }
    TFrameSelecaoCliente* FrameIntermediario() const { return FFrameIntermediario; }
    TFrameSelecaoCliente* FrameSolicitante() const { return FFrameSolicitante; }
    TFrameSelecaoCliente* FrameAprovadorPromotor() const { return FFrameAprovador; }
    QGroupBox* LayoutGroupOperacaoPropria() const { return FGroupOperacaoPropria; }
    TLookupComboBox* ComboOperacaoPropria() const { return FComboOperacaoPropria; }
    QGroupBox* LayoutGroupValoresVenda() const { return FGroupTotais; }
    bool TotalReceitasVisivel() const;
    QLabel* LabelTotal(const QString& Campo) const { return FTotais.value(Campo); }
    TGrid* cxGridProdutos() const { return FGridProdutos; }
    TGridTableView* GridViewProdutos() const { return FGridViewProdutos; }
    TGridTableView* GridViewCliente() const { return FGridViewCliente; }
    TGridTableView* GridViewFornecedor() const { return FGridViewFornecedor; }
    TGridTableView* GridViewFinanceiro() const { return FGridViewFinanceiro; }
    TGridTableView* GridViewComissoes() const { return FGridViewComissoes; }
    QSplitter* LayoutSplitterItemProdutosPagamentos() const { return FSplitter; }
    QToolBar* BarProduto() const { return FBarProduto; }
    QToolBar* BarProdutoAcoes() const { return FBarProdutoAcoes; }
    TLookupComboBox* ComboProduto() const { return FComboProduto; }
    QToolButton* ButtonImportar() const { return FButtonImportar; }
    QMenu* PopupMenuIntegracao() const { return FMenuIntegracao; }
    QMenu* PopupMenuProduto() const { return FPopupMenuProduto; }
    QCheckBox* CheckBoxMostrarProdutosExcluidos() const { return FCheckMostrarProdutosExcluidos; }
    QAction* ActionEditarProduto() const { return FActionEditarProduto; }
    QAction* ActionExcluirProduto() const { return FActionExcluirProduto; }
    QAction* ActionRestaurarProduto() const { return FActionRestaurarProduto; }
    QAction* SubItemCancelamentoReembolso() const { return FSubItemCancelamento; }
    QAction* ActionCancelarProduto() const { return FActionCancelarProduto; }
    QAction* ActionEditarCancelamento() const { return FActionEditarCancelamento; }
    QAction* ActionReembolsoCliente() const { return FActionReembolsoCliente; }
    QAction* ActionReembolsoFornecedor() const { return FActionReembolsoFornecedor; }
    QAction* ActionSinalFornecedor() const { return FActionSinalFornecedor; }
    QAction* ActionNovidades() const { return FActionNovidades; }
    QToolButton* BarItemNovidades() const { return FBarItemNovidades; }
    // The news date (a date or a moment) lies within the last 168 hours before Agora.
    static bool NovidadesRecentes(const QVariant& Data, const QDateTime& Agora);
    QPushButton* ButtonFecharVenda() const { return FButtonFecharVenda; }
    QPushButton* ButtonReabrirVenda() const { return FButtonReabrirVenda; }
    QToolButton* ButtonImprimir() const { return FButtonImprimir; }
    QMenu* PopupMenuImpressao() const { return FMenuImpressao; }
    QPlainTextEdit* MemoObservacoes() const { return FMemoObservacoes; }
    // The payments, supplier items, ad-hoc entries and commissions, with their bars.
    TVendaManFinanceiro* Financeiro() const { return FFinanceiroUi; }
    TVendaManComissoes* Comissoes() const { return FComissoesUi; }
    TFrameAnexoS3* AnexoFrame() const { return FAnexoFrame; }

protected:
    void showEvent(QShowEvent* event) override;
    void DoAfterShow() override;
    void ValidarEntradas() override;
    void ConfigurarEdicao() override;
    void BeforePost() override;
    void MarcarComoAtivo() override;
    bool AplicarAlteracoes() override;
    void Cancelar() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TVendaManFinanceiro;
    friend class TVendaManComissoes;
    void doShow();
    void AtualizarTotaisVenda();
    void criarDetalhes();
    void criarBarraProdutos(QWidget* Pai);
    void criarPopupMenuProduto();
    void criarNovidades(QToolBar* Barra);
    void selecionarLinhaProdutoEm(const QPoint& Ponto);
    void criarAbas();
    void criarRodape();
    void configurarGridProdutos();
    void configurarGridCliente();
    QString nomeConta(const QString& ContaID);
    void configurarGridFornecedor();
    void configurarEmpresa();
    void configurarVendedor();
    void configurarOperacaoPropria();
    void atualizarItensOperacaoPropria();
    void empresaAlterada();
    void operacaoPropriaAlterada();
    void paginaAlterada(int Indice);
    void produtoEscolhido();
    void ValidarPaganteSelecionado();
    void AtualizarVendedorPagante();
    void salvarLayouts();
    void desligarEventos();
    void ligarVinculoZinvoAPI();
    bool permissao(const char* PermissaoID) const;
    bool executar(const std::function<void()>& Acao);
    int linhasSelecionadas() const;

    TDmBaseVendaClient* FVenda = nullptr;
    TDmVendaRepositorio* FVendaRepositorio = nullptr;
    TDmVendedor* FVendedoresAtivosLookup = nullptr;
    // The sale's salesperson when he is no longer in the salespeople register: shown, kept on the
    // sale, and not given to the payer (the person can only name a registered one).
    QString FVendedorForaDoCadastro;
    TDmProduto* FProdutosAtivos = nullptr;
    TProdutoVendaHelper* FProdutoHelper = nullptr;
    TValidacaoPaganteVenda* FValidacaoPagante = nullptr;
    TcxGridDBTableStatus* FStatusKeeperCliente = nullptr;
    // The accounts' names for the payments grid: created on the first row shown.
    TDmConta* FContaLookup = nullptr;
    TcxGridDBTableStatus* FStatusKeeperFornecedor = nullptr;
    TFiltroRegistrosGrid* FFiltroProdutosExcluidos = nullptr;
    TFiltroRegistrosGrid* FFiltroPagamentosExcluidos = nullptr;
    QStringList FBoletos;
    bool FExistePagamentoFaturar = false;
    bool FMostrado = false;
    bool FAtualizandoEmpresa = false;
    QString FVendedorPaganteAnterior;

    QWidget* FTabObservacoes = nullptr;
    QWidget* FTabFinanceiro = nullptr;
    QWidget* FTabComissoes = nullptr;
    QWidget* FTabAnexos = nullptr;
    QFormLayout* FLayoutDados = nullptr;
    QLabel* FLabelNumero = nullptr;
    TLookupComboBox* FComboEmpresa = nullptr;
    QLabel* FLabelEmpresa = nullptr;
    TDisplayEmptyLookupComboBox* FComboVendedor = nullptr;
    QLabel* FLabelSituacao = nullptr;
    TDateEditNulo* FEditDataVenda = nullptr;
    QLabel* FLabelPeriodo = nullptr;
    QLabel* FLabelRecibo = nullptr;
    TFrameSelecaoCliente* FFramePagante = nullptr;
    TFrameSelecaoCliente* FFrameIntermediario = nullptr;
    TFrameSelecaoCliente* FFrameSolicitante = nullptr;
    TFrameSelecaoCliente* FFrameAprovador = nullptr;
    QGroupBox* FGroupOperacaoPropria = nullptr;
    TLookupComboBox* FComboOperacaoPropria = nullptr;
    QLabel* FLabelOperacaoPropria = nullptr;
    QLabel* FLabelCadastradoPor = nullptr;
    QLabel* FLabelCadastradoEm = nullptr;
    QLabel* FLabelCadastradoEmTitulo = nullptr;
    QGroupBox* FGroupTotais = nullptr;
    QFormLayout* FLayoutTotais = nullptr;
    QHash<QString, QLabel*> FTotais;
    QLabel* FImagemReceitaDesatualizada = nullptr;
    QSplitter* FSplitter = nullptr;
    QToolBar* FBarProduto = nullptr;
    QToolBar* FBarProdutoAcoes = nullptr;
    TLookupComboBox* FComboProduto = nullptr;
    QToolButton* FButtonImportar = nullptr;
    QMenu* FMenuIntegracao = nullptr;
    QMenu* FPopupMenuProduto = nullptr;
    // Import-menu item index -> integration id.
    QHash<int, QString> FIntegracoes;
    QCheckBox* FCheckMostrarProdutosExcluidos = nullptr;
    QCheckBox* FCheckMostrarPagamentosExcluidos = nullptr;
    QAction* FActionEditarProduto = nullptr;
    QAction* FActionExcluirProduto = nullptr;
    QAction* FActionRestaurarProduto = nullptr;
    QAction* FSubItemCancelamento = nullptr;
    QAction* FActionCancelarProduto = nullptr;
    QAction* FActionEditarCancelamento = nullptr;
    QAction* FActionReembolsoCliente = nullptr;
    QAction* FActionReembolsoFornecedor = nullptr;
    QAction* FActionSinalFornecedor = nullptr;
    QAction* FActionNovidades = nullptr;
    QToolButton* FBarItemNovidades = nullptr;
    TGrid* FGridProdutos = nullptr;
    TGridTableView* FGridViewProdutos = nullptr;
    TGrid* FGridCliente = nullptr;
    TGridTableView* FGridViewCliente = nullptr;
    TGrid* FGridFornecedor = nullptr;
    TGridTableView* FGridViewFornecedor = nullptr;
    TGrid* FGridLancamentos = nullptr;
    TGridTableView* FGridViewFinanceiro = nullptr;
    TGrid* FGridComissoes = nullptr;
    TGridTableView* FGridViewComissoes = nullptr;
    QPlainTextEdit* FMemoObservacoes = nullptr;
    QPlainTextEdit* FMemoObservacoesFinanceiro = nullptr;
    TFrameAnexoS3* FAnexoFrame = nullptr;
    QPushButton* FButtonFecharVenda = nullptr;
    QPushButton* FButtonReabrirVenda = nullptr;
    QToolButton* FButtonImprimir = nullptr;
    QMenu* FMenuImpressao = nullptr;
    TVendaManFinanceiro* FFinanceiroUi = nullptr;
    TVendaManComissoes* FComissoesUi = nullptr;
};
