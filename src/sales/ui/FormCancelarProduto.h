#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class TCurrencyEdit;
class TDateEditNulo;
class TDmBaseVendaClient;
class TDmVendaCancelamento;
class TGrid;
class TGridTableView;
class TcxGridTableViewEditEnterESCForwarder;

// "Cancelamento": the current product line of a sale cancelled wholly or for some passengers,
// with its date, the supplier's fine and the balances dropped; OK hands it to the sale, which
// saves at once. Nothing reaches the sale before OK.
class TFormCancelarProduto : public TFormBaseDialog
{
    Q_OBJECT

public:
    // OnValidarVendaAberta answers whether the sale is open (or was reopened on request).
    TFormCancelarProduto(TDmBaseVendaClient& Venda, std::function<bool()> OnValidarVendaAberta,
                         QWidget* Owner = nullptr);
    ~TFormCancelarProduto() override;

    // Shows the dialog modally for the sale's current line; true when it ended with OK.
    static bool Executar(TDmBaseVendaClient& Venda, std::function<bool()> OnValidarVendaAberta,
                         QWidget* Owner = nullptr);

    // The rows of the passengers; null until the dialog is first shown.
    TDmVendaCancelamento* Cancelamento() const { return FCancelamento; }
    QLabel* LabelSelecione() const { return FLabelSelecione; }
    QCheckBox* CheckBoxCancelarTodosPassageiros() const { return FCheckBoxCancelarTodos; }
    TDateEditNulo* EditDataCancelamento() const { return FEditDataCancelamento; }
    QGroupBox* LayoutGroupPassageiros() const { return FGroupPassageiros; }
    TGrid* GridPax() const { return FGridPax; }
    TGridTableView* GridView() const { return FGridView; }
    QGroupBox* LayoutGroupExcluirSaldoFornecedor() const { return FGroupFornecedor; }
    QCheckBox* CheckBoxExcluirSaldoFornecedor() const { return FCheckBoxExcluirSaldoFornecedor; }
    QLabel* LabelMultaFornecedor() const { return FLabelMulta; }
    TCurrencyEdit* EditMultaFornecedor() const { return FEditMultaFornecedor; }
    QCheckBox* CheckBoxExcluirSaldoCliente() const { return FCheckBoxExcluirSaldoCliente; }
    QCheckBox* CheckBoxCalcularComissao() const { return FCheckBoxCalcularComissao; }
    // Whether the row of "Data de cancelamento:" shows (its label goes with it).
    bool DataCancelamentoVisivel() const;
    bool MultaFornecedorVisivel() const;

    void ValidarEntradas() override;

protected:
    void showEvent(QShowEvent* event) override;
    void AoConfirmar() override;

private:
    void doShow();
    void ConfigurarCancelamento();
    void configurarGrid();
    void carregar();
    void AtualizarVisibilidadeItensCancelarProduto();
    void atualizarSaldoFornecedor();
    void atualizarSaldoCliente();
    bool validarVendaAberta();
    void cancelarTodosAlterado(bool Marcado);
    void dataAlterada();
    void multaAlterada();
    void excluirSaldoFornecedorAlterado(bool Marcado);
    void excluirSaldoClienteAlterado(bool Marcado);
    bool algumItemFornecedorAberto();

    TDmBaseVendaClient& FVenda;
    std::function<bool()> FOnValidarVendaAberta;
    TDmVendaCancelamento* FCancelamento = nullptr;
    int FAtualizando = 0;
    bool FAtualizarSaldoExcluido = false;
    bool FExibido = false;

    QLabel* FLabelSelecione = nullptr;
    QCheckBox* FCheckBoxCancelarTodos = nullptr;
    TDateEditNulo* FEditDataCancelamento = nullptr;
    QGroupBox* FGroupPassageiros = nullptr;
    TGrid* FGridPax = nullptr;
    TGridTableView* FGridView = nullptr;
    TcxGridTableViewEditEnterESCForwarder* FEnterEsc = nullptr;
    QGroupBox* FGroupFornecedor = nullptr;
    QCheckBox* FCheckBoxExcluirSaldoFornecedor = nullptr;
    QLabel* FLabelMulta = nullptr;
    TCurrencyEdit* FEditMultaFornecedor = nullptr;
    QCheckBox* FCheckBoxExcluirSaldoCliente = nullptr;
    QCheckBox* FCheckBoxCalcularComissao = nullptr;
};
