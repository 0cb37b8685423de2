#pragma once

#include "finance/LiquidarLancamentos.h"
#include "forms/DecimalFixo.h"
#include "forms/ModalResult.h"
#include "forms/ui/FormBaseDialog.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TCurrencyEdit;
class TDateEditNulo;
class TDmConta;
class TLookupComboBox;
class TQueryDataSet;

// "Liquidar Lançamentos": the date, account and payment data that settle the selected entries,
// or the sale-data mode where each entry keeps the payment data of its sale.
class TFormLiquidarLancamentos : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormLiquidarLancamentos(QWidget* parent = nullptr);
    ~TFormLiquidarLancamentos() override;

    // Set before the dialog shows.
    QString FMoedaLiquidacao;
    bool FLiquidarUsandoDadosVenda = false;
    bool FMostrarContasCartao = false;
    QString FContaPrevisao;
    QString FFormaPagamento;
    // Pre-filled by the list, the result once confirmed.
    TDadosLiquidacao FDadosLiquidacao;

    QDate DataLiquidacao() const;
    // The controls set up and filled as on show (once).
    void Preparar();

    void ValidarEntradas() override;
    void AoConfirmar() override;

    // How the list shows the dialog; exec unless replaced (tests answer it).
    static std::function<TModalResult(TFormLiquidarLancamentos&)> Exibir;
    TModalResult ExibirModal();

    // The account is a credit-card account.
    bool ContaCartao() const;
    // The row of that editor is shown.
    bool ItemVisivel(QWidget* Editor) const;

    TDateEditNulo* EditData = nullptr;
    TLookupComboBox* ComboConta = nullptr;
    TLookupComboBox* ComboFormaPagamento = nullptr;
    QWidget* GrupoCheque = nullptr;
    QLineEdit* EditChequeNumero = nullptr;
    QLineEdit* EditBanco = nullptr;
    QLineEdit* EditCPFCNPJ = nullptr;
    TCurrencyEdit* EditCambio = nullptr;
    TCurrencyEdit* EditCambioReferencia = nullptr;
    QLabel* LabelCambioReferencia = nullptr;
    QGroupBox* GrupoDadosLiquidacao = nullptr;
    QComboBox* ComboOperadora = nullptr;
    QLineEdit* EditUltimosDigitos = nullptr;
    QLineEdit* EditAutorizacao = nullptr;
    QSpinBox* SpinParcelas = nullptr;
    QCheckBox* CheckDadosVenda = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Where the lists come from (the shared lookups unless replaced): the accounts (CONTA_ID,
    // TIPO, MOEDA) into ComboConta and FContas, the payment methods for an account kind (empty:
    // every one of finance entries), the last rates.
    virtual void ConfigurarContas();
    virtual void ConfigurarFormasPagamento(const QString& TipoConta);
    virtual std::optional<TDecimalFixo> UltimoCambio(const QString& Moeda, const QString& MoedaDestino);
    TQueryDataSet* FContas = nullptr;

private:
    void configurarControles();
    QString campoConta(const char* Campo) const;
    void contaAlterada(bool Completo);
    void aplicarLayout();
    void atualizarCambios();
    QString moedaConta() const;
    QString formaPagamento() const;
    void mostrar(QWidget* Editor, bool Visivel);

    TDmConta* FContaLookup = nullptr;
    bool FPreparado = false;
    bool FAtualizando = false;
};
