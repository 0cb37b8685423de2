/*
 * Builds the movement editor on TFormBaseContaPagamento, serving the base through overrides for
 * the data module, the show and close events and validation. The account and the payment method
 * have a change handler and a rules method apiece, and their signal connections are kept as
 * members. The mode of use and the type of the account are state the methods share. The editors
 * are reached through getters, so callers can use a widget but cannot replace the pointer.
 */
#pragma once

#include "finance/TipoConta.h"
#include "payments/ui/FormBaseContaPagamento.h"

#include <QMetaObject>

// Forward declarations are enough because these types appear here only as pointers; code that
// calls into one of the editors must include that type's own header.
class QComboBox;
class QLineEdit;
class QSpinBox;
class TDateEditNulo;
class TDmConta;
class TDmFinanceiroContaMovimento;
class TFramePagamentoCartaoAgencia;
class TLookupComboBox;

// The edit form of one account movement of an entry: date, account, payment method, value (in
// the account's and, when they differ, the entry's currency), cheque or card data and, for a
// receivable paid by card into a current account, the card fee. Opened from the sale editor it
// keeps only the date, the account and, when they apply, the fee fields.
class TFormContaPagamentoGeral : public TFormBaseContaPagamento
{
    Q_OBJECT

public:
    static inline const QString MensagemData = QStringLiteral("Informe a data da movimentação.");
    static inline const QString MensagemParcelas = QStringLiteral("Informe a quantidade de parcelas.");
    static inline const QString MensagemValorFinal = QStringLiteral("O Valor final não pode ser maior que o Valor.");

    // Q_INVOKABLE lets the form be built through its QMetaObject as well as with new. Both
    // parameters have defaults, so a call without arguments gives a form outside the sale mode.
    Q_INVOKABLE explicit TFormContaPagamentoGeral(QWidget* parent = nullptr, bool EditadoPelaVenda = false);
    ~TFormContaPagamentoGeral() override;

    void SetDataModule(TCustomDM* ADataModule) override;
    bool EditadoPelaVenda() const { return FEditadoPelaVenda; }
    // Returns the stored type without a lookup; until one is stored the answer is tcTodos.
    TTipoConta TipoConta() const { return FTipoConta; }

    TDateEditNulo* EditData() const { return FEditData; }
    TLookupComboBox* ComboConta() const { return FComboConta; }
    TLookupComboBox* ComboFormaPagamento() const { return FComboFormaPagamento; }
    TCurrencyEdit* EditCambio() const { return FEditCambio; }
    TCurrencyEdit* EditValorOrigem() const { return FEditValorOrigem; }
    TCurrencyEdit* EditCambioReferencia() const { return FEditCambioReferencia; }
    QLineEdit* EditChequeNumero() const { return FEditChequeNumero; }
    QLineEdit* EditCpfCnpj() const { return FEditCpfCnpj; }
    QLineEdit* EditBanco() const { return FEditBanco; }
    TFramePagamentoCartaoAgencia* FrameCartao() const { return FFrameCartao; }
    QComboBox* ComboOperadoraDebito() const { return FComboOperadoraDebito; }
    QLineEdit* EditUltimosDigitosDebito() const { return FEditUltimosDigitosDebito; }
    QSpinBox* SpinParcelas() const { return FSpinParcelas; }
    TCurrencyEdit* EditTaxaCartao() const { return FEditTaxaCartao; }
    TCurrencyEdit* EditPercentualTaxaCartao() const { return FEditPercentualTaxa; }
    TCurrencyEdit* EditValorOriginalTaxa() const { return FEditValorOriginal; }
    TCurrencyEdit* EditValorFinal() const { return FEditValorFinal; }
    // Whether the row of an editor shows.
    bool LinhaVisivel(QWidget* Editor) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Answers the base with the FEditValorOrigem editor itself, not its value, so what the base
    // reads is whatever the widget holds at that moment.
    TCurrencyEdit* EditValorValidacao() const override { return FEditValorOrigem; }
    QWidget* ControleValorValidacao() const override;
    void ValidarEntradas() override;

private:
    void mostrar();
    void ligarEventos();
    void desligarEventos();
    void contaAlterada();
    void formaPagamentoAlterada();
    void regrasConta();
    void regrasFormaPagamento();
    void regrasCambio();
    void configurarFrameCartao();
    TTipoConta tipoDaConta(const QString& ContaID);
    bool forma(const char* FormaPagamentoID) const;
    void mostrarLinha(QWidget* Editor, bool Visivel);
    bool taxaVisivel() const;

    bool FEditadoPelaVenda = false;
    TTipoConta FTipoConta = TTipoConta::tcTodos;
    TDmConta* FContaLookup = nullptr;
    TDmFinanceiroContaMovimento* FMovimento = nullptr;
    // Handles of the two connections, kept so that exactly these can be disconnected later without
    // touching others on the same widgets. A default-constructed handle stands for no connection,
    // and disconnecting it has no effect.
    QMetaObject::Connection FEventoConta, FEventoForma;

    TDateEditNulo* FEditData = nullptr;
    TLookupComboBox* FComboConta = nullptr;
    TLookupComboBox* FComboFormaPagamento = nullptr;
    TCurrencyEdit* FEditCambio = nullptr;
    TCurrencyEdit* FEditValorOrigem = nullptr;
    TCurrencyEdit* FEditCambioReferencia = nullptr;
    QLineEdit* FEditChequeNumero = nullptr;
    QLineEdit* FEditCpfCnpj = nullptr;
    QLineEdit* FEditBanco = nullptr;
    TFramePagamentoCartaoAgencia* FFrameCartao = nullptr;
    QComboBox* FComboOperadoraDebito = nullptr;
    QLineEdit* FEditUltimosDigitosDebito = nullptr;
    QSpinBox* FSpinParcelas = nullptr;
    // The one row widget here without a public getter.
    QWidget* FLinhaTaxa = nullptr;
    TCurrencyEdit* FEditTaxaCartao = nullptr;
    TCurrencyEdit* FEditPercentualTaxa = nullptr;
    TCurrencyEdit* FEditValorOriginal = nullptr;
    TCurrencyEdit* FEditValorFinal = nullptr;
    bool FLendoParcelas = false;
};
