#pragma once

#include "sales/VendaEditorFinanceiroIntf.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QToolBar;
class QVBoxLayout;
class TDmBaseVendaClient;
class TDmFinanceiro;
#include "shell/FiltroRegistrosGrid.h"
class TFormVendaMan;
class TGrid;
class TGridTableView;
class IVendaEditorFinanceiro;

// The finance of the sale editor: the client payments' bar and "Novo" menu with their rules, the
// supplier items' bar, the ad-hoc entries of the Financeiro tab and the refunds and down payment
// of the product menu. The payment screens are looked up in the registry (they sit above).
class TVendaManFinanceiro : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* FormaPagamentoCheque = "253484f0-ebce-4db0-ac21-7e221cd49a2b";
    static constexpr const char* PermissaoEditarFinanceiro = "{7DE26E38-E704-4C8A-AFF2-DA475BCCE086}";
    static constexpr const char* PermissaoEditarLiquidado = "{8624E2E4-C6FB-4B5D-AE9B-DEC1CEB29893}";
    static inline const QString MensagemIndisponivel =
        QStringLiteral("Esta operação ainda não está disponível nesta versão.");

    explicit TVendaManFinanceiro(TFormVendaMan& Form);
    ~TVendaManFinanceiro() override;

    // --- building (by the form) ---------------------------------------------------------------------
    void CriarBarraCliente(QToolBar* Barra);
    void CriarBarraFornecedor(QVBoxLayout* Grupo);
    void CriarBarraLancamentos(QVBoxLayout* Grupo);
    // Grid events and styles, once the sale's datasets are bound.
    void ConfigurarGrades();
    // Payments and supplier items show under their groups.
    void ExpandirGrupos();

    // --- visibility ---------------------------------------------------------------------------------
    void AtualizarAcoesPagamento();
    void AtualizarAcoesPagamentoCliente();
    void AtualizarAcoesFornecedor();
    void AtualizarAcoesLancamentos();
    void AtualizarEditarMovimentacao();

    // --- client payments ----------------------------------------------------------------------------
    void NovoPagamento(TFormaPagamentoVenda Forma, const QString& ProdutoID = {});
    void EditarPagamento();
    void DuploCliqueCliente();
    void GerarLancamento();
    void EnviadoAoFornecedor();
    void ExcluirPagamentos();
    // The selected rows, settled ones only when the user agrees: false when nothing went.
    bool ExcluirPagamentosSelecionados();
    void RestaurarPagamentos();
    void EditarMovimentacao();
    // The entry of a payment in the entry editor; the sale saved unless cancelled or refused.
    TResultadoEdicao EditarLancamento(bool Fornecedor, const QString& FinanceiroID,
                                           TTipoEventoPagamento Tipo = TTipoEventoPagamento::epPagamento);
    void AdicionarReembolso(bool Fornecedor, QObject* Sender = nullptr);

    // --- supplier items -----------------------------------------------------------------------------
    void GerarPagamentoAvulso(int Opcao, const QString& ProdutoID);
    void SinalFornecedor(QObject* Sender = nullptr);
    void EditarItemFornecedor();
    void AbrirFaturaFornecedor();
    // Up to Rodadas refreshes IntervaloMs apart until the row has its invoice; the window keeps
    // painting meanwhile. False after the last round without one.
    bool AguardarFaturaFornecedor();
    void ExcluirItemFornecedor();
    int Rodadas = 10;
    int IntervaloMs = 1000;

    // --- ad-hoc entries -----------------------------------------------------------------------------
    void AbrirLancamentos();
    void NovoLancamentoAvulso(const QString& Movimento);
    void EditarLancamentoAvulso();
    void ExcluirLancamentoAvulso();
    TDmFinanceiro* Lancamentos() const { return FFinanceiro.get(); }

    // The entry editor opened by the editor (tests replace it); the finance module's by default.
    std::function<bool(TDmFinanceiro&)> OnEditarLancamento;

    // The Delete key in one of the finance grids; false when the focus is elsewhere.
    bool TeclaDelete(QWidget* Foco);

    // --- parts ----------------------------------------------------------------------------------------
    QAction* MenuAdicionarPagamento() const { return FMenuNovo; }
    QAction* Acao(TFormaPagamentoVenda Forma) const { return FAcoesForma[int(Forma)]; }
    QAction* ActionEditarPagamento() const { return FActionEditar; }
    QAction* ActionGerarLancamento() const { return FActionGerarLancamento; }
    QAction* ActionEnviadoAoFornecedor() const { return FActionEnviado; }
    QAction* ActionExcluirPagamento() const { return FActionExcluir; }
    QAction* ActionRestaurarPagamento() const { return FActionRestaurar; }
    QAction* ActionEditarMovimentacao() const { return FActionEditarMovimentacao; }
    QCheckBox* CheckBoxMostrarPagamentosExcluidos() const { return FCheckMostrarPagamentos; }
    QToolBar* BarFornecedor() const { return FBarFornecedor; }
    QAction* ActionGerarPagamentoAvulsoSinal() const { return FActionAvulso; }
    QAction* ActionEditarItemFornecedor() const { return FActionEditarFornecedor; }
    QAction* ActionExcluirItemFornecedor() const { return FActionExcluirFornecedor; }
    QAction* ActionAbrirFaturaFornecedor() const { return FActionAbrirFatura; }
    QToolBar* BarraLancamentos() const { return FBarLancamentos; }
    QAction* ActionContaAPagar() const { return FActionContaAPagar; }
    QAction* ActionContaAReceber() const { return FActionContaAReceber; }
    QAction* ActionEditarLancamento() const { return FActionEditarLancamento; }
    QAction* ActionExcluirLancamento() const { return FActionExcluirLancamento; }
    QCheckBox* CheckBoxMostrarLancamentosAvulsosExcluidos() const { return FCheckMostrarLancamentos; }

    // The group caption of a client payment side ("F" supplier, else agency).
    static QString LegendaLado(const QString& ClienteFornecedor);

private:
    std::shared_ptr<IVendaEditorFinanceiro> servico() const;
    bool executar(const std::function<void()>& Acao);
    bool permissao(const char* PermissaoID) const;
    void salvar();
    void moverFocoDeGruposEExcluidos(int GrupoAnterior);
    void estiloCliente();
    void estiloFornecedor();
    void estiloLancamentos();
    void configurarGradeLancamentos();

    TFormVendaMan& FForm;
    std::unique_ptr<TDmFinanceiro> FFinanceiro;
    QPointer<TGrid> FGridCliente, FGridFornecedor, FGridLancamentos;
    std::vector<QPointer<TGridTableView>> FViews;
    QPointer<TFiltroRegistrosGrid> FFiltroLancamentosExcluidos;
    bool FGradesConfiguradas = false;

    QAction* FMenuNovo = nullptr;
    QMenu* FMenu = nullptr;
    QAction* FAcoesForma[QuantidadeFormasPagamentoVenda] = {};
    QAction* FActionEditar = nullptr;
    QAction* FActionGerarLancamento = nullptr;
    QAction* FActionEnviado = nullptr;
    QAction* FActionExcluir = nullptr;
    QAction* FActionRestaurar = nullptr;
    QAction* FActionEditarMovimentacao = nullptr;
    QCheckBox* FCheckMostrarPagamentos = nullptr;
    QToolBar* FBarFornecedor = nullptr;
    QAction* FActionAvulso = nullptr;
    QAction* FActionEditarFornecedor = nullptr;
    QAction* FActionExcluirFornecedor = nullptr;
    QAction* FActionAbrirFatura = nullptr;
    QToolBar* FBarLancamentos = nullptr;
    QAction* FActionContaAPagar = nullptr;
    QAction* FActionContaAReceber = nullptr;
    QAction* FActionEditarLancamento = nullptr;
    QAction* FActionExcluirLancamento = nullptr;
    QCheckBox* FCheckMostrarLancamentos = nullptr;
};
