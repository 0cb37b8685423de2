#pragma once

#include "payments/ui/FormVendaPagamentoFornecedor.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TConfiguradorComboBoxCartaoCredito;
class TCurrencyEdit;
class TFramePagamentoCartaoAgencia;
class TImageComboBox;
class TLookupComboBox;

// The edit forms of the payment kinds that need more than the products, the payer and the due
// date. Each is told its kind by FormaPagamento before it is shown.

// A payable to generate: the value and the cost centre, no due date.
class TFormVendaPagamentoFaturar : public TFormVendaPagamento
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoFaturar(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;
    QLineEdit* EditCentroCusto() const { return FEditCentroCusto; }

private:
    QLineEdit* FEditCentroCusto = nullptr;
};

// A refund, or a refund to invoice (then "Faturar", the payer being "Pessoa:").
class TFormVendaPagamentoReembolso : public TFormVendaPagamentoFaturar
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoReembolso(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;
    void FormaPagamento(TFormaPagamentoVenda Forma) override;
    QLineEdit* EditDescricao() const { return FEditDescricao; }

private:
    QLineEdit* FEditDescricao = nullptr;
};

// A deposit into one of the current accounts of the payment's company.
class TFormVendaPagamentoDeposito : public TFormVendaPagamento
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoDeposito(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;
    TLookupComboBox* ComboConta() const { return FComboConta; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TLookupComboBox* FComboConta = nullptr;
};

// Cheques: the first cheque's data, how many and how often, and the instalments they make.
class TFormVendaPagamentoCheque : public TFormVendaPagamento
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoCheque(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;

    QGroupBox* GrupoCheque() const { return FGrupoCheque; }
    QLineEdit* EditBanco() const { return FEditBanco; }
    QLineEdit* EditNumero() const { return FEditNumero; }
    QSpinBox* SpinParcelas() const { return FSpinParcelas; }
    TImageComboBox* ComboPeriodo() const { return FComboPeriodo; }
    QLineEdit* EditCpfCnpj() const { return FEditCpfCnpj; }
    TGridTableView* GridViewParcelas() const { return FGridViewParcelas; }

protected:
    void showEvent(QShowEvent* event) override;
    QFormLayout* LayoutCheque() const { return FLayoutCheque; }

private:
    QGroupBox* FGrupoCheque = nullptr;
    QFormLayout* FLayoutCheque = nullptr;
    QLineEdit* FEditBanco = nullptr;
    QLineEdit* FEditNumero = nullptr;
    QSpinBox* FSpinParcelas = nullptr;
    TImageComboBox* FComboPeriodo = nullptr;
    QLineEdit* FEditCpfCnpj = nullptr;
    TGrid* FGridParcelas = nullptr;
    TGridTableView* FGridViewParcelas = nullptr;
};

// Boletos on a billing account of the sale's company (or a current account when the company
// cannot issue boletos), in instalments.
class TFormVendaPagamentoBoleto : public TFormVendaPagamento
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoBoleto(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;

    TLookupComboBox* ComboConta() const { return FComboConta; }
    QSpinBox* SpinParcelas() const { return FSpinParcelas; }
    TImageComboBox* ComboPeriodo() const { return FComboPeriodo; }
    TGridTableView* GridViewParcelas() const { return FGridViewParcelas; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TLookupComboBox* FComboConta = nullptr;
    QSpinBox* FSpinParcelas = nullptr;
    TImageComboBox* FComboPeriodo = nullptr;
    TGrid* FGridParcelas = nullptr;
    TGridTableView* FGridViewParcelas = nullptr;
};

// A card the agency is paid with: a credit card (stored or typed, in instalments) or a debit
// card (brand and last digits), the account it goes to and the agency's card fee.
class TFormVendaPagamentoCartaoCreditoAgencia : public TFormVendaPagamento
{
    Q_OBJECT

public:
    static inline const QString MensagemTaxaNegativa =
        QStringLiteral("Taxa Cartão Agência deve ser superior ou igual a zero.");

    Q_INVOKABLE explicit TFormVendaPagamentoCartaoCreditoAgencia(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;
    void PaganteAlterado() override;

    TImageComboBox* ComboTipo() const { return FComboTipo; }
    TLookupComboBox* ComboConta() const { return FComboConta; }
    TCurrencyEdit* EditTaxa() const { return FEditTaxa; }
    QGroupBox* GrupoCredito() const { return FGrupoCredito; }
    QGroupBox* GrupoDebito() const { return FGrupoDebito; }
    TFramePagamentoCartaoAgencia* FrameCartao() const { return FFrameCartao; }
    QComboBox* ComboOperadora() const { return FComboOperadora; }
    QLineEdit* EditUltimosDigitos() const { return FEditUltimosDigitos; }

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;

private:
    void configurarFrame();
    void atualizarGrupos();

    TImageComboBox* FComboTipo = nullptr;
    TLookupComboBox* FComboConta = nullptr;
    TCurrencyEdit* FEditTaxa = nullptr;
    QGroupBox* FGrupoCredito = nullptr;
    QGroupBox* FGrupoDebito = nullptr;
    TFramePagamentoCartaoAgencia* FFrameCartao = nullptr;
    TGrid* FGridParcelas = nullptr;
    TGridTableView* FGridViewParcelas = nullptr;
    QComboBox* FComboOperadora = nullptr;
    QLineEdit* FEditUltimosDigitos = nullptr;
    QFormLayout* FLayoutTopo = nullptr;
};

// A credit at the agency or at a supplier: its document and, for the agency, the sale the credit
// came from.
class TFormVendaPagamentoCredito : public TFormVendaPagamentoFornecedor
{
    Q_OBJECT

public:
    static inline const QString MensagemVendaNaoEncontrada = QStringLiteral("Venda não encontrada.");

    Q_INVOKABLE explicit TFormVendaPagamentoCredito(QWidget* parent = nullptr);
    ~TFormVendaPagamentoCredito() override;
    void FormaPagamento(TFormaPagamentoVenda Forma) override;

    bool CreditoAgencia() const { return FCreditoAgencia; }
    QLineEdit* EditDocumento() const { return FEditDocumento; }
    QGroupBox* GrupoOrigemCredito() const { return FGrupoOrigem; }
    QLineEdit* EditVendaOrigem() const { return FEditVendaOrigem; }
    QToolButton* ButtonRemover() const { return FButtonRemover; }
    QLabel* LabelAbrirVenda() const { return FLabelAbrirVenda; }
    // Opens the sale the credit came from in the sales module's editor.
    void AbrirVendaOrigem();
    void RemoverVendaOrigem();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConfigurarGrupoOrigemCredito();
    void atualizarRemover();

    bool FCreditoAgencia = false;
    QLineEdit* FEditDocumento = nullptr;
    QGroupBox* FGrupoOrigem = nullptr;
    QLineEdit* FEditVendaOrigem = nullptr;
    QToolButton* FButtonRemover = nullptr;
    QLabel* FLabelAbrirVenda = nullptr;
};

// A card paid straight to the supplier: one of the payer's stored cards, instalments,
// authorisation and, for ticket cards, what it pays and the requisition.
class TFormVendaPagamentoCartaoCreditoFornecedor : public TFormVendaPagamentoFornecedor
{
    Q_OBJECT

public:
    static inline const QString TextoNaoInformado = QStringLiteral("Não informado");

    Q_INVOKABLE explicit TFormVendaPagamentoCartaoCreditoFornecedor(QWidget* parent = nullptr);
    void PaganteAlterado() override;

    QComboBox* ComboCartao() const { return FComboCartao; }
    TConfiguradorComboBoxCartaoCredito* ConfiguradorCartao() const;
    QSpinBox* SpinParcelas() const { return FSpinParcelas; }
    QLineEdit* EditAutorizacao() const { return FEditAutorizacao; }
    QComboBox* ComboReferente() const { return FComboReferente; }
    QLineEdit* EditRequisicao() const { return FEditRequisicao; }
    bool LinhaVisivel(QWidget* Editor) const;
    // "Referente a:" and "Requisição:" follow the card's ticket-card code.
    void AtualizarCartaoPassagem();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConfigurarCombos();

    QFormLayout* FLayoutCartao = nullptr;
    QComboBox* FComboCartao = nullptr;
    QSpinBox* FSpinParcelas = nullptr;
    QLineEdit* FEditAutorizacao = nullptr;
    QComboBox* FComboReferente = nullptr;
    QLineEdit* FEditRequisicao = nullptr;
};

// A cheque given straight to the supplier, edited after it was entered.
class TFormVendaPagamentoChequeFornecedor : public TFormVendaPagamentoFornecedor
{
    Q_OBJECT

public:
    static inline const QString MensagemNumeroCheque = QStringLiteral("Informe o número do cheque.");

    Q_INVOKABLE explicit TFormVendaPagamentoChequeFornecedor(QWidget* parent = nullptr);
    void SetDataModule(TCustomDM* ADataModule) override;

    QLineEdit* EditBanco() const { return FEditBanco; }
    QLineEdit* EditNumero() const { return FEditNumero; }
    QLineEdit* EditCpfCnpj() const { return FEditCpfCnpj; }

protected:
    void ValidarEntradas() override;

private:
    QLineEdit* FEditBanco = nullptr;
    QLineEdit* FEditNumero = nullptr;
    QLineEdit* FEditCpfCnpj = nullptr;
};

// Cheques given straight to a supplier or representative of the sale, in instalments.
class TFormVendaPagamentoChequesFornecedor : public TFormVendaPagamentoCheque
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormVendaPagamentoChequesFornecedor(QWidget* parent = nullptr);
    TImageComboBox* ComboFornecedor() const { return FComboFornecedor; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fornecedorAlterado();

    TImageComboBox* FComboFornecedor = nullptr;
    bool FFornecedoresCarregados = false;
};
