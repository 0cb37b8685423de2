#pragma once

#include "forms/ui/FormBaseEditDx.h"
#include "sales/VendaConsts.h"

#include <QPointer>

class TDataSet;
#include <functional>

class QGroupBox;
class QLabel;
class TDateEditNulo;
class TDmVendaPagamento;
class TFrameSelecaoCliente;
class TGrid;
class TGridTableView;

// The edit form of a sale payment: the sale's products with their open balances, the products
// this payment covers and what it pays of each, its total and the balance left, the payer and
// the due date. It edits the payment module only; the payment controller writes the payment
// into the sale after OK. The form of cash, of amounts retained by the intermediary and of a
// payable to generate; the other kinds derive from it.
class TFormVendaPagamento : public TFormBaseEditDx
{
    Q_OBJECT

public:
    static inline const QString MensagemPagante = QStringLiteral("Selecione o pagante.");

    Q_INVOKABLE explicit TFormVendaPagamento(QWidget* parent = nullptr);
    ~TFormVendaPagamento() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    QString AjudaURI() const override;

    // --- virtual operations, in slot order --------------------------------------------------------
    // Adapts caption and labels to the kind; called before the form is shown.
    virtual void FormaPagamento(TFormaPagamentoVenda Forma);
    virtual void ConfigurarGrid();
    virtual QString MensagemValorProdutos() const;
    virtual void PaganteAlterado() {}

    void AtualizarTotais();
    TDmVendaPagamento* Pagamento() const { return FPagamento; }
    bool Novo() const { return FNovo; }

    // Run once after the form has been shown.
    std::function<void(TFormVendaPagamento&, TDmVendaPagamento&)> FOnAfterShow;

    TGrid* GridProdutos() const { return FGrid; }
    TGridTableView* GridViewProdutos() const { return FGridView; }
    TDateEditNulo* EditVencimento() const { return FEditVencimento; }
    TFrameSelecaoCliente* FramePagante() const { return FFramePagante; }
    QLabel* LabelPagante() const { return FLabelPagante; }
    QGroupBox* GrupoTotais() const { return FGrupoTotais; }
    QLabel* LabelTotal() const { return FLabelTotal; }
    QLabel* LabelSaldo() const { return FLabelSaldo; }
    QLabel* LabelSaldoTitulo() const { return FLabelSaldoTitulo; }
    QLabel* LabelTotalTitulo() const { return FLabelTotalTitulo; }

protected:
    void IniciarInclusao() override;
    void showEvent(QShowEvent* event) override;
    void DoAfterShow() override;
    void ValidarEntradas() override;
    // Rows above the products grid and below it, for the forms of each kind.
    QFormLayout* LayoutCampos() const { return FLayoutCampos; }
    // The due date leaves those rows for a group of the form's own, under its own caption.
    void MoverVencimento(QFormLayout* Destino, const QString& Rotulo);

    TDmVendaPagamento* FPagamento = nullptr;
    bool FNovo = false;

private:
    void mostrar();

    TGrid* FGrid = nullptr;
    TGridTableView* FGridView = nullptr;
    TDateEditNulo* FEditVencimento = nullptr;
    TFrameSelecaoCliente* FFramePagante = nullptr;
    QLabel* FLabelPagante = nullptr;
    QGroupBox* FGrupoTotais = nullptr;
    QLabel* FLabelTotal = nullptr;
    QLabel* FLabelSaldo = nullptr;
    QLabel* FLabelSaldoTitulo = nullptr;
    QLabel* FLabelTotalTitulo = nullptr;
    QFormLayout* FLayoutCampos = nullptr;
    bool FAposExibirFeito = false;
    std::function<void(TDataSet&)> FAfterPostSaldoAnterior;
};
